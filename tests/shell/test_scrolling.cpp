// The scrolling view: the extent and steps that each page sets, scroll bars only when the
// window is smaller than the extent, the position kept or moved back into range after paging,
// and scrolling with the scroll bars, the wheel and the middle button but not the keyboard.
#include "support/ShellFixture.h"

#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

namespace {

struct Sizes {
    QSize total;
    QSize page;
    QSize line;
};

class ScrollTest : public StartedShellTest {
protected:
    /// Paints and lets the scroll bars come or go, as the event loop would.
    void Settle()
    {
        Paint();
        QCoreApplication::processEvents();
    }

    void Key(Qt::Key key)
    {
        QTest::keyEvent(QTest::Press, View(), key, Qt::NoModifier);
        Settle();
    }

    Sizes ScrollSizes() const
    {
        int mapMode = 0;
        Sizes s;
        View()->GetDeviceScrollSizes(mapMode, s.total, s.page, s.line);
        EXPECT_EQ(mapMode, MM_TEXT);
        return s;
    }

    QPoint Position() const { return View()->GetDeviceScrollPosition(); }
    QSize Client() const { return View()->GetDeviceClientSize(); }
};

/// A file whose first page holds records of these sizes (width, height).
tcs::Writer PageOf(std::initializer_list<std::pair<int16_t, int16_t>> sizes)
{
    tcs::Writer w;
    w.Header();
    for (const auto& [width, height] : sizes)
        w.Add(tcs::MakeRecord(width, height));
    return w;
}

TEST_F(ScrollTest, EachPageSetsItsExtentAndTheStepsFollowFromIt)
{
    EXPECT_EQ(ScrollSizes().total, QSize(100, 100)) << "before any file";
    EXPECT_EQ(ScrollSizes().page, QSize(10, 10));
    EXPECT_EQ(ScrollSizes().line, QSize(1, 1));

    struct Case {
        tcs::Writer file;
        QSize total, page, line;
    };
    const Case cases[] = {
        {PageOf({{100, 50}}), {240, 130}, {24, 13}, {2, 1}},
        {PageOf({{100, 50}, {30, 20}}), {240, 190}, {24, 19}, {2, 1}},
        // Narrower than 100: the horizontal line step is 0.
        {PageOf({{10, 20}}), {60, 100}, {6, 10}, {0, 1}},
        // Width 0 and height 0 still take their margins.
        {PageOf({{0, 0}}), {40, 80}, {4, 8}, {0, 0}},
    };
    for (const Case& c : cases) {
        Open(m_files.Save(c.file));
        Settle();
        const Sizes s = ScrollSizes();
        EXPECT_EQ(s.total, c.total);
        EXPECT_EQ(s.page, c.page) << c.total.width() << " x " << c.total.height();
        EXPECT_EQ(s.line, c.line) << c.total.width() << " x " << c.total.height();
    }
}

TEST_F(ScrollTest, ScrollBarsOnlyWhileTheWindowIsSmallerThanTheExtent)
{
    Frame()->resize(600, 500);
    QCoreApplication::processEvents();
    const QSize client = Client();
    struct Case {
        int width, height; // of the one sample; the extent is 40 + 2 w by 80 + h
        bool horizontal, vertical;
    };
    const int w = (client.width() - 40) / 2;
    const int h = client.height() - 80;
    // A bar takes room from the window: the other direction keeps a margin for it.
    const int margin = 50;
    const Case cases[] = {
        {w, h, false, false}, // exactly the window's size
        {w - margin, h + 200, false, true},
        {w + 200, h - margin, true, false},
        {w + 200, h + 200, true, true},
        {10, 10, false, false},
    };
    for (const Case& c : cases) {
        Open(m_files.Save(PageOf({{static_cast<int16_t>(c.width), static_cast<int16_t>(c.height)}})));
        Settle();
        EXPECT_EQ(View()->horizontalScrollBar()->isVisible(), c.horizontal) << c.width << " x " << c.height;
        EXPECT_EQ(View()->verticalScrollBar()->isVisible(), c.vertical) << c.width << " x " << c.height;
    }
}

TEST_F(ScrollTest, PagingKeepsThePositionOrMovesItBackIntoRange)
{
    // Page 1 is 1740 high, page 2 1240, page 3 130; the window is between.
    tcs::Writer w;
    w.Header();
    for (int k = 0; k < 5; ++k)
        w.Add(tcs::MakeRecord(100, 300));
    for (int k = 0; k < 5; ++k)
        w.Add(tcs::MakeRecord(100, 200));
    w.Add(tcs::MakeRecord(100, 50));
    Frame()->resize(600, 500);
    Open(m_files.Save(w));
    Settle();
    ASSERT_LT(Client().height(), 1240 - 100);
    ASSERT_GE(Client().height(), 130);

    View()->ScrollToPosition(QPoint(0, 100000));
    EXPECT_EQ(Position().y(), 1740 - Client().height()) << "scrolled to the bottom of page 1";
    Key(Qt::Key_PageDown);
    EXPECT_EQ(Position().y(), 1240 - Client().height()) << "the bottom of the shorter page 2";
    View()->ScrollToPosition(QPoint(0, 100));
    Key(Qt::Key_PageUp);
    EXPECT_EQ(Position().y(), 100) << "page 1 is taller: the view stays where it was";
    Key(Qt::Key_PageDown);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(View()->m_nPage, 3);
    EXPECT_EQ(Position().y(), 0) << "page 3 fits in the window";
    EXPECT_FALSE(View()->verticalScrollBar()->isVisible());
}

TEST_F(ScrollTest, BarsWheelAndMiddleButtonScrollTheKeyboardDoesNot)
{
    tcs::Writer w = PageOf({{800, 300}, {800, 300}, {800, 300}});
    Frame()->resize(600, 500);
    Open(m_files.Save(w));
    Settle();
    const Sizes s = ScrollSizes();
    ASSERT_EQ(s.total, QSize(1640, 1060));
    ASSERT_EQ(s.page, QSize(164, 106));
    ASSERT_EQ(s.line, QSize(16, 10));
    QScrollBar* vertical = View()->verticalScrollBar();

    vertical->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(Position(), QPoint(0, 10)) << "an arrow moves by the line step";
    vertical->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(Position(), QPoint(0, 116)) << "a click beside the thumb moves by the page step";
    View()->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(Position(), QPoint(164, 116));

    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Right, Qt::Key_End, Qt::Key_Space, Qt::Key_Home}) {
        Key(key);
        EXPECT_EQ(Position(), QPoint(164, 116)) << QKeySequence(key).toString().toStdString();
    }

    // One notch of the wheel down: the system's lines per notch times the line step.
    const QPointF inside(50, 50);
    QWheelEvent wheel(inside, View()->viewport()->mapToGlobal(inside), QPoint(), QPoint(0, -120),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(View()->viewport(), &wheel);
    EXPECT_EQ(Position(), QPoint(164, 116 + QApplication::wheelScrollLines() * 10));

    // Dragging with the middle button: the page follows the mouse, in device pixels.
    const QPoint before = Position();
    const qreal ratio = View()->viewport()->devicePixelRatio();
    QTest::mousePress(View()->viewport(), Qt::MiddleButton, Qt::NoModifier, QPoint(200, 200));
    QTest::mouseMove(View()->viewport(), QPoint(170, 160));
    EXPECT_EQ(Position(), before + (QPointF(30, 40) * ratio).toPoint());
    QTest::mouseRelease(View()->viewport(), Qt::MiddleButton, Qt::NoModifier, QPoint(170, 160));
    QTest::mouseMove(View()->viewport(), QPoint(100, 100));
    EXPECT_EQ(Position(), before + (QPointF(30, 40) * ratio).toPoint()) << "the drag ended with the button";
}

} // namespace
