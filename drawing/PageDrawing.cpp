#include "PageDrawing.h"

#include "GrayImage.h"
#include "PageLayout.h"
#include "PageTitle.h"
#include "TcsFormat.h"
#include "WorkingCopy.h"

#include <algorithm>
#include <cstring>

namespace {

/// Selects a pen for its lifetime and then the one it replaced.
class CPenSelection {
public:
    CPenSelection(CDC& dc, CPen* pPen) : m_dc(dc), m_pPrevious(dc.SelectObject(pPen)) { }
    ~CPenSelection() { m_dc.SelectObject(m_pPrevious); }
    CPenSelection(const CPenSelection&) = delete;
    CPenSelection& operator=(const CPenSelection&) = delete;

private:
    CDC& m_dc;
    CPen* m_pPrevious;
};

/// The rows [first, end) of a copy at `rect`, moved down by `first`.
RECT RowsOf(const RECT& rect, int first, int end) { return RECT{rect.left, rect.top + first, rect.right, rect.top + end}; }

void DrawSample(CDC& dc, HDC hDC, const CSampleRef& sample, const CSampleLayout& place)
{
    // Only the rows of the sample that can reach the device are copied and drawn: those are the
    // rows the copies would show whole, and a page drawn a band at a time (a page of gigabytes)
    // then copies each row once, not the whole sample for every band.
    const CScanLines gray = ReachableScanLines(hDC, place.grayRect.top, sample.nHeight);
    const CScanLines blackWhite = ReachableScanLines(hDC, place.blackWhiteRect.top, sample.nHeight);
    const int first = std::min(gray.first, blackWhite.first);
    const int end = std::max(gray.end, blackWhite.end);
    std::unique_ptr<unsigned char[]> copy;
    if (first < end && sample.pixels.size() >= static_cast<size_t>(sample.nWidth) * static_cast<size_t>(end))
        copy = MakeWorkingCopy(
            sample.pixels.data() + static_cast<size_t>(first) * static_cast<size_t>(sample.nWidth), sample.nWidth,
            end - first);
    const RECT grayRows = RowsOf(place.grayRect, first, end);
    const RECT blackWhiteRows = RowsOf(place.blackWhiteRect, first, end);

    DrawGrayImage(hDC, copy.get(), end - first, sample.nWidth, tcs::kPixelBitCount, &grayRows);
    dc.TextOut(place.labelOrigin.x(), place.labelOrigin.y(),
        reinterpret_cast<const char*>(sample.label.data()), static_cast<int>(sample.label.size()));
    DrawGroundTruthLines(dc, sample, place.grayRect.left, place.grayRect.top);

    ConvertToBlackAndWhite(copy.get(), sample.nWidth, end - first);
    DrawGrayImage(hDC, copy.get(), end - first, sample.nWidth, tcs::kPixelBitCount, &blackWhiteRows);
    copy.reset();
    DrawGroundTruthLines(dc, sample, place.blackWhiteRect.left, place.blackWhiteRect.top);
}

} // namespace

CPen GroundTruthPen() { return CPen(PS_SOLID, kLinePenWidth, kLineColor); }

void DrawGroundTruthLines(CDC& dc, const CSampleRef& sample, int32_t left, int32_t top)
{
    ForEachPlacedLine(sample, left, top, [&dc](const QLine& placed) {
        dc.MoveTo(placed.x1(), placed.y1());
        dc.LineTo(placed.x2(), placed.y2());
    });
}

CPagePass DrawPagePass(CDC& dc, std::span<const CSampleRef> samples, const CString& title)
{
    CPageLayout layout;
    if (samples.empty())
        return CPagePass{title, QSize(0, 0)};

    const HDC hDC = dc.GetSafeHdc();
    CPen linePen = GroundTruthPen();
    const CPenSelection selection(dc, &linePen);
    for (const CSampleRef& sample : samples)
        DrawSample(dc, hDC, sample, layout.PlaceSample(sample.nWidth, sample.nHeight));
    return CPagePass{title, layout.DrawnExtent()};
}

CPagePass DrawPagePass(CDC& dc, const CPageReader& page)
{
    return DrawPagePass(dc, SamplesOfPage(page), PageTitle(page));
}
