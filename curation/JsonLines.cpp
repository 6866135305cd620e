/*
 * Writes strings and keys as JSON bytes, and reads text that holds one JSON object a line.
 * ReadLine cuts lines out of a buffer refilled from the file, Next counts and parses them, and
 * CJsonFields takes typed values out of the object. Content is refused through Fail, which throws
 * with the number of the line last counted. The fields of an object must therefore be checked
 * before Next is called again, or an error would name a later line.
 */
#include "JsonLines.h"

#include "CurationText.h"
#include "File.h"
#include "FileName.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <unistd.h>

// what() gives the bare English text; the file and line are only in Message() and
// MessageEnglish().
CJsonLineError::CJsonLineError(const QString& path, int64_t line, const QString& what, const QString& english)
    : std::runtime_error(english.toStdString()), m_path(path), m_nLine(line)
{
    if (line > 0) {
        m_message = Translate("Curation", "%1: line %2: %3").arg(DisplayFileName(path)).arg(line).arg(what);
        m_english = QStringLiteral("%1: line %2: %3").arg(DisplayFileName(path)).arg(line).arg(english);
    } else {
        m_message = Translate("Curation", "%1: %2").arg(DisplayFileName(path), what);
        m_english = QStringLiteral("%1: %2").arg(DisplayFileName(path), english);
    }
}

void AppendJsonString(QByteArray& out, const QString& text)
{
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    const QChar* chars = text.constData();
    const qsizetype size = text.size();
    qsizetype plainFrom = 0;
    // Text that needs no escape is gathered as a run and converted in one go; plainFrom is where
    // the unwritten run begins. For a"b the quote at k = 1 flushes a and moves plainFrom to 2, and
    // the last flush writes b.
    auto flushPlain = [&](qsizetype to) {
        if (to > plainFrom)
            out += QStringView(chars + plainFrom, to - plainFrom).toUtf8();
    };
    for (qsizetype k = 0; k < size; ++k) {
        const char16_t u = chars[k].unicode();
        const bool lowSurrogate = u >= 0xDC00 && u <= 0xDFFF;
        // A surrogate pair stays in the plain run, as toUtf8 needs both halves together. A lone
        // half has no UTF-8 form: toUtf8 would replace it and the name could not be read back, so
        // it is escaped.
        const bool pairedLow = lowSurrogate && k > 0 && chars[k - 1].isHighSurrogate();
        const bool loneHigh = chars[k].isHighSurrogate() && !(k + 1 < size && chars[k + 1].isLowSurrogate());
        if (u >= 0x20 && u != '"' && u != '\\' && !(lowSurrogate && !pairedLow) && !loneHigh)
            continue;
        flushPlain(k);
        plainFrom = k + 1;
        switch (u) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += "\\u";
            out += kHex[(u >> 12) & 0xF];
            out += kHex[(u >> 8) & 0xF];
            out += kHex[(u >> 4) & 0xF];
            out += kHex[u & 0xF];
        }
    }
    flushPlain(size);
    out += '"';
}

void AppendJsonKey(QByteArray& out, const char* key)
{
    out += '"';
    out += key;
    out += "\":";
}

CJsonLinesReader::CJsonLinesReader(const QString& path)
    : m_path(path)
{
    CFile file;
    CFileException error;
    // CFile checks that it is a regular file (never a FIFO to wait on); its descriptor is
    // duplicated for our own reads.
    if (!file.Open(path, CFile::modeRead, &error))
        throw error;
    // The duplicate stays open when `file` goes at the end of the constructor, and close-on-exec
    // keeps it from programs started later.
    m_fd = fcntl(file.Handle(), F_DUPFD_CLOEXEC, 0);
    if (m_fd < 0)
        throw CFileException(CFileException::generic, errno, path);
}

// With m_bEof set from the start ReadLine never gets to read(), so m_fd stays -1 and the
// destructor has nothing to close.
CJsonLinesReader::CJsonLinesReader(const QString& name, const QByteArray& lines)
    : m_path(name), m_buffer(lines), m_bEof(true)
{
}

CJsonLinesReader::~CJsonLinesReader()
{
    if (m_fd >= 0)
        close(m_fd);
}

