/*
 * Builds the main window's bars and passes window events on to m_fullScreen, the base frame or
 * both. Commands try full screen first, while state changes and preview switches reach both.
 * Closing stores the reading place and the window placement before the base class handles the
 * event.
 */
#include "MainFrame.h"

#include "CommandIds.h"
#include "QuorlinView.h"
#include "Resource.h"
#include "StatusBar.h"
#include "ToolBar.h"
#include "WinApp.h"
#include "WindowPlacement.h"

#include <QCloseEvent>

const unsigned CMainFrame::indicators[4] = {
    ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

CMainFrame::CMainFrame() : m_fullScreen(*this) { }

bool CMainFrame::OnFrameCmdMsg(unsigned nID, CmdMsg kind, CCmdUI* pCmdUI)
{
    // The base frame is asked only when full screen does not take the command.
    return m_fullScreen.OnCmdMsg(nID, kind, pCmdUI) || CFrameWnd::OnFrameCmdMsg(nID, kind, pCmdUI);
}

void CMainFrame::OnSetPreviewMode(bool bPreview, QWidget* pPreview)
{
    CFrameWnd::OnSetPreviewMode(bPreview, pPreview);
    // Runs after the base class, so that GetPreview() tells what is shown now rather than what
    // bPreview asked for.
    m_fullScreen.OnPreviewShown(GetPreview() != nullptr);
}

void CMainFrame::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange)
        m_fullScreen.OnWindowStateChanged();
    CFrameWnd::changeEvent(event);
}

int CMainFrame::OnCreate(CCreateContext* pContext)
{
    // -1 is the failure value here, and a bar that cannot be made ends the creation with it too.
    if (CFrameWnd::OnCreate(pContext) == -1)
        return -1;

    m_wndToolBar = new CToolBar;
    if (!m_wndToolBar->CreateEx(this, TBSTYLE_FLAT,
            WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC,
            AFX_IDW_TOOLBAR) ||
        !m_wndToolBar->LoadToolBar(IDR_MAINFRAME))
        return -1;

    m_wndStatusBar = new CStatusBar;
    if (!m_wndStatusBar->Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
        !m_wndStatusBar->SetIndicators(indicators, 4))
        return -1;
    // Where in the file the page shown is, left of the indicators.
    m_wndStatusBar->AddTextPane(ID_INDICATOR_LOCATION);
    // The zoom, always in sight, left of the location.
    m_wndStatusBar->AddTextPane(ID_INDICATOR_ZOOM);

    m_wndToolBar->EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(m_wndToolBar);
    DragAcceptFiles();
    return 0;
}

bool CMainFrame::CanDropFile(const QString& path) const
{
    return path.endsWith(QStringLiteral(".tcs"), Qt::CaseInsensitive);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // The cast gives null for no active view or one of another class, and then no place is stored.
    if (auto* pView = dynamic_cast<CQuorlinView*>(GetActiveView()))
        pView->RememberPlace();
    if (CWinApp* pApp = AfxGetApp())
        SaveWindowPlacement(*pApp, *this);
    CFrameWnd::closeEvent(event);
}
