// Page layout arithmetic, the zoom steps and the working copy, without any device.
#include "PageLayout.h"
#include "WorkingCopy.h"
#include "ZoomLevel.h"
#include "support/PageState.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// The table rows below fill this from bare braces, so the order is width, then height.
struct Size {
    int32_t width, height;
};

// Checks each edge on its own, so a failure names the edge that is off. Right and bottom are left
// plus width and top plus height.
void ExpectRect(const RECT& r, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.right, right);
    EXPECT_EQ(r.bottom, bottom);
}

TEST(PageLayout, PlacesSamplesOneUnderTheOther)
{
    // The left margin is 20 and the gap between the two copies is 20: a width of 100 gives 20 to
    // 120 and then 140 to 240. The label sits 5 under the bottom, 90 + 5 = 95, and the drawn
    // extent ends 40 under it, at 130.
    CPageLayout layout;
    const CSampleLayout first = layout.PlaceSample(100, 50);
    EXPECT_EQ(first.nTop, 40);
    ExpectRect(first.grayRect, 20, 40, 120, 90);
    EXPECT_EQ(first.labelOrigin, QPoint(20, 95));
    ExpectRect(first.blackWhiteRect, 140, 40, 240, 90);
    EXPECT_EQ(layout.DrawnExtent(), QSize(240, 130));

    // The second sample starts at 130, where the drawn extent ended. The extent grows only
    // downwards here, to 150 + 40 = 190, because the first sample is the wider one.
    const CSampleLayout second = layout.PlaceSample(30, 20);
    ExpectRect(second.grayRect, 20, 130, 50, 150);
    EXPECT_EQ(second.labelOrigin, QPoint(20, 155));
    ExpectRect(second.blackWhiteRect, 70, 130, 100, 150);
    EXPECT_EQ(layout.DrawnExtent(), QSize(240, 190));
}

TEST(PageLayout, DrawnExtentOfUnusualSizes)
{
    struct Case {
        const char* name;
        std::vector<Size> samples;
        QSize extent;
        int32_t lastTop;
    };
    // The width is 20 + w + 20 + w for the widest sample and the height adds h + 40 per sample to
    // a start of 40. For heights 20, 50 and 10 the tops are 40, 100 and 190, and the extent ends
    // at 240.
    const Case cases[] = {
        {"width 0: the black-and-white copy starts at 40", {{0, 10}}, QSize(40, 90), 40},
        {"height 0: the bottom still moves by 40", {{10, 0}, {10, 0}}, QSize(60, 120), 80},
        {"the widest sample sets the width", {{30, 20}, {100, 50}, {10, 10}}, QSize(240, 240), 190},
        {"a height below -40 leaves the bottom where it was", {{10, -100}, {10, 10}}, QSize(60, 90), 40},
        {"a huge width saturates instead of wrapping", {{INT32_MAX, 10}}, QSize(INT32_MAX, 90), 40},
    };
    for (const Case& c : cases) {
        // A fresh layout for each row of the table, since PlaceSample moves the position that the
        // next call starts from.
        CPageLayout layout;
        CSampleLayout last{};
        for (const Size& s : c.samples)
            last = layout.PlaceSample(s.width, s.height);
        EXPECT_EQ(layout.DrawnExtent(), c.extent) << c.name;
        EXPECT_EQ(last.nTop, c.lastTop) << c.name;
    }
}

