// The drawing pass on a QImage: pixel-exact pages, the red lines, what a pass hands back, and
// page states that no sound file gives.
#include "PageDrawing.h"
#include "PageLayout.h"
#include "PageTitle.h"
#include "support/PageState.h"
#include "support/Pixels.h"

#include <gtest/gtest.h>

#include <climits>
#include <new>

namespace {

struct Rendered {
    QImage image;
    CPagePass pass;
};

Rendered Render(const CPageReader& page, QSize size, QPoint scroll = QPoint(0, 0))
{
    Rendered r{WhiteImage(size.width(), size.height()), {}};
    QPainter painter(&r.image);
    painter.translate(-scroll);
    CDC dc(painter);
    r.pass = DrawPagePass(dc, page);
    return r;
}

/// Paints what a sample's two copies must look like: the gray levels as read at `gray`, and
/// at `blackWhite` black wherever the level is not 255.
void PaintCopies(QImage& image, const SampleFields& s, QPoint gray, QPoint blackWhite)
{
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            const unsigned char v = s.pixels[static_cast<size_t>(y * s.width + x)];
            image.setPixel(gray + QPoint(x, y), Gray(v));
            image.setPixel(blackWhite + QPoint(x, y), v == 255 ? kWhite : Gray(0));
        }
}

SampleFields Sample(int32_t width, int32_t height)
{
    return SampleFields{width, height, GrayRamp(width, height), {}, {}};
}

TEST(DrawPagePass, PixelExactPages)
{
    struct Placed {
        SampleFields sample;
        QPoint gray;
        QPoint blackWhite;
    };
    struct Case {
        const char* name;
        std::vector<Placed> samples;
        QSize extent;
    };
    const Case cases[] = {
        {"one sample 100 x 50", {{Sample(100, 50), {20, 40}, {140, 40}}}, QSize(240, 130)},
        {"a second sample 30 x 20",
            {{Sample(100, 50), {20, 40}, {140, 40}}, {Sample(30, 20), {20, 130}, {70, 130}}},
            QSize(240, 190)},
        {"width 5: the pad bytes do not show", {{Sample(5, 3), {20, 40}, {45, 40}}}, QSize(50, 83)},
        {"levels 0, 1, 254 and 255", {{{4, 1, {0, 1, 254, 255}, {}, {}}, {20, 40}, {44, 40}}}, QSize(48, 81)},
        {"width 0 and height 0 show no pixels",
            {{Sample(0, 10), {20, 40}, {40, 40}}, {Sample(10, 0), {20, 90}, {50, 90}}}, QSize(60, 130)},
        // Large enough to be made black and white beside the drawing; rows a multiple of 4 wide
        // are drawn as read, others through the padded copy.
        {"a large sample 1024 wide", {{Sample(1024, 300), {20, 40}, {1064, 40}}}, QSize(2088, 380)},
        {"a large sample 1023 wide", {{Sample(1023, 300), {20, 40}, {1063, 40}}}, QSize(2086, 380)},
    };
    for (const Case& c : cases) {
        CPageState page;
        page.m_strFileName = QStringLiteral("sample01");
        page.m_nPage = 2;
        QImage expected = WhiteImage(c.extent.width() + 30, c.extent.height() + 30);
        for (const Placed& p : c.samples) {
            AddSample(page, p.sample);
            PaintCopies(expected, p.sample, p.gray, p.blackWhite);
        }
        const Rendered r = Render(page, expected.size());
        EXPECT_EQ(FirstDifference(r.image, expected), "") << c.name;
        EXPECT_EQ(r.pass.sizeTotal, c.extent) << c.name;
        EXPECT_EQ(r.pass.strTitle, QStringLiteral("sample01--Page 2")) << c.name;
    }
}

TEST(DrawPagePass, RedLinesOverBothCopies)
{
    // A 40 x 40 mid-gray image (black in its black-and-white copy) and one line of slope 1/4
    // that runs from the gray copy into the black-and-white copy and beyond.
    CPageState page;
    AddSample(page, {40, 40, std::vector<unsigned char>(1600, 128), {}, {{0, 0, 100, 25}}});
    const Rendered r = Render(page, QSize(220, 140));

    // Over the gray copy: (20, 40) to (120, 65); over the black-and-white copy: (80, 40) to (180, 65).
    EXPECT_TRUE(ColourNear(r.image, 40, 45, kRed)) << "on the gray copy";
    EXPECT_TRUE(ColourNear(r.image, 60, 50, kRed)) << "between the copies";
    EXPECT_TRUE(ColourNear(r.image, 100, 45, kRed)) << "on the black-and-white copy";
    EXPECT_TRUE(ColourNear(r.image, 160, 60, kRed)) << "beyond the black-and-white copy, unclipped";
    // The gray copy's line where it crosses the black-and-white copy is covered by that image.
    EXPECT_FALSE(ColourNear(r.image, 100, 60, kRed, 2));
    EXPECT_EQ(r.image.pixel(100, 60), Gray(0));
    EXPECT_EQ(r.image.pixel(30, 70), Gray(128));
}

