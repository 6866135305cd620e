/*
 * Builds the status text for three kinds of view: a page of the file, a grid page, and a page made
 * of only the samples shown. Each function returns an empty text while no file is open, puts an
 * ellipsis where a total is not yet complete, and adds the damage note last. The functions only
 * read what they are given, so the text has to be asked for again when the page or the totals
 * change.
 */
#include "LocationText.h"

#include "Translation.h"

#include <QLocale>

QString CountText(int64_t nCount)
{
    // The locale is fixed, so the grouping is the same whatever the user's system is set to.
    return QLocale(QLocale::English).toString(static_cast<qlonglong>(nCount));
}

QString LocationText(const CPageReader& page, const CFileTotals& totals)
{
    if (!page.m_bFileOpen)
        return {};
    const bool damaged = totals.bDamaged || !page.m_problems.empty();
    const QString ellipsis = QStringLiteral("\u2026");
    const QString ofPages = totals.bComplete ? CountText(totals.nPages) : ellipsis;
    const QString ofSamples = totals.bComplete ? CountText(totals.nSamples) : ellipsis;
    QString text;
    if (page.m_nSamples > 0) {
        // The full page size is used here, not the number of samples held, because the last page
        // may be short: with five to a page, page 3 begins at 2 * 5 + 1 = 11 even if it holds two
        // samples, and then ends at 12.
        const int64_t first = static_cast<int64_t>(page.m_nPage - 1) * page.m_nSamplesPerPage + 1;
        const int64_t last = first + page.m_nSamples - 1;
        text = Translate("LocationText", "Page %1 of %2 \u00b7 ").arg(CountText(page.m_nPage), ofPages);
        text += page.m_nSamples == 1
            ? Translate("LocationText", "sample %1 of %2").arg(CountText(first), ofSamples)
            : Translate("LocationText", "samples %1\u2013%2 of %3")
                  .arg(CountText(first), CountText(last), ofSamples);
    } else if (page.m_nPage > 0) {
        // A page number without samples means that reading has gone past the last page; with no
        // page number either, there was nothing to read.
        text = Translate("LocationText", "End of file");
    } else {
        text = Translate("LocationText", "No samples");
    }
    if (damaged)
        text += Translate("LocationText", " \u00b7 file damaged");
    return text;
}

QString GridLocationText(const CPageReader& page, int64_t nFirst, int64_t nLast, int shown, const CFileTotals& totals)
{
    if (!page.m_bFileOpen)
        return {};
    const QString ofSamples = totals.bComplete ? CountText(totals.nSamples) : QStringLiteral("\u2026");
    QString text;
    // A span as long as the count has no gaps: 101 to 163 with 63 shown is a plain range, while 12
    // shown over the same span needs the longer form.
    if (shown == 1)
        text = Translate("LocationText", "Sample %1 of %2").arg(CountText(nFirst), ofSamples);
    else if (shown > 1 && nLast - nFirst + 1 == shown)
        text = Translate("LocationText", "Samples %1\u2013%2 of %3")
                   .arg(CountText(nFirst), CountText(nLast), ofSamples);
    else if (shown > 1)
        text = Translate("LocationText", "%1 samples of %2\u2013%3 of %4")
                   .arg(CountText(shown), CountText(nFirst), CountText(nLast), ofSamples);
    else
        text = Translate("LocationText", "No samples");
    if (totals.bDamaged || !page.m_problems.empty())
        text += Translate("LocationText", " \u00b7 file damaged");
    return text;
}

namespace {

/// "sample 41 of 4,911", "samples 41–45 of 4,911" or "5 samples of 41–97 of 4,911": the samples
/// of the page held, by their record numbers.
QString SamplesHeldText(const CPageReader& page, const QString& ofSamples)
{
    // The page must hold at least one sample, which the caller checks. The numbers come from the
    // records themselves, since samples picked from all over the file do not follow from the page
    // number.
    const int64_t first = page.Sample(0).nRecord;
    const int64_t last = page.Sample(page.m_nSamples - 1).nRecord;
    if (page.m_nSamples == 1)
        return Translate("LocationText", "sample %1 of %2").arg(CountText(first), ofSamples);
    if (last - first + 1 == page.m_nSamples)
        return Translate("LocationText", "samples %1\u2013%2 of %3").arg(CountText(first), CountText(last), ofSamples);
    return Translate("LocationText", "%1 samples of %2\u2013%3 of %4")
        .arg(CountText(page.m_nSamples), CountText(first), CountText(last), ofSamples);
}

} // namespace

QString ShownLocationText(const CPageReader& page, int32_t nShownPage, const CShownFound& found, const CFileTotals& totals)
{
    if (!page.m_bFileOpen)
        return {};
    const QString ellipsis = QStringLiteral("\u2026");
    QString text;
    if (nShownPage > 0 && page.m_nSamples > 0) {
        // Pages are counted from the samples found, while the total of records comes from the
        // totals pass; either may be complete before the other, so each has its own ellipsis. With
        // 57 found and five to a page, this gives 61 / 5 = 12.
        const QString ofPages = found.bComplete ? CountText(ShownPageCount(found.nShown, page.m_nSamplesPerPage)) : ellipsis;
        text = Translate("LocationText", "Shown page %1 of %2 \u00b7 ").arg(CountText(nShownPage), ofPages);
        text += SamplesHeldText(page, totals.bComplete ? CountText(totals.nSamples) : ellipsis);
    } else if (found.bComplete && found.nShown == 0) {
        text = Translate("LocationText", "No samples shown");
    } else {
        text = Translate("LocationText", "Finding the samples shown\u2026");
    }
    if (totals.bDamaged || !page.m_problems.empty())
        text += Translate("LocationText", " \u00b7 file damaged");
    return text;
}