TEST(PageLayout, PageExtentAndTitleFromThePageState)
{
    CPageState page;
    EXPECT_EQ(PageExtent(page), QSize(0, 0));
    // The same two sizes as in the first test, so the page extent must agree with the extent the
    // layout reports.
    AddSample(page, {100, 50, {}, {}, {}});
    AddSample(page, {30, 20, {}, {}, {}});
    EXPECT_EQ(PageExtent(page), QSize(240, 190));

    page.m_strFileName = QStringLiteral("a");
    page.m_nPage = 3;
    EXPECT_EQ(PageTitle(page), QStringLiteral("a--Page 3"));
    // Place markers inside a file name must come through unchanged. Chained QString::arg calls
    // would put the page number into the name's own %1.
    page.m_strFileName = QStringLiteral("100%1 %2");
    EXPECT_EQ(PageTitle(page), QStringLiteral("100%1 %2--Page 3"));

    // Counts beyond what a sample or a page holds are bounded.
    page.m_nLineCount[0] = -1;
    page.m_nLineCount[1] = 1000;
    EXPECT_EQ(LinesToDraw(page, 0), 0);
    EXPECT_EQ(LinesToDraw(page, 1), CPageReader::kMaxLines);
    page.m_nSamples = 1000;
    EXPECT_EQ(SamplesToDraw(page), CPageReader::kSampleSlots);
}

TEST(PageLayout, LinesLandOnTheirCopy)
{
    const CGroundTruthLine line{2, 5, 10, 7};
    EXPECT_EQ(PlaceLine(140, 40, line), QLine(142, 45, 150, 47));
    // The ends are bounded separately: the first x would pass INT32_MAX and stops there, while the
    // first y is a plain 40 + 65535 = 65575.
    const CGroundTruthLine far{65535, 65535, 0, 0};
    EXPECT_EQ(PlaceLine(INT32_MAX - 10, 40, far), QLine(INT32_MAX, 65575, INT32_MAX - 10, 40));
}

TEST(PageLayout, LinesClippedToTheRowsShown)
{
    struct Case {
        CGroundTruthLine line;
        int32_t rows;
        bool kept;
        CGroundTruthLine clipped;
    };
    // A y equal to the row count still counts as shown. For the sloping line cut at 5, x is 10 *
    // (20 - 5) / 20 = 7.5, expected as 8.
    const Case cases[] = {
        {{1, 2, 8, 3}, 4, true, {1, 2, 8, 3}}, // inside
        {{1, 4, 8, 4}, 4, true, {1, 4, 8, 4}}, // on the bottom edge
        {{1, 5, 8, 9}, 4, false, {}}, // below
        {{5, 0, 5, 20}, 4, true, {5, 0, 5, 4}},
        {{0, 20, 10, 0}, 5, true, {8, 5, 10, 0}}, // the first end moves, along the slope
        {{65535, 65535, 0, 0}, 0, true, {0, 0, 0, 0}}, {{3, 1, 4, 2}, -7, false, {}}, // no rows at all
    };
    for (const Case& c : cases) {
        CGroundTruthLine line = c.line;
        ASSERT_EQ(ClipLineToRows(line, c.rows), c.kept) << c.line.y1 << ' ' << c.line.y2;
        // The contents of a line that is not kept are left unchecked, so callers should not rely
        // on them.
        if (!c.kept)
            continue;
        EXPECT_EQ(line.x1, c.clipped.x1);
        EXPECT_EQ(line.y1, c.clipped.y1);
        EXPECT_EQ(line.x2, c.clipped.x2);
        EXPECT_EQ(line.y2, c.clipped.y2);
    }
}

TEST(WorkingCopy, RowStride)
{
    // The values follow (width + 3) / 4 * 4 with division truncating towards zero: 5 gives 8, and
    // -10 gives -7 / 4 = -1 and so -4.
    const std::pair<int32_t, int64_t> cases[] = {
        {0, 0}, {1, 4}, {4, 4}, {5, 8}, {100, 100}, {101, 104}, {32767, 32768}, {-1, 0}, {-10, -4}};
    for (const auto& [width, stride] : cases)
        EXPECT_EQ(GrayRowStride(width), stride) << width;
}

