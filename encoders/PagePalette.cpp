#include "PagePalette.h"

#include "Dc.h"
#include "Gb2312Text.h"
#include "PageDrawing.h"
#include "PageLayout.h"
#include "PngFormat.h"
#include "PoolTask.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <set>
#include <vector>

namespace {

// Room around a label's text beyond the bounds its font gives, for the smoothing of its edges.
constexpr int kInkMargin = 2;

bool IsGray(QRgb colour) { return qRed(colour) == qGreen(colour) && qGreen(colour) == qBlue(colour); }

/// Adds the colour of every pixel of rows [top, end) of the page drawn onto white.
void AddColoursOfRows(const CPageReader& page, int width, int top, int end, std::set<QRgb>& colours)
{
    if (top >= end || width <= 0)
        return;
    QImage band(width, end - top, QImage::Format_RGB32);
    if (band.isNull())
        throw std::bad_alloc();
    band.fill(Qt::white);
    {
        QPainter painter(&band);
        painter.translate(0, -top);
        CDC dc(painter);
        DrawPagePass(dc, page);
    }
    for (int y = 0; y < band.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(band.constScanLine(y));
        QRgb last = ~row[0];
        for (int x = 0; x < width; ++x)
            if (row[x] != last) {
                last = row[x];
                colours.insert(last & kRgbBits);
            }
    }
}

/// Marks the levels of `count` pixels in `seen`.
void MarkLevels(const unsigned char* pixels, size_t count, std::array<bool, 256>& seen)
{
    size_t i = 0;
    // Paper is most of a sample: eight white pixels at a time are passed over at once.
    constexpr uint64_t kEightWhite = ~uint64_t{0};
    for (; i + 8 <= count; i += 8) {
        uint64_t eight;
        std::memcpy(&eight, pixels + i, sizeof eight);
        if (eight == kEightWhite) {
            seen[255] = true;
            continue;
        }
        for (size_t k = 0; k < 8; ++k)
            seen[pixels[i + k]] = true;
    }
    for (; i < count; ++i)
        seen[pixels[i]] = true;
}

// A sample of more than this many pixels has its levels marked in parts, side by side on the
// painter's thread pool.
constexpr size_t kPartPixels = size_t{64} << 20;
constexpr size_t kMostParts = 8;

/// Marks the gray levels of a sample's pixels.
void AddLevels(const CSampleRef& sample, std::array<bool, 256>& levels)
{
    const size_t count = sample.pixels.size();
    const size_t parts = std::clamp<size_t>(count / kPartPixels, 1, kMostParts);
    const size_t share = count / parts;
    std::vector<std::array<bool, 256>> seen(parts, std::array<bool, 256>{});
    std::vector<std::unique_ptr<CPoolTask>> beside;
    for (size_t p = 1; p < parts; ++p) {
        const size_t begin = p * share;
        const size_t end = p + 1 == parts ? count : begin + share;
        beside.push_back(std::make_unique<CPoolTask>(
            [&sample, &seen, p, begin, end] { MarkLevels(sample.pixels.data() + begin, end - begin, seen[p]); }));
    }
    MarkLevels(sample.pixels.data(), parts == 1 ? count : share, seen[0]);
    for (const std::unique_ptr<CPoolTask>& task : beside)
        task->Finish();
    for (const std::array<bool, 256>& part : seen)
        for (size_t i = 0; i < part.size(); ++i)
            levels[i] = levels[i] || part[i];
}

} // namespace

std::vector<QRgb> PagePalette(const CPageReader& page)
{
    const std::vector<CSampleRef> samples = SamplesOfPage(page);
    const QSize extent = PageExtent(samples);
    if (extent.isEmpty())
        return {};
    // The paper, white and black in the black-and-white copies.
    std::array<bool, 256> levels{};
    levels[0] = levels[255] = true;
    std::set<QRgb> colours;
    QImage probe(1, 1, QImage::Format_RGB32);
    const QFontMetrics metrics(CDC::DefaultFont(), &probe);

    CPageLayout layout;
    int imagesEnd = 0; // the row under the images placed so far
    // The label whose text must lie in the rows from imagesEnd down to the next images.
    QRect ink;
    const auto gapUpTo = [&](int top) {
        if (!ink.isNull() && (ink.top() < imagesEnd || ink.bottom() >= top))
            return false;
        AddColoursOfRows(page, extent.width(), imagesEnd, std::min(top, extent.height()), colours);
        return true;
    };
    for (const CSampleRef& sample : samples) {
        const CSampleLayout place = layout.PlaceSample(sample.nWidth, sample.nHeight);
        if (place.nTop < imagesEnd || !gapUpTo(place.nTop))
            return {};
        AddLevels(sample, levels);
        if (!sample.lines.empty())
            colours.insert(QColor(GetRValue(kLineColor), GetGValue(kLineColor), GetBValue(kLineColor)).rgb() & kRgbBits);
        imagesEnd = std::max(place.grayRect.bottom, place.blackWhiteRect.bottom);
        const QString text = ZeroEndedGb2312ToText(sample.label.data(), sample.label.size());
        ink = text.isEmpty() ? QRect()
                             : metrics.boundingRect(text)
                                   .translated(place.labelOrigin.x(), place.labelOrigin.y() + metrics.ascent())
                                   .adjusted(-kInkMargin, -kInkMargin, kInkMargin, kInkMargin);
    }
    // Text under the last images may run below the picture, which holds none of it.
    if (!gapUpTo(INT_MAX))
        return {};

    for (const QRgb colour : colours)
        if (IsGray(colour))
            levels[static_cast<size_t>(qRed(colour))] = true;
    std::vector<QRgb> others;
    for (const QRgb colour : colours)
        if (!IsGray(colour))
            others.push_back(colour | 0xFF000000u);
    const auto used = static_cast<size_t>(std::count(levels.begin(), levels.end(), true));
    if (used + others.size() > kPaletteColours)
        return {};
    // Each gray level at its own index, the other colours in the places of levels the page
    // lacks: an encoder then takes a gray pixel's level as its index.
    std::vector<QRgb> palette;
    for (size_t level = 0; level < kPaletteColours; ++level)
        palette.push_back(qRgb(static_cast<int>(level), static_cast<int>(level), static_cast<int>(level)));
    size_t free = 0;
    for (const QRgb colour : others) {
        while (free < kPaletteColours && levels[free])
            ++free;
        palette[free++] = colour;
    }
    return palette;
}
