// The page on the screen: the title that each painting sets, and the pixels the view shows,
// one image pixel per device pixel. Run again under QT_SCALE_FACTOR=2 (ctest's
// view_high_dpi) where a device pixel is half a window pixel.
#include "support/Pixels.h"
#include "support/ShellFixture.h"

#include <QTest>

namespace {

class ViewTest : public StartedShellTest {
protected:
    QString Title() const { return Doc()->GetTitle(); }
};

TEST_F(ViewTest, EachPaintingTitlesTheDocumentWithThePageShown)
{
    // Pages of 5, 5 and 2 records.
    Open(m_files.Save(TcsFile(12), "sample01.tcs"));
    EXPECT_EQ(Title(), QStringLiteral("sample01")); // until the page is drawn
    Paint();
    EXPECT_EQ(Caption(), QStringLiteral("sample01--Page 1 - Quorlin"));

    struct Step {
        Qt::Key key;
        const char* title;
        bool empty; // nothing is drawn
    };
    const Step steps[] = {
        {Qt::Key_PageDown, "sample01--Page 2", false},
        {Qt::Key_PageDown, "sample01--Page 3", false},
        // Past the end: an empty view, and the title keeps the last page shown.
        {Qt::Key_PageDown, "sample01--Page 3", true},
        {Qt::Key_PageDown, "sample01--Page 3", true},
        // Back from there: the page before the last one, then on to page 1 and page 1 again.
        {Qt::Key_PageUp, "sample01--Page 2", false},
        {Qt::Key_PageUp, "sample01--Page 1", false},
        {Qt::Key_PageUp, "sample01--Page 1", false},
    };
    for (const Step& step : steps) {
        Key(step.key);
        const QImage shown = Paint();
        EXPECT_EQ(Title(), QString::fromLatin1(step.title));
        QImage white(shown.size(), shown.format());
        white.fill(Qt::white);
        EXPECT_EQ(shown == white, step.empty) << step.title;
    }
}

TEST_F(ViewTest, AFileWithoutRecordsKeepsItsTitleAndTheFirstExtent)
{
    Open(m_files.Save(TcsFile(0), "empty.tcs"));
    Paint();
    EXPECT_EQ(Caption(), QStringLiteral("empty - Quorlin"));
    EXPECT_EQ(View()->GetTotalSize(), QSize(100, 100));
}

TEST_F(ViewTest, NewKeepsThePageAndItsTitleComesBackAtThePainting)
{
    Open(m_files.Save(TcsFile(12), "sample01.tcs"));
    Key(Qt::Key_PageDown);
    Paint();
    Command(ID_FILE_NEW);
    EXPECT_EQ(Title(), QStringLiteral("Untitled"));
    EXPECT_EQ(View()->GetTotalSize(), QSize(100, 100)); // the initial update's
    Paint();
    EXPECT_EQ(Title(), QStringLiteral("sample01--Page 2"));
    // Page 2: records 6 to 10, 13 to 17 wide and 3 high.
    EXPECT_EQ(View()->GetTotalSize(), QSize(40 + 2 * 17, 40 + 5 * (3 + 40)));
}

using ViewPixels = ViewTest;

TEST_F(ViewPixels, TheGrayCopyShowsEveryPixelAsReadOnePerDevicePixel)
{
    const tcs::Record first = tcs::MakeRecord(100, 50);
    tcs::Writer w;
    w.Header().Add(first).Add(tcs::MakeRecord(30, 20));
    Open(m_files.Save(w));
    const QImage shown = Paint();
    // The gray copy from (20, 40); the black-and-white copy 20 further right of it.
    EXPECT_EQ(GrayCopyDifference(shown, QPoint(20, 40), first), "");
    EXPECT_EQ(shown.pixel(20 + 100, 40), qRgb(255, 255, 255)) << "the gray copy is wider than the image";
    EXPECT_EQ(shown.pixel(140, 40), qRgb(0, 0, 0)); // level 0 is black
    EXPECT_EQ(shown.pixel(140 + 1, 40), qRgb(0, 0, 0)); // level 1 too
    // The second sample below the first: 40 + 50 + 40.
    EXPECT_EQ(GrayCopyDifference(shown, QPoint(20, 130), tcs::MakeRecord(30, 20)), "");
}

TEST_F(ViewPixels, TheOriginMovesWithTheScrollPosition)
{
    const tcs::Record first = tcs::MakeRecord(600, 400);
    tcs::Writer w;
    w.Header().Add(first);
    Frame()->resize(400, 300);
    Open(m_files.Save(w));
    Paint();
    QCoreApplication::processEvents(); // the scroll bars come and go after the painting
    ASSERT_EQ(View()->GetTotalSize(), QSize(1240, 480));
    View()->ScrollToPosition(QPoint(30, 10));
    ASSERT_EQ(View()->GetDeviceScrollPosition(), QPoint(30, 10));
    const QImage shown = Paint();
    // Layout point (x, y) is at window point (x - 30, y - 10), in device pixels.
    EXPECT_EQ(GrayCopyDifference(shown, QPoint(20 - 30, 40 - 10), first), "");
}

} // namespace
