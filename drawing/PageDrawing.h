#pragma once
// The drawing pass: draws the page held by a page reader on a device context. The same pass
// serves the screen, the printer and tcstool render; it never looks at the kind of device, its
// size or a scroll position (the caller moves the origin before the pass).

#include "CString.h"
#include "Dc.h"
#include "PageLayout.h"
#include "PageReader.h"

#include <QSize>

#include <span>

/// What a complete pass hands back for the document title and the scroll sizes.
struct CPagePass {
    CString strTitle; ///< "file--Page n"
    QSize sizeTotal; ///< the drawn extent (see CPageLayout::DrawnExtent)
};

/// The pen of the ground-truth lines: solid, 2 units wide, red.
constexpr int kLinePenWidth = 2;
constexpr COLORREF kLineColor = RGB(255, 0, 0);
CPen GroundTruthPen();

/// Calls draw(QLine) for each of the sample's ground-truth lines placed over a copy of its image
/// whose top-left corner is (left, top); those of a sample cut short only over the rows it shows.
template <class Draw> void ForEachPlacedLine(const CSampleRef& sample, int32_t left, int32_t top, Draw draw)
{
    for (CGroundTruthLine line : sample.lines)
        if (!sample.bCutShort || ClipLineToRows(line, sample.nHeight))
            draw(PlaceLine(left, top, line));
}

/// Draws the sample's ground-truth lines in the selected pen over a copy of its image whose
/// top-left corner is (left, top), each line where its end points fall, unclipped; those of a
/// sample cut short only over the rows it shows.
void DrawGroundTruthLines(CDC& dc, const CSampleRef& sample, int32_t left, int32_t top);

/// Draws every sample of the page: the gray copy, the label under it, the ground-truth lines in
/// red over it, the black-and-white copy to its right, and the lines again over that. Returns
/// the page title and the drawn extent; a page without samples draws nothing, and its extent
/// is (0, 0).
///
/// A working copy that cannot be allocated throws std::bad_alloc, which ends the pass at that
/// sample: the samples drawn before it stay on the device, and the pen selected before is
/// selected again.
CPagePass DrawPagePass(CDC& dc, const CPageReader& page);
/// The same pass over samples kept apart from a reader (a copy of a page), under this title.
CPagePass DrawPagePass(CDC& dc, std::span<const CSampleRef> samples, const CString& title);