TEST(WorkingCopy, CopiesRowsToPaddedRowsAndConvertsOnlyPixels)
{
    // Two rows of 5 bytes with no padding between them; the copy has a stride of 8, so 16 bytes in
    // all.
    const std::vector<unsigned char> image = {0, 1, 254, 255, 128, 255, 200, 7, 3, 255};
    const auto copy = MakeWorkingCopy(image.data(), 5, 2);
    ASSERT_TRUE(copy);
    const std::vector<unsigned char> padded(copy.get(), copy.get() + 16);
    EXPECT_EQ(
        padded, (std::vector<unsigned char>{0, 1, 254, 255, 128, 0, 0, 0, 255, 200, 7, 3, 255, 0, 0, 0}));

    // The pad bytes keep whatever they hold.
    std::fill_n(copy.get() + 5, 3, 77);
    // 77 would turn into 0 if the conversion ran over the whole stride, so a surviving 77 shows
    // that it stops at the width. Among the pixels only 255 stays white; even 254 becomes 0.
    std::fill_n(copy.get() + 13, 3, 77);
    ConvertToBlackAndWhite(copy.get(), 5, 2);
    const std::vector<unsigned char> converted(copy.get(), copy.get() + 16);
    EXPECT_EQ(
        converted, (std::vector<unsigned char>{0, 0, 0, 255, 0, 77, 77, 77, 255, 0, 0, 0, 255, 77, 77, 77}));
    EXPECT_EQ(image[0], 0); // the page state's pixels are not touched
}

TEST(WorkingCopy, NothingToCopy)
{
    const unsigned char pixels[4] = {};
    EXPECT_FALSE(MakeWorkingCopy(pixels, 0, 3));
    EXPECT_FALSE(MakeWorkingCopy(pixels, 3, 0));
    // The product of -4 and -1 is a positive 4, so testing the byte count alone would let this
    // through.
    EXPECT_FALSE(MakeWorkingCopy(pixels, -4, -1));
    EXPECT_FALSE(MakeWorkingCopy(nullptr, 2, 2));
    // Nothing to compare: the check is that a null copy is passed over without a crash.
    ConvertToBlackAndWhite(nullptr, 2, 2);
}

TEST(ZoomLevel, StepsAndTheZoomedExtent)
{
    CZoomLevel zoom;
    EXPECT_TRUE(zoom.IsActualSize());
    EXPECT_EQ(zoom.Extent(QSize(240, 130)), QSize(240, 130));
    struct Step {
        const char* percent;
        QSize extent; // of a 240 by 131 page
    };
    const Step in[] = {{"200%", {480, 262}}, {"300%", {720, 393}}, {"400%", {960, 524}},
        {"600%", {1440, 786}}, {"800%", {1920, 1048}}};
    for (const Step& step : in) {
        ASSERT_TRUE(zoom.ZoomIn());
        EXPECT_EQ(zoom.Percent(), QString::fromLatin1(step.percent));
        EXPECT_EQ(zoom.Extent(QSize(240, 131)), step.extent);
    }
    // At the last step ZoomIn reports false, and ActualSize then brings the zoom back to 100% for
    // the way down.
    EXPECT_FALSE(zoom.ZoomIn());
    zoom.ActualSize();
    // 131 does not divide evenly: 65.5, 43.7 and 32.75 are expected as 66, 44 and 33.
    const Step out[] = {{"50%", {120, 66}}, {"33%", {80, 44}}, {"25%", {60, 33}}};
    for (const Step& step : out) {
        ASSERT_TRUE(zoom.ZoomOut());
        EXPECT_EQ(zoom.Percent(), QString::fromLatin1(step.percent));
        EXPECT_EQ(zoom.Extent(QSize(240, 131)), step.extent) << "rounded up: the last unit is shown";
    }
    EXPECT_FALSE(zoom.ZoomOut());
    // The zoom is still at 25% after the refused step, so a point is multiplied by 4 on its way
    // back to layout units.
    EXPECT_EQ(zoom.ToLayout(QPointF(60, 30)), QPointF(240, 120));
}

} // namespace