TEST(DrawPagePass, LabelAndLinesOfAnImageWithoutPixels)
{
    // Width 0: the black-and-white copy's left edge is at 40. The line leaves its (empty) image
    // and runs down across the label, which is written before it.
    const std::vector<unsigned char> one = {0xA3, 0xB1}; // full-width 1
    CPageState page;
    AddSample(page, {0, 10, {}, one, {{5, 2, 5, 30}}});
    AddSample(page, {10, 0, {}, one, {}});
    const Rendered r = Render(page, QSize(100, 200));
    EXPECT_EQ(r.pass.sizeTotal, QSize(60, 130));
    EXPECT_TRUE(ColourNear(r.image, 25, 65, kRed)) << "over the gray copy, across the label";
    EXPECT_TRUE(ColourNear(r.image, 45, 60, kRed)) << "over the black-and-white copy";
    EXPECT_GT(DarkPixels(r.image, QRect(20, 55, 20, 20)), 0) << "the first label, at (20, 55)";
    EXPECT_GT(DarkPixels(r.image, QRect(20, 95, 20, 20)), 0) << "the second label, at (20, 95)";
}

TEST(DrawPagePass, LinesOfASampleCutShortStopAtTheRowsItShows)
{
    // 4 rows of a 10 x 20 image are shown; its lines run the full declared height and beyond.
    const std::vector<unsigned char> one = {0xA3, 0xB1};
    CPageState page;
    AddSample(page, {10, 4, GrayRamp(10, 4), one, {{5, 0, 5, 20}, {0, 2, 9, 12}, {0, 30, 9, 30}}});
    const auto redPixels = [](const QImage& image, const QRect& area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += image.pixel(x, y) == kRed;
        return count;
    };
    const QRect underTheRows(0, 47, 100, 53); // the label, at (20, 49), and below
    const Rendered whole = Render(page, QSize(100, 100));
    EXPECT_GT(redPixels(whole.image, underTheRows), 0) << "a sound sample's lines are not cut";

    page.m_bCutShort[0] = true;
    const Rendered cut = Render(page, QSize(100, 100));
    EXPECT_EQ(redPixels(cut.image, underTheRows), 0);
    EXPECT_TRUE(ColourNear(cut.image, 25, 42, kRed)) << "over the gray copy's rows";
    EXPECT_TRUE(ColourNear(cut.image, 55, 42, kRed)) << "over the black-and-white copy's rows";
    EXPECT_TRUE(ColourNear(cut.image, 20 + 2, 40 + 4, kRed)) << "the slanted line, up to where it leaves";
    EXPECT_GT(DarkPixels(cut.image, QRect(20, 49, 20, 20)), 0) << "the label";
}

// Samples kept apart from the reader (a page copied for another thread) draw as the page does.
TEST(DrawPagePass, KeptSamplesDrawAsThePageHeld)
{
    CPageState page;
    AddSample(page, {60, 30, GrayRamp(60, 30), {0xB0, 0xA1, 0xA3, 0xB1}, {{0, 0, 59, 29}}});
    AddSample(page, Sample(25, 10));
    page.m_bCutShort[1] = true;
    page.m_strFileName = QStringLiteral("kept");
    page.m_nPage = 2;
    std::vector<CTcsSample> kept;
    for (int k = 0; k < page.m_nSamples; ++k)
        kept.emplace_back(page.Sample(k));
    const Rendered fromPage = Render(page, QSize(200, 200));
    page.ReleaseSamples(); // the reader goes on; the kept samples stay

    std::vector<CSampleRef> views;
    for (const CTcsSample& sample : kept)
        views.push_back(sample.View());
    QImage image = WhiteImage(200, 200);
    QPainter painter(&image);
    CDC dc(painter);
    const CPagePass pass = DrawPagePass(dc, views, PageTitle(QStringLiteral("kept"), 2));
    EXPECT_EQ(FirstDifference(image, fromPage.image), "");
    EXPECT_EQ(pass.sizeTotal, fromPage.pass.sizeTotal);
    EXPECT_EQ(pass.strTitle, fromPage.pass.strTitle);
    EXPECT_EQ(PageExtent(views), fromPage.pass.sizeTotal);
}

TEST(DrawPagePass, NothingToDraw)
{
    CPageState page;
    const Rendered r = Render(page, QSize(50, 50));
    EXPECT_EQ(r.pass.sizeTotal, QSize(0, 0));
    EXPECT_EQ(FirstDifference(r.image, WhiteImage(50, 50)), "");
}

