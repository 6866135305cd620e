// Zoom In, Zoom Out and Actual Size with their keys and Ctrl with the wheel: sharp pixels, the
// scroll extent and steps of the zoomed page, and Actual Size exactly as before. Fit Width and
// Fit Page, kept as the window and the page change. Also the sample details that the status bar
// shows under the mouse, at any zoom. Run again at scale factor 2 (ctest's view_high_dpi).
#include "support/Pixels.h"
#include "support/ShellFixture.h"

#include <QScrollBar>
#include <QWheelEvent>

#include <functional>

namespace {

class ZoomTest : public StartedShellTest {
protected:
    void Settle()
    {
        Paint();
        QCoreApplication::processEvents();
    }

    void Sizes(QSize& total, QSize& page, QSize& line) const
    {
        int mapMode = 0;
        View()->GetDeviceScrollSizes(mapMode, total, page, line);
    }

    /// Ctrl with the wheel turned by one notch over the window point (window pixels).
    void CtrlWheel(int notches, QPointF at = QPointF(10, 10))
    {
        QWheelEvent wheel(at, View()->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
            Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(View()->viewport(), &wheel);
        Settle();
    }

    /// Whether every pixel of the record shows as a block of zoom by zoom device pixels from
    /// corner (device pixels of the view) on.
    static std::string ZoomedDifference(const QImage& shown, QPoint corner, const tcs::Record& r, int zoom)
    {
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x) {
                const int level = r.pixels[static_cast<size_t>(y) * r.width + x];
                for (int dy = 0; dy < zoom; ++dy)
                    for (int dx = 0; dx < zoom; ++dx) {
                        const QPoint at = corner + QPoint(zoom * x + dx, zoom * y + dy);
                        if (shown.pixel(at) != Gray(level))
                            return "pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                ") at device (" + std::to_string(at.x()) + ", " + std::to_string(at.y()) +
                                ") shows " + std::to_string(qGray(shown.pixel(at))) + ", the file holds " +
                                std::to_string(level);
                    }
            }
        return "";
    }
};

using ZoomPixels = ZoomTest;

TEST_F(ZoomPixels, ZoomStepsScaleTheExtentAndTheStepsAndKeepPixelsSharp)
{
    const tcs::Record first = tcs::MakeRecord(100, 50);
    tcs::Writer w;
    w.Header().Add(first);
    Frame()->resize(900, 700);
    Open(m_files.Save(w));
    Settle();
    QSize total, page, line;
    Sizes(total, page, line);
    ASSERT_EQ(total, QSize(240, 130));
    const QImage actual = Paint();

    struct Step {
        QKeyCombination keys;
        QSize total;
    };
    const Step steps[] = {
        {Qt::CTRL | Qt::Key_Equal, {480, 260}},
        {Qt::CTRL | Qt::Key_Plus, {720, 390}},
        {Qt::CTRL | Qt::Key_0, {240, 130}},
        {Qt::CTRL | Qt::Key_Minus, {120, 65}},
        {Qt::CTRL | Qt::Key_Minus, {80, 44}},
        {Qt::CTRL | Qt::Key_0, {240, 130}},
    };
    for (const Step& step : steps) {
        Keys(step.keys);
        Settle();
        Sizes(total, page, line);
        EXPECT_EQ(total, step.total) << QKeySequence(step.keys).toString().toStdString();
        // A tenth of the extent, and a tenth of that, in integer division.
        const QSize tenth(step.total.width() / 10, step.total.height() / 10);
        EXPECT_EQ(page, tenth);
        EXPECT_EQ(line, QSize(tenth.width() / 10, tenth.height() / 10));
    }
    EXPECT_EQ(FirstDifference(Paint(), actual), "") << "Actual Size shows what it did before";

    Keys(Qt::CTRL | Qt::Key_Equal);
    Settle();
    const QImage zoomed = Paint();
    EXPECT_EQ(ZoomedDifference(zoomed, QPoint(40, 80), first, 2), "");
    // Nothing of the image outside its zoomed place; the lines and labels grow with it.
    EXPECT_EQ(zoomed.pixel(39, 80), kWhite);
    EXPECT_EQ(zoomed.pixel(40 + 200, 80), kWhite);
    EXPECT_EQ(zoomed.pixel(280, 80), Gray(0)) << "the black-and-white copy at 2 x 140";
    EXPECT_GT(DarkPixels(zoomed, QRect(40, 190, 200, 40)), 2 * DarkPixels(actual, QRect(20, 95, 100, 20)))
        << "the label is drawn larger";
}

TEST_F(ZoomPixels, ZoomingOutAveragesEachBlockOfPixels)
{
    // Fine strokes: a checkerboard of black and white pixels, which dropping pixels shows as
    // all black or all white, and averaging as even gray.
    tcs::Record fine = tcs::MakeRecord(96, 48);
    for (int y = 0; y < fine.height; ++y)
        for (int x = 0; x < fine.width; ++x)
            fine.pixels[static_cast<size_t>(y) * fine.width + x] = (x + y) % 2 ? 0 : 255;
    tcs::Writer w;
    w.Header().Add(fine).Add(tcs::MakeRecord(60, 30));
    Frame()->resize(900, 700);
    Open(m_files.Save(w));
    Settle();
    const QImage actual = Paint().convertToFormat(QImage::Format_RGB32);
    for (int n : {2, 3, 4}) {
        SCOPED_TRACE(n);
        Keys(Qt::CTRL | Qt::Key_Minus);
        Settle();
        const QImage shown = Paint().convertToFormat(QImage::Format_RGB32);
        // The box filter of what Actual Size shows, over the part of the page both show.
        const int width = actual.width() / n;
        const int height = actual.height() / n;
        int differ = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                int sum[3] = {0, 0, 0};
                for (int dy = 0; dy < n; ++dy)
                    for (int dx = 0; dx < n; ++dx) {
                        const QRgb p = actual.pixel(x * n + dx, y * n + dy);
                        sum[0] += qRed(p);
                        sum[1] += qGreen(p);
                        sum[2] += qBlue(p);
                    }
                const QRgb want = qRgb((sum[0] + n * n / 2) / (n * n), (sum[1] + n * n / 2) / (n * n),
                    (sum[2] + n * n / 2) / (n * n));
                if (shown.pixel(x, y) != want && differ++ < 3)
                    ADD_FAILURE() << "(" << x << ", " << y << ") shows " << qGray(shown.pixel(x, y))
                                  << ", the mean is " << qGray(want);
            }
        EXPECT_EQ(differ, 0);
        // Inside the checkerboard: gray, neither black nor white.
        const QRgb middle = shown.pixel((20 + 48) / n, (20 + 24) / n);
        EXPECT_GT(qGray(middle), 64);
        EXPECT_LT(qGray(middle), 192);
    }
}

