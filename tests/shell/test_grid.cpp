// View > Grid: as many samples as fit, paged by sample, at the row heights of the zoom keys,
// the image at its row height pixel for pixel, a click selecting, Go To selecting the sample
// gone to, and leaving the grid at the page that holds the sample selected.
#include "support/Pixels.h"
#include "support/ShellFixture.h"

#include "ShowDlg.h"

#include <QButtonGroup>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <set>

namespace {

// Opens a file of 300 records in a window of set size, drives it with keys, commands and mouse
// events, and compares the grid's picture, the status texts and the view's page with the record
// numbers the file was built from. Record numbers and pages count from 1, picture indexes and page
// slots from 0, and a page holds five records, hence the sums with / 5 and % 5. Picture rectangles
// are in device pixels but mouse positions in logical ones. Tests run the idle update before they
// read a command's state, and mostly settle the window before they read the picture.
class GridTest : public StartedShellTest {
protected:
    void SetUp() override
    {
        StartedShellTest::SetUp();
        tcs::Writer w;
        w.Header(40);
        // The width follows from the record number: record 2 gives 30 + 2 * 10 = 50, record 7
        // gives 30, and no width passes 90. The filter test relies on this to work out which
        // records must remain.
        for (int k = 1; k <= kRecords; ++k)
            w.Add(tcs::MakeRecord(static_cast<int16_t>(30 + k % 7 * 10), 32, "R" + std::to_string(k)));
        m_path = m_files.Save(w, "grid.tcs");
        Open(m_path);
        Frame()->show();
        // How many samples fit depends on the window, so its size is set here and the pending
        // events are handled before a test counts them.
        Frame()->resize(900, 700);
        QCoreApplication::processEvents();
    }

    CSampleGrid& Grid() const { return View()->Grid(); }

    // Paints, then handles the events still waiting, so that what a test reads next belongs to the
    // grid after its last move.
    void Settle()
    {
        Paint();
        QCoreApplication::processEvents();
    }

