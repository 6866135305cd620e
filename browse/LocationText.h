#pragma once
// The text of the status-bar pane that tells where in the file the page shown is:
// "Page 3 of 983 · samples 11–15 of 4,911", with "…" for the totals until they are counted.

#include "PageReader.h"
#include "ShownSamples.h"
#include "TotalsPass.h"

#include <QString>

/// The pane's text for the page held and the totals counted so far. Empty while no file is
/// open. "End of file" after the last page, "No samples" for a file without records, and
/// " · file damaged" at the end while the totals pass or the reading has met a problem.
QString LocationText(const CPageReader& page, const CFileTotals& totals);

/// The pane's text for a grid page of `shown` samples, records nFirst to nLast (counted from 1):
/// "Samples 101–163 of 4,911", or, showing only some, "12 samples of 101–163 of 4,911"; with the
/// same endings as LocationText.
QString GridLocationText(const CPageReader& page, int64_t nFirst, int64_t nLast, int shown, const CFileTotals& totals);

/// The pane's text for a page made of some samples only (View > Show), shown page nShownPage
/// of those the pass has found: "Shown page 3 of 12 · 5 samples of 41–97 of 4,911" (or
/// "samples 41–45 of 4,911" when they follow one another), "…" for what is not counted yet;
/// "No samples shown" when none is, "Finding the samples shown…" before the first page of
/// them; with the same ending as LocationText for a damaged file.
QString ShownLocationText(const CPageReader& page, int32_t nShownPage, const CShownFound& found, const CFileTotals& totals);

/// A count as the pane shows it: 4,911.
QString CountText(int64_t nCount);
