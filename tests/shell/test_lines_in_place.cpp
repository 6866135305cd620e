// A sample's lines edited where it is drawn (Edit > Edit Lines in Place): an end dragged, a line
// dragged out across the image, a line clicked and removed with Delete or the sample's menu,
// each one lines change written on release with the coordinates of the sample's own pixels, at
// 100% and at other zooms, on either copy of a page and in the grid; Undo and Redo appending the
// inverse; Esc leaving; the most lines a record holds told in the status bar; on a page of the
// samples shown, the record shown changed.
#include "ChangesFile.h"
#include "RecordHash.h"
#include "SampleMarks.h"
#include "ShowDlg.h"
#include "support/ShellFixture.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

namespace {

constexpr int kWidth = 60;
constexpr int kHeight = 40;
const CGroundTruthLine kLine{5, 5, 30, 5}; // every record's one line
constexpr QRgb kSelectedRgb = 0xFF0078D7;

/// Whether a pixel of the 3 x 3 round the point has the colour (a line one pixel wide).
bool ShowsNear(const QImage& image, QPoint at, QRgb colour)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (image.valid(at + QPoint(dx, dy)) && image.pixel(at + QPoint(dx, dy)) == colour)
                return true;
    return false;
}

class LinesInPlaceTest : public StartedShellTest {
protected:
    void SetUp() override
    {
        StartedShellTest::SetUp();
        Frame()->show();
        Frame()->resize(900, 800);
        QCoreApplication::processEvents();
    }

    /// A file of seven records of kWidth x kHeight with kLine, opened; record 3 holds `lines`
    /// instead when given.
    void OpenFile(const std::string& name, const std::vector<tcs::Line>& lines = {})
    {
        tcs::Writer w;
        w.Header(40);
        for (int k = 1; k <= 7; ++k)
            w.Add(tcs::MakeRecord(kWidth, kHeight, "A" + std::to_string(k),
                k == 3 && !lines.empty() ? lines : std::vector<tcs::Line>{{5, 5, 30, 5}}));
        m_path = m_files.Save(w, name);
        Open(m_path);
        QCoreApplication::processEvents();
    }

    std::vector<CChange> Written() const
    {
        const QString changes = m_path + QStringLiteral(".changes.jsonl");
        return QFile::exists(changes) ? ReadChangesFile(changes).changes : std::vector<CChange>{};
    }

    /// The window point (device pixels) that shows sample point p of page slot `slot`, on its
    /// gray copy or its black-and-white one: the page's layout is 20 from the left and 40 from
    /// the top, 40 under each sample, the black-and-white copy 20 right of the gray one.
    QPointF PagePoint(int slot, QPointF p, bool bBlackWhite = false) const
    {
        const double scale = View()->Zoom().Level().Scale();
        const QPointF corner(20 + (bBlackWhite ? kWidth + 20 : 0), 40 + slot * (kHeight + 40));
        return (corner + p) * scale - QPointF(View()->GetDeviceScrollPosition());
    }

    /// The window point that shows sample point p of the grid's sample i, its image scaled to
    /// the row height.
    QPointF GridPoint(int i, QPointF p) const
    {
        const QRect image = View()->Grid().Picture().ImageRect(i);
        return QPointF(image.topLeft()) +
            QPointF(p.x() * image.width() / kWidth, p.y() * image.height() / kHeight);
    }

