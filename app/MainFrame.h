#pragma once
// Quorlin's main window: the frame with its toolbar and status bar.

#include "FrameWnd.h"

class CStatusBar;
class CToolBar;

class CMainFrame : public CFrameWnd {
public:
    /// The status bar's panes: the message pane, then CAP, NUM and SCRL.
    static const unsigned indicators[4];

    /// Only TCS files may be dropped on the window.
    bool CanDropFile(const QString& path) const override;

protected:
    int OnCreate(CCreateContext* pContext) override;
    /// Keeps the window's size, place and state for the next run.
    void closeEvent(QCloseEvent* event) override;

    // Owned by the window, as its children.
    CStatusBar* m_wndStatusBar = nullptr;
    CToolBar* m_wndToolBar = nullptr;
};