// A page drawn a band of rows at a time, the painter moved up by each band's top (as tcstool render
// draws a page of gigabytes), is the page drawn whole, row for row; at a zoom too, where the
// images are scaled.
TEST(DrawPagePass, ABandAtATimeIsThePageDrawnWhole)
{
    CPageState page;
    AddSample(page, {60, 30, GrayRamp(60, 30), {0xB0, 0xA1, 0xA3, 0xB1}, {{0, 0, 59, 29}}});
    AddSample(page, Sample(25, 47));
    AddSample(page, Sample(9, 5));
    for (const double zoom : {1.0, 0.5, 3.0}) {
        const QSize size = (QSizeF(PageExtent(page)) * zoom).toSize() + QSize(2, 2);
        QImage whole = WhiteImage(size.width(), size.height());
        {
            QPainter painter(&whole);
            painter.scale(zoom, zoom);
            CDC dc(painter);
            DrawPagePass(dc, page);
        }
        for (const int rows : {1, 7, 40}) {
            for (int top = 0; top < size.height(); top += rows) {
                QImage band = WhiteImage(size.width(), rows);
                {
                    QPainter painter(&band);
                    painter.translate(0, -top);
                    painter.scale(zoom, zoom);
                    CDC dc(painter);
                    DrawPagePass(dc, page);
                }
                const int held = std::min(rows, size.height() - top);
                ASSERT_EQ(FirstDifference(band.copy(0, 0, size.width(), held), whole.copy(0, top, size.width(), held)),
                    "")
                    << "zoom " << zoom << ", bands of " << rows << " rows, the band at " << top;
            }
        }
    }
}

// The view shifts the origin by the scroll position; the page moves with it, unchanged.
TEST(DrawPagePass, ScrolledOrigin)
{
    CPageState page;
    AddSample(page, {60, 30, GrayRamp(60, 30), {0xB0, 0xA1, 0xA3, 0xB1}, {{0, 0, 59, 29}}});
    AddSample(page, Sample(25, 10));
    const Rendered whole = Render(page, QSize(200, 200));
    const Rendered scrolled = Render(page, QSize(120, 90), QPoint(50, 30));
    EXPECT_EQ(FirstDifference(scrolled.image, whole.image.copy(50, 30, 120, 90)), "");
    EXPECT_EQ(scrolled.pass.sizeTotal, whole.pass.sizeTotal);
}

// Whatever the page state holds, the pass reads only what it owns and draws what it can.
TEST(DrawPagePass, PageStatesNoSoundFileGives)
{
    CPageState page;
    AddSample(page, Sample(10, 10));
    AddSample(page, Sample(10, 10));
    page.m_pImage[1].reset(); // no pixels although the size says 10 x 10
    AddSample(page, Sample(4, 4));
    page.m_nWidth[2] = -5; // negative sizes
    page.m_nHeight[2] = -7;
    page.m_nLineCount[2] = 1000;
    for (CGroundTruthLine& line : page.m_line[2])
        line = CGroundTruthLine{INT_MAX, INT_MIN, 65535, 65535};
    std::fill_n(page.m_label[2], CPageReader::kLabelBytes, 0xB0); // no terminator
    page.m_nSamples = 1000; // beyond the slots
    const Rendered r = Render(page, QSize(100, 300));
    EXPECT_EQ(r.pass.sizeTotal, PageExtent(page));
    EXPECT_EQ(r.image.pixel(20, 40), Gray(0)); // the first sample is drawn
}

#if defined(__SANITIZE_ADDRESS__)
#define QUORLIN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORLIN_ASAN 1
#endif
#endif

TEST(DrawPagePass, WorkingCopyThatCannotBeAllocatedEndsThePassWithTheException)
{
#ifdef QUORLIN_ASAN
    GTEST_SKIP() << "AddressSanitizer reports an impossible allocation instead of throwing";
#else
    CPageState page;
    AddSample(page, {10, 10, std::vector<unsigned char>(100, 0), {}, {}});
    AddSample(page, Sample(1, 1));
    page.m_nWidth[1] = 1 << 30; // 2^60 bytes of working copy: the allocation fails first
    page.m_nHeight[1] = 1 << 30;
    AddSample(page, Sample(10, 10));

    // Only the rows that reach the device are copied: a device 100000 rows high asks for about
    // 2^47 bytes of them, which fail too.
    QImage image = WhiteImage(100, 100000);
    QPainter painter(&image);
    CDC dc(painter);
    EXPECT_THROW(DrawPagePass(dc, page), std::bad_alloc);
    EXPECT_EQ(image.pixel(20, 40), Gray(0)) << "the sample drawn before stays";
    EXPECT_EQ(painter.pen().color(), QColor(Qt::black)) << "the pen selected before is back";
    EXPECT_EQ(painter.pen().width(), 1);
#endif
}

} // namespace
