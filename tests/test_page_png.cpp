// A page as a PNG, in process: a page of gigabytes goes out as palette indices when its colours
// allow, drawn a band ahead of its compression; either way it reads back as the page drawn whole.
#include "PageDrawing.h"
#include "PageLayout.h"
#include "PagePalette.h"
#include "PagePng.h"
#include "support/PageState.h"
#include "support/Pixels.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

/// The page drawn whole onto white, at its drawn extent.
QImage DrawnWhole(const CPageReader& page)
{
    const QSize extent = PageExtent(page);
    QImage image = WhiteImage(extent.width(), extent.height());
    QPainter painter(&image);
    CDC dc(painter);
    DrawPagePass(dc, page);
    return image;
}

/// Strokes of a few dark levels on paper with a little noise, as handwriting is.
std::vector<unsigned char> FewLevels(int32_t width, int32_t height)
{
    std::vector<unsigned char> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back((x + y) % 9 < 2 ? static_cast<unsigned char>(30 + x % 4) : (x * y) % 11 == 0 ? 230 : 255);
    return pixels;
}

const std::vector<unsigned char> kLabel = {0xD6, 0xD0, 0xCE, 0xC4, 0x31, 0x00}; // 中文 and the digit 1

struct PageCase {
    const char* name;
    std::vector<SampleFields> samples;
    bool fitsAPalette;
};

const std::vector<PageCase>& PageCases()
{
    static const std::vector<PageCase> cases = {
        {"few levels, lines and labels",
            {{120, 40, FewLevels(120, 40), kLabel, {{0, 0, 119, 39}, {60, 5, 60, 30}}},
                {33, 17, FewLevels(33, 17), kLabel, {}}},
            true},
        {"every level, no line or label", {{256, 3, GrayRamp(256, 3), {}, {}}}, true},
        {"every level and a red line", {{256, 3, GrayRamp(256, 3), {}, {{0, 0, 255, 2}}}}, false},
    };
    return cases;
}

void Fill(CPageState& page, const std::vector<SampleFields>& samples)
{
    for (const SampleFields& s : samples)
        AddSample(page, s);
}

TEST(PagePalette, HoldsEveryColourOfThePageDrawnWhole)
{
    for (const PageCase& c : PageCases()) {
        CPageState page;
        Fill(page, c.samples);
        const std::vector<QRgb> palette = PagePalette(page);
        ASSERT_EQ(!palette.empty(), c.fitsAPalette) << c.name;
        if (palette.empty())
            continue;
        EXPECT_LE(palette.size(), 256U) << c.name;
        const std::set<QRgb> colours(palette.begin(), palette.end());
        EXPECT_EQ(colours.size(), palette.size()) << c.name << ": each colour once";
        const QImage drawn = DrawnWhole(page);
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                ASSERT_TRUE(colours.contains(drawn.pixel(x, y)))
                    << c.name << ": " << std::hex << drawn.pixel(x, y) << " at " << std::dec << x << "," << y;
    }
    EXPECT_TRUE(PagePalette(CPageState()).empty()) << "a page of no samples";
}

// Written as a page of gigabytes is (in pieces on threads, bands of a few rows drawn a band
// ahead), the page reads back as drawn whole: as palette indices when its colours fit one.
TEST(WritePagePng, InBandsAndPiecesThePageReadsBackAsDrawnWhole)
{
    for (const PageCase& c : PageCases()) {
        CPageState page;
        Fill(page, c.samples);
        const QImage drawn = DrawnWhole(page);
        for (const int64_t bandRows : {int64_t{7}, int64_t{1} << 20}) {
            std::string png;
            ASSERT_TRUE(WritePagePng(page, [&png](const char* data, size_t size) { png.append(data, size); }, 3, 0,
                4 * drawn.width() * bandRows));
            const QImage read = QImage::fromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG");
            ASSERT_FALSE(read.isNull()) << c.name;
            EXPECT_EQ(read.format(), c.fitsAPalette ? QImage::Format_Indexed8 : QImage::Format_RGB32) << c.name;
            EXPECT_EQ(FirstDifference(read.convertToFormat(QImage::Format_RGB32), drawn), "")
                << c.name << ", bands of " << bandRows << " rows";
        }
    }
}

} // namespace
