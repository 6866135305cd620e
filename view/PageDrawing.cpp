/*
 * Draws a page's samples, each as a gray picture with its label and again in black and white, with
 * the ground-truth lines over both. DrawPagePass selects the pen once for all lines, takes each
 * sample's place from the layout, and returns the page title with the extent drawn.
 */
#include "view/PageDrawing.h"

#include "grayimage/GrayImage.h"
#include "view/PageLayout.h"
#include "view/WorkingCopy.h"

#include <cstring>

namespace {

constexpr int kGrayBitCount = 8;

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

void DrawSample(CDC& dc, HDC hDC, const CPageReader& page, int i, const CSampleLayout& place)
{
    const int32_t width = page.m_nWidth[i];
    const int32_t height = page.m_nHeight[i];
    // The conversion below overwrites the pixels it is given, so it works on a copy and the page
    // keeps its gray image. The gray picture has to be drawn before it.
    std::unique_ptr<unsigned char[]> copy = MakeWorkingCopy(page.m_pImage[i].get(), width, height);

    // The height comes before the width here, unlike in the calls that copy and convert.
    DrawGrayImage(hDC, copy.get(), height, width, kGrayBitCount, &place.grayRect);
    const auto* label = reinterpret_cast<const char*>(page.m_label[i]);
    // The length is bounded because a label that fills its slot has no zero byte.
    dc.TextOut(place.labelOrigin.x(), place.labelOrigin.y(), label,
        static_cast<int>(strnlen(label, CPageReader::kLabelBytes)));
    DrawGroundTruthLines(dc, page, i, place.grayRect.left, place.grayRect.top);

    ConvertToBlackAndWhite(copy.get(), width, height);
    DrawGrayImage(hDC, copy.get(), height, width, kGrayBitCount, &place.blackWhiteRect);
    copy.reset();
    DrawGroundTruthLines(dc, page, i, place.blackWhiteRect.left, place.blackWhiteRect.top);
}

} // namespace

CPen GroundTruthPen() { return CPen(PS_SOLID, kLinePenWidth, kLineColor); }

void DrawGroundTruthLines(CDC& dc, const CPageReader& page, int i, int32_t left, int32_t top)
{
    const int lines = LinesToDraw(page, i);
    for (int j = 0; j < lines; ++j) {
        // A copy, so that clipping does not alter the line the page holds.
        CGroundTruthLine held = page.m_line[i][j];
        if (page.m_bCutShort[i] && !ClipLineToRows(held, page.m_nHeight[i]))
            continue;
        const QLine line = PlaceLine(left, top, held);
        dc.MoveTo(line.x1(), line.y1());
        dc.LineTo(line.x2(), line.y2());
    }
}

CPagePass DrawPagePass(CDC& dc, const CPageReader& page)
{
    const int samples = SamplesToDraw(page);
    CPageLayout layout;
    // The title is returned even when there is nothing to draw.
    if (samples == 0)
        return CPagePass{PageTitle(page), QSize(0, 0)};

    const HDC hDC = dc.GetSafeHdc();
    // Declared before the selection, so it is destroyed after it: the former pen is back in dc
    // before this one goes.
    CPen linePen = GroundTruthPen();
    const CPenSelection selection(dc, &linePen);
    // PlaceSample is given no index, so the order of these calls decides where the samples go.
    for (int i = 0; i < samples; ++i)
        DrawSample(dc, hDC, page, i, layout.PlaceSample(page.m_nWidth[i], page.m_nHeight[i]));
    return CPagePass{PageTitle(page), layout.DrawnExtent()};
}
