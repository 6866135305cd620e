#pragma once
// Where the page drawing puts each part of a page, in logical units: one unit is one device
// pixel, x grows to the right, y downwards, the origin is the page's top-left corner. Pure
// arithmetic on the page state, shared by the drawing pass and by tcstool render, which sizes
// its image with it before drawing.
//
// Samples are stacked one under the other. Each shows its gray copy at the left margin, the
// black-and-white copy to its right, the label under the gray copy and the ground-truth lines
// over both copies. The arithmetic saturates at the limits of 32 bits instead of wrapping, so
// no page state can make a part land somewhere else.

#include "GdiTypes.h"
#include "PageReader.h"

#include <QLine>
#include <QPoint>
#include <QSize>
#include <QString>

#include <cstdint>
#include <span>
#include <vector>

/// The places of one sample's parts.
struct CSampleLayout {
    int32_t nTop; ///< top edge of both copies
    RECT grayRect; ///< the gray copy, the image's own size
    QPoint labelOrigin; ///< top-left corner of the label text, under the gray copy
    RECT blackWhiteRect; ///< the black-and-white copy, right of the gray copy
};

/// Places the samples of one page in turn and keeps the running right and bottom edges.
class CPageLayout {
public:
    /// Left margin of every sample, and the gap between its two copies.
    static constexpr int32_t kHorizontalSpacing = 20;
    /// Top margin above the first sample, and the gap under each sample's images.
    static constexpr int32_t kVerticalSpacing = 40;
    /// From the bottom edge of the gray copy down to the top of the label.
    static constexpr int32_t kLabelOffset = 5;

    /// Places a sample of the given size under those placed so far.
    CSampleLayout PlaceSample(int32_t nWidth, int32_t nHeight);

    /// The drawn extent so far: the right edge of the widest black-and-white copy, and the
    /// running bottom (a band of kVerticalSpacing under the last sample included). The labels'
    /// text is not counted.
    QSize DrawnExtent() const { return QSize(m_nRunningRight, m_nRunningBottom); }

private:
    int32_t m_nRunningBottom = kVerticalSpacing;
    int32_t m_nRunningRight = 0;
};

/// The number of samples a drawing pass goes through: m_nSamples, within the slots there are.
int SamplesToDraw(const CPageReader& page);

/// The number of ground-truth lines drawn for slot i: its line count, within 0 and the lines a
/// sample holds.
int LinesToDraw(const CPageReader& page, int i);

/// The samples a drawing pass goes through, as the page held gives them.
std::vector<CSampleRef> SamplesOfPage(const CPageReader& page);

/// Cuts a line of a sample cut short to the rows the sample shows (y from 0 to nRows), so it
/// never runs below them; false when no part of it lies there.
bool ClipLineToRows(CGroundTruthLine& line, int32_t nRows);

/// A ground-truth line over a copy whose top-left corner is (left, top).
QLine PlaceLine(int32_t left, int32_t top, const CGroundTruthLine& line);

/// The drawn extent of a page of these samples; (0, 0) when there are none.
QSize PageExtent(std::span<const CSampleRef> samples);
/// The drawn extent of the whole page held; (0, 0) when it holds no samples.
QSize PageExtent(const CPageReader& page);
