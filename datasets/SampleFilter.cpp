#include "SampleFilter.h"

#include "CommandLine.h"
#include "LabelText.h"
#include "TcsRecord.h"
#include "Translation.h"

#include <algorithm>
#include <stdexcept>

namespace tool {

namespace {

/// A whole number from 0 for one end of a range; an empty end is open.
bool RangeEnd(const QString& text, long long open, long long* value)
{
    if (text.isEmpty()) {
        *value = open;
        return true;
    }
    bool ok = false;
    *value = text.toLongLong(&ok);
    return ok && *value >= 0 && !text.startsWith(QLatin1Char('+'));
}

CNumberRange ParseRange(const QString& text, const QString& separator, const QString& message)
{
    const qsizetype at = text.indexOf(separator);
    CNumberRange range;
    const bool ok = at < 0
        ? !text.isEmpty() && RangeEnd(text, 0, &range.min) && RangeEnd(text, 0, &range.max)
        : text.size() > separator.size() && RangeEnd(text.left(at), LLONG_MIN, &range.min) &&
            RangeEnd(text.mid(at + separator.size()), LLONG_MAX, &range.max);
    if (!ok || range.min > range.max)
        RefuseValue(message);
    return range;
}

} // namespace

CNumberRange ParseSizeRange(const QString& option, const QString& text)
{
    return ParseRange(text, QStringLiteral(".."),
        Translate("SampleFilter", "--%1 takes MIN..MAX, MIN.., ..MAX or N, whole numbers from 0: %2")
            .arg(option, text));
}

CNumberRange ParseRecordRange(const QString& text)
{
    CNumberRange range = ParseRange(text, QStringLiteral("-"),
        Translate("SampleFilter", "--records takes A-B, A-, -B or A, record numbers from 1: %1").arg(text));
    if (range.max == 0 || (text.indexOf(QLatin1Char('-')) != 0 && range.min == 0))
        RefuseValue(Translate("SampleFilter", "--records takes A-B, A-, -B or A, record numbers from 1: %1")
                        .arg(text));
    return range;
}

void CSampleFilter::SetLabelHas(const QString& characters)
{
    m_labelHas.clear();
    for (const QChar c : characters) {
        if (c.unicode() > 0x20 && c.unicode() < 0x7F) {
            // As the reader shows a single-byte unit.
            unsigned char unit[3] = {static_cast<unsigned char>(c.unicode()), 0, 0};
            tcs::NormalizeLabelUnit(unit[0], unit[1]);
            m_labelHas += LabelToText(unit, 2);
        } else {
            m_labelHas += c;
        }
    }
    m_bLabelHas = true;
}

void CSampleFilter::SetLabelMatches(const QString& pattern)
{
    // \d, \w and the like take in the full-width forms that labels show.
    QRegularExpression expression(pattern, QRegularExpression::UseUnicodePropertiesOption);
    if (!expression.isValid())
        RefuseValue(Translate("SampleFilter", "--label-matches: %1 at character %2 of %3")
                        .arg(expression.errorString())
                        .arg(expression.patternErrorOffset() + 1)
                        .arg(pattern));
    expression.optimize();
    m_labelMatches = expression;
}

bool CSampleFilter::Keeps(const CSampleRef& sample) const
{
    if (records && !records->Holds(sample.nRecord))
        return false;
    if (width && !width->Holds(sample.nWidth))
        return false;
    if (height && !height->Holds(sample.nHeight))
        return false;
    if (lines && !lines->Holds(static_cast<long long>(sample.lines.size())))
        return false;
    if (!labelLength && !m_bLabelHas && !m_labelMatches)
        return true;
    const QString label = LabelToText(sample.label.data(), sample.label.size());
    if (labelLength && !labelLength->Holds(label.size()))
        return false;
    if (m_bLabelHas &&
        !std::any_of(label.begin(), label.end(), [&](QChar c) { return m_labelHas.contains(c); }))
        return false;
    return !m_labelMatches || m_labelMatches->match(label).hasMatch();
}

} // namespace tool
