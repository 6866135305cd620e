// The main frame headless: caption, menus, accelerators, toolbar, status bar and the route
// that decides what each command does and whether it is enabled.
#include "ShortcutsDlg.h"
#include "support/ShellFixture.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusTipEvent>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace {

// One expected row of a menu. The text is compared exactly, so it carries the ampersand of the
// mnemonic and, after a tab, the shortcut text; the enabled flag is not compared for a separator.
struct MenuItem {
    const char* text; // nullptr for a separator
    bool enabled;
};

// One expected menu. Rows are matched by position with the actions of the real menu, separators
// included, so moving an item or adding a separator has to be mirrored here in the same place.
struct Menu {
    const char* title;
    std::vector<MenuItem> items;
};

// Finds a menu of the menu bar by its title, ampersand included, and has the frame prepare it
// without popping it up. The tests read enabled states and check marks after this call. It gives
// nullptr when no title matches or the action has no menu.
QMenu* OpenMenu(CMainFrame* frame, const QString& title)
{
    for (QAction* action : frame->menuBar()->actions()) {
        if (action->text() == title && action->menu()) {
            frame->OnInitMenuPopup(action->menu());
            return action->menu();
        }
    }
    return nullptr;
}

// Finds a menu item by the command ID kept in its action's data. Separators are passed over first,
// because an action without data converts to 0 and could be taken for a command of that number.
QAction* MenuAction(QMenu* menu, unsigned nID)
{
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator() && action->data().toUInt() == nID)
            return action;
    }
    return nullptr;
}

// Gives the toolbar's actions in the order shown, separators included. The result is empty when
// the frame has no such bar or it is not a CToolBar, so a caller should check the size before
// indexing.
std::vector<QAction*> ToolBarActions(CMainFrame* frame)
{
    auto* bar = dynamic_cast<CToolBar*>(frame->GetControlBar(AFX_IDW_TOOLBAR));
    if (!bar)
        return {};
    // The list is held in a variable because QWidget::actions() returns it by value: two calls
    // would give begin and end iterators of two different lists.
    const QList<QAction*> actions = bar->actions();
    return {actions.begin(), actions.end()};
}

// Each of these tests begins with the application started, no file opened and one idle pass done.
// FirstOnRoute asks the targets themselves, without running a command, who would handle it.
class MainFrameTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // A fatal failure here ends SetUp, and GoogleTest then skips the test body, so no test
        // goes on to use a frame that did not start.
        ASSERT_TRUE(Start());
        // The enabled and checked states of the commands are brought up to date on idle; without
        // this pass a test reading them first thing would see them as they were before the first
        // update.
        m_app->OnIdle();
    }

    /// Which target on the route first has a handler for the command. (No command has a
    /// handler at two levels, so each level can be asked on its own.)
    const char* FirstOnRoute(unsigned nID)
    {
        // The view's answer covers its document too, so a yes needs a second question to the
        // document alone. For ID_FILE_SAVE both say yes, which gives "document"; for ID_FILE_OPEN
        // only the view does, which gives "view".
        if (View()->OnCmdMsg(nID, CmdMsg::Probe, nullptr))
            return Doc()->OnCmdMsg(nID, CmdMsg::Probe, nullptr) ? "document" : "view";
        // The frame answers for the whole route, the application included, so a no here means that
        // nobody handles the command. View and document are already ruled out, which leaves frame
        // or application.
        if (!Frame()->OnCmdMsg(nID, CmdMsg::Probe, nullptr))
            return "none";
        // The application is asked alone to tell the last two apart. ID_FILE_NEW gets a yes and
        // gives "application"; ID_VIEW_TOOLBAR gets a no, so the yes above came from the frame.
        return m_app->OnCmdMsg(nID, CmdMsg::Probe, nullptr) ? "application" : "frame";
    }
};