    static constexpr int kRecords = 300;
    QString m_path;
};

TEST_F(GridTest, ShowsAsManyAsFitAndPagesSampleBySample)
{
    m_app->OnIdle();
    EXPECT_FALSE(Frame()->GetCommandAction(ID_VIEW_GRID)->isChecked());
    Keys(Qt::CTRL | Qt::SHIFT | Qt::Key_G);
    ASSERT_TRUE(Grid().IsOn());
    m_app->OnIdle();
    EXPECT_TRUE(Frame()->GetCommandAction(ID_VIEW_GRID)->isChecked());
    Settle();
    const int shown = Grid().Shown();
    EXPECT_GT(shown, 20) << "many more than a page of five";
    EXPECT_LT(shown, kRecords);
    // Every cell in the window, none over another, in record order from the first.
    const QRect room(QPoint(0, 0), View()->viewport()->size() * View()->viewport()->devicePixelRatio());
    // Both the room and the cells are in device pixels, so they compare directly at a scaled
    // display too. The inner loop looks only at earlier cells, which meets each pair once.
    for (int i = 0; i < shown; ++i) {
        const QRect cell = Grid().Picture().CellRect(i);
        EXPECT_TRUE(room.contains(cell)) << i;
        EXPECT_EQ(Grid().Picture().Samples()[static_cast<size_t>(i)].nRecord, i + 1);
        for (int j = 0; j < i; ++j)
            ASSERT_FALSE(cell.intersects(Grid().Picture().CellRect(j))) << i << " and " << j;
    }
    // The pane can name the 300 only once the whole file has been counted.
    WaitForTotals();
    EXPECT_EQ(LocationPane(), QStringLiteral("Samples 1\u2013%1 of 300").arg(shown));

    // Page Down goes on from the sample after the last shown; the view's page follows.
    Key(Qt::Key_PageDown);
    Settle();
    EXPECT_EQ(Grid().First(), shown + 1);
    // The first sample is now record shown + 1, and its page is (shown + 1 - 1) / 5 + 1. With 23
    // shown, record 24 is on page 23 / 5 + 1 = 5.
    EXPECT_EQ(View()->m_nPage, shown / 5 + 1);
    EXPECT_EQ(Caption(), QStringLiteral("grid--Page %1 - Quorlin").arg(shown / 5 + 1));
    Key(Qt::Key_PageUp);
    Settle();
    EXPECT_EQ(Grid().First(), 1);
    EXPECT_EQ(View()->m_nPage, 1);

    // To the end: the last grid page ends at the last record, and Page Down stays there.
    for (int k = 0; k < kRecords; ++k)
        Key(Qt::Key_PageDown);
    // One press for each record reaches the end however few samples a grid page holds, and the
    // presses left over check that the end holds.
    const auto& last = Grid().Picture().Samples();
    // With nothing shown, the index Shown() - 1 would turn into a huge size_t, so the test stops
    // here first.
    ASSERT_GT(Grid().Shown(), 0);
    EXPECT_EQ(last[static_cast<size_t>(Grid().Shown() - 1)].nRecord, kRecords);
}

TEST_F(GridTest, ZoomKeysChangeTheRowHeightAndTheImageShowsAtItPixelForPixel)
{
    Command(ID_VIEW_GRID);
    Settle();
    EXPECT_EQ(Grid().RowHeight(), 64);
    const int at64 = Grid().Shown();
    Keys(Qt::CTRL | Qt::Key_Minus);
    Keys(Qt::CTRL | Qt::Key_Minus);
    ASSERT_EQ(Grid().RowHeight(), 32);
    EXPECT_GT(Grid().Shown(), at64);
    m_app->OnIdle();
    EXPECT_TRUE(Frame()->GetCommandAction(ID_VIEW_ZOOM_ACTUAL)->isEnabled());
    EXPECT_FALSE(Frame()->GetCommandAction(ID_VIEW_FIT_PAGE)->isEnabled()) << "fits are for pages";

    // At a row height of the records' own 32 pixels, each image is the record's pixels.
    const QImage shown = Paint();
    // The first, the eighth and the last image are compared, so an error in placing that grows
    // along the rows would show.
    for (int i : {0, 7, Grid().Shown() - 1}) {
        const CTcsSample& sample = Grid().Picture().Samples()[static_cast<size_t>(i)];
        const QRect image = Grid().Picture().ImageRect(i);
        ASSERT_EQ(image.size(), QSize(sample.nWidth, sample.nHeight)) << i;
        for (int y = 0; y < sample.nHeight; ++y)
            for (int x = 0; x < sample.nWidth; ++x) {
                // Pixels are stored row after row without padding: in a record 40 wide, x = 3, y =
                // 2 is at 2 * 40 + 3 = 83.
                const int level = sample.pixels[static_cast<size_t>(y) * sample.nWidth + x];
                const QRgb pixel = shown.pixel(image.topLeft() + QPoint(x, y));
                // Red is not a gray level of the record but something drawn over it, so those
                // pixels are left out of the comparison.
                if (pixel != kRed) {
                    ASSERT_EQ(pixel, Gray(level)) << "record " << sample.nRecord << " at " << x << ", " << y;
                }
            }
    }
    m_app->OnIdle();
    EXPECT_EQ(PaneShown(ID_INDICATOR_ZOOM), QStringLiteral("Rows 32 px"));
    Keys(Qt::CTRL | Qt::Key_0);
    EXPECT_EQ(Grid().RowHeight(), 64);
    // The grid's row height and the page's zoom are separate settings, though the same keys change
    // them.
    EXPECT_EQ(View()->Zoom().Level().Percent(), QStringLiteral("100%")) << "the page's zoom is untouched";
}

TEST_F(GridTest, AClickSelectsAndLeavingTheGridShowsThePageThatHoldsIt)
{
    Command(ID_VIEW_GRID);
    Settle();
    // On the first grid page a record's number is just its index plus one; a page further on,
    // mixing up the two would fail the test.
    Key(Qt::Key_PageDown);
    Settle();
    const int i = 3;
    const int64_t record = Grid().Picture().Samples()[static_cast<size_t>(i)].nRecord;
    // The picture gives device pixels and the mouse event takes logical ones, so the point is
    // divided by the display's scale.
    const QPointF at = QPointF(Grid().Picture().ImageRect(i).center()) / View()->viewport()->devicePixelRatio();
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, Qt::NoModifier, at.toPoint());
    EXPECT_EQ(Grid().Selected(), record);
    EXPECT_TRUE(StatusText().startsWith(QStringLiteral("Record %1, ").arg(record))) << StatusText().toStdString();
    // The selection's frame is drawn round its cell.
    const QImage shown = Paint();
    // The frame lies four pixels outside the cell, and the pixel read is the middle of its top
    // edge.
    const QRect frame = Grid().Picture().CellRect(i).adjusted(-4, -4, 4, 4);
    EXPECT_EQ(shown.pixel(frame.center().x(), frame.top()), 0xFF0078D7);

    Command(ID_VIEW_GRID);
    EXPECT_FALSE(Grid().IsOn());
    // Record 24, for example, is on page 23 / 5 + 1 = 5, in slot 23 % 5 = 3, the fourth on that
    // page.
    EXPECT_EQ(View()->m_nPage, (record - 1) / 5 + 1);
    ASSERT_TRUE(View()->Navigator().MarkShown().has_value());
    EXPECT_EQ(View()->Navigator().MarkShown()->nSlot, (record - 1) % 5);
}

