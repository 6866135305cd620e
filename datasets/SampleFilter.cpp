/*
 * Reads the range options, ties lists of named records to the input files, and judges samples
 * against the filters that are set. Range text that does not parse, or whose ends are reversed,
 * goes to RefuseValue. Keeps tests the record's fields first and turns to the label (length, then
 * characters, then pattern) when one of those filters is set. SetLabelHas and SetLabelMatches each
 * note whether full-width forms were folded, and KeepsLabel picks the folded or the plain label to
 * suit, so both are to be called before samples are judged.
 */
#include "SampleFilter.h"

#include "CommandLine.h"
#include "FileName.h"
#include "NamedRecords.h"
#include "LabelText.h"
#include "TcsRecord.h"
#include "Translation.h"
#include "WidthForms.h"

#include <algorithm>
#include <stdexcept>
#include <sys/stat.h>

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
    // toLongLong takes a leading plus sign, so "+5" has to be turned away by hand.
    return ok && *value >= 0 && !text.startsWith(QLatin1Char('+'));
}

CNumberRange ParseRange(const QString& text, const QString& separator, const QString& message)
{
    const qsizetype at = text.indexOf(separator);
    CNumberRange range;
    // Without a separator the text is both ends: "7" gives 7 to 7. With one, an empty side stays
    // open, so "10.." gives 10 to LLONG_MAX, but the separator alone is refused.
    const bool ok = at < 0
        ? !text.isEmpty() && RangeEnd(text, 0, &range.min) && RangeEnd(text, 0, &range.max)
        : text.size() > separator.size() && RangeEnd(text.left(at), LLONG_MIN, &range.min) &&
            RangeEnd(text.mid(at + separator.size()), LLONG_MAX, &range.max);
    if (!ok || range.min > range.max)
        RefuseValue(message);
    return range;
}

/// The pattern with each full-width form in it written as the ASCII character it stands for,
/// escaped (\x{HH}), so that it is a literal wherever it stands, as the full-width form was: in a
/// class, after a backslash, between \Q and \E.
QString FoldPatternWidth(const QString& pattern)
{
    QString out;
    bool escaped = false; // the character before was a backslash that escapes this one
    bool quoted = false; // between \Q and \E: everything is literal
    for (qsizetype k = 0; k < pattern.size(); ++k) {
        const QChar c = pattern[k];
        // A surrogate is half a character, so it is copied as it stands and not folded.
        const char32_t folded = c.isSurrogate() ? c.unicode() : FoldWidth(c.unicode());
        // The full-width plus sign U+FF0B folds to 2B and becomes \x{2b}, a literal plus; written
        // as a bare + it would be a quantifier.
        const QString hex = QStringLiteral("x{%1}").arg(static_cast<unsigned>(folded), 0, 16);
        if (quoted) {
            if (c == QLatin1Char('\\') && k + 1 < pattern.size() && pattern[k + 1] == QLatin1Char('E')) {
                out += QStringLiteral("\\E");
                ++k;
                quoted = false;
            } else if (folded != c.unicode()) {
                // An escape means nothing inside a quotation, so the quotation is closed for it
                // and opened again: U+FF21 becomes \E\x{41}\Q.
                out += QStringLiteral("\\E\\") + hex + QStringLiteral("\\Q");
            } else {
                out += c;
            }
        } else if (escaped) {
            escaped = false;
            quoted = c == QLatin1Char('Q');
            // The backslash is already in the output, so the escape needs its x{...} part alone.
            out += folded != c.unicode() ? hex : QString(c);
        } else if (c == QLatin1Char('\\')) {
            escaped = true;
            out += c;
        } else {
            out += folded != c.unicode() ? QStringLiteral("\\") + hex : QString(c);
        }
    }
    return out;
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
    // Zero passes ParseRange but is no record number: "0", "0-5" and "-0" are refused here, while
    // "-5" keeps its open lower end.
    if (range.max == 0 || (text.indexOf(QLatin1Char('-')) != 0 && range.min == 0))
        RefuseValue(Translate("SampleFilter", "--records takes A-B, A-, -B or A, record numbers from 1: %1")
                        .arg(text));
    return range;
}

std::vector<CNumberRange> ParseRecordRanges(const QString& text)
{
    std::vector<CNumberRange> ranges;
    // split keeps empty parts and ParseRecordRange refuses them, so "1-10,,20" is an error, while
    // spaces around a part are allowed.
    for (const QString& part : text.split(QLatin1Char(',')))
        ranges.push_back(ParseRecordRange(part.trimmed()));
    return ranges;
}

bool CRecordList::Holds(size_t nFile, int64_t record) const
{
    for (const CNumberRange& range : everyFile)
        if (range.Holds(record))
            return true;
    return nFile < ofFile.size() && ofFile[nFile].count(record) > 0;
}