TEST_F(MainFrameTest, StartsUntitledWithBothBarsAndReady)
{
    EXPECT_EQ(Caption(), QStringLiteral("Untitled - Quorlin"));
    EXPECT_TRUE(Frame()->isVisible());
    EXPECT_TRUE(Frame()->GetControlBar(AFX_IDW_TOOLBAR)->isVisible());
    EXPECT_TRUE(Frame()->GetControlBar(AFX_IDW_STATUS_BAR)->isVisible());
    EXPECT_EQ(Frame()->toolBarArea(dynamic_cast<CToolBar*>(Frame()->GetControlBar(AFX_IDW_TOOLBAR))),
        Qt::TopToolBarArea);
    EXPECT_FALSE(Frame()->windowIcon().isNull());

    CStatusBar* status = Frame()->GetStatusBar();
    // The four described panes, then the location and the zoom panes (shown left of the
    // indicators).
    ASSERT_EQ(status->GetCount(), 6);
    // The order here is that of the pane indexes, not of the screen. The checks below use these
    // indexes: 0 for the message, 1 to 3 for the indicators, 4 for the location and 5 for the
    // zoom.
    const unsigned panes[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL,
        ID_INDICATOR_LOCATION, ID_INDICATOR_ZOOM};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(status->GetItemID(k), panes[k]);
    EXPECT_EQ(status->GetPaneText(4), QString()) << "no file, no location";
    EXPECT_EQ(status->GetPaneText(5), QStringLiteral("100%"));
    EXPECT_EQ(status->GetPaneText(0), QStringLiteral("Ready"));
    // No lock key is on for the offscreen platform's keyboard: the indicators are blank.
    for (int k = 1; k < 4; ++k)
        EXPECT_EQ(status->GetPaneText(k), QString()) << k;
}

TEST_F(MainFrameTest, MenuTreeWithTextsShortcutTextsAndEnabledStates)
{
    // The states are those of an untitled document with no file: commands that need pages or
    // samples are disabled, while New, Open, Save and the print commands are enabled. A new menu
    // item needs a row here, with its state at start.
    const std::vector<Menu> expected = {
        {"&File",
            {{"&New\tCtrl+N", true}, {"&Open...\tCtrl+O", true}, {"Open Predi&ctions...", false},
                {"Reloa&d\tF5", false},
                {"Nex&t File\tCtrl+PgDown", false}, {"Previo&us File\tCtrl+PgUp", false},
                {"&Save\tCtrl+S", true}, {"Save &As...", true}, {nullptr, false}, {"&Print...\tCtrl+P", true},
                {"Print Pre&view", true}, {"P&rint Setup...", true}, {"Print at Screen Si&ze", true},
                {nullptr, false}, {"Recent File", false}, {nullptr, false}, {"E&xit", true}}},
        {"&Edit",
            {{"&Undo\tCtrl+Z", false}, {"&Redo\tCtrl+Y", false}, {nullptr, false}, {"Cu&t\tCtrl+X", false},
                {"&Copy\tCtrl+C", false}, {"&Paste\tCtrl+V", false}, {nullptr, false},
                {"&Find...\tCtrl+F", false}, {"Find &Next\tF3", false}, {"Find Pre&vious\tShift+F3", false},
                {nullptr, false}, {"&Drop Sample\tDel", false}, {"Flag for C&heck\tCtrl+M", false},
                {"Re&label...\tF2", false}, {"Edit L&ines...\tCtrl+L", false},
                {"Edit Lines in Pl&ace\tCtrl+Shift+L", false}, {nullptr, false},
                {"Next Differin&g\tF8", false}, {"Previous Diff&ering\tShift+F8", false}}},
        {"&View",
            {{"&Toolbar", true}, {"&Status Bar", true}, {"F&ull Screen\tF11", true}, {nullptr, false},
                {"Zoom &In\tCtrl+=", true}, {"Zoom &Out\tCtrl+-", true}, {"&Actual Size\tCtrl+0", false},
                {"Fit &Width", true}, {"Fit &Page", true}, {"G&rid\tCtrl+Shift+G", false}, {"S&how...", true},
                {nullptr, false},
                {"&Go To...\tCtrl+G", false},
                {"&First Page\tCtrl+Home", false}, {"&Last Page\tCtrl+End", false}, {nullptr, false},
                {"Pro&blems...", false}}},
        {"&Help", {{"&Keyboard Shortcuts...\tF1", true}, {"&About Quorlin...", true}}},
    };
    const QList<QAction*> titles = Frame()->menuBar()->actions();
    // The sizes are asserted, not just expected, because the loops index the real lists by the
    // positions of the expected ones.
    ASSERT_EQ(titles.size(), static_cast<qsizetype>(expected.size()));
    for (size_t m = 0; m < expected.size(); ++m) {
        SCOPED_TRACE(expected[m].title);
        EXPECT_EQ(titles[static_cast<qsizetype>(m)]->text(), QString::fromUtf8(expected[m].title));
        // The items are read only after the frame has prepared the menu, so both the list and its
        // states are what a user would see on opening it.
        QMenu* menu = OpenMenu(Frame(), QString::fromUtf8(expected[m].title));
        ASSERT_NE(menu, nullptr);
        const QList<QAction*> items = menu->actions();
        ASSERT_EQ(items.size(), static_cast<qsizetype>(expected[m].items.size()));
        for (size_t k = 0; k < expected[m].items.size(); ++k) {
            const MenuItem& want = expected[m].items[k];
            QAction* item = items[static_cast<qsizetype>(k)];
            if (!want.text) {
                EXPECT_TRUE(item->isSeparator()) << k;
                continue;
            }
            EXPECT_EQ(item->text(), QString::fromUtf8(want.text));
            EXPECT_EQ(item->isEnabled(), want.enabled) << want.text;
        }
    }
}

