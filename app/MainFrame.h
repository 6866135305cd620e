#pragma once
// Quorlin's main window: the frame with its toolbar and status bar, and full screen.

#include "FrameWnd.h"
#include "FullScreen.h"

class CStatusBar;
class CToolBar;

class CMainFrame : public CFrameWnd {
public:
    CMainFrame();

    /// The status bar's panes: the message pane, then CAP, NUM and SCRL.
    static const unsigned indicators[4];

    /// Only TCS files may be dropped on the window.
    bool CanDropFile(const QString& path) const override;
    /// Full screen's Esc gives way to the preview's Close while a preview is shown.
    void OnSetPreviewMode(bool bPreview, QWidget* pPreview = nullptr) override;

protected:
    int OnCreate(CCreateContext* pContext) override;
    /// Keeps the window's size, place and state, and the place the file shown is left at, for
    /// the next run.
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool OnFrameCmdMsg(unsigned nID, CmdMsg kind, CCmdUI* pCmdUI) override;

    // Owned by the window, as its children.
    CStatusBar* m_wndStatusBar = nullptr;
    CToolBar* m_wndToolBar = nullptr;
    CFullScreen m_fullScreen;
};
