#pragma once
// JSON Lines as curation's files hold them (changes, sources): writing a value straight into
// bytes, and reading a file a line at a time with its line numbers, every field checked. These
// files come from outside (written by hand, by scripts, cut short by a crash), so a line that is
// not what it should be is refused with its line number, and nothing is allocated from a size a
// line gives.

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>

/// A line of a JSON Lines file that cannot be used, or a file that cannot be read as one.
class CJsonLineError : public std::runtime_error {
public:
    /// `line` counts from 1 (0: the file as a whole); `what` in the user's language, `english`
    /// the same in English, for files and JSON.
    CJsonLineError(const QString& path, int64_t line, const QString& what, const QString& english);

    const QString& Path() const { return m_path; }
    int64_t Line() const { return m_nLine; }
    /// "line N: what", in the user's language; MessageEnglish() in English.
    QString Message() const { return m_message; }
    QString MessageEnglish() const { return m_english; }

private:
    QString m_path;
    int64_t m_nLine;
    QString m_message;
    QString m_english;
};

/// Appends `text` as a JSON string: quotes, backslash and control characters escaped, the rest
/// as UTF-8. A stray byte of a file name (U+DC80 to U+DCFF, FileName.h) is written "\udcXX",
/// which reads back as the same name here and in Python (os.fsencode).
void AppendJsonString(QByteArray& out, const QString& text);
/// Appends "key": (the key is one of ours, plain ASCII).
void AppendJsonKey(QByteArray& out, const char* key);

/// Reads a JSON Lines file a line at a time. Blank lines are passed over; every other line must
/// be one JSON object.
class CJsonLinesReader {
public:
    /// The longest line read, in bytes: longer ones are refused, never held.
    static constexpr qsizetype kMaxLineBytes = 1 << 20;

    /// Opens the file (CFileException when it cannot be).
    explicit CJsonLinesReader(const QString& path);
    /// Reads lines held in memory; `name` names them in messages.
    CJsonLinesReader(const QString& name, const QByteArray& lines);
    ~CJsonLinesReader();
    CJsonLinesReader(const CJsonLinesReader&) = delete;
    CJsonLinesReader& operator=(const CJsonLinesReader&) = delete;

    /// The next object, or false at the end of the file. A line that is not one JSON object
    /// throws CJsonLineError; a last line without its newline that does not read (cut short by
    /// a crash while it was written) ends the file instead, and CutLastLine() then tells so.
    bool Next(QJsonObject* object);
    /// The line number of the object Next gave, from 1.
    int64_t Line() const { return m_nLine; }
    /// The number of the last line when it was cut short and left out; 0 otherwise.
    int64_t CutLastLine() const { return m_nCutLine; }
    const QString& Path() const { return m_path; }

    /// Throws CJsonLineError for the line last read.
    [[noreturn]] void Fail(const QString& what, const QString& english) const;

private:
    /// The next line's bytes without its newline; false at the end. *ended: it had a newline.
    bool ReadLine(QByteArray* line, bool* ended);

    QString m_path;
    int m_fd = -1;
    QByteArray m_buffer;
    qsizetype m_start = 0; // the unread part of m_buffer begins here
    bool m_bEof = false;
    int64_t m_nLine = 0;
    int64_t m_nCutLine = 0;
};

/// The fields of one object of a line, each checked as it is taken; a field that is missing
/// where it is needed, of the wrong type or out of range throws the reader's CJsonLineError.
class CJsonFields {
public:
    CJsonFields(const QJsonObject& object, const CJsonLinesReader& reader) : m_object(object), m_reader(reader) {}

    bool Has(const char* key) const;
    /// A string; std::nullopt when the key is missing and not required.
    std::optional<QString> String(const char* key, bool required) const;
    /// A whole number from min to max (JSON numbers are doubles: at most 2^53 exactly).
    std::optional<int64_t> Integer(const char* key, int64_t min, int64_t max, bool required) const;
    /// The value as it stands, for fields of their own kind (arrays).
    QJsonValue Value(const char* key) const;

    /// Throws CJsonLineError naming the field: "KEY: what".
    [[noreturn]] void FailField(const char* key, const QString& what, const QString& english) const;

private:
    const QJsonObject& m_object;
    const CJsonLinesReader& m_reader;
};
