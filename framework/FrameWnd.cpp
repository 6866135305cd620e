#include "FrameWnd.h"

#include "CommandIds.h"
#include "Document.h"
#include "FileName.h"
#include "Handler.h"
#include "KeyLocks.h"
#include "Resources.h"
#include "StatusBar.h"
#include "ToolBar.h"
#include "View.h"
#include "WinApp.h"

#include <QAction>
#include <QDropEvent>
#include <QGuiApplication>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QStatusTipEvent>
#include <QUrl>

namespace {

// Qt reads "[*]" in a window title as the place of a modified mark; a doubled one stands for
// itself, so titles taken from file names show as they are.
QString LiteralWindowTitle(QString title)
{
    return title.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
}

} // namespace

const CFrameWnd::MessageMap::Entry CFrameWnd::kMessageMap[] = {
    MessageMap::OnUpdateCommandUI(ID_VIEW_TOOLBAR, &CFrameWnd::OnUpdateControlBarMenu),
    MessageMap::OnUpdateCommandUI(ID_VIEW_STATUS_BAR, &CFrameWnd::OnUpdateControlBarMenu),
    MessageMap::OnCommandRange(ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, &CFrameWnd::OnBarCheck),
    MessageMap::OnUpdateCommandUI(ID_INDICATOR_CAPS, &CFrameWnd::OnUpdateKeyIndicator),
    MessageMap::OnUpdateCommandUI(ID_INDICATOR_NUM, &CFrameWnd::OnUpdateKeyIndicator),
    MessageMap::OnUpdateCommandUI(ID_INDICATOR_SCRL, &CFrameWnd::OnUpdateKeyIndicator),
};

// The window deletes itself when closed, so a frame must be created with new, and pointers to it
// are invalid after that.
CFrameWnd::CFrameWnd() { setAttribute(Qt::WA_DeleteOnClose); }

CFrameWnd::~CFrameWnd() = default;

bool CFrameWnd::LoadFrame(unsigned nIDResource, CCreateContext* pContext)
{
    const CWinApp* pApp = AfxGetApp();
    m_strTitle = AfxLoadString(nIDResource).section(QLatin1Char('\n'), 0, 0);
    if (pApp)
        setWindowIcon(pApp->m_resources.LoadIcon(nIDResource));
    setWindowTitle(LiteralWindowTitle(m_strTitle));
    LoadMenu(nIDResource);
    LoadAccelTable(nIDResource);
    // The window takes the place and size the system gives a new window: here, three
    // quarters of the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        resize(screen->availableSize() * 3 / 4);
    // OnCreate is virtual and runs last, so an override finds the title, menu and accelerators in
    // place.
    return OnCreate(pContext) != -1;
}

int CFrameWnd::OnCreate(CCreateContext* pContext)
{
    // Without a way to make a view there is nothing to show, and LoadFrame returns false.
    if (!pContext || !pContext->m_pNewViewClass)
        return -1;
    CView* pView = pContext->m_pNewViewClass();
    if (!pView)
        return -1;
    // The frame becomes the view's parent here, so Qt deletes the view with the window. The view's
    // first update waits for InitialUpdateFrame.
    setCentralWidget(pView);
    if (pContext->m_pCurrentDoc)
        pContext->m_pCurrentDoc->AddView(pView);
    SetActiveView(pView);
    return 0;
}

void CFrameWnd::LoadMenu(unsigned nIDResource)
{
    const CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return;
    const auto found = pApp->m_resources.menus.find(nIDResource);
    if (found == pApp->m_resources.menus.end())
        return;
    for (const CPopupResource& popup : found->second) {
        QMenu* menu = menuBar()->addMenu(pApp->m_resources.Translated(popup.strText));
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { OnInitMenuPopup(menu); });
        // Once the menu has closed, when no other menu of the bar has opened in its place.
        connect(menu, &QMenu::aboutToHide, this, [this] {
            QTimer::singleShot(0, this, [this] { OnMenuBarLeft(); });
        });
        for (const CMenuItemResource& item : popup.items) {
            if (item.strText.isEmpty()) {
                menu->addSeparator();
                continue;
            }
            QAction* action = GetCommandAction(item.nID);
            action->setText(pApp->m_resources.Translated(item.strText));
            action->setEnabled(!item.bGrayed);
            menu->addAction(action);
        }
    }
}