    void Mouse(QEvent::Type type, QPointF device)
    {
        const QPointF at = device / View()->viewport()->devicePixelRatio();
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, View()->viewport()->mapToGlobal(at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(View()->viewport(), &event);
    }

    /// Presses at `from`, moves to `to` in steps and releases there: nothing is written until
    /// the release.
    void Drag(QPointF from, QPointF to)
    {
        const size_t before = Written().size();
        Mouse(QEvent::MouseButtonPress, from);
        for (int step = 1; step <= 4; ++step) {
            Mouse(QEvent::MouseMove, from + (to - from) * step / 4);
            EXPECT_EQ(Written().size(), before) << "a change for a mouse move";
        }
        Mouse(QEvent::MouseButtonRelease, to);
    }

    void Click(QPointF at)
    {
        Mouse(QEvent::MouseButtonPress, at);
        Mouse(QEvent::MouseButtonRelease, at);
    }

    /// The change last written, which must be the only one since `before` changes.
    CChange OnlyNewChange(size_t before) const
    {
        const std::vector<CChange> changes = Written();
        EXPECT_EQ(changes.size(), before + 1) << "exactly one change";
        return changes.empty() ? CChange{} : changes.back();
    }

    bool IsOn() const
    {
        m_app->OnIdle();
        return Frame()->GetCommandAction(ID_EDIT_LINES_IN_PLACE)->isChecked();
    }

    QString m_path;
};

TEST_F(LinesInPlaceTest, DraggingAnEndMovesItOneLinesChangeOnReleaseAtEachZoom)
{
    struct Case {
        const char* file;
        int nZoomIns; // from 100%
        double scale;
        bool bBlackWhite;
        QPointF from; // where the drag begins, sample coordinates: on the end (30, 5) or beside it
        QPoint to; // where it ends
        CGroundTruthLine expected;
    };
    const Case cases[] = {
        {"at100.tcs", 0, 1, false, {30, 5}, {35, 20}, {5, 5, 35, 20}},
        {"at200.tcs", 1, 2, true, {30, 5}, {12, 25}, {5, 5, 12, 25}},
        // Past the image: held to its last column and first row.
        {"at300.tcs", 2, 3, false, {30, 5}, {100, -8}, {5, 5, kWidth - 1, 0}},
        // Taken a little beside the end, it moves with the mouse from where it was.
        {"beside.tcs", 0, 1, false, {32, 6}, {40, 21}, {5, 5, 38, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        OpenFile(c.file);
        Keys(Qt::CTRL | Qt::Key_0);
        for (int k = 0; k < c.nZoomIns; ++k)
            Keys(Qt::CTRL | Qt::Key_Equal);
        ASSERT_EQ(View()->Zoom().Level().Scale(), c.scale);
        View()->Navigator().MarkSample(1);
        EXPECT_FALSE(IsOn());
        Keys(Qt::CTRL | Qt::SHIFT | Qt::Key_L);
        EXPECT_TRUE(IsOn()) << "checked while on";
        const QPoint scroll = View()->GetDeviceScrollPosition();
        Paint();

        Drag(PagePoint(1, c.from, c.bBlackWhite), PagePoint(1, QPointF(c.to), c.bBlackWhite));
        const CChange change = OnlyNewChange(0);
        EXPECT_EQ(change.op, CChangeOp::Lines);
        EXPECT_EQ(change.nRecord, 2);
        EXPECT_EQ(change.lines, (std::vector<CGroundTruthLine>{c.expected}));
        EXPECT_FALSE(change.sha256 == CSha256{}) << "the record's sha256";
        // Nothing else moved: the page, the selection, the scroll position.
        EXPECT_EQ(View()->m_nPage, 1);
        ASSERT_TRUE(View()->Navigator().MarkShown());
        EXPECT_EQ(View()->Navigator().MarkShown()->nSlot, 1);
        EXPECT_EQ(View()->GetDeviceScrollPosition(), scroll);
        EXPECT_TRUE(StatusText().contains(QStringLiteral("Record 2"))) << StatusText().toStdString();
        // The handle is drawn where the end now is, the line dragged selected.
        const QImage shown = Paint();
        const QPoint handle = PagePoint(1, QPointF(c.expected.x2, c.expected.y2), c.bBlackWhite).toPoint();
        EXPECT_EQ(shown.pixel(handle), kSelectedRgb) << handle.x() << "," << handle.y();
        Keys(QKeyCombination(Qt::Key_Escape));
        EXPECT_FALSE(IsOn());
    }
}

TEST_F(LinesInPlaceTest, AddedAndRemovedLinesUndoneAndRedoneAreEachOneLinesChange)
{
    for (const int nZoomIns : {0, 2}) {
        SCOPED_TRACE(nZoomIns);
        OpenFile(nZoomIns == 0 ? "plain.tcs" : "zoomed.tcs");
        Keys(Qt::CTRL | Qt::Key_0);
        for (int k = 0; k < nZoomIns; ++k)
            Keys(Qt::CTRL | Qt::Key_Equal);
        View()->Navigator().MarkSample(2);
        Command(ID_EDIT_LINES_IN_PLACE);
        const std::vector<CGroundTruthLine> one = {kLine};
        const std::vector<CGroundTruthLine> two = {kLine, {10, 20, 25, 26}};

        // A drag across the image from a free point adds a line.
        Drag(PagePoint(2, QPointF(10, 20)), PagePoint(2, QPointF(25, 26)));
        CChange change = OnlyNewChange(0);
        EXPECT_EQ(change.nRecord, 3);
        EXPECT_EQ(change.lines, two);
        // A click on the image adds nothing.
        Click(PagePoint(2, QPointF(50, 15)));
        EXPECT_EQ(Written().size(), 1u);
        // A click on the line selects it, Delete removes it; the sample is not dropped.
        Click(PagePoint(2, QPointF(17.5, 23)));
        EXPECT_EQ(View()->LinesInPlace().SelectedLine(), 1);
        Keys(QKeyCombination(Qt::Key_Delete));
        change = OnlyNewChange(1);
        EXPECT_EQ(change.op, CChangeOp::Lines);
        EXPECT_EQ(change.lines, one);
        EXPECT_FALSE(View()->Desk().Folded(3)->bDropped);
        EXPECT_EQ(View()->LinesInPlace().SelectedLine(), -1);
        // Undo and Redo append the inverse and the change again (enabled at the idle update).
        m_app->OnIdle();
        Keys(Qt::CTRL | Qt::Key_Z);
        change = OnlyNewChange(2);
        EXPECT_EQ(change.op, CChangeOp::Lines);
        EXPECT_EQ(change.lines, two);
        m_app->OnIdle();
        Keys(Qt::CTRL | Qt::Key_Y);
        change = OnlyNewChange(3);
        EXPECT_EQ(change.lines, one);
        EXPECT_EQ(View()->Desk().LinesNow(View()->Sample(2)), one);
        // With no line selected, Delete removes nothing and drops nothing.
        ASSERT_EQ(View()->LinesInPlace().SelectedLine(), -1);
        Keys(QKeyCombination(Qt::Key_Delete));
        EXPECT_EQ(Written().size(), 4u);
        EXPECT_TRUE(StatusText().contains(QStringLiteral("Click a line"))) << StatusText().toStdString();

        // Esc leaves: a drag draws nothing, and Delete drops the sample again.
        Keys(QKeyCombination(Qt::Key_Escape));
        EXPECT_FALSE(IsOn());
        Drag(PagePoint(2, QPointF(10, 20)), PagePoint(2, QPointF(25, 26)));
        EXPECT_EQ(Written().size(), 4u);
        View()->Navigator().MarkSample(2);
        Keys(QKeyCombination(Qt::Key_Delete));
        EXPECT_EQ(OnlyNewChange(4).op, CChangeOp::Drop);
    }
}

TEST_F(LinesInPlaceTest, InTheGridAnEndIsDraggedAndALineRemovedFromTheSamplesMenu)
{
    OpenFile("grid.tcs");
    Command(ID_VIEW_GRID);
    Paint();
    View()->Grid().Select(4);
    Command(ID_EDIT_LINES_IN_PLACE);
    const int i = 3; // record 4
    ASSERT_EQ(View()->Grid().Picture().Samples()[i].nRecord, 4);

    // At the first row height, 64 pixels for the sample's 30.
    Drag(GridPoint(i, QPointF(5, 5)), GridPoint(i, QPointF(8, 12)));
    CChange change = OnlyNewChange(0);
    EXPECT_EQ(change.nRecord, 4);
    EXPECT_EQ(change.lines, (std::vector<CGroundTruthLine>{{8, 12, 30, 5}}));
    // The grid draws the lines as corrected, in the correction's colour.
    Keys(QKeyCombination(Qt::Key_Escape));
    EXPECT_TRUE(ShowsNear(Paint(), GridPoint(i, QPointF(19, 8.5)).toPoint(), kCorrectionRgb));
    Command(ID_EDIT_LINES_IN_PLACE);

    // A taller row: the same end dragged back at the new scale.
    Keys(Qt::CTRL | Qt::Key_Equal);
    ASSERT_EQ(View()->Grid().RowHeight(), 96);
    Paint();
    Drag(GridPoint(i, QPointF(8, 12)), GridPoint(i, QPointF(6, 7)));
    change = OnlyNewChange(1);
    EXPECT_EQ(change.lines, (std::vector<CGroundTruthLine>{{6, 7, 30, 5}}));

    // The right button on the line selects it, and the menu removes it.
    const QPointF at = GridPoint(i, QPointF(20, 5.8)) / View()->viewport()->devicePixelRatio();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at.toPoint(), View()->viewport()->mapToGlobal(at.toPoint()));
    QCoreApplication::sendEvent(View()->viewport(), &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* remove = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == QStringLiteral("Remove &Line"))
            remove = action;
    ASSERT_NE(remove, nullptr);
    EXPECT_TRUE(remove->isEnabled());
    remove->trigger();
    menu->close();
    change = OnlyNewChange(2);
    EXPECT_EQ(change.op, CChangeOp::Lines);
    EXPECT_TRUE(change.lines.empty());
    EXPECT_EQ(change.nRecord, 4);
}

TEST_F(LinesInPlaceTest, ARecordHoldingTheMostLinesTakesNoMoreAndTheStatusBarSaysWhy)
{
    OpenFile("full.tcs", std::vector<tcs::Line>(20, tcs::Line{1, 1, 2, 2}));
    Command(ID_EDIT_LINES_IN_PLACE);
    // With no sample selected a press selects as before, and edits nothing.
    Click(PagePoint(2, QPointF(20, 20)));
    ASSERT_TRUE(View()->Navigator().MarkShown());
    EXPECT_EQ(View()->Navigator().MarkShown()->nSlot, 2);
    EXPECT_TRUE(Written().empty());

    Drag(PagePoint(2, QPointF(20, 15)), PagePoint(2, QPointF(40, 30)));
    EXPECT_TRUE(Written().empty()) << "no 21st line";
    EXPECT_TRUE(StatusText().contains(QStringLiteral("record 3"))) << StatusText().toStdString();
    EXPECT_TRUE(StatusText().contains(QStringLiteral("at most 20 lines"))) << StatusText().toStdString();
    // An end of a full record still moves.
    Drag(PagePoint(2, QPointF(2, 2)), PagePoint(2, QPointF(9, 9)));
    const CChange change = OnlyNewChange(0);
    ASSERT_EQ(change.lines.size(), 20u);
    EXPECT_EQ(change.lines.back(), (CGroundTruthLine{1, 1, 9, 9})) << "the later of the lines at that end";
}

TEST_F(LinesInPlaceTest, OnAPageOfTheSamplesShownTheChangeIsOfTheRecordShown)
{
    // Records 3 and 6 are 50 wide, the others 60: the page of those 50 wide holds 3 and 6.
    tcs::Writer w;
    w.Header(40);
    for (int k = 1; k <= 7; ++k)
        w.Add(tcs::MakeRecord(k == 3 || k == 6 ? 50 : kWidth, kHeight, "A" + std::to_string(k), {{5, 5, 30, 5}}));
    m_path = m_files.Save(w, "shown.tcs");
    Open(m_path);
    WaitForTotals();
    CShowChoice choice;
    choice.nKind = CShowChoice::Filtered;
    choice.width = QStringLiteral("50..50");
    ASSERT_TRUE(View()->ShowOnly().Show(choice));
    Command(ID_VIEW_GRID); // the grid View > Show turned on, left for the pages
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return View()->Navigator().ShownPage() > 0 && !View()->Navigator().WaitsForShownPage(); }, 20000));
    QCoreApplication::processEvents();
    ASSERT_EQ(View()->m_nSamples, 2);
    ASSERT_EQ(View()->Sample(1).nRecord, 6);

    View()->Navigator().MarkSample(1);
    Command(ID_EDIT_LINES_IN_PLACE);
    Paint();
    Drag(PagePoint(1, QPointF(30, 5)), PagePoint(1, QPointF(20, 30)));
    const CChange change = OnlyNewChange(0);
    EXPECT_EQ(change.nRecord, 6);
    EXPECT_EQ(change.lines, (std::vector<CGroundTruthLine>{{5, 5, 20, 30}}));
    // Record 6 begins after the header and five records: four 60 wide, one 50 (12 bytes of
    // fields, one line, two label units, the pixels).
    QFile file(m_path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const qsizetype wide = 12 + 8 + 4 + kWidth * kHeight;
    const qsizetype narrow = 12 + 8 + 4 + 50 * kHeight;
    const QByteArray record = file.readAll().mid(40 + 4 * wide + narrow, narrow);
    EXPECT_EQ(change.sha256,
        Sha256Of({reinterpret_cast<const unsigned char*>(record.constData()), static_cast<size_t>(record.size())}));
}

} // namespace
