#pragma once
// Page states made in memory, as the reader leaves them after reading a page, for the layout
// and drawing tests. The fields may also be set to values no reader would leave.
#include "PageReader.h"

#include <algorithm>
#include <cstring>
#include <vector>

/// A page reader whose slots a test sets, or looks into, directly: as the view that inherits the
/// reader may, and nothing else does.
class CPageState : public CPageReader {
public:
    using CPageReader::CPageReader;
    using CPageReader::m_bCutShort;
    using CPageReader::m_label;
    using CPageReader::m_line;
    using CPageReader::m_nHeight;
    using CPageReader::m_nLineCount;
    using CPageReader::m_nWidth;
    using CPageReader::m_pImage;
    using CPageReader::m_recordOffset;
};

struct SampleFields {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<unsigned char> pixels; // width x height, rows not padded; white when empty
    std::vector<unsigned char> label; // label bytes as held (GB 2312), without the terminator
    std::vector<CGroundTruthLine> lines;
};

/// Puts the sample into the next slot of the page.
inline void AddSample(CPageState& page, const SampleFields& s)
{
    const int k = page.m_nSamples++;
    page.m_nWidth[k] = s.width;
    page.m_nHeight[k] = s.height;
    const size_t bytes =
        static_cast<size_t>(std::max(0, s.width)) * static_cast<size_t>(std::max(0, s.height));
    page.m_pImage[k] = std::make_unique<unsigned char[]>(bytes);
    if (s.pixels.empty())
        std::fill_n(page.m_pImage[k].get(), bytes, 255);
    else
        std::copy_n(s.pixels.begin(), std::min(bytes, s.pixels.size()), page.m_pImage[k].get());
    std::memset(page.m_label[k], 0, CPageReader::kLabelBytes);
    std::copy_n(
        s.label.begin(), std::min<size_t>(s.label.size(), CPageReader::kLabelBytes - 1), page.m_label[k]);
    page.m_nLineCount[k] = static_cast<int32_t>(s.lines.size());
    std::copy_n(s.lines.begin(), std::min<size_t>(s.lines.size(), CPageReader::kMaxLines), page.m_line[k]);
}

/// Gray levels that vary across the image; any 256 pixels in a row hold every level once.
inline std::vector<unsigned char> GrayRamp(int32_t width, int32_t height)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (size_t k = 0; k < pixels.size(); ++k)
        pixels[k] = static_cast<unsigned char>(k * 37 % 256);
    return pixels;
}