void CFrameWnd::OnMenuBarLeft()
{
    // Esc from a menu opened by its key (Alt+F) leaves the menu bar holding the keyboard with
    // no item highlighted: the page keys then went to the bar, unseen, until a second Esc. The
    // keyboard goes back to the window.
    if (QApplication::activePopupWidget() || !menuBar()->hasFocus())
        return;
    if (QWidget* pView = GetActiveView())
        pView->setFocus(Qt::OtherFocusReason);
    else
        menuBar()->clearFocus();
}

void CFrameWnd::LoadAccelTable(unsigned nIDResource)
{
    const CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return;
    const auto found = pApp->m_resources.accelerators.find(nIDResource);
    if (found == pApp->m_resources.accelerators.end())
        return;
    for (const CAcceleratorResource& accelerator : found->second) {
        QAction* action = GetCommandAction(accelerator.nID);
        // setShortcuts replaces the whole list, so the new key is added to those already there.
        // Two table rows for one command, say Ctrl+C and Ctrl+Insert, leave both keys working.
        QList<QKeySequence> keys = action->shortcuts();
        keys.append(QKeySequence(accelerator.keys));
        action->setShortcuts(keys);
        // The accelerators work wherever the focus is in the frame, menu shown or not.
        addAction(action);
    }
}

// The frame owns the action, but it is not entered in m_actions here. Only actions obtained
// through GetCommandAction are reached by the idle update.
QAction* CFrameWnd::CreateCommandAction(unsigned nID, const QString& strText)
{
    auto* action = new QAction(strText, this);
    // OnInitMenuPopup reads the command ID back from this data; an action without it counts as ID
    // 0 and is passed over.
    action->setData(nID);
    action->setStatusTip(AfxCommandPrompt(nID));
    if (const QString shortName = AfxCommandShortName(nID); !shortName.isEmpty())
        action->setToolTip(shortName);
    action->setIconVisibleInMenu(false);
    connect(action, &QAction::triggered, this, [this, nID] { OnCommand(nID); });
    return action;
}

QAction* CFrameWnd::GetCommandAction(unsigned nID)
{
    // The subscript inserts a null entry on first use, and the reference lets the new action be
    // stored straight into it.
    QAction*& action = m_actions[nID];
    if (!action)
        action = CreateCommandAction(nID, {});
    return action;
}

void CFrameWnd::SetActiveView(CView* pView) { m_pActiveView = pView; }

CDocument* CFrameWnd::GetActiveDocument() const
{
    return m_pActiveView ? m_pActiveView->GetDocument() : nullptr;
}

// A document "notes.txt" in a frame titled "Editor" gives "notes.txt - Editor". Without a
// document, or when bAddToTitle is false, the caption is just "Editor".
void CFrameWnd::OnUpdateFrameTitle(bool bAddToTitle)
{
    const CDocument* pDoc = GetActiveDocument();
    if (bAddToTitle && pDoc)
        setWindowTitle(
            LiteralWindowTitle(DisplayFileName(pDoc->GetTitle()) + QStringLiteral(" - ") + m_strTitle));
    else
        setWindowTitle(LiteralWindowTitle(m_strTitle));
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, bool bMakeVisible)
{
    // The view is updated before the frame is shown, so its first appearance already reflects the
    // document.
    if (m_pActiveView)
        m_pActiveView->OnInitialUpdate();
    if (bMakeVisible) {
        const CWinApp* pApp = AfxGetApp();
        ActivateFrame(pApp ? pApp->m_nCmdShow : SW_SHOW);
    }
    if (pDoc)
        OnUpdateFrameTitle(true);
}

