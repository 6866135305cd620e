#pragma once
// A model's predictions for the samples of a data set: a JSON Lines file, one prediction a line,
// {"file": PATH, "record": n, "text": TEXT, "score": NUMBER}. "file" may be left out when the data
// set is one file; "score" (the model's confidence, or any number that ranks the samples) may
// be left out or null; other keys are passed over. The file comes from outside: every field is
// checked, and a line that is not a prediction is refused with its number, never guessed at.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

/// A line of a predictions file that cannot be taken; what() is the English message, which
/// begins with the line number ("line 7: ...").
class CPredictionError : public std::invalid_argument {
public:
    CPredictionError(int64_t line, const QString& english, const QString& shown);
    int64_t Line() const { return m_nLine; }
    /// The message in the user's language.
    const QString& Shown() const { return m_shown; }

private:
    int64_t m_nLine;
    QString m_shown;
};

/// The most characters a prediction's text may hold: a label holds 25.
constexpr size_t kMaxPredictionLength = 10000;

struct CPrediction {
    /// Which of the data set's files it names, or kOtherFile for a file that is none of them
    /// (`otherFile` then says which).
    uint32_t nFile = 0;
    int64_t nRecord = 0; ///< counted from 1
    int64_t nLine = 0; ///< its line in the predictions file, from 1
    uint32_t nTextStart = 0; ///< its text in CPredictions::text
    uint32_t nTextLength = 0;
    bool bHasScore = false;
    double score = 0;
    QString otherFile; ///< the path the line gives, when it names no file of the data set
};
constexpr uint32_t kOtherFile = UINT32_MAX;

struct CPredictions {
    /// Sorted by file, then record; a record has one prediction at most.
    std::vector<CPrediction> items;
    /// The texts of all predictions, one after another, as Unicode code points.
    std::u32string text;

    std::u32string_view Text(const CPrediction& p) const
    {
        return {text.data() + p.nTextStart, p.nTextLength};
    }
};

/// Reads the predictions in `bytes` (the content of a predictions file) for the data set of
/// `files` (paths as the user gave them). A prediction's "file" names one of them when it is
/// the same path or the same file. Lines are parsed on up to `threads` threads. Throws
/// CPredictionError for the first line that is not a prediction: not a JSON object, a field
/// missing or of the wrong type, a record number that is not a whole number from 1, a text
/// longer than kMaxPredictionLength, no "file" where the data set has several files, or a
/// second prediction for a record. Blank lines are passed over. With no files, every prediction
/// names kOtherFile, with its "file" (empty when it has none) in otherFile: the file read alone.
CPredictions ParsePredictions(std::string_view bytes, const QStringList& files, int threads);

/// The same, read from the file at `path`; CFileException when it cannot be read.
CPredictions ReadPredictions(const QString& path, const QStringList& files, int threads);
