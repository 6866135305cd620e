#include "FullScreen.h"

#include "CmdTarget.h"
#include "Resource.h"
#include "WindowManager.h"

#include <QAction>
#include <QMainWindow>
#include <QScreen>
#include <QWindow>

const CFullScreen::MessageMap::Entry CFullScreen::kMessageMap[] = {
    MessageMap::OnCommand(ID_VIEW_FULL_SCREEN, &CFullScreen::OnFullScreen),
    MessageMap::OnUpdateCommandUI(ID_VIEW_FULL_SCREEN, &CFullScreen::OnUpdateFullScreen),
};

CFullScreen::CFullScreen(QMainWindow& window) : m_window(window), m_pLeave(new QAction(&window))
{
    m_pLeave->setShortcut(QKeySequence(Qt::Key_Escape));
    m_pLeave->setEnabled(false);
    QObject::connect(m_pLeave, &QAction::triggered, &window, [this] { Leave(); });
    window.addAction(m_pLeave);
}

void CFullScreen::OnFullScreen()
{
    if (m_window.isFullScreen()) {
        Leave();
        return;
    }
    m_bWasMaximized = m_window.isMaximized();
    m_normalGeometry = m_window.geometry();
    m_window.showFullScreen();
    // A desktop with no window manager (a kiosk session, a test server) has nobody to act on
    // the full-screen state: the window takes the screen itself. Never under a window manager:
    // it takes a window that sets its own geometry while full screen for one leaving the state,
    // and leaves it on the whole screen with its title bar out of sight.
    // Through the window system's window: the widget's own setGeometry would end the state.
    QWindow* pWindow = m_window.windowHandle();
    if (const QScreen* pScreen = m_window.screen(); pWindow && pScreen && !HasWindowManager())
        pWindow->setGeometry(pScreen->geometry());
    OnWindowStateChanged();
}

void CFullScreen::Leave()
{
    if (!m_window.isFullScreen())
        return;
    if (m_bWasMaximized) {
        m_window.showMaximized();
    } else {
        m_window.showNormal();
        // None when the window came back full screen from the last run.
        if (m_normalGeometry.isValid())
            m_window.setGeometry(m_normalGeometry);
    }
    OnWindowStateChanged();
}

void CFullScreen::OnUpdateFullScreen(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(true);
    pCmdUI->SetCheck(m_window.isFullScreen());
}

void CFullScreen::OnWindowStateChanged()
{
    m_pLeave->setEnabled(m_window.isFullScreen() && !m_bPreviewShown);
}

void CFullScreen::OnPreviewShown(bool bShown)
{
    m_bPreviewShown = bShown;
    OnWindowStateChanged();
}

bool CFullScreen::OnCmdMsg(unsigned nID, CmdMsg kind, CCmdUI* pCmdUI)
{
    return MessageMap::Dispatch(kMessageMap, this, nID, kind, pCmdUI);
}
