#include "PageDrawing.h"

#include "GrayImage.h"
#include "PageLayout.h"
#include "PageTitle.h"
#include "PoolTask.h"
#include "TcsFormat.h"
#include "WorkingCopy.h"

#include <algorithm>
#include <cstring>
#include <optional>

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

// A working copy at least this large is made black and white beside the drawing, on the
// painter's thread pool; a smaller one costs less than handing it over.
constexpr size_t kBesideBytes = size_t{256} << 10;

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
    const int rows = end - first;
    const bool shown =
        first < end && sample.pixels.size() >= static_cast<size_t>(sample.nWidth) * static_cast<size_t>(end);
    const unsigned char* image =
        shown ? sample.pixels.data() + static_cast<size_t>(first) * static_cast<size_t>(sample.nWidth) : nullptr;
    // The working copy is had before a pixel is read: when it cannot be, nothing of the sample
    // is drawn.
    std::unique_ptr<unsigned char[]> copy = shown ? AllocateWorkingCopy(sample.nWidth, rows) : nullptr;
    // Rows whose width is a multiple of 4 are already in the gray image buffer layout: the gray
    // copy is drawn from them as read, and the working copy is written once, black and white.
    const bool laidOut = copy && GrayRowStride(sample.nWidth) == sample.nWidth;
    if (copy && !laidOut)
        FillWorkingCopy(copy.get(), image, sample.nWidth, rows);
    const RECT grayRows = RowsOf(place.grayRect, first, end);
    const RECT blackWhiteRows = RowsOf(place.blackWhiteRect, first, end);
    const auto makeBlackAndWhite = [&copy, image, laidOut, width = sample.nWidth, rows] {
        if (laidOut)
            FillBlackAndWhiteCopy(copy.get(), image, width, rows);
        else
            ConvertToBlackAndWhite(copy.get(), width, rows);
    };
    // A large copy turns black and white on the painter's pool while this thread draws: from the
    // gray copy on when that is drawn from the rows as read, else from the label on.
    const bool beside = copy && static_cast<size_t>(GrayRowStride(sample.nWidth)) * static_cast<size_t>(rows) >= kBesideBytes;
    std::optional<CPoolTask> blackAndWhite;
    if (beside && laidOut)
        blackAndWhite.emplace(makeBlackAndWhite);

    DrawGrayImage(hDC, laidOut ? image : copy.get(), rows, sample.nWidth, tcs::kPixelBitCount, &grayRows);
    if (beside && !laidOut)
        blackAndWhite.emplace(makeBlackAndWhite);
    dc.TextOut(place.labelOrigin.x(), place.labelOrigin.y(),
        reinterpret_cast<const char*>(sample.label.data()), static_cast<int>(sample.label.size()));
    DrawGroundTruthLines(dc, sample, place.grayRect.left, place.grayRect.top);

    if (blackAndWhite)
        blackAndWhite->Finish();
    else if (copy)
        makeBlackAndWhite();
    DrawGrayImage(hDC, copy.get(), rows, sample.nWidth, tcs::kPixelBitCount, &blackWhiteRows);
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
    // Declared after linePen and so destroyed before it: the context gets its previous pen back
    // while linePen still exists, also when a sample throws.
    const CPenSelection selection(dc, &linePen);
    for (const CSampleRef& sample : samples)
        DrawSample(dc, hDC, sample, layout.PlaceSample(sample.nWidth, sample.nHeight));
    return CPagePass{title, layout.DrawnExtent()};
}

CPagePass DrawPagePass(CDC& dc, const CPageReader& page)
{
    return DrawPagePass(dc, SamplesOfPage(page), PageTitle(page));
}