bool CJsonLinesReader::ReadLine(QByteArray* line, bool* ended)
{
    for (;;) {
        const qsizetype newline = m_buffer.indexOf('\n', m_start);
        if (newline >= 0) {
            if (newline - m_start > kMaxLineBytes)
                break;
            *line = m_buffer.mid(m_start, newline - m_start);
            m_start = newline + 1;
            *ended = true;
            return true;
        }
        // Checked before each further read, so that a line without an end cannot fill memory: at
        // most kMaxLineBytes unread bytes are held when the next 64 KiB are added.
        if (m_buffer.size() - m_start > kMaxLineBytes)
            break;
        if (m_bEof) {
            if (m_start >= m_buffer.size())
                return false;
            *line = m_buffer.mid(m_start);
            m_start = m_buffer.size();
            *ended = false;
            return true;
        }
        m_buffer.remove(0, m_start);
        m_start = 0;
        constexpr qsizetype kRead = 1 << 16;
        const qsizetype had = m_buffer.size();
        m_buffer.resize(had + kRead);
        ssize_t got;
        do
            got = read(m_fd, m_buffer.data() + had, kRead);
        while (got < 0 && errno == EINTR);
        if (got < 0) {
            const int error = errno;
            m_buffer.resize(had);
            throw CFileException(CFileException::readError, error, m_path);
        }
        // Cut back to the bytes that came, or indexOf would search bytes no read has filled. After
        // a read of 0 bytes the next turn of the loop gives out what is left as a line without a
        // newline.
        m_buffer.resize(had + got);
        if (got == 0)
            m_bEof = true;
    }
    ++m_nLine;
    const CCurationText what = CCurationText(QT_TRANSLATE_NOOP("Curation", "the line is longer than %1 bytes"))
                                   .Arg(static_cast<long long>(kMaxLineBytes));
    Fail(what.Shown(), what.English());
}

bool CJsonLinesReader::Next(QJsonObject* object)
{
    QByteArray line;
    bool ended = false;
    while (ReadLine(&line, &ended)) {
        // Blank lines are counted too, so the numbers match those of a text editor.
        ++m_nLine;
        if (line.trimmed().isEmpty())
            continue;
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        if (error.error != QJsonParseError::NoError || !document.isObject()) {
            // Only the last line can lack its newline. If it parses to an object it is used like
            // any other; otherwise reading ends without an error.
            if (!ended) {
                m_nCutLine = m_nLine;
                return false;
            }
            const CCurationText what = error.error != QJsonParseError::NoError
                ? CCurationText(QT_TRANSLATE_NOOP("Curation", "not JSON (%1 at byte %2)"))
                      .Arg(error.errorString())
                      .Arg(error.offset + 1)
                : CCurationText(QT_TRANSLATE_NOOP("Curation", "not a JSON object"));
            Fail(what.Shown(), what.English());
        }
        *object = document.object();
        return true;
    }
    return false;
}

void CJsonLinesReader::Fail(const QString& what, const QString& english) const
{
    throw CJsonLineError(m_path, m_nLine, what, english);
}

bool CJsonFields::Has(const char* key) const { return m_object.contains(QLatin1String(key)); }

QJsonValue CJsonFields::Value(const char* key) const { return m_object.value(QLatin1String(key)); }

void CJsonFields::FailField(const char* key, const QString& what, const QString& english) const
{
    m_reader.Fail(QStringLiteral("%1: %2").arg(QLatin1String(key), what),
        QStringLiteral("%1: %2").arg(QLatin1String(key), english));
}

std::optional<QString> CJsonFields::String(const char* key, bool required) const
{
    const QJsonValue value = Value(key);
    // A key whose value is null is not undefined: it is refused as not a string even when the
    // field is optional.
    if (value.isUndefined()) {
        if (!required)
            return std::nullopt;
        const CCurationText what(QT_TRANSLATE_NOOP("Curation", "missing"));
        FailField(key, what.Shown(), what.English());
    }
    if (!value.isString()) {
        const CCurationText what(QT_TRANSLATE_NOOP("Curation", "not a string"));
        FailField(key, what.Shown(), what.English());
    }
    return value.toString();
}

std::optional<int64_t> CJsonFields::Integer(const char* key, int64_t min, int64_t max, bool required) const
{
    const QJsonValue value = Value(key);
    if (value.isUndefined()) {
        if (!required)
            return std::nullopt;
        const CCurationText what(QT_TRANSLATE_NOOP("Curation", "missing"));
        FailField(key, what.Shown(), what.English());
    }
    // JSON numbers are doubles: 2^53 - 1 is the largest whole number every one of them holds.
    constexpr int64_t kLargestExact = (int64_t{1} << 53) - 1;
    // A larger number may already have been rounded: 9007199254740993 becomes 9007199254740992 as
    // a double, which is above this limit and so refused. The message gives the narrowed range.
    max = max < kLargestExact ? max : kLargestExact;
    min = min > -kLargestExact ? min : -kLargestExact;
    // A value that is not a number gives NaN and is refused by isDouble below; 3.0 passes as 3,
    // while 3.5 differs from its floor and fails.
    const double number = value.toDouble(std::nan(""));
    // Compared as doubles before the conversion, so that no value out of range is converted.
    if (!value.isDouble() || !std::isfinite(number) || number != std::floor(number) ||
        number < static_cast<double>(min) || number > static_cast<double>(max)) {
        const CCurationText what = CCurationText(QT_TRANSLATE_NOOP("Curation", "not a whole number from %1 to %2"))
                                       .Arg(static_cast<long long>(min))
                                       .Arg(static_cast<long long>(max));
        FailField(key, what.Shown(), what.English());
    }
    return static_cast<int64_t>(number);
}
