#pragma once
// The text of the status-bar pane that tells where in the file the page shown is:
// "Page 3 of 983 · samples 11–15 of 4,911", with "…" for the totals until they are counted.

#include "PageReader.h"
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

/// A count as the pane shows it: 4,911.
QString CountText(int64_t nCount);
