/*
 * Stacks samples down the page from a running bottom edge, each placement starting where the last
 * one ended, so samples must be placed in drawing order from a fresh layout. Page extents come
 * from replaying the same placements without drawing. Sums are made in 64 bits and narrowed only
 * at the end, so extreme sizes stick at the 32-bit limits.
 */
#include "PageLayout.h"

#include <algorithm>
#include <cmath>

namespace {

int32_t Saturate(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

} // namespace

// A first sample of 100 by 32 gets its gray copy at x 20 to 120 and y 40 to 72, its label at y 77
// and its black-and-white copy at x 140 to 240; the next sample then starts at y 112.
CSampleLayout CPageLayout::PlaceSample(int32_t nWidth, int32_t nHeight)
{
    const int64_t top = m_nRunningBottom;
    const int64_t bottom = top + nHeight;
    const int64_t grayLeft = kHorizontalSpacing;
    const int64_t blackWhiteLeft = grayLeft + nWidth + kHorizontalSpacing;

    CSampleLayout place{};
    place.nTop = Saturate(top);
    place.grayRect = RECT{Saturate(grayLeft), Saturate(top), Saturate(grayLeft + nWidth), Saturate(bottom)};
    place.labelOrigin = QPoint(Saturate(grayLeft), Saturate(bottom + kLabelOffset));
    place.blackWhiteRect =
        RECT{Saturate(blackWhiteLeft), Saturate(top), Saturate(blackWhiteLeft + nWidth), Saturate(bottom)};

    // Taking the maximum keeps both edges from moving back, even for a negative size.
    m_nRunningRight = std::max(m_nRunningRight, place.blackWhiteRect.right);
    m_nRunningBottom = std::max(m_nRunningBottom, Saturate(bottom + kVerticalSpacing));
    return place;
}

int SamplesToDraw(const CPageReader& page)
{
    // A negative count becomes 0 here, which the cast to size_t in SamplesOfPage relies on.
    return std::clamp(page.m_nSamples, 0, CPageReader::kSampleSlots);
}

int LinesToDraw(const CPageReader& page, int i) { return static_cast<int>(page.Sample(i).lines.size()); }

std::vector<CSampleRef> SamplesOfPage(const CPageReader& page)
{
    std::vector<CSampleRef> samples;
    const int count = SamplesToDraw(page);
    samples.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        samples.push_back(page.Sample(i));
    return samples;
}

// The line is changed in place, and only when exactly one end lies below the rows. With nRows 10,
// (0,0)-(10,20) has its second end outside: along is 0.5, so that end becomes (5,10).
bool ClipLineToRows(CGroundTruthLine& line, int32_t nRows)
{
    const int64_t bottom = std::max(nRows, 0);
    const bool firstInside = line.y1 <= bottom;
    const bool secondInside = line.y2 <= bottom;
    if (firstInside && secondInside)
        return true;
    if (!firstInside && !secondInside)
        return false;
    // The end below the rows moves up along the line to the bottom row's edge.
    int32_t& x = firstInside ? line.x2 : line.x1;
    int32_t& y = firstInside ? line.y2 : line.y1;
    const int64_t insideX = firstInside ? line.x1 : line.x2;
    const int64_t insideY = firstInside ? line.y1 : line.y2;
    // The divisor cannot be zero: y is beyond the bottom and insideY is not.
    const double along = static_cast<double>(bottom - insideY) / static_cast<double>(y - insideY);
    x = Saturate(std::llround(static_cast<double>(insideX) + along * static_cast<double>(x - insideX)));
    y = static_cast<int32_t>(bottom);
    return true;
}

QLine PlaceLine(int32_t left, int32_t top, const CGroundTruthLine& line)
{
    return QLine(Saturate(static_cast<int64_t>(left) + line.x1),
        Saturate(static_cast<int64_t>(top) + line.y1), Saturate(static_cast<int64_t>(left) + line.x2),
        Saturate(static_cast<int64_t>(top) + line.y2));
}

QSize PageExtent(std::span<const CSampleRef> samples)
{
    if (samples.empty())
        return QSize(0, 0);
    CPageLayout layout;
    for (const CSampleRef& sample : samples)
        layout.PlaceSample(sample.nWidth, sample.nHeight);
    return layout.DrawnExtent();
}

QSize PageExtent(const CPageReader& page) { return PageExtent(SamplesOfPage(page)); }