void CFrameWnd::ActivateFrame(int nCmdShow)
{
    // SW_HIDE means "do not show": a frame that is already visible is not hidden by it. Any other
    // value shows the frame in the same way.
    if (nCmdShow == SW_HIDE)
        return;
    show();
    raise();
    activateWindow();
    if (m_pActiveView)
        m_pActiveView->setFocus();
}

void CFrameWnd::OnSetPreviewMode(bool bPreview, QWidget* pPreview)
{
    // Ignores a call that would change nothing, such as ending a preview that is not running, and
    // a start without a widget. A second preview passed while one is shown is not taken over and
    // stays with the caller.
    if (bPreview == (m_pPreview != nullptr) || (bPreview && !pPreview))
        return;
    if (bPreview) {
        m_previewHiddenBars.clear();
        // Only bars that are showing now are remembered, so a toolbar the user had switched off
        // stays off after the preview. The status bar is left in place.
        for (const auto& [nID, pBar] : m_controlBars) {
            if (nID != AFX_IDW_STATUS_BAR && pBar->isVisibleTo(this)) {
                pBar->hide();
                m_previewHiddenBars.push_back(pBar);
            }
        }
        // menuWidget returns null when there is no menu bar, whereas menuBar would create one.
        if (QWidget* pMenuBar = menuWidget())
            pMenuBar->hide();
        // The view stays the frame's child, hidden, page and scroll position untouched.
        if (QWidget* pView = takeCentralWidget()) {
            pView->setParent(this);
            pView->hide();
        }
        m_pPreview = pPreview;
        // setCentralWidget deletes a central widget that is still in place, which is why the view
        // had to be taken out first.
        setCentralWidget(pPreview);
        // Now rather than when the layout gets round to it: the preview draws its page as it
        // is first shown, within the command.
        pPreview->show();
        pPreview->setFocus();
        return;
    }
    // The preview may be ending from its own button: it goes once control is back in the loop.
    if (QWidget* pOldPreview = takeCentralWidget()) {
        pOldPreview->hide();
        pOldPreview->deleteLater();
    }
    m_pPreview = nullptr;
    if (m_pActiveView) {
        // The view was hidden explicitly when the preview began, so putting it back is not enough:
        // it has to be shown again.
        setCentralWidget(m_pActiveView);
        m_pActiveView->show();
        m_pActiveView->setFocus();
    }
    if (QWidget* pMenuBar = menuWidget())
        pMenuBar->show();
    for (QWidget* pBar : m_previewHiddenBars)
        pBar->show();
    m_previewHiddenBars.clear();
}

void CFrameWnd::OnCommand(unsigned nID)
{
    // The preview's own toolbar is all that works while it is shown.
    if (m_pPreview)
        return;
    AfxCallHandler([&] {
        // A command that has become disabled since its item was last updated does nothing.
        CCmdUI state;
        state.m_nID = nID;
        state.m_pFrame = this;
        // Asks the same route that would carry out the command. No action is attached to this
        // state; just the resulting m_bEnabled is used.
        state.DoUpdate(this);
        if (state.m_bEnabled) {
            const CCurrentCommand current(nID);
            OnCmdMsg(nID, CmdMsg::Command, nullptr);
        }
    });
    // Outside the guarded call, so the request is made even when the handler threw or the command
    // was disabled, and states the handler changed get refreshed.
    if (CWinApp* pApp = AfxGetApp())
        pApp->RequestIdle();
}

void CFrameWnd::OnInitMenuPopup(QMenu* pMenu)
{
    AfxCallHandler([&] {
        // The update of the first recent file replaces the items after it: hold the items
        // weakly, so those it deletes are passed over.
        QList<QPointer<QAction>> actions;
        for (QAction* action : pMenu->actions())
            actions.append(action);
        for (QAction* action : actions) {
            if (!action)
                continue;
            const unsigned nID = action->data().toUInt();
            // The items after the first recent file are made by its update.
            if (action->isSeparator() || nID == 0 || (IsRecentFileCommand(nID) && nID != ID_FILE_MRU_FILE1))
                continue;
            CCmdUI state;
            state.m_nID = nID;
            state.m_pAction = action;
            state.m_pMenu = pMenu;
            state.m_pFrame = this;
            state.DoUpdate(this);
        }
    });
}

