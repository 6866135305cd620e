// Page layout arithmetic, the zoom steps and the working copy, without any device.
#include "PageLayout.h"
#include "PageTitle.h"
#include "WorkingCopy.h"
#include "ZoomFit.h"
#include "ZoomLevel.h"
#include "support/PageState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace {

// One image's dimensions, signed so that a case can hold sizes no image has, such as a height of
// -100.
struct Size {
    int32_t width, height;
};

// Checks the edges one by one without stopping, so a failure shows each wrong edge. Right and
// bottom lie one past the last pixel: left 20 and width 100 give right 120.
void ExpectRect(const RECT& r, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.right, right);
    EXPECT_EQ(r.bottom, bottom);
}

// The layout object carries the bottom and the widest right edge from one call to the next, so the
// samples have to be placed in page order.
TEST(PageLayout, PlacesSamplesOneUnderTheOther)
{
    CPageLayout layout;
    // The gray copy starts at x 20. The black-and-white copy follows after a gap of 20: 20 + 100 +
    // 20 = 140. The label goes 5 below the image's bottom: 90 + 5 = 95.
    const CSampleLayout first = layout.PlaceSample(100, 50);
    EXPECT_EQ(first.nTop, 40);
    ExpectRect(first.grayRect, 20, 40, 120, 90);
    EXPECT_EQ(first.labelOrigin, QPoint(20, 95));
    ExpectRect(first.blackWhiteRect, 140, 40, 240, 90);
    // The width is the right edge of the black-and-white copy; the height is the image's bottom
    // plus 40: 90 + 40 = 130.
    EXPECT_EQ(layout.DrawnExtent(), QSize(240, 130));

    // The new top, 130, is the extent's height after the first sample. The height grows to 150 +
    // 40 = 190, while the width stays 240 because this sample ends at 100.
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
        // Top of the sample placed last, which shows how far the ones before it moved the page
        // down.
        int32_t lastTop;
    };
    // Each top is the bottom so far plus 40, and the bottom starts at 0 and never moves up. For a
    // height of -100 the image would end at 40 - 100 = -60, and 40 more is still below 0, so the
    // next sample starts at 40 again. For a width of INT32_MAX, adding the margins in plain 32-bit
    // arithmetic would overflow.
    const Case cases[] = {
        {"width 0: the black-and-white copy starts at 40", {{0, 10}}, QSize(40, 90), 40},
        {"height 0: the bottom still moves by 40", {{10, 0}, {10, 0}}, QSize(60, 120), 80},
        {"the widest sample sets the width", {{30, 20}, {100, 50}, {10, 10}}, QSize(240, 240), 190},
        {"a height below -40 leaves the bottom where it was", {{10, -100}, {10, 10}}, QSize(60, 90), 40},
        {"a huge width saturates instead of wrapping", {{INT32_MAX, 10}}, QSize(INT32_MAX, 90), 40},
    };
    for (const Case& c : cases) {
        CPageLayout layout;
        CSampleLayout last{};
        for (const Size& s : c.samples)
            last = layout.PlaceSample(s.width, s.height);
        EXPECT_EQ(layout.DrawnExtent(), c.extent) << c.name;
        EXPECT_EQ(last.nTop, c.lastTop) << c.name;
    }
}

// The samples here have sizes but no pixels, labels or lines: the extent follows from the declared
// sizes alone. A page without samples has an extent of 0 by 0, without the margins.
TEST(PageLayout, PageExtentAndTitleFromThePageState)
{
    CPageState page;
    EXPECT_EQ(PageExtent(page), QSize(0, 0));
    AddSample(page, {100, 50, {}, {}, {}});
    AddSample(page, {30, 20, {}, {}, {}});
    EXPECT_EQ(PageExtent(page), QSize(240, 190));

    page.m_strFileName = QStringLiteral("a");
    page.m_nPage = 3;
    EXPECT_EQ(PageTitle(page), QStringLiteral("a--Page 3"));
    // A file name may itself contain place markers. Filling them in with chained QString::arg
    // calls would replace the %1 inside the name, so the name has to come through unchanged.
    page.m_strFileName = QStringLiteral("100%1 %2");
    EXPECT_EQ(PageTitle(page), QStringLiteral("100%1 %2--Page 3"));

    // Counts beyond what a sample or a page holds are bounded.
    page.m_nLineCount[0] = -1;
    // Both counts are used as loop bounds over fixed arrays: a negative one becomes 0, and one too
    // large becomes the array's capacity.
    page.m_nLineCount[1] = 1000;
    EXPECT_EQ(LinesToDraw(page, 0), 0);
    EXPECT_EQ(LinesToDraw(page, 1), CPageReader::kMaxLines);
    page.m_nSamples = 1000;
    EXPECT_EQ(SamplesToDraw(page), CPageReader::kSampleSlots);
}