CRecordList ResolveRecordList(const CNamedRecords& named, const QStringList& files)
{
    CRecordList list;
    for (const auto& [from, to] : named.everyFile)
        list.everyFile.push_back({from, to});
    list.ofFile.resize(static_cast<size_t>(files.size()));
    std::vector<QString> absolute;
    std::vector<struct stat> identity(static_cast<size_t>(files.size()));
    std::vector<bool> known;
    for (qsizetype f = 0; f < files.size(); ++f) {
        absolute.push_back(AbsoluteFileName(files[f]));
        // A failed stat is remembered in `known`, so that an input that cannot be looked up is
        // compared by name alone.
        known.push_back(stat(EncodeFileName(files[f]).constData(), &identity[static_cast<size_t>(f)]) == 0);
    }
    for (const auto& [name, records] : named.ofFile) {
        const QString nameAbsolute = AbsoluteFileName(name);
        struct stat st { };
        const bool nameKnown = stat(EncodeFileName(name).constData(), &st) == 0;
        // The loop does not stop at the first match: a file given twice as input gets the records
        // at both indexes, and several names for one file add to the same set.
        for (size_t f = 0; f < absolute.size(); ++f)
            if (files[static_cast<qsizetype>(f)] == name || absolute[f] == nameAbsolute ||
                (nameKnown && known[f] && identity[f].st_dev == st.st_dev && identity[f].st_ino == st.st_ino))
                list.ofFile[f].insert(records.begin(), records.end());
    }
    return list;
}

void CSampleFilter::SetLabelHas(const QString& characters, bool strictWidth)
{
    // Full-width forms and ASCII as one: both the characters and the label folded.
    m_labelHas = strictWidth ? characters : FoldWidth(characters);
    m_bFoldHas = !strictWidth;
    // This flag, not the text, says that the filter is set, so an empty string of characters lets
    // no label through.
    m_bLabelHas = true;
}

void CSampleFilter::SetLabelMatches(const QString& pattern, bool strictWidth)
{
    m_bFoldMatches = !strictWidth;
    // \d, \w and the like take in the full-width forms that labels show.
    QRegularExpression expression(strictWidth ? pattern : FoldPatternWidth(pattern),
        QRegularExpression::UseUnicodePropertiesOption);
    if (!expression.isValid())
        RefuseValue(Translate("SampleFilter", "--label-matches: %1 at character %2 of %3")
                        .arg(expression.errorString())
                        .arg(expression.patternErrorOffset() + 1)
                        .arg(pattern));
    expression.optimize();
    m_labelMatches = expression;
    m_labelPattern = pattern;
}

bool CSampleFilter::KeepsFields(const CSampleRef& sample, size_t nFile) const
{
    // The ranges are alternatives, so one that holds the record is enough; a list that is set but
    // empty keeps nothing.
    if (records && std::none_of(records->begin(), records->end(), [&](const CNumberRange& r) { return r.Holds(sample.nRecord); }))
        return false;
    if (recordsFrom && !recordsFrom->Holds(nFile, sample.nRecord))
        return false;
    if (excludeFrom && excludeFrom->Holds(nFile, sample.nRecord))
        return false;
    if (width && !width->Holds(sample.nWidth))
        return false;
    if (height && !height->Holds(sample.nHeight))
        return false;
    if (lines && !lines->Holds(static_cast<long long>(sample.lines.size())))
        return false;
    return true;
}

bool CSampleFilter::Keeps(const CSampleRef& sample, size_t nFile) const
{
    if (!KeepsFields(sample, nFile))
        return false;
    if (!JudgesLabel())
        return true;
    const QString label = LabelToText(sample.label.data(), sample.label.size());
    // Left empty when neither filter folds; KeepsLabel then reads `label` alone.
    const QString folded = m_bFoldHas || m_bFoldMatches ? FoldWidth(label) : QString();
    return KeepsLabel(sample, label, folded);
}

bool CSampleFilter::Keeps(const CSampleRef& sample, QStringView label, QStringView folded, size_t nFile) const
{
    // `folded` is used as the caller gives it, so it must be filled whenever a label filter is not
    // strict.
    return KeepsFields(sample, nFile) && (!JudgesLabel() || KeepsLabel(sample, label, folded));
}

bool CSampleFilter::KeepsLabel(const CSampleRef& sample, QStringView label, QStringView folded) const
{
    // Counted in UTF-16 units of the label as shown, before any folding.
    if (labelLength && !labelLength->Holds(label.size()))
        return false;
    // The two filters may differ in strictness, so each picks its own form of the label.
    const QStringView forHas = m_bFoldHas ? folded : label;
    if (m_bLabelHas &&
        !std::any_of(forHas.begin(), forHas.end(), [&](QChar c) { return m_labelHas.contains(c); }))
        return false;
    if (!m_labelMatches)
        return true;
    const QRegularExpressionMatch match = m_labelMatches->match(m_bFoldMatches ? folded : label);
    // A match that is not valid is one the engine gave up on (its limits on backtracking, depth
    // or memory), which is no answer: taken for "no match", it would drop samples unseen.
    if (!match.isValid())
        throw std::runtime_error(Translate("SampleFilter",
            "--label-matches %1: the pattern is more than the regular expression engine can match "
            "against the label of record %2 (%3); write it another way")
                                     .arg(m_labelPattern)
                                     .arg(sample.nRecord)
                                     .arg(label.toString())
                                     .toStdString());
    return match.hasMatch();
}

} // namespace tool
