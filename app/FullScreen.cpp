#include "FullScreen.h"

#include "CmdTarget.h"

#include <QAction>
#include <QMainWindow>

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
    m_window.showFullScreen();
    OnWindowStateChanged();
}

void CFullScreen::Leave()
{
    if (!m_window.isFullScreen())
        return;
    if (m_bWasMaximized)
        m_window.showMaximized();
    else
        m_window.showNormal();
    OnWindowStateChanged();
}

void CFullScreen::OnUpdateFullScreen(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(true);
    pCmdUI->SetCheck(m_window.isFullScreen());
}

void CFullScreen::OnWindowStateChanged() { m_pLeave->setEnabled(m_window.isFullScreen()); }