TEST_F(MainFrameTest, AcceleratorTable)
{
    // The table has one row for each key, not for each command: Ctrl+Z and Alt+Backspace both give
    // Undo, and Ctrl+= and Ctrl++ both zoom in. A new shortcut needs its own row, even for a
    // command already listed.
    const std::pair<QKeyCombination, unsigned> table[] = {
        {Qt::CTRL | Qt::Key_N, ID_FILE_NEW},
        {Qt::CTRL | Qt::Key_O, ID_FILE_OPEN},
        {Qt::CTRL | Qt::Key_S, ID_FILE_SAVE},
        {Qt::CTRL | Qt::Key_P, ID_FILE_PRINT},
        {Qt::CTRL | Qt::Key_Z, ID_EDIT_UNDO},
        {Qt::CTRL | Qt::Key_X, ID_EDIT_CUT},
        {Qt::CTRL | Qt::Key_C, ID_EDIT_COPY},
        {Qt::CTRL | Qt::Key_V, ID_EDIT_PASTE},
        {Qt::ALT | Qt::Key_Backspace, ID_EDIT_UNDO},
        {Qt::SHIFT | Qt::Key_Delete, ID_EDIT_CUT},
        {Qt::CTRL | Qt::Key_Insert, ID_EDIT_COPY},
        {Qt::SHIFT | Qt::Key_Insert, ID_EDIT_PASTE},
        {QKeyCombination(Qt::Key_F6), ID_NEXT_PANE},
        {Qt::SHIFT | Qt::Key_F6, ID_PREV_PANE},
        // The program's own commands beside the described ones.
        {QKeyCombination(Qt::Key_F5), ID_FILE_RELOAD},
        {Qt::CTRL | Qt::Key_F, ID_EDIT_FIND},
        {QKeyCombination(Qt::Key_F3), ID_EDIT_FIND_NEXT},
        {Qt::SHIFT | Qt::Key_F3, ID_EDIT_FIND_PREVIOUS},
        {Qt::CTRL | Qt::Key_Equal, ID_VIEW_ZOOM_IN},
        {Qt::CTRL | Qt::Key_Plus, ID_VIEW_ZOOM_IN},
        {Qt::CTRL | Qt::Key_Minus, ID_VIEW_ZOOM_OUT},
        {Qt::CTRL | Qt::Key_0, ID_VIEW_ZOOM_ACTUAL},
        {Qt::CTRL | Qt::Key_G, ID_VIEW_GOTO},
        {Qt::CTRL | Qt::Key_Home, ID_VIEW_FIRST_PAGE},
        {Qt::CTRL | Qt::Key_End, ID_VIEW_LAST_PAGE},
        {Qt::CTRL | Qt::Key_Q, ID_APP_EXIT},
        {Qt::CTRL | Qt::Key_PageDown, ID_FILE_NEXT},
        {Qt::CTRL | Qt::Key_PageUp, ID_FILE_PREVIOUS},
        {QKeyCombination(Qt::Key_F11), ID_VIEW_FULL_SCREEN},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_G, ID_VIEW_GRID},
        {QKeyCombination(Qt::Key_F1), ID_HELP_SHORTCUTS},
        {Qt::CTRL | Qt::Key_Y, ID_EDIT_REDO},
        {QKeyCombination(Qt::Key_Delete), ID_EDIT_DROP},
        {Qt::CTRL | Qt::Key_M, ID_EDIT_FLAG},
        {QKeyCombination(Qt::Key_F2), ID_EDIT_RELABEL},
        {Qt::CTRL | Qt::Key_L, ID_EDIT_LINES},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_L, ID_EDIT_LINES_IN_PLACE},
        {QKeyCombination(Qt::Key_F8), ID_EDIT_NEXT_DIFFERING},
        {Qt::SHIFT | Qt::Key_F8, ID_EDIT_PREVIOUS_DIFFERING},
    };
    // Counting catches shortcuts that the table lacks, while the loop below catches rows that the
    // window lacks. The table's 39 rows and Esc make 40, so a key added to an action without a row
    // here fails the test.
    int shortcuts = 0;
    for (QAction* action : Frame()->actions())
        shortcuts += static_cast<int>(action->shortcuts().size());
    // And Esc, which leaves full screen and is no command.
    EXPECT_EQ(shortcuts, static_cast<int>(std::size(table)) + 1);
    for (const auto& [keys, nID] : table) {
        QAction* action = Frame()->GetCommandAction(nID);
        EXPECT_TRUE(action->shortcuts().contains(QKeySequence(keys)))
            << QKeySequence(keys).toString().toStdString();
        // Having the shortcut is not enough: Qt fires an action's shortcut only if the action has
        // been added to a widget, here the frame.
        EXPECT_TRUE(Frame()->actions().contains(action));
    }
}

