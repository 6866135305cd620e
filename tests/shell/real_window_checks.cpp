// Checks that need a real X display or what it showed; run by real_window_test.sh, and not by
// ctest on its own. Each check skips unless the script has set what it needs:
//   QUORLIN_EXPECT_CAPS_LOCK     0 or 1: what Caps Lock is now
//   QUORLIN_SCREENSHOT, QUORLIN_TCS, QUORLIN_PAGE
//                                a screenshot of the viewer showing page QUORLIN_PAGE of the file
//   QUORLIN_ZOOM                 the zoom it shows the page at: 1 (the default), 2, 3, ...; or
//                                "find": any of 8, 6, 4, 3, 2 and 1, the largest that matches
//   QUORLIN_CLIPBOARD_TCS        a file whose first sample the viewer's Copy Image has put on the
//                                clipboard of the display
#include "KeyLocks.h"
#include "PageReader.h"
#include "support/ShellFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

using RealKeyboard = ShellTest;

TEST_F(RealKeyboard, CapIndicatorFollowsCapsLock)
{
    const QByteArray expected = qgetenv("QUORLIN_EXPECT_CAPS_LOCK");
    if (expected.isEmpty())
        GTEST_SKIP() << "set QUORLIN_EXPECT_CAPS_LOCK to 0 or 1";
    const bool on = expected == "1";
    EXPECT_EQ(AfxGetKeyLocks().bCapsLock, on);

    ASSERT_TRUE(Start());
    m_app->OnIdle();
    EXPECT_EQ(Frame()->GetStatusBar()->GetPaneText(1), on ? QStringLiteral("CAP") : QString());
}

constexpr QRgb kLineRed = 0xFFFF0000;

/// Whether the w by h gray image (rows of w bytes) is on the screen at (x, y), each pixel a
/// block of zoom by zoom screen pixels; the red ground-truth lines drawn over it may cover
/// pixels, but never more than half.
bool GrayImageAt(const QImage& screen, int x, int y, const unsigned char* pixels, int w, int h, int zoom)
{
    int covered = 0;
    for (int row = 0; row < h * zoom; ++row)
        for (int column = 0; column < w * zoom; ++column) {
            const int level = pixels[static_cast<size_t>(row / zoom) * w + column / zoom];
            const QRgb shown = screen.pixel(x + column, y + row);
            if (shown == kLineRed)
                ++covered;
            else if (shown != qRgb(level, level, level))
                return false;
        }
    return covered <= w * h * zoom * zoom / 2;
}

/// Where the w by h gray image is on the screen, pixel for pixel at the zoom.
std::optional<QPoint> FindGrayImage(const QImage& screen, const unsigned char* pixels, int w, int h, int zoom)
{
    for (int y = 0; y + h * zoom <= screen.height(); ++y)
        for (int x = 0; x + w * zoom <= screen.width(); ++x)
            if (GrayImageAt(screen, x, y, pixels, w, h, zoom))
                return QPoint(x, y);
    return std::nullopt;
}

TEST(RealScreen, TheGrayCopyShowsTheFirstSampleOfThePageExactly)
{
    const QString shot = qEnvironmentVariable("QUORLIN_SCREENSHOT");
    const QString tcs = qEnvironmentVariable("QUORLIN_TCS");
    const int page = qEnvironmentVariableIntValue("QUORLIN_PAGE");
    const bool bFindZoom = qEnvironmentVariable("QUORLIN_ZOOM") == QStringLiteral("find");
    int zoom = std::max(qEnvironmentVariableIntValue("QUORLIN_ZOOM"), 1);
    if (shot.isEmpty() || tcs.isEmpty() || page < 1)
        GTEST_SKIP() << "set QUORLIN_SCREENSHOT, QUORLIN_TCS and QUORLIN_PAGE";

    CPageReader reader;
    ASSERT_TRUE(reader.OpenTcsFile(tcs));
    while (reader.m_nPage < page && reader.m_nSamples > 0)
        reader.ReadPage();
    ASSERT_EQ(reader.m_nPage, page);
    const CSampleRef sample = reader.Sample(0);
    const int w = sample.nWidth;
    const int h = sample.nHeight;
    const unsigned char* pixels = sample.pixels.data();
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    ASSERT_TRUE(std::any_of(pixels, pixels + static_cast<size_t>(w) * h, [](unsigned char v) {
        return v < 128;
    })) << "a blank sample would match any white area";

    const QImage screen = QImage(shot).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(screen.isNull()) << shot.toStdString();
    const std::vector<int> zooms = bFindZoom ? std::vector<int>{8, 6, 4, 3, 2, 1} : std::vector<int>{zoom};
    std::optional<QPoint> at;
    for (int tried : zooms) {
        zoom = tried;
        if ((at = FindGrayImage(screen, pixels, w, h, zoom)))
            break;
    }
    ASSERT_TRUE(at.has_value()) << "the first sample of page " << page
                                << " is not on the screen pixel for pixel"
                                << " at zoom " << zoom;
    // Its black-and-white copy is 20 pixels to the right: every pixel that is not pure white
    // turned black.
    const QPoint blackWhite = *at + QPoint((w + 20) * zoom, 0);
    for (int row = 0; row < h * zoom; ++row)
        for (int column = 0; column < w * zoom; ++column) {
            const unsigned char level = pixels[static_cast<size_t>(row / zoom) * w + column / zoom];
            const QRgb shown = screen.pixel(blackWhite + QPoint(column, row));
            if (shown != kLineRed) {
                ASSERT_EQ(shown, level == 255 ? qRgb(255, 255, 255) : qRgb(0, 0, 0)) << column << ", " << row;
            }
        }
    std::printf("page %d at zoom %d, first sample %d x %d: gray copy at (%d, %d) of the screen\n", page, zoom,
        w, h, at->x(), at->y());
}

TEST(RealClipboard, HoldsTheFirstSampleImagePixelForPixel)
{
    const QString tcs = qEnvironmentVariable("QUORLIN_CLIPBOARD_TCS");
    if (tcs.isEmpty())
        GTEST_SKIP() << "set QUORLIN_CLIPBOARD_TCS";
    CPageReader reader;
    ASSERT_TRUE(reader.OpenTcsFile(tcs));
    ASSERT_GT(reader.m_nSamples, 0);
    const CSampleRef sample = reader.Sample(0);
    const QImage copied = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_Grayscale8);
    ASSERT_EQ(copied.size(), QSize(sample.nWidth, sample.nHeight)) << "the clipboard holds no image of the sample";
    int different = 0;
    for (int y = 0; y < sample.nHeight; ++y)
        for (int x = 0; x < sample.nWidth; ++x)
            different += copied.constScanLine(y)[x] != sample.pixels[static_cast<size_t>(y) * sample.nWidth + x];
    EXPECT_EQ(different, 0) << "pixels that differ from the sample's";
    std::printf("the clipboard holds the first sample's %d x %d pixels\n", sample.nWidth, sample.nHeight);
}

} // namespace
