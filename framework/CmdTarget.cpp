/*
 * Derives a command item's enabled state by asking the route for an update handler and then, if
 * need be, for a command handler. The ID of the running command sits in one global that scoped
 * CCurrentCommand objects set and put back.
 */
#include "CmdTarget.h"

#include <QAction>

namespace {

unsigned g_nCurrentCommand = 0;

} // namespace

unsigned AfxGetCurrentCommand() { return g_nCurrentCommand; }

CCurrentCommand::CCurrentCommand(unsigned nID) : m_nPrevious(g_nCurrentCommand) { g_nCurrentCommand = nID; }

CCurrentCommand::~CCurrentCommand() { g_nCurrentCommand = m_nPrevious; }

void CCmdUI::Enable(bool bOn)
{
    if (m_pAction)
        m_pAction->setEnabled(bOn);
    m_bEnabled = bOn;
    m_bEnableChanged = true;
}

void CCmdUI::SetCheck(int nCheck)
{
    if (!m_pAction)
        return;
    m_pAction->setCheckable(true);
    m_pAction->setChecked(nCheck != 0);
}

void CCmdUI::SetText(const QString& strText)
{
    if (m_pAction)
        m_pAction->setText(strText);
}

void CCmdUI::DoUpdate(CCmdTarget* pTarget)
{
    m_bEnableChanged = false;
    // An update handler that only calls SetCheck or SetText leaves the flag false, so the probe
    // below still settles the enabled state.
    if (pTarget->OnCmdMsg(m_nID, CmdMsg::Update, this) && m_bEnableChanged)
        return;
    Enable(pTarget->OnCmdMsg(m_nID, CmdMsg::Probe, this));
}

bool CCmdTarget::OnCmdMsg(unsigned, CmdMsg, CCmdUI*) { return false; }