TEST_F(MainFrameTest, EditAndPaneCommandsHaveNoHandlerSoTheyAreDisabled)
{
    for (unsigned nID :
        {ID_EDIT_UNDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_NEXT_PANE, ID_PREV_PANE}) {
        // The probe goes through the frame and so covers the whole route. No handler anywhere on
        // it is what leaves the command disabled.
        EXPECT_FALSE(Frame()->OnCmdMsg(nID, CmdMsg::Probe, nullptr)) << nID;
        EXPECT_FALSE(Frame()->GetCommandAction(nID)->isEnabled()) << nID;
    }
    // Qt delivers window shortcuts only in the active window. Without this line the keys below
    // would do nothing whatever the commands did, and the check of the caption would prove
    // nothing.
    QApplication::setActiveWindow(Frame());
    // Their keys reach nothing: the caption and the document stay as they were.
    for (QKeyCombination keys : {Qt::CTRL | Qt::Key_Z, Qt::CTRL | Qt::Key_V, QKeyCombination(Qt::Key_F6),
             Qt::SHIFT | Qt::Key_F6, Qt::SHIFT | Qt::Key_Insert})
        QTest::keyClick(View(), keys.key(), keys.keyboardModifiers());
    EXPECT_EQ(Caption(), QStringLiteral("Untitled - Quorlin"));
}

TEST_F(MainFrameTest, CommandsTakeTheirRouteInOrder)
{
    // The first target on the route with a handler: view, document, frame, application.
    struct Route {
        unsigned nID;
        const char* first;
    };
    // The names are those FirstOnRoute gives, compared by content and not by pointer. The recent
    // file entry is the fourth one, which shows that the application handles the IDs after
    // ID_FILE_MRU_FILE1 too and not just the first.
    const Route routes[] = {
        {ID_FILE_OPEN, "view"},
        {ID_FILE_PRINT, "view"},
        {ID_FILE_PRINT_DIRECT, "view"},
        {ID_FILE_PRINT_PREVIEW, "view"},
        {ID_FILE_SAVE, "document"},
        {ID_FILE_SAVE_AS, "document"},
        {ID_VIEW_TOOLBAR, "frame"},
        {ID_VIEW_STATUS_BAR, "frame"},
        {ID_FILE_NEW, "application"},
        {ID_FILE_PRINT_SETUP, "application"},
        {ID_APP_ABOUT, "application"},
        {ID_APP_EXIT, "application"},
        {ID_FILE_MRU_FILE1 + 3, "application"},
        {ID_FILE_RELOAD, "view"},
        {ID_FILE_PRINT_SCREEN_SIZE, "view"},
        {ID_EDIT_FIND, "view"},
        {ID_EDIT_FIND_NEXT, "view"},
        {ID_EDIT_FIND_PREVIOUS, "view"},
        {ID_VIEW_ZOOM_IN, "view"},
        {ID_VIEW_ZOOM_OUT, "view"},
        {ID_VIEW_ZOOM_ACTUAL, "view"},
        {ID_VIEW_GOTO, "view"},
        {ID_VIEW_FIRST_PAGE, "view"},
        {ID_VIEW_LAST_PAGE, "view"},
    };
    for (const Route& route : routes)
        EXPECT_STREQ(FirstOnRoute(route.nID), route.first) << route.nID;
    // The application's own Open is not on the route: Open belongs to the view alone.
    EXPECT_FALSE(m_app->OnCmdMsg(ID_FILE_OPEN, CmdMsg::Probe, nullptr));
}

