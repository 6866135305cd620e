#pragma once
// View > Full Screen (F11): the main window on the whole screen, and back as it was before
// (normal or maximized) with F11 again or Esc. Esc is taken only while the window is full
// screen and no print preview is shown, so everywhere else it does what it always did (Print
// Preview's Close, dialogs).

#include "CmdTarget.h"

#include <QRect>

class QAction;
class QMainWindow;

class CFullScreen {
    // View > Full Screen's command and its update (CmdTarget.h).
    using MessageMap = CMessageMap<CFullScreen>;
    static const MessageMap::Entry kMessageMap[];

public:
    /// Makes the Esc key of the window, off until the window is full screen.
    explicit CFullScreen(QMainWindow& window);

    void OnFullScreen();
    /// Checked while the window is full screen.
    void OnUpdateFullScreen(CCmdUI* pCmdUI);
    /// The window's state has changed (by the command or by the desktop).
    void OnWindowStateChanged();
    /// While a print preview is shown, Esc is the preview's (Close): two actions of one window
    /// on the same key are ambiguous, and Qt would run neither.
    void OnPreviewShown(bool bShown);
    /// Handles View > Full Screen and its update, for the frame's command routing.
    bool OnCmdMsg(unsigned nID, CmdMsg kind, CCmdUI* pCmdUI);

private:
    void Leave();

    QMainWindow& m_window;
    QAction* m_pLeave; // Esc; owned by the window
    bool m_bWasMaximized = false;
    bool m_bPreviewShown = false;
    QRect m_normalGeometry; // before full screen
};