// A line's ends are relative to its image, so placing it adds the copy's left and top: 140 + 2 =
// 142 and 40 + 5 = 45.
TEST(PageLayout, LinesLandOnTheirCopy)
{
    const CGroundTruthLine line{2, 5, 10, 7};
    EXPECT_EQ(PlaceLine(140, 40, line), QLine(142, 45, 150, 47));
    // The largest coordinates used here, on a copy placed 10 short of the 32-bit limit. The x sum
    // stops at INT32_MAX instead of wrapping to a negative position; y still fits, 40 + 65535 =
    // 65575.
    const CGroundTruthLine far{65535, 65535, 0, 0};
    EXPECT_EQ(PlaceLine(INT32_MAX - 10, 40, far), QLine(INT32_MAX, 65575, INT32_MAX - 10, 40));
}

// The return value tells whether any of the line is left to draw. A row number equal to the row
// count still counts as inside, as the second case shows.
TEST(PageLayout, LinesClippedToTheRowsShown)
{
    struct Case {
        CGroundTruthLine line;
        int32_t rows;
        bool kept;
        CGroundTruthLine clipped;
    };
    // In the fifth case the line falls from y 20 to y 0 while x goes from 0 to 10. It meets y 5
    // three quarters of the way along, at x 7.5, which is rounded to 8. In the sixth, scaling
    // 65535 by 65535 gives a product beyond a signed 32-bit integer.
    const Case cases[] = {
        {{1, 2, 8, 3}, 4, true, {1, 2, 8, 3}}, // inside
        {{1, 4, 8, 4}, 4, true, {1, 4, 8, 4}}, // on the bottom edge
        {{1, 5, 8, 9}, 4, false, {}}, // below
        {{5, 0, 5, 20}, 4, true, {5, 0, 5, 4}},
        {{0, 20, 10, 0}, 5, true, {8, 5, 10, 0}}, // the first end moves, along the slope
        {{65535, 65535, 0, 0}, 0, true, {0, 0, 0, 0}}, {{3, 1, 4, 2}, -7, false, {}}, // no rows at all
    };
    for (const Case& c : cases) {
        // The clipping changes the line in place, so it works on a copy and the case keeps its
        // input for the failure message.
        CGroundTruthLine line = c.line;
        ASSERT_EQ(ClipLineToRows(line, c.rows), c.kept) << c.line.y1 << ' ' << c.line.y2;
        // For a dropped line only the return value matters; its coordinates are not checked.
        if (!c.kept)
            continue;
        EXPECT_EQ(line.x1, c.clipped.x1);
        EXPECT_EQ(line.y1, c.clipped.y1);
        EXPECT_EQ(line.x2, c.clipped.x2);
        EXPECT_EQ(line.y2, c.clipped.y2);
    }
}

// A row is padded up to a multiple of 4 bytes: 5 becomes 8 and 101 becomes 104. The negative
// widths pin the rounding toward zero: (-10 + 3) / 4 * 4 is -4, where masking off the low bits
// would give -8.
TEST(WorkingCopy, RowStride)
{
    const std::pair<int32_t, int64_t> cases[] = {
        {0, 0}, {1, 4}, {4, 4}, {5, 8}, {100, 100}, {101, 104}, {32767, 32768}, {-1, 0}, {-10, -4}};
    for (const auto& [width, stride] : cases)
        EXPECT_EQ(GrayRowStride(width), stride) << width;
}

TEST(WorkingCopy, CopiesRowsToPaddedRowsAndConvertsOnlyPixels)
{
    // Two rows of 5 pixels, stored without padding. In the copy each row takes 8 bytes, so the
    // second starts at index 8 and the 3 bytes after each row are zero.
    const std::vector<unsigned char> image = {0, 1, 254, 255, 128, 255, 200, 7, 3, 255};
    const auto copy = MakeWorkingCopy(image.data(), 5, 2);
    ASSERT_TRUE(copy);
    const std::vector<unsigned char> padded(copy.get(), copy.get() + 16);
    EXPECT_EQ(
        padded, (std::vector<unsigned char>{0, 1, 254, 255, 128, 0, 0, 0, 255, 200, 7, 3, 255, 0, 0, 0}));

    // The pad bytes keep whatever they hold.
    std::fill_n(copy.get() + 5, 3, 77);
    // 77 is neither 0 nor 255, so a conversion that ran over the whole stride would turn these
    // bytes to 0 and be noticed.
    std::fill_n(copy.get() + 13, 3, 77);
    ConvertToBlackAndWhite(copy.get(), 5, 2);
    const std::vector<unsigned char> converted(copy.get(), copy.get() + 16);
    EXPECT_EQ(
        converted, (std::vector<unsigned char>{0, 0, 0, 255, 0, 77, 77, 77, 255, 0, 0, 0, 255, 77, 77, 77}));
    EXPECT_EQ(image[0], 0); // the page state's pixels are not touched
}