TEST_F(ZoomTest, CtrlWheelZoomsAboutTheMouseAndTheCommandsStopAtTheEnds)
{
    tcs::Writer w;
    w.Header().Add(tcs::MakeRecord(300, 400));
    Frame()->resize(500, 400);
    Open(m_files.Save(w));
    Settle();
    CtrlWheel(1);
    QSize total, page, line;
    Sizes(total, page, line);
    EXPECT_EQ(total, QSize(2 * 640, 2 * 480));
    // The layout point under the mouse stays under it: (10, 10) in window pixels.
    const double ratio = View()->viewport()->devicePixelRatio();
    const QPointF under = QPointF(10, 10) * ratio;
    EXPECT_NEAR(View()->Zoom().ToLayout(under.toPoint()).x(), under.x(), 1.0);
    EXPECT_NEAR(View()->Zoom().ToLayout(under.toPoint()).y(), under.y(), 1.0);

    CtrlWheel(10);
    EXPECT_EQ(View()->Zoom().Level().Percent(), QStringLiteral("800%"));
    m_app->OnIdle();
    EXPECT_FALSE(Frame()->GetCommandAction(ID_VIEW_ZOOM_IN)->isEnabled());
    EXPECT_TRUE(Frame()->GetCommandAction(ID_VIEW_ZOOM_OUT)->isEnabled());
    CtrlWheel(-20);
    EXPECT_EQ(View()->Zoom().Level().Percent(), QStringLiteral("25%"));
    m_app->OnIdle();
    EXPECT_FALSE(Frame()->GetCommandAction(ID_VIEW_ZOOM_OUT)->isEnabled());
    // The wheel without Ctrl still scrolls and does not zoom.
    QWheelEvent wheel(QPointF(10, 10), View()->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
        QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(View()->viewport(), &wheel);
    EXPECT_EQ(View()->Zoom().Level().Percent(), QStringLiteral("25%"));
}

TEST_F(ZoomTest, TheKeysKeepThePointAtTheTopLeftCornerInPlace)
{
    tcs::Writer w;
    w.Header().Add(tcs::MakeRecord(600, 400));
    Frame()->resize(400, 300);
    Open(m_files.Save(w));
    Settle();
    Keys(Qt::CTRL | Qt::Key_Equal);
    Settle();
    EXPECT_EQ(View()->GetDeviceScrollPosition(), QPoint(0, 0)) << "the page still seen from its start";
    View()->ScrollToPosition(QPoint(30, 20));
    Keys(Qt::CTRL | Qt::Key_Equal); // 300%
    Settle();
    EXPECT_EQ(View()->GetDeviceScrollPosition(), QPoint(45, 30));
    Keys(Qt::CTRL | Qt::Key_0);
    Settle();
    EXPECT_EQ(View()->GetDeviceScrollPosition(), QPoint(15, 10));
}

TEST_F(ZoomTest, TheZoomPaneAlwaysShowsTheZoom)
{
    const auto zoomPane = [this] {
        m_app->OnIdle();
        const CStatusBar* bar = Frame()->GetStatusBar();
        for (int k = 0; k < bar->GetCount(); ++k)
            if (bar->GetItemID(k) == ID_INDICATOR_ZOOM)
                return bar->GetPaneText(k);
        ADD_FAILURE() << "no zoom pane";
        return QString();
    };
    EXPECT_EQ(zoomPane(), QStringLiteral("100%"));
    Open(m_files.Save(TcsFile(7)));
    const std::pair<QKeyCombination, const char*> steps[] = {
        {Qt::CTRL | Qt::Key_Minus, "50%"},
        {Qt::CTRL | Qt::Key_Minus, "33%"},
        {Qt::CTRL | Qt::Key_Equal, "50%"},
        {Qt::CTRL | Qt::Key_0, "100%"},
        {Qt::CTRL | Qt::Key_Equal, "200%"},
    };
    for (const auto& [keys, shown] : steps) {
        Keys(keys);
        // Long after the passing message about it is gone.
        Frame()->SetMessageText({});
        EXPECT_EQ(zoomPane(), QString::fromLatin1(shown));
    }
}

TEST_F(ZoomTest, TheSampleUnderTheMouseIsNamedInTheStatusBar)
{
    tcs::Writer w;
    w.Header()
        .Add(tcs::MakeRecord(100, 50, "12", {{1, 2, 3, 4}, {5, 6, 7, 8}}))
        .Add(tcs::MakeRecord(30, 20, "A8"));
    Open(m_files.Save(w));
    Settle();
    const auto moveTo = [this](QPointF devicePoint) {
        const QPointF at = devicePoint / View()->viewport()->devicePixelRatio();
        QMouseEvent move(QEvent::MouseMove, at, View()->viewport()->mapToGlobal(at), Qt::NoButton,
            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(View()->viewport(), &move);
    };
    moveTo(QPointF(60, 60));
    EXPECT_EQ(StatusText(),
        QStringLiteral(
            "Record 1, at byte 40: 100 \u00d7 50 pixels, 2 lines, label \u201c\uff11\uff12\u201d"));
    moveTo(QPointF(30, 135)); // the second sample, 40 + 50 + 40 down
    const QString second = StatusText();
    EXPECT_TRUE(second.startsWith(QStringLiteral("Record 2, at byte "))) << second.toStdString();
    EXPECT_TRUE(
        second.endsWith(QStringLiteral(": 30 \u00d7 20 pixels, 0 lines, label \u201c\uff21\uff18\u201d")))
        << second.toStdString();
    moveTo(QPointF(5, 5)); // the margin
    EXPECT_EQ(StatusText(), QStringLiteral("Ready"));

    // At zoom 2 the first sample lies twice as far in.
    Keys(Qt::CTRL | Qt::Key_Equal);
    Settle();
    EXPECT_EQ(StatusText(), QStringLiteral("Zoom 200%"));
    moveTo(QPointF(60, 60));
    EXPECT_EQ(StatusText(), QStringLiteral("Zoom 200%")) << "over the margin, no sample is named";
    moveTo(QPointF(120, 120));
    EXPECT_TRUE(StatusText().startsWith(QStringLiteral("Record 1,"))) << StatusText().toStdString();
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(View()->viewport(), &leave);
    EXPECT_EQ(StatusText(), QStringLiteral("Ready"));
}

} // namespace

namespace {

/// Fit Width and Fit Page, with the window's room (no scroll bars) set in device pixels.
class FitTest : public ZoomTest {
protected:
    void SetRoom(QSize device)
    {
        const double ratio = View()->viewport()->devicePixelRatio();
        const QSize now = View()->maximumViewportSize();
        const QSize want(static_cast<int>(device.width() / ratio), static_cast<int>(device.height() / ratio));
        Frame()->resize(Frame()->size() + (want - now));
        Settle();
        ASSERT_EQ(View()->maximumViewportSize(), want);
    }
    QString Shown() const { return View()->Zoom().Level().Percent(); }
    /// A file of one page, 640 by 260 units.
    void OpenPagesOf640By260()
    {
        tcs::Writer w;
        w.Header();
        for (int k = 0; k < 5; ++k)
            w.Add(tcs::MakeRecord(300, 4));
        Open(m_files.Save(w));
    }
    bool Checked(unsigned nID)
    {
        m_app->OnIdle();
        return Frame()->GetCommandAction(nID)->isChecked();
    }
};

// The rooms are large enough for the frame's bars also at scale factor 2.
TEST_F(FitTest, FitWidthFollowsTheWindowAndThePagesUntilAZoomKey)
{
    // Page 1 is 640 units wide, page 2 is 1440; both 260 high.
    tcs::Writer w;
    w.Header();
    for (int k = 0; k < 5; ++k)
        w.Add(tcs::MakeRecord(300, 4));
    for (int k = 0; k < 5; ++k)
        w.Add(tcs::MakeRecord(700, 4));
    Open(m_files.Save(w));
    SetRoom(QSize(2000, 1200));
    Command(ID_VIEW_FIT_WIDTH);
    Settle();
    // The exact fit, 2000 / 640, not the step below it.
    EXPECT_EQ(Shown(), QStringLiteral("313%"));
    EXPECT_TRUE(Checked(ID_VIEW_FIT_WIDTH));
    EXPECT_FALSE(Checked(ID_VIEW_FIT_PAGE));
    QSize total, page, line;
    Sizes(total, page, line);
    EXPECT_EQ(total, QSize(2000, 813));

    struct Step {
        const char* name;
        std::function<void()> act;
        const char* percent;
    };
    const Step steps[] = {
        {"the next page is wider", [this] { Key(Qt::Key_PageDown); }, "139%"},
        {"back to the narrower page", [this] { Key(Qt::Key_PageUp); }, "313%"},
        {"a narrower window", [this] { SetRoom(QSize(1300, 1200)); }, "203%"},
        {"a wider one", [this] { SetRoom(QSize(2600, 1200)); }, "406%"},
        {"a zoom key ends the fit", [this] { Keys(Qt::CTRL | Qt::Key_0); }, "100%"},
        {"so the window's size no longer counts", [this] { SetRoom(QSize(1300, 1200)); }, "100%"},
    };
    for (const Step& step : steps) {
        step.act();
        Settle();
        EXPECT_EQ(Shown(), QString::fromLatin1(step.percent)) << step.name;
        // Brought up to date by the idle update the change itself asks for, not by one run here:
        // a stale Actual Size would leave Ctrl+0 doing nothing.
        EXPECT_EQ(
            Frame()->GetCommandAction(ID_VIEW_ZOOM_ACTUAL)->isEnabled(), Shown() != QStringLiteral("100%"))
            << step.name;
    }
    EXPECT_FALSE(Checked(ID_VIEW_FIT_WIDTH));
}

TEST_F(FitTest, FitPageShowsTheWholePageAndFollowsTheWindow)
{
    OpenPagesOf640By260();
    SetRoom(QSize(2000, 600));
    Command(ID_VIEW_FIT_PAGE);
    Settle();
    EXPECT_EQ(Shown(), QStringLiteral("231%")) << "600 / 260: the height decides";
    EXPECT_TRUE(Checked(ID_VIEW_FIT_PAGE));
    EXPECT_FALSE(View()->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(View()->verticalScrollBar()->isVisible());
    QSize total, page, line;
    Sizes(total, page, line);
    EXPECT_EQ(total, QSize(1477, 600));
    SetRoom(QSize(2000, 800));
    EXPECT_EQ(Shown(), QStringLiteral("308%"));
    SetRoom(QSize(1000, 1000));
    EXPECT_EQ(Shown(), QStringLiteral("156%")) << "1000 / 640: the width decides";
    // Ctrl with the wheel is a zoom key too, and goes to the step above the fit.
    CtrlWheel(1);
    EXPECT_EQ(Shown(), QStringLiteral("200%"));
    EXPECT_FALSE(Checked(ID_VIEW_FIT_PAGE));
    SetRoom(QSize(2000, 800));
    EXPECT_EQ(Shown(), QStringLiteral("200%"));
}

TEST_F(FitTest, TheStatusBarFollowsAZoomThatTheWindowsSizeChose)
{
    OpenPagesOf640By260();
    SetRoom(QSize(2000, 800));
    Command(ID_VIEW_FIT_PAGE);
    Settle();
    ASSERT_EQ(Shown(), QStringLiteral("308%"));
    EXPECT_EQ(StatusText(), QStringLiteral("Zoom 308%"));
    SetRoom(QSize(1000, 1000));
    ASSERT_EQ(Shown(), QStringLiteral("156%"));
    EXPECT_EQ(StatusText(), QStringLiteral("Zoom 156%")) << "the message names the zoom shown";
    EXPECT_EQ(PaneShown(ID_INDICATOR_ZOOM), QStringLiteral("156%"));
    // A message about something else stays.
    Frame()->SetMessageText(QStringLiteral("Found it"));
    SetRoom(QSize(2000, 800));
    ASSERT_EQ(Shown(), QStringLiteral("308%"));
    EXPECT_EQ(StatusText(), QStringLiteral("Found it"));
    EXPECT_EQ(PaneShown(ID_INDICATOR_ZOOM), QStringLiteral("308%"));
}

TEST_F(FitTest, TheExactFitFillsTheWindowDrawnAsZoomDraws)
{
    // One sample 1004 wide: fine strokes (a checkerboard) on its left half, black on its right,
    // so the page, 2048 wide, ends in the black of the black-and-white copy. The rooms are even,
    // to be whole window pixels also at scale factor 2.
    tcs::Record r = tcs::MakeRecord(1004, 40);
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x)
            r.pixels[static_cast<size_t>(y) * r.width + x] = x >= 502 || (x + y) % 2 ? 0 : 255;
    tcs::Writer w;
    w.Header().Add(r);
    Open(m_files.Save(w));

    struct Case {
        int room;
        CZoomLevel::Factor factor;
        const char* percent;
    };
    const Case cases[] = {{1280, {5, 8}, "63%"}, {2560, {5, 4}, "125%"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        SetRoom(QSize(c.room, 900));
        Command(ID_VIEW_FIT_WIDTH);
        Settle();
        const CZoomLevel::Factor factor = View()->Zoom().Level().GetFactor();
        EXPECT_EQ(factor.nNumerator, c.factor.nNumerator);
        EXPECT_EQ(factor.nDenominator, c.factor.nDenominator);
        EXPECT_EQ(Shown(), QString::fromLatin1(c.percent));
        EXPECT_EQ(PaneShown(ID_INDICATOR_ZOOM), QString::fromLatin1(c.percent));
        QSize total, page, line;
        Sizes(total, page, line);
        EXPECT_EQ(total.width(), c.room);

        // The black drawn furthest right ends at the window's right edge.
        const QImage shown = Paint().convertToFormat(QImage::Format_RGB32);
        int right = -1;
        int top = -1;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (qGray(shown.pixel(x, y)) < 32) {
                    right = std::max(right, x);
                    top = top < 0 ? y : top;
                }
        ASSERT_GE(top, 0) << "nothing black drawn";
        EXPECT_NEAR(right + 1, c.room, 1);

        // Across the checkerboard of the gray copy, from layout 30 to 510: enlarged, sharp black
        // and white pixels only; reduced, the averages, neither.
        const double scale = static_cast<double>(c.factor.nNumerator) / c.factor.nDenominator;
        const int row = top + static_cast<int>(20 * scale);
        int sharp = 0;
        int averaged = 0;
        for (int x = static_cast<int>(30 * scale); x < static_cast<int>(510 * scale); ++x) {
            const int level = qGray(shown.pixel(x, row));
            sharp += level == 0 || level == 255;
            averaged += level > 64 && level < 192;
        }
        const int across = static_cast<int>(510 * scale) - static_cast<int>(30 * scale);
        if (scale > 1)
            EXPECT_EQ(sharp, across);
        else
            EXPECT_EQ(averaged, across);
        Keys(Qt::CTRL | Qt::Key_0);
    }
}

TEST_F(FitTest, TheZoomKeysGoFromTheFitToTheNextStep)
{
    OpenPagesOf640By260();
    const struct {
        QKeyCombination keys;
        const char* percent;
    } cases[] = {{Qt::CTRL | Qt::Key_Equal, "200%"}, {Qt::CTRL | Qt::Key_Minus, "100%"},
        {Qt::CTRL | Qt::Key_0, "100%"}};
    for (const auto& c : cases) {
        SetRoom(QSize(1000, 1000));
        Command(ID_VIEW_FIT_WIDTH);
        Settle();
        ASSERT_EQ(Shown(), QStringLiteral("156%"));
        Keys(c.keys);
        Settle();
        EXPECT_EQ(Shown(), QString::fromLatin1(c.percent));
        EXPECT_FALSE(Checked(ID_VIEW_FIT_WIDTH));
        QSize total, page, line;
        Sizes(total, page, line);
        EXPECT_EQ(total.width(), 640 * View()->Zoom().Level().PercentNumber() / 100);
    }
}

} // namespace
