#pragma once
// The filters of tcstool select, each given on the command line and all of them required of a
// sample that is kept. A sample is judged by its fields alone (no pixels): record number, size,
// lines and the label as shown.

#include "PageReader.h"

#include <QRegularExpression>
#include <QString>

#include <QStringList>

#include <climits>
#include <optional>
#include <set>
#include <vector>

struct CNamedRecords;

namespace tool {

/// A range of whole numbers, either end open.
struct CNumberRange {
    long long min = LLONG_MIN;
    long long max = LLONG_MAX;
    bool Holds(long long value) const { return value >= min && value <= max; }
};

/// "MIN..MAX", "MIN..", "..MAX" or "N" (just N), whole numbers from 0. Throws
/// std::invalid_argument with a message in the user's language otherwise.
CNumberRange ParseSizeRange(const QString& option, const QString& text);
/// "A-B", "A-", "-B" or "A": record numbers from 1, as --from and --to count them.
CNumberRange ParseRecordRange(const QString& text);
/// Several of them, separated by commas ("1-10,20,40-").
std::vector<CNumberRange> ParseRecordRanges(const QString& text);

/// Records chosen by a list from a file (--records-from, --exclude-from), for each input.
struct CRecordList {
    std::vector<CNumberRange> everyFile; ///< record numbers within every file
    std::vector<std::set<int64_t>> ofFile; ///< by the input's index
    bool Holds(size_t nFile, int64_t record) const;
};
/// The list's records of the inputs `files`: a file it names is an input when it is the same
/// name, the same name made absolute, or the same file; records of other files are passed over.
CRecordList ResolveRecordList(const CNamedRecords& named, const QStringList& files);

class CSampleFilter {
public:
    std::optional<std::vector<CNumberRange>> records; ///< record numbers within each file, any range
    std::optional<CRecordList> recordsFrom; ///< only these records
    std::optional<CRecordList> excludeFrom; ///< none of these records
    std::optional<CNumberRange> width;
    std::optional<CNumberRange> height;
    std::optional<CNumberRange> lines; ///< ground-truth lines held
    std::optional<CNumberRange> labelLength; ///< characters of the label as shown

    /// Any of these characters in the label. ASCII given here stands for the full-width form the
    /// label shows ("A" finds "Ａ"), and a full-width form for itself, unless `strictWidth`: then
    /// each character stands only for itself.
    void SetLabelHas(const QString& characters, bool strictWidth = false);
    /// A match anywhere in the label (anchor it with ^ and $ for the whole label). The label and
    /// the pattern are compared with full-width forms taken as the ASCII they stand for (WidthForms.h),
    /// so that "[0-9]", "A" and "[A-Za-z]" find "０", "Ａ" and "ｚ" as they find "1" typed in
    /// full width; with `strictWidth`, the pattern is matched against the label as shown. Throws
    /// std::invalid_argument for a pattern that is not valid; Keeps throws std::runtime_error (in
    /// the user's language) for a label the engine cannot finish matching.
    void SetLabelMatches(const QString& pattern, bool strictWidth = false);

    /// Whether the sample, of input number nFile, passes every filter.
    bool Keeps(const CSampleRef& sample, size_t nFile = 0) const;
    /// The same, for a caller that keeps the labels decoded: `label` is the sample's label as
    /// shown (LabelToText) and `folded` its FoldWidth, which the label filters then use in place
    /// of decoding `sample.label` again.
    bool Keeps(const CSampleRef& sample, QStringView label, QStringView folded, size_t nFile = 0) const;
    /// Whether a filter of the label is set (only then does Keeps look at the label).
    bool JudgesLabel() const { return labelLength || m_bLabelHas || m_labelMatches; }

private:
    bool KeepsFields(const CSampleRef& sample, size_t nFile) const;
    bool KeepsLabel(const CSampleRef& sample, QStringView label, QStringView folded) const;

    QString m_labelHas;
    bool m_bLabelHas = false;
    bool m_bFoldHas = false; ///< m_labelHas holds folded forms: fold the label too
    bool m_bFoldMatches = false; ///< the same for m_labelMatches
    std::optional<QRegularExpression> m_labelMatches;
    QString m_labelPattern; ///< the pattern as given, for messages
};

} // namespace tool
