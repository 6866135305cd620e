#include "ProblemsList.h"

#include "Handler.h"
#include "PageNavigation.h"
#include "ProblemsDlg.h"
#include "Resource.h"
#include "ViewHost.h"

const CProblemsList::MessageMap::Entry CProblemsList::kMessageMap[] = {
    MessageMap::OnCommand(ID_VIEW_PROBLEMS, &CProblemsList::OnProblems),
    MessageMap::OnUpdateCommandUI(ID_VIEW_PROBLEMS, &CProblemsList::OnUpdateProblems),
};

bool CProblemsList::OnCmdMsg(unsigned nID, CmdMsg kind, CCmdUI* pCmdUI)
{
    return MessageMap::Dispatch(kMessageMap, this, nID, kind, pCmdUI);
}

void CProblemsList::OnUpdateProblems(CCmdUI* pCmdUI) { pCmdUI->Enable(m_view.Page().m_bFileOpen); }

void CProblemsList::OnProblems()
{
    const CFileTotals totals = m_navigator.Totals();
    CProblemsDlg dialog;
    dialog.m_problems = m_navigator.Problems();
    dialog.m_nTotal = m_navigator.ProblemCount();
    dialog.m_bCounting = !totals.bComplete && !totals.bFailed;
    if (dialog.DoModal() != IDOK)
        return;
    const CTcsProblem& problem = dialog.m_problems[static_cast<size_t>(dialog.m_nChosen)];
    const int64_t perPage = m_view.Page().m_nSamplesPerPage;
    if (m_navigator.ShowsSome()) {
        // Showing only some: the shown page that holds it, or the status bar says it is not shown.
        m_navigator.ShowRecord(std::max<int64_t>(problem.nRecord, 1), problem.nRecord >= 1);
        return;
    }
    if (problem.nRecord < 1) {
        m_navigator.ShowPage(1);
        return;
    }
    // A damaged record is shown where paging shows it: a record that cannot be read ends the
    // pages, and the last page is shown instead.
    m_navigator.ShowPage(static_cast<int32_t>((problem.nRecord - 1) / perPage + 1),
        static_cast<int>((problem.nRecord - 1) % perPage), true);
}
