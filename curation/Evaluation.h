#pragma once
// Judging a model by its predictions: each sound sample of a data set that has a prediction is
// aligned with it (Alignment.h), and the edits are counted for the whole set, for each file and
// for each label length: the accurate rate AR = (N - S - D - I) / N, the correct rate
// CR = (N - S - D) / N and the character error rate (S + D + I) / N over the N true characters,
// the share of samples read exactly, and which characters are taken for which. Samples without
// a prediction are counted and left out of the rates; a prediction for a record that is not a
// sound sample of the data set is named, never matched with another.

#include "Alignment.h"
#include "Predictions.h"

#include "TcsSample.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

/// Edits and samples counted over a set of samples.
struct CRates {
    int64_t nSamples = 0; ///< samples with a prediction
    int64_t nExact = 0; ///< of them, read exactly
    int64_t nUnpredicted = 0; ///< samples without a prediction, left out of everything else
    int64_t nCharacters = 0; ///< true characters N
    int64_t nSubstituted = 0;
    int64_t nDeleted = 0;
    int64_t nInserted = 0;

    void Add(const CAlignmentCounts& counts);
    void Merge(const CRates& other);
    /// The rates; none when there are no true characters.
    std::optional<double> AccurateRate() const;
    std::optional<double> CorrectRate() const;
    std::optional<double> ErrorRate() const;
    std::optional<double> ExactShare() const;
};

/// How often a true character was read as another (or, with 0 on one side, deleted or
/// inserted).
struct CConfusion {
    char32_t truth = 0;
    char32_t predicted = 0;
    int64_t nCount = 0;
};

/// A sample with a prediction, as judged.
struct CJudgedSample {
    uint32_t nFile = 0;
    int64_t nRecord = 0;
    uint64_t nOffset = 0;
    uint64_t nSize = 0; ///< the bytes the record takes
    CAlignmentCounts counts;
    const CPrediction* pPrediction = nullptr;
    QString label; ///< as shown
    QString predicted; ///< as the prediction gives it
};

/// A prediction that names no sound sample of the data set.
struct CUnmatchedPrediction {
    enum class Why { NoSuchFile, NoSuchRecord, DamagedRecord };
    Why why = Why::NoSuchRecord;
    const CPrediction* pPrediction = nullptr;
    /// In English: "line 7: record 40 of a.tcs: the file has 39 records".
    QString English(const QStringList& files) const;
    QString Shown(const QStringList& files) const;
};

struct CEvaluationOptions {
    bool bStrictWidth = false; ///< full-width and ASCII forms differ
    int nThreads = 1;
    /// Which samples Worst keeps: those with the most errors, or those of lowest score.
    enum class WorstBy { Errors, Score } worstBy = WorstBy::Errors;
    size_t nWorst = 0; ///< how many
    bool bKeepSamples = false; ///< every judged sample in `samples`
};

struct CEvaluation {
    CRates total;
    std::vector<CRates> byFile; ///< by index in the files given
    std::map<int32_t, CRates> byLength; ///< by the true label's length in characters
    std::vector<CConfusion> confusions; ///< all, the most frequent first
    std::vector<CJudgedSample> worst; ///< the worst first
    std::vector<CJudgedSample> samples; ///< with bKeepSamples, in the order of the files
    std::vector<CUnmatchedPrediction> unmatched; ///< in the order of their lines
    std::vector<std::vector<CTcsProblem>> problems; ///< by file, up to 10000 a file
    int64_t nProblems = 0;
};

/// A file's records as judging needs them, read without pixels: each record's number, place,
/// size and label bytes (normalized GB 2312), and whether it is damaged; and the file's problems.
struct CLabelledFile {
    struct CEntry {
        int64_t nRecord = 0;
        uint64_t nOffset = 0;
        uint64_t nSize = 0;
        uint32_t nLabelStart = 0; ///< in `labels`
        uint8_t nLabelLength = 0;
        bool bDamaged = false;
    };
    std::vector<CEntry> entries;
    std::string labels;
    std::vector<CTcsProblem> problems; ///< up to 10000
    int64_t nProblems = 0;
};
using CLabelledSamples = std::vector<CLabelledFile>;

/// Reads the files, several at a time on up to `threads` threads. It needs no predictions, so
/// it can run while they are parsed. Throws CFileException when a file cannot be read.
CLabelledSamples ReadLabelledSamples(const QStringList& files, int threads);

/// Judges every sound sample of the files (as ReadLabelledSamples read them) that has a
/// prediction, on up to options.nThreads threads. `predictions` must outlive the result, which
/// points into it.
CEvaluation Evaluate(const QStringList& files, const CLabelledSamples& samples,
    const CPredictions& predictions, const CEvaluationOptions& options);
/// The same, reading the files first.
CEvaluation Evaluate(
    const QStringList& files, const CPredictions& predictions, const CEvaluationOptions& options);

/// The text of a character of a confusion: the character, or "" for the missing side.
QString ConfusionText(char32_t c);

/// The result as one JSON object: "samples", "characters", "ar", "cr", "cer", "exact",
/// "unpredicted", "substituted", "deleted", "inserted", "by_file" (by path as given),
/// "by_length", the `confusionCount` most frequent "confusions" ([TRUE, PREDICTED, COUNT]),
/// "unmatched" and "problems".
QJsonObject EvaluationJson(const CEvaluation& evaluation, const QStringList& files, size_t confusionCount);

/// The words that say which alignment is taken where several are least.
extern const char kAlignmentRule[];