// Written in one pass, the black-and-white copy is what copying and then converting leave, with
// the pad bytes zero.
TEST(WorkingCopy, BlackAndWhiteInOnePassIsCopyThenConvert)
{
    // The widths lie on and just beside multiples of 4, 16 and 32, so rows with no padding, with
    // padding, and with a remainder after whole blocks are all covered.
    for (const int32_t width : {1, 3, 4, 5, 16, 17, 32, 33, 70}) {
        const int32_t height = 3;
        std::vector<unsigned char> image(static_cast<size_t>(width * height));
        for (size_t i = 0; i < image.size(); ++i)
            image[i] = i % 3 == 0 ? 255 : static_cast<unsigned char>(i * 37);
        const auto expected = MakeWorkingCopy(image.data(), width, height);
        ConvertToBlackAndWhite(expected.get(), width, height);
        const auto copy = AllocateWorkingCopy(width, height);
        ASSERT_TRUE(copy);
        const size_t bytes = static_cast<size_t>(GrayRowStride(width) * height);
        // Filled beforehand so that the comparison also proves the pad bytes are written: any byte
        // left out would still be 77.
        std::fill_n(copy.get(), bytes, 77);
        FillBlackAndWhiteCopy(copy.get(), image.data(), width, height);
        EXPECT_EQ(std::vector<unsigned char>(copy.get(), copy.get() + bytes),
            std::vector<unsigned char>(expected.get(), expected.get() + bytes))
            << width;
    }
    // A size without pixels gives a null pointer and does not throw, so callers have to test the
    // result before writing to it.
    EXPECT_FALSE(AllocateWorkingCopy(0, 3));
    EXPECT_FALSE(AllocateWorkingCopy(3, -1));
}

TEST(WorkingCopy, NothingToCopy)
{
    const unsigned char pixels[4] = {};
    EXPECT_FALSE(MakeWorkingCopy(pixels, 0, 3));
    EXPECT_FALSE(MakeWorkingCopy(pixels, 3, 0));
    // Each dimension is judged on its own: the product of -4 and -1 is a positive 4, which would
    // look like a valid pixel count.
    EXPECT_FALSE(MakeWorkingCopy(pixels, -4, -1));
    EXPECT_FALSE(MakeWorkingCopy(nullptr, 2, 2));
    // Passes by returning at all; the call must not touch the null buffer although the size says 2
    // by 2.
    ConvertToBlackAndWhite(nullptr, 2, 2);
}

// Walks from 100% to each end of the steps. At an end the call returns false, which callers can
// use to tell that nothing changed.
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
    EXPECT_FALSE(zoom.ZoomIn());
    // Back from 800% to 100%, so that the steps below start from the middle of the range.
    zoom.ActualSize();
    const Step out[] = {{"50%", {120, 66}}, {"33%", {80, 44}}, {"25%", {60, 33}}};
    for (const Step& step : out) {
        ASSERT_TRUE(zoom.ZoomOut());
        EXPECT_EQ(zoom.Percent(), QString::fromLatin1(step.percent));
        EXPECT_EQ(zoom.Extent(QSize(240, 131)), step.extent) << "rounded up: the last unit is shown";
    }
    EXPECT_FALSE(zoom.ZoomOut());
    // The inverse of the scaling: the zoom is still 25% here, so a point at 60 in the window lies
    // at 60 * 4 = 240 on the page.
    EXPECT_EQ(zoom.ToLayout(QPointF(60, 30)), QPointF(240, 120));
}

TEST(ZoomLevel, GoesToAStepByItsIndexOrItsPercentage)
{
    CZoomLevel zoom;
    EXPECT_TRUE(zoom.SetPercent(33));
    EXPECT_EQ(zoom.Percent(), QStringLiteral("33%"));
    EXPECT_EQ(zoom.Step(), 1);
    // 30 and 150 lie between steps: a percentage has to match a step and is not moved to the
    // nearest one.
    for (int bad : {0, 30, 150, 1000, -100}) {
        EXPECT_FALSE(zoom.SetPercent(bad)) << bad;
        EXPECT_EQ(zoom.Step(), 1) << "unchanged";
    }
    EXPECT_FALSE(zoom.SetStep(-1));
    EXPECT_FALSE(zoom.SetStep(CZoomLevel::kSteps));
    EXPECT_TRUE(zoom.SetStep(CZoomLevel::kSteps - 1));
    EXPECT_EQ(zoom.PercentNumber(), 800);
}