TEST_F(GridTest, TheArrowsMoveTheSelectionAndSpacePages)
{
    Command(ID_VIEW_GRID);
    Settle();
    const CGridPicture& picture = Grid().Picture();
    Key(Qt::Key_Right);
    EXPECT_EQ(Grid().Selected(), 1) << "the first arrow selects the first sample";
    Key(Qt::Key_Right);
    EXPECT_EQ(Grid().Selected(), 2);
    Key(Qt::Key_Left);
    EXPECT_EQ(Grid().Selected(), 1);
    // Down: the sample of the next row nearest under it.
    Key(Qt::Key_Down);
    // The record number less one is the cell's index only because the grid still begins at record
    // 1.
    const int below = static_cast<int>(Grid().Selected() - 1);
    EXPECT_GT(picture.CellRect(below).top(), picture.CellRect(0).top());
    // Rows hold samples of different widths, so columns do not line up: the cell below need only
    // begin left of the first cell's right edge.
    EXPECT_LT(picture.CellRect(below).left(), picture.CellRect(0).right());
    Key(Qt::Key_Up);
    EXPECT_EQ(Grid().Selected(), 1);
    // Left of the first sample of the file: nothing further.
    Key(Qt::Key_Left);
    EXPECT_EQ(Grid().Selected(), 1);
    const int shown = Grid().Shown();
    Key(Qt::Key_Space);
    EXPECT_EQ(Grid().First(), shown + 1);
    QTest::keyEvent(QTest::Press, View(), Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(Grid().First(), 1);
    // Right past the last sample shown: the next grid page, its first selected.
    for (int k = 1; k < shown; ++k)
        Key(Qt::Key_Right);
    // The shown - 1 presses end here only if the selection was still at record 1 after paging
    // there and back.
    EXPECT_EQ(Grid().Selected(), shown);
    Key(Qt::Key_Right);
    EXPECT_EQ(Grid().First(), shown + 1);
    EXPECT_EQ(Grid().Selected(), shown + 1);
}

TEST_F(GridTest, GoToASampleBeginsTheGridAtItsPageAndSelectsIt)
{
    Command(ID_VIEW_GRID);
    WaitForTotals();
    // The slot counts from 0: page 40 begins at record 39 * 5 + 1 = 196, and slot 2 is record 198.
    View()->Navigator().ShowPage(40, 2);
    Settle();
    EXPECT_EQ(Grid().First(), 39 * 5 + 1);
    EXPECT_EQ(Grid().Selected(), 39 * 5 + 3);
    Command(ID_VIEW_FIRST_PAGE);
    Settle();
    EXPECT_EQ(Grid().First(), 1);
    // Last Page: a full grid page that ends at the last sample.
    const int full = Grid().Shown();
    Command(ID_VIEW_LAST_PAGE);
    Settle();
    EXPECT_EQ(Grid().Last(), kRecords);
    // Filled back from the end, the rows hold other widths and break elsewhere than from the
    // start, so the count may differ a little.
    EXPECT_GE(Grid().Shown(), full - 8) << "about as full as the first";
}

TEST_F(GridTest, ShowOnlyMakesTheGridOfTheSamplesPassingAFilterRecordNumbersKept)
{
    WaitForTotals();
    CShowChoice choice;
    choice.nKind = CShowChoice::Filtered;
    choice.width = QStringLiteral("50..60");
    ASSERT_TRUE(View()->ShowOnly().Show(choice));
    ASSERT_TRUE(Grid().IsOn()) << "showing only some turns the grid on";
    Settle();
    const auto& samples = Grid().Picture().Samples();
    ASSERT_GT(Grid().Shown(), 5);
    for (int i = 0; i < Grid().Shown(); ++i) {
        const CTcsSample& sample = samples[static_cast<size_t>(i)];
        EXPECT_TRUE(sample.nWidth == 50 || sample.nWidth == 60) << sample.nRecord;
        // Widths of 50 and 60 belong to the remainders 2 and 3, so this holds only if the samples
        // keep their numbers in the file: 2, 3, 9, 10 and so on.
        EXPECT_TRUE(sample.nRecord % 7 == 2 || sample.nRecord % 7 == 3) << sample.nRecord;
    }
    // The range is of record numbers, with gaps, so the count is given apart from it: records 2,
    // 3, 9 and 10 would read as 4 samples of 2–10.
    EXPECT_EQ(LocationPane(), QStringLiteral("%1 samples of %2\u2013%3 of 300")
                                  .arg(Grid().Shown())
                                  .arg(Grid().First())
                                  .arg(Grid().Last()));
    // Page Down goes on after the last shown, when the grid does not hold them all (record 297
    // is the last kept).
    const int64_t last = Grid().Last();
    Key(Qt::Key_PageDown);
    // Whether the 86 records kept fit in one window depends on its size, so both outcomes are
    // allowed for.
    if (last < 297) {
        EXPECT_GT(Grid().First(), last);
    } else {
        EXPECT_EQ(Grid().Last(), last) << "the last page stays";
    }
    EXPECT_EQ(Grid().Picture().Samples().front().nWidth % 50 % 10, 0);

    // A filter that does not read changes nothing, and says why.
    QString problem;
    choice.width = QStringLiteral("60..50");
    EXPECT_FALSE(View()->ShowOnly().Show(choice, &problem));
    EXPECT_TRUE(problem.contains(QStringLiteral("MIN..MAX"))) << problem.toStdString();
    EXPECT_EQ(View()->ShowOnly().Choice().width, QStringLiteral("50..60")) << "the choice before stays";

    // The damaged ones of a sound file: none.
    choice.nKind = CShowChoice::Damaged;
    // Show succeeds when the choice can be read, even if no sample passes it; an empty grid is a
    // valid result.
    ASSERT_TRUE(View()->ShowOnly().Show(choice));
    EXPECT_EQ(Grid().Shown(), 0);
    // Leaving the grid, and coming back: every sample again.
    Command(ID_VIEW_GRID);
    Command(ID_VIEW_GRID);
    Settle();
    EXPECT_TRUE(Grid().ShowsAll());
    EXPECT_EQ(Grid().Picture().Samples().front().nRecord + 1, Grid().Picture().Samples()[1].nRecord);
}

TEST_F(GridTest, TheShowDialogRefusesAFilterThatDoesNotReadWithTheReason)
{
    QString refused;
    // The step is set before the command that opens the dialog, and runs while that dialog is up.
    // A failed ASSERT in it leaves only the step, not the test.
    m_modals.Then([&](QWidget* widget) {
        auto* dialog = dynamic_cast<CShowDlg*>(widget);
        ASSERT_NE(dialog, nullptr);
        dialog->Field(QStringLiteral("height"))->setText(QStringLiteral("tall"));
        dialog->Kinds()->button(CShowChoice::Filtered)->setChecked(true);
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        // This click is made directly, since a refusal leaves the dialog open and its message is
        // read straight after.
        buttons->button(QDialogButtonBox::Ok)->click();
        EXPECT_TRUE(dialog->isVisible()) << "OK refused";
        for (QLabel* label : dialog->findChildren<QLabel*>())
            if (label->isVisible() && label->text().contains(QStringLiteral("tall")))
                refused = label->text();
        dialog->Field(QStringLiteral("height"))->setText(QStringLiteral("32"));
        // The OK that closes the dialog is put off, so that the dialog does not end while this
        // step is still using it.
        ModalScript::Later(buttons, [](QWidget* w) {
            static_cast<QDialogButtonBox*>(w)->button(QDialogButtonBox::Ok)->click();
        });
    });
    Command(ID_VIEW_SHOW);
    EXPECT_FALSE(refused.isEmpty());
    EXPECT_TRUE(Grid().IsOn());
    EXPECT_EQ(View()->ShowOnly().Choice().height, QStringLiteral("32"));
    EXPECT_GT(Grid().Shown(), 0) << "every record is 32 high";
}

TEST_F(GridTest, TheRightButtonGivesTheSamplesMenuAsOnPages)
{
    Command(ID_VIEW_GRID);
    Settle();
    const int i = 4;
    const CTcsSample& sample = Grid().Picture().Samples()[static_cast<size_t>(i)];
    const QPointF at = QPointF(Grid().Picture().ImageRect(i).center()) / View()->viewport()->devicePixelRatio();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at.toPoint(), View()->viewport()->mapToGlobal(at.toPoint()));
    QCoreApplication::sendEvent(View()->viewport(), &event);
    // The menu is still open when sendEvent returns, which is why it can be found as the active
    // popup and must be closed below.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    for (QAction* action : menu->actions())
        if (action->text() == QStringLiteral("Copy &Details"))
            action->trigger();
    menu->close();
    // The text begins with the number of the sample under the pointer, here record 5 for index 4,
    // which shows both that the action ran and which sample it took.
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("Record %1, ").arg(sample.nRecord)))
        << QGuiApplication::clipboard()->text().toStdString();
}

} // namespace