TEST_F(MainFrameTest, CtrlOReachesTheViewsOpenDialog)
{
    ShownFileDialog shown;
    // The answer is queued before the key is pressed, because the dialog opens and is answered
    // while keyClick is still running. The count is therefore already 1 on the line after it.
    m_modals.Then(ChooseFile({}, &shown));
    QApplication::setActiveWindow(Frame()); // as the window system does for the window in front
    QTest::keyClick(View(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(shown.count, 1);
    EXPECT_EQ(shown.nameFilters,
        QStringList{QStringLiteral("Off-line touching character string with a ground-truth(*.tcs)")});
    EXPECT_EQ(shown.acceptMode, QFileDialog::AcceptOpen);
    EXPECT_EQ(Caption(), QStringLiteral("Untitled - Quorlin"));
}

TEST_F(MainFrameTest, ToolbarButtonsInOrderWithTooltipsAndStates)
{
    struct Button {
        unsigned nID; // ID_SEPARATOR for a separator
        const char* tooltip;
        bool enabled;
    };
    const Button expected[] = {
        {ID_FILE_NEW, "New", true},
        {ID_FILE_OPEN, "Open", true},
        {ID_FILE_SAVE, "Save", true},
        {ID_SEPARATOR, nullptr, false},
        {ID_EDIT_CUT, "Cut", false},
        {ID_EDIT_COPY, "Copy", false},
        {ID_EDIT_PASTE, "Paste", false},
        {ID_SEPARATOR, nullptr, false},
        {ID_FILE_PRINT, "Print", true},
        {ID_APP_ABOUT, "About", true},
    };
    const std::vector<QAction*> actions = ToolBarActions(Frame());
    // The loop runs over the real actions and indexes the expected rows with the same number, so
    // unequal lengths must stop the test here.
    ASSERT_EQ(actions.size(), std::size(expected));
    auto* bar = dynamic_cast<CToolBar*>(Frame()->GetControlBar(AFX_IDW_TOOLBAR));
    EXPECT_TRUE(bar->isMovable());
    EXPECT_EQ(bar->allowedAreas(), Qt::AllToolBarAreas);
    EXPECT_EQ(bar->iconSize(), QSize(16, 15));
    for (size_t k = 0; k < actions.size(); ++k) {
        QAction* action = actions[k];
        // A separator has no command, tooltip or icon to compare. Its row holds nullptr as
        // tooltip, which is never read because the loop goes on to the next action.
        if (expected[k].nID == ID_SEPARATOR) {
            EXPECT_TRUE(action->isSeparator()) << k;
            continue;
        }
        EXPECT_EQ(action->data().toUInt(), expected[k].nID) << k;
        EXPECT_EQ(action->toolTip(), QString::fromLatin1(expected[k].tooltip));
        EXPECT_EQ(action->isEnabled(), expected[k].enabled) << expected[k].tooltip;
        EXPECT_FALSE(action->icon().isNull()) << expected[k].tooltip;
        // The size is that of the button widget, not of its icon: the 16 x 15 icon sits in a
        // button 7 pixels larger each way.
        EXPECT_EQ(bar->widgetForAction(action)->size(), QSize(23, 22));
    }
}

TEST_F(MainFrameTest, PromptsShowInTheStatusBarAndReadyComesBack)
{
    auto* bar = dynamic_cast<CToolBar*>(Frame()->GetControlBar(AFX_IDW_TOOLBAR));
    QWidget* print = bar->widgetForAction(Frame()->GetCommandAction(ID_FILE_PRINT));
    // The mouse comes to rest over the button, then leaves it.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), print->mapToGlobal(QPointF(5, 5)));
    // The event is sent straight to the button, since no real pointer moves in a headless run.
    // sendEvent returns once the event has been handled, so the prompt can be read at once.
    QCoreApplication::sendEvent(print, &enter);
    EXPECT_EQ(Frame()->GetMessageText(), QStringLiteral("Print the active document"));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(print, &leave);
    EXPECT_EQ(Frame()->GetMessageText(), QStringLiteral("Ready"));

    // A highlighted menu item shows its prompt, a disabled one too.
    const std::pair<unsigned, const char*> prompts[] = {
        {ID_FILE_NEW, "Create a new document"},
        {ID_FILE_OPEN, "Open an existing document"},
        {ID_FILE_SAVE, "Save the active document"},
        {ID_FILE_SAVE_AS, "Save the active document with a new name"},
        {ID_FILE_PRINT_SETUP, "Change the printer and printing options"},
        {ID_FILE_PRINT_PREVIEW, "Display full pages"},
        {ID_FILE_MRU_FILE1, "Open this document"},
        {ID_EDIT_COPY, "Copy the selection and put it on the Clipboard"},
        {ID_EDIT_CUT, "Cut the selection and put it on the Clipboard"},
        {ID_EDIT_PASTE, "Insert Clipboard contents"},
        {ID_EDIT_UNDO, "Undo the last action"},
        {ID_APP_ABOUT, "Display program information, version number and copyright"},
        {ID_APP_EXIT, "Quit the application; prompts to save documents"},
        {ID_VIEW_TOOLBAR, "Show or hide the toolbar"},
        {ID_VIEW_STATUS_BAR, "Show or hide the status bar"},
        {ID_FILE_RELOAD, "Read the file shown again from the disk"},
        {ID_FILE_PRINT_SCREEN_SIZE, "Print the page as large as it looks on the screen"},
        {ID_EDIT_FIND, "Find a sample by the text of its label"},
        {ID_EDIT_FIND_NEXT, "Find the next sample whose label holds the text"},
        {ID_EDIT_FIND_PREVIOUS, "Find the previous sample whose label holds the text"},
        {ID_VIEW_ZOOM_IN, "Show the page larger"},
        {ID_VIEW_ZOOM_OUT, "Show the page smaller"},
        {ID_VIEW_ZOOM_ACTUAL, "Show the page one image pixel to one screen pixel"},
        {ID_VIEW_GOTO, "Go to a page or a sample by its number"},
        {ID_VIEW_FIRST_PAGE, "Go to the first page"},
        {ID_VIEW_LAST_PAGE, "Go to the last page"},
    };
    // Qt sends a QStatusTipEvent with the action's status tip when a menu item is highlighted.
    // Building it from the action checks the stored prompt and the frame's handling of the event
    // together.
    for (const auto& [nID, prompt] : prompts) {
        QStatusTipEvent tip(Frame()->GetCommandAction(nID)->statusTip());
        QCoreApplication::sendEvent(Frame(), &tip);
        EXPECT_EQ(Frame()->GetMessageText(), QString::fromLatin1(prompt)) << nID;
    }
    // An empty tip is what Qt sends when the highlight leaves an item. It must bring back "Ready"
    // and not blank the pane.
    QStatusTipEvent none{QString()};
    QCoreApplication::sendEvent(Frame(), &none);
    EXPECT_EQ(Frame()->GetMessageText(), QStringLiteral("Ready"));
}

TEST_F(MainFrameTest, ALongMessageNeverWidensTheWindow)
{
    Frame()->show();
    Frame()->resize(500, 400);
    QCoreApplication::processEvents();
    // The width is read back because the window may not get exactly the size asked for. If its
    // minimum were already above 500, the comparisons below would say nothing about the message,
    // hence the assertion that follows.
    const int narrow = Frame()->width();
    ASSERT_LE(narrow, 500);
    // Longer than the window is wide, as a wrapped Find or a Go To far off the end leaves it.
    Frame()->SetMessageText(QString(300, QLatin1Char('8')));
    // A changed label asks for a new layout through a posted event. The width is compared only
    // after that event has run, since before it the window could not have grown yet.
    QCoreApplication::processEvents();
    EXPECT_EQ(Frame()->width(), narrow);
    // The hint is checked beside the width because a window can keep its present size while its
    // minimum grows, which would show only at the next resize.
    EXPECT_LE(Frame()->minimumSizeHint().width(), narrow);
    // And the window still narrows with the message shown.
    Frame()->resize(narrow - 100, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(Frame()->width(), narrow - 100);
}

TEST_F(MainFrameTest, AMessageTooLongForThePaneEndsInAnEllipsisWithTheWholeAsTooltip)
{
    Frame()->show();
    Frame()->resize(500, 400);
    QCoreApplication::processEvents();
    // The message pane is taken to be the first label in the status bar, and the check for "Ready"
    // below confirms it. value(0) gives nullptr on an empty list where at(0) would fail.
    auto* pane = Frame()->GetStatusBar()->findChildren<QLabel*>().value(0);
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(pane->text(), QStringLiteral("Ready"));
    EXPECT_TRUE(pane->toolTip().isEmpty()) << "a text that fits has no tooltip";

    const QString details = QStringLiteral("Record 12 (offset 4,096): 300 \u00d7 90 pixels, ") +
        QStringLiteral("4 lines, label \u201c") + QString(40, u'\u4e00') + QStringLiteral("\u201d");
    Frame()->SetMessageText(details);
    QCoreApplication::processEvents();
    EXPECT_EQ(Frame()->GetMessageText(), details) << "the pane's text is the whole text";
    EXPECT_EQ(pane->toolTip(), details);
    // What shows is the start of the text and "…", as a label of that text would show it.
    const QString shown = pane->fontMetrics().elidedText(details, Qt::ElideRight, pane->contentsRect().width());
    // The text must really be cut at this width. If it fitted, the label of the elided text and
    // the label of the whole text would be the same, and the image comparisons could not tell them
    // apart.
    ASSERT_TRUE(shown.endsWith(u'\u2026')) << shown.toStdString();
    // This label shares the pane's parent, alignment and geometry, so that it is drawn under the
    // same conditions and the two images can be compared pixel by pixel.
    QLabel expected(shown, pane->parentWidget());
    expected.setTextFormat(Qt::PlainText);
    expected.setAlignment(pane->alignment());
    expected.setGeometry(pane->geometry());
    const QImage image = pane->grab().toImage();
    EXPECT_EQ(image, expected.grab().toImage());
    // The counterpart: a plain label given the whole text cuts it at its edge, so its image has to
    // differ from the pane's.
    QLabel whole(details, pane->parentWidget());
    whole.setTextFormat(Qt::PlainText);
    whole.setGeometry(pane->geometry());
    EXPECT_NE(image, whole.grab().toImage()) << "not cut mid-word as a plain label cuts it";

    // Wide enough again: the whole text, no tooltip.
    Frame()->SetMessageText(QStringLiteral("Zoom 50%"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(pane->toolTip().isEmpty());
}

TEST_F(MainFrameTest, ViewCommandsHideAndShowTheBarsWithCheckMarks)
{
    for (unsigned nID : {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR}) {
        QMenu* view = OpenMenu(Frame(), QStringLiteral("&View"));
        // This one action is kept for the whole turn. Each later OpenMenu call refreshes its check
        // mark, so the menu must go on using the same action object.
        QAction* item = MenuAction(view, nID);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isChecked());

        Command(nID);
        // The ID of the command that toggles a bar is also the ID under which the frame finds that
        // bar, so a single number serves for both here.
        EXPECT_FALSE(Frame()->GetControlBar(nID)->isVisible());
        OpenMenu(Frame(), QStringLiteral("&View"));
        EXPECT_FALSE(item->isChecked());

        item->trigger(); // as the menu item does
        EXPECT_TRUE(Frame()->GetControlBar(nID)->isVisible());
        OpenMenu(Frame(), QStringLiteral("&View"));
        EXPECT_TRUE(item->isChecked());
    }
}

TEST_F(MainFrameTest, KeyboardShortcutsListsEveryKeyWithWhatItDoes)
{
    QStringList keys;
    QStringList does;
    // The step runs while Command below is inside the dialog, so the lists it fills by reference
    // are complete when Command returns.
    m_modals.Then([&](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Keyboard Shortcuts"));
        auto* table = dynamic_cast<CShortcutsDlg*>(dialog)->Table();
        for (int row = 0; row < table->rowCount(); ++row) {
            keys.append(table->item(row, 0)->text());
            does.append(table->item(row, 1)->text());
        }
        ModalScript::Later(dialog, [](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    });
    Command(ID_HELP_SHORTCUTS);
    ASSERT_FALSE(keys.isEmpty());
    // Every key of every action of the window, as the menus show keys.
    for (QAction* action : Frame()->actions())
        for (const QKeySequence& key : action->shortcuts()) {
            // Esc is left out here and looked up by name further down.
            if (key != QKeySequence(Qt::Key_Escape)) {
                EXPECT_TRUE(keys.contains(key.toString(QKeySequence::NativeText))) << key.toString().toStdString();
            }
        }
    // A missing key gives an empty string, not a crash: indexOf returns -1, and value() gives a
    // default string for an index out of range. The comparisons below then fail with a readable
    // message.
    const auto row = [&](const QString& key) { return does.value(keys.indexOf(key)); };
    EXPECT_EQ(row(QStringLiteral("Ctrl+G")), QStringLiteral("Go to a page or a sample by its number"));
    EXPECT_EQ(row(QStringLiteral("Ctrl+Shift+G")),
        QStringLiteral("Show as many samples as fit in the window, or pages of five again"));
    for (const char* key : {"PgDown", "PgUp", "Esc"})
        EXPECT_FALSE(row(QString::fromLatin1(key)).isEmpty()) << key;
    // Keys of commands the program does not offer say so.
    EXPECT_EQ(row(QStringLiteral("Ctrl+X")), QStringLiteral("(nothing: the command is not offered)"));
    EXPECT_EQ(row(QStringLiteral("Ctrl+Z")), QStringLiteral("Undo the last action"));
}

TEST_F(MainFrameTest, AboutBox)
{
    QString caption;
    QStringList texts;
    bool hasIcon = false;
    m_modals.Then([&](QWidget* dialog) {
        caption = dialog->windowTitle();
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            // A label with a pixmap is the icon; the others are collected in the order the dialog
            // holds them, which the indexes 0 and 1 below depend on.
            if (!label->pixmap().isNull())
                hasIcon = true;
            else
                texts.append(label->text());
        }
        QPushButton* ok = dialog->findChild<QPushButton*>();
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->text(), QStringLiteral("OK"));
        EXPECT_TRUE(ok->isDefault());
        ModalScript::Later(ok, [](QWidget* w) { static_cast<QPushButton*>(w)->click(); });
    });
    Command(ID_APP_ABOUT);
    EXPECT_EQ(caption, QStringLiteral("About Quorlin"));
    EXPECT_TRUE(hasIcon);
    // Both texts are indexed next, so the count is asserted. The version is cut after its second
    // part: "1.0.4", for example, would be shown as "1.0".
    ASSERT_EQ(texts.size(), 2);
    // "Quorlin Version 1.0": the project's version, major and minor.
    EXPECT_EQ(texts[0],
        QStringLiteral("Quorlin Version ") + QStringLiteral(QUORLIN_VERSION).section(QLatin1Char('.'), 0, 1));
    EXPECT_TRUE(texts[1].startsWith(QStringLiteral("Copyright"))) << texts[1].toStdString();

    // Esc closes it too, and each command makes a new box.
    m_modals.Then(CloseWindow(&caption));
    // Cleared after the step is queued and before the command runs it, so that the caption left
    // from the first box cannot satisfy the check below.
    caption.clear();
    Command(ID_APP_ABOUT);
    EXPECT_EQ(caption, QStringLiteral("About Quorlin"));
}

TEST_F(MainFrameTest, ExitClosesTheWindowWithoutAQuestion)
{
    // A QPointer turns null when its object is destroyed, so it can be asked about the frame after
    // the frame is gone, where a plain pointer would dangle.
    QPointer<CMainFrame> frame = Frame();
    Command(ID_APP_EXIT);
    // Objects given to deleteLater are destroyed only when their deferred delete event is
    // delivered. It is sent here by hand, because no event loop is running in the test to do it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame.isNull());
    EXPECT_EQ(Stop(), 0);
}

TEST_F(MainFrameTest, CtrlQIsExit)
{
    QPointer<CMainFrame> frame = Frame();
    // Ctrl+Q is a window shortcut, so the frame has to be the active window for the key to reach
    // the command.
    QApplication::setActiveWindow(Frame());
    QTest::keyClick(View(), Qt::Key_Q, Qt::ControlModifier);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame.isNull());
    EXPECT_EQ(Stop(), 0);
}

TEST_F(MainFrameTest, FullScreenInAndOutWithF11AndEsc)
{
    Frame()->resize(500, 400);
    Frame()->move(30, 20);
    const QRect before = Frame()->geometry();
    const QRect screen = Frame()->screen()->geometry();
    // The check mark follows the window's state only on an idle pass, so one is run before each
    // reading.
    const auto checked = [this] {
        m_app->OnIdle();
        return Frame()->GetCommandAction(ID_VIEW_FULL_SCREEN)->isChecked();
    };
    // The window is made active before each key, and the events are run afterwards so that the
    // change of state has been delivered when the caller looks.
    const auto key = [this](Qt::Key k) {
        QApplication::setActiveWindow(Frame());
        QTest::keyClick(View(), k);
        QCoreApplication::processEvents();
    };
    // Esc does nothing while the window is not full screen.
    key(Qt::Key_Escape);
    EXPECT_FALSE(Frame()->isFullScreen());
    const std::pair<std::function<void()>, const char*> ways[] = {
        {[&] { key(Qt::Key_F11); }, "F11"},
        {[&] { key(Qt::Key_Escape); }, "Esc"},
        {[&] { Command(ID_VIEW_FULL_SCREEN); }, "the menu"},
    };
    // Each turn enters with F11 and leaves in a different way, starting from a normal window
    // because the turn before has restored it.
    for (const auto& [leave, name] : ways) {
        SCOPED_TRACE(name);
        key(Qt::Key_F11);
        EXPECT_TRUE(Frame()->isFullScreen());
        // The state can change before the new geometry arrives from the platform, so the test
        // waits up to 2 seconds for the size and does not compare it at once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Frame()->geometry() == screen; }, 2000))
            << "full screen shows " << Frame()->geometry().width() << " x " << Frame()->geometry().height();
        EXPECT_TRUE(checked());
        leave();
        EXPECT_FALSE(Frame()->isFullScreen());
        // Position and size must both come back: the whole rectangle is compared with the one
        // noted before the first entry.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Frame()->geometry() == before; }, 2000));
        EXPECT_FALSE(checked());
    }
}

TEST_F(MainFrameTest, CaptionShowsTitlesAsTheyAre)
{
    // Qt treats "[*]" in a window title as the place for its modified mark and removes it unless
    // it is doubled. The title is therefore read from the window handle, which holds what the
    // window system is given, and not from windowTitle(), which returns the text as set.
    Doc()->SetTitle(QStringLiteral("a[*]b"));
    EXPECT_EQ(Frame()->windowHandle()->title(), QStringLiteral("a[*]b - Quorlin"));
}

} // namespace
