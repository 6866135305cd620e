#include "PageDrawing.h"

#include "GrayImage.h"
#include "PageLayout.h"
#include "TcsFormat.h"
#include "WorkingCopy.h"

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

void DrawSample(CDC& dc, HDC hDC, const CSampleRef& sample, const CSampleLayout& place)
{
    std::unique_ptr<unsigned char[]> copy =
        MakeWorkingCopy(sample.pixels.data(), sample.nWidth, sample.nHeight);

    DrawGrayImage(hDC, copy.get(), sample.nHeight, sample.nWidth, tcs::kPixelBitCount, &place.grayRect);
    dc.TextOut(place.labelOrigin.x(), place.labelOrigin.y(),
        reinterpret_cast<const char*>(sample.label.data()), static_cast<int>(sample.label.size()));
    DrawGroundTruthLines(dc, sample, place.grayRect.left, place.grayRect.top);

    ConvertToBlackAndWhite(copy.get(), sample.nWidth, sample.nHeight);
    DrawGrayImage(hDC, copy.get(), sample.nHeight, sample.nWidth, tcs::kPixelBitCount, &place.blackWhiteRect);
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
