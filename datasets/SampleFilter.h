#pragma once
// The filters of tcstool select, each given on the command line and all of them required of a
// sample that is kept. A sample is judged by its fields alone (no pixels): record number, size,
// lines and the label as shown.

#include "PageReader.h"

#include <QRegularExpression>
#include <QString>

#include <climits>
#include <optional>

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

class CSampleFilter {
public:
    std::optional<CNumberRange> records; ///< record numbers within each file
    std::optional<CNumberRange> width;
    std::optional<CNumberRange> height;
    std::optional<CNumberRange> lines; ///< ground-truth lines held
    std::optional<CNumberRange> labelLength; ///< characters of the label as shown

    /// Any of these characters in the label. Printable ASCII given here stands for the full-width
    /// form the label shows for a single-byte unit ("A" finds "Ａ").
    void SetLabelHas(const QString& characters);
    /// A match anywhere in the label as shown (anchor it with ^ and $ for the whole label).
    /// Throws std::invalid_argument for a pattern that is not valid.
    void SetLabelMatches(const QString& pattern);

    bool Keeps(const CSampleRef& sample) const;

private:
    QString m_labelHas;
    bool m_bLabelHas = false;
    std::optional<QRegularExpression> m_labelMatches;
};

} // namespace tool