void CFrameWnd::OnIdleUpdateCmdUI()
{
    AfxCallHandler([&] {
        for (const auto& [nID, action] : m_actions) {
            // Recent-file items are left to OnInitMenuPopup, because their update rebuilds part of
            // a menu and no menu is given here.
            if (IsRecentFileCommand(nID))
                continue;
            CCmdUI state;
            state.m_nID = nID;
            state.m_pAction = action;
            state.m_pFrame = this;
            state.DoUpdate(this);
        }
        if (CStatusBar* pStatusBar = GetStatusBar())
            pStatusBar->OnUpdateCmdUI(this);
    });
}

// Without a status bar the text is dropped. An empty text brings back the idle message, so the
// pane does not go blank when a status tip is cleared.
void CFrameWnd::SetMessageText(const QString& strText)
{
    if (CStatusBar* pStatusBar = GetStatusBar())
        pStatusBar->SetPaneText(0, strText.isEmpty() ? AfxLoadString(AFX_IDS_IDLEMESSAGE) : strText);
}

QString CFrameWnd::GetMessageText() const
{
    const CStatusBar* pStatusBar = GetStatusBar();
    return pStatusBar ? pStatusBar->GetPaneText(0) : QString();
}

QWidget* CFrameWnd::GetControlBar(unsigned nID) const
{
    const auto found = m_controlBars.find(nID);
    return found == m_controlBars.end() ? nullptr : found->second;
}

// A later bar with the same ID replaces the earlier entry. The map holds plain pointers and
// entries are not removed, so a registered bar must live as long as the frame uses it.
void CFrameWnd::AddControlBar(unsigned nID, QWidget* pBar) { m_controlBars[nID] = pBar; }

CStatusBar* CFrameWnd::GetStatusBar() const
{
    // Gives null both when no bar has this ID and when the bar is of another type; callers test
    // for it.
    return dynamic_cast<CStatusBar*>(GetControlBar(AFX_IDW_STATUS_BAR));
}

void CFrameWnd::EnableDocking(unsigned dwDockStyle) { m_dwDockStyle = dwDockStyle; }

void CFrameWnd::DockControlBar(CToolBar* pBar)
{
    // The bar keeps only sides that both it and the frame permit, so EnableDocking has to be
    // called before this for its sides to count.
    pBar->setAllowedAreas(pBar->allowedAreas() & CToolBar::DockAreas(m_dwDockStyle));
    // The side its style asks for; the top when it names none.
    const Qt::ToolBarAreas asked = CToolBar::DockAreas(pBar->m_dwStyle);
    // The top wins whenever it is among the sides asked for; otherwise the first match in the
    // order bottom, left, right is taken. Left and right together give left.
    Qt::ToolBarArea area = Qt::TopToolBarArea;
    for (Qt::ToolBarArea side : {Qt::BottomToolBarArea, Qt::LeftToolBarArea, Qt::RightToolBarArea}) {
        if (!(asked & Qt::TopToolBarArea) && (asked & side)) {
            area = side;
            break;
        }
    }
    addToolBar(area, pBar);
    // A bar without WS_VISIBLE is still docked, only hidden, so OnBarCheck can show it later.
    pBar->setVisible(pBar->m_dwStyle & WS_VISIBLE);
}

bool CFrameWnd::OnCmdMsg(unsigned nID, CmdMsg kind, CCmdUI* pCmdUI)
{
    // The first target that returns true ends the search, so a view's handler takes precedence
    // over one in the frame or application for the same ID. With no active view the search starts
    // at the frame.
    if (m_pActiveView && m_pActiveView->OnCmdMsg(nID, kind, pCmdUI))
        return true;
    if (OnFrameCmdMsg(nID, kind, pCmdUI))
        return true;
    CWinApp* pApp = AfxGetApp();
    return pApp && pApp->OnCmdMsg(nID, kind, pCmdUI);
}