// Width fits the page's width and reserves the scroll bar only if the page is then too tall; Page
// takes the smaller of the two ratios. Results stay between 25% and 800%.
TEST(ZoomFit, TheExactZoomAtWhichThePageFits)
{
    struct Case {
        const char* name;
        QSize page;
        QSize window;
        EZoomFit fit;
        const char* percent;
        QSize zoomed; // the page's extent at that zoom
    };
    // Scroll bars 16 pixels thick.
    const Case cases[] = {
        {"width: exactly twice as wide", {240, 130}, {480, 400}, EZoomFit::Width, "200%", {480, 260}},
        {"width: one pixel short of twice", {240, 130}, {479, 400}, EZoomFit::Width, "200%", {479, 260}},
        {"width: a taller page leaves room for the scroll bar", {240, 300}, {480, 400}, EZoomFit::Width,
            "193%", {464, 580}},
        {"width: room for it", {240, 300}, {496, 400}, EZoomFit::Width, "200%", {480, 600}},
        {"width: beside the bar no longer taller, fitted to the height", {100, 100}, {110, 105},
            EZoomFit::Width, "105%", {105, 105}},
        {"width: the height does not count, held to the last step", {100, 5000}, {1000, 300}, EZoomFit::Width,
            "800%", {800, 40000}},
        {"width: wider than the window", {1000, 100}, {480, 400}, EZoomFit::Width, "48%", {480, 48}},
        {"page: the height counts", {240, 300}, {1000, 650}, EZoomFit::Page, "217%", {520, 650}},
        {"page: the width counts", {240, 30}, {1000, 1000}, EZoomFit::Page, "417%", {1000, 125}},
        {"page: a third and a little less", {601, 10}, {200, 200}, EZoomFit::Page, "33%", {200, 4}},
        {"page: a third is the step", {600, 10}, {200, 200}, EZoomFit::Page, "33%", {200, 4}},
        {"page: smaller than a quarter is not reached", {5000, 5000}, {100, 100}, EZoomFit::Page, "25%",
            {1250, 1250}},
        {"page: no room at all", {50, 50}, {0, 0}, EZoomFit::Page, "25%", {13, 13}},
        {"no page yet", {0, 0}, {500, 500}, EZoomFit::Page, "100%", {0, 0}},
        {"no fit", {10, 10}, {500, 500}, EZoomFit::None, "100%", {10, 10}},
    };
    for (const Case& c : cases) {
        const CZoomLevel level = FitZoom(c.page, c.window, 16, c.fit);
        EXPECT_EQ(level.Percent(), QString::fromLatin1(c.percent)) << c.name;
        EXPECT_EQ(level.Extent(c.page), c.zoomed) << c.name;
    }
    // 200 / 600 reduces to 1/3, the exact value behind the step shown as 33%. The percentage text
    // cannot tell it from 200 / 601, but the step index can.
    EXPECT_EQ(FitZoom({600, 10}, {200, 200}, 16, EZoomFit::Page).Step(), 1)
        << "a factor that is a step is it";
}

TEST(ZoomFit, TheZoomKeysGoFromAnExactZoomToTheNextStep)
{
    struct Case {
        int numerator;
        int denominator;
        const char* in; // "" when it cannot zoom in
        const char* out;
    };
    const Case cases[] = {
        {5, 8, "100%", "50%"},
        {7, 6, "200%", "100%"},
        {29, 100, "33%", "25%"},
        {15, 2, "800%", "600%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.numerator) + "/" + std::to_string(c.denominator));
        CZoomLevel level;
        level.SetExactFactor(c.numerator, c.denominator);
        // -1 means that the zoom lies on no step, so this value must not be used as an index.
        EXPECT_EQ(level.Step(), -1);
        EXPECT_FALSE(level.IsActualSize());
        // Each direction starts from its own copy, since zooming in first would already have moved
        // the level onto a step.
        CZoomLevel up = level;
        ASSERT_TRUE(up.ZoomIn());
        EXPECT_EQ(up.Percent(), QString::fromLatin1(c.in));
        CZoomLevel down = level;
        ASSERT_TRUE(down.ZoomOut());
        EXPECT_EQ(down.Percent(), QString::fromLatin1(c.out));
        level.ActualSize();
        EXPECT_TRUE(level.IsActualSize());
    }
    CZoomLevel level;
    level.SetExactFactor(5, 8);
    // 5/8 is 62.5%; only the text is rounded, the factor itself stays exact.
    EXPECT_EQ(level.Percent(), QStringLiteral("63%")) << "shown rounded";
    level.SetExactFactor(4, 4);
    EXPECT_TRUE(level.IsActualSize()) << "in lowest terms, 1";
}

} // namespace