bool CFrameWnd::OnFrameCmdMsg(unsigned nID, CmdMsg kind, CCmdUI* pCmdUI)
{
    return MessageMap::Dispatch(kMessageMap, this, nID, kind, pCmdUI);
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI)
{
    const QWidget* pBar = GetControlBar(pCmdUI->m_nID);
    pCmdUI->Enable(pBar != nullptr);
    // isVisibleTo tells whether the bar would show if the frame did, so the check mark is right
    // even while the frame is hidden.
    pCmdUI->SetCheck(pBar && pBar->isVisibleTo(this));
}

void CFrameWnd::OnBarCheck(unsigned nID)
{
    if (QWidget* pBar = GetControlBar(nID))
        pBar->setVisible(!pBar->isVisibleTo(this));
}

// The enabled state carries the lock: an indicator is enabled while its key is on. The default
// branch serves Scroll Lock, so a further indicator routed here needs its own case.
void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* pCmdUI)
{
    const CKeyLocks locks = AfxGetKeyLocks();
    switch (pCmdUI->m_nID) {
    case ID_INDICATOR_CAPS:
        pCmdUI->Enable(locks.bCapsLock);
        break;
    case ID_INDICATOR_NUM:
        pCmdUI->Enable(locks.bNumLock);
        break;
    default:
        pCmdUI->Enable(locks.bScrollLock);
        break;
    }
}

bool CFrameWnd::event(QEvent* event)
{
    // Qt sends this event as the pointer moves over actions, with an empty tip when it leaves
    // them. Returning true keeps QMainWindow from handling the tip as well.
    if (event->type() == QEvent::StatusTip) {
        SetMessageText(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

QMenu* CFrameWnd::createPopupMenu()
{
    // The bars have no context menu of their own; View shows and hides them.
    return nullptr;
}

void CFrameWnd::DragAcceptFiles(bool bAccept) { setAcceptDrops(bAccept); }

bool CFrameWnd::CanDropFile(const QString&) const { return true; }

void CFrameWnd::OnDropFiles(const QStringList& paths)
{
    CWinApp* pApp = AfxGetApp();
    // Only the first path is opened, even when several files were dropped.
    if (pApp && !paths.isEmpty())
        AfxCallHandler([&] { pApp->OpenDocumentFile(paths.constFirst()); });
}

// All or nothing: one web link or one refused name among several files empties the list, so the
// drop is refused as a whole. During a preview the list is empty too.
QStringList CFrameWnd::DroppableFiles(const QMimeData* pData) const
{
    QStringList paths;
    if (!pData || !pData->hasUrls() || m_pPreview)
        return {};
    for (const QUrl& url : pData->urls()) {
        if (!url.isLocalFile())
            return {};
        // The name's bytes from the URL's escapes: Qt's own decoding would take them for
        // UTF-8 and lose the bytes that are not.
        const QString path =
            DecodeFileName(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
        if (!CanDropFile(path))
            return {};
        paths.append(path);
    }
    return paths;
}

void CFrameWnd::dragEnterEvent(QDragEnterEvent* event)
{
    if (!DroppableFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CFrameWnd::dragMoveEvent(QDragMoveEvent* event)
{
    // The test is repeated while dragging, because the answer depends on the frame's current state
    // and not only on the data.
    if (!DroppableFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CFrameWnd::dropEvent(QDropEvent* event)
{
    // The paths are extracted now and copied into the queued call, since the event's data is not
    // valid after this function returns. With the frame as context object, Qt discards the call if
    // the frame is destroyed first.
    const QStringList paths = DroppableFiles(event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    // Once the drop has ended: opening may show a message, which must not hold up the desktop.
    QMetaObject::invokeMethod(
        this, [this, paths] { OnDropFiles(paths); }, Qt::QueuedConnection);
}
