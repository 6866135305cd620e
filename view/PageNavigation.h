#pragma once
// Where am I and going there: the status-bar pane that names the page shown and the file's
// totals ("Page 3 of 983 · samples 11–15 of 4,911"), Go To (a page or a sample by number),
// First Page and Last Page. The totals, and the page starts that Go To needs, come from the
// totals pass, which counts the file beside the window; a page that it has not reached yet is
// shown as soon as it has. A sample gone to or found is marked with a thin frame.

#include "CmdTarget.h"
#include "TotalsPass.h"

#include <cstdint>
#include <optional>
#include <vector>

class CViewHost;
class QPainter;

/// A sample marked on its page: the one gone to or found.
struct CSampleMark {
    int32_t nPage = 0;
    int nSlot = 0;
};

class CPageNavigator : public CCmdTarget {
    // Its message map (CmdTarget.h): the commands it handles.
    using MessageMap = CMessageMap<CPageNavigator>;
    static const MessageMap::Entry kMessageMap[];

public:
    explicit CPageNavigator(CViewHost& view) : m_view(view) { }

    /// The view holds another file now (or none): the count starts again, and nothing is
    /// marked or waited for.
    void OnFileChanged();

    /// Shows page nPage, marking the sample in slot nMarkSlot (-1: none), as soon as the start
    /// of the page is known: now, or when the totals pass reaches it. A page beyond the end is
    /// reported, or with bOrLast the last page is shown instead.
    void ShowPage(int32_t nPage, int nMarkSlot = -1, bool bOrLast = false);
    /// Shows the last page once the totals pass has found it.
    void ShowLastPage();

    /// The totals counted so far.
    CFileTotals Totals() const { return m_totals.Totals(); }
    /// The problems the count has met so far (the first of them), and how many in all.
    std::vector<CTcsProblem> Problems() const { return m_totals.Problems(); }
    int64_t ProblemCount() const { return m_totals.ProblemCount(); }
    /// The page starts known: the view's own or the totals pass's, whichever reach further.
    std::vector<uint64_t> KnownPageStarts() const;

    /// The sample marked, while it is on the page shown.
    std::optional<CSampleMark> MarkShown() const;
    /// Marks the sample in this slot of the page shown (a click selects it) and names it in the
    /// status bar.
    void MarkSample(int nSlot);
    /// Draws the frame of the sample marked on the screen painter.
    void PaintMark(QPainter& painter) const;

    void OnGoTo();
    void OnFirstPage();
    void OnLastPage();
    void OnUpdatePageCommand(CCmdUI* pCmdUI);
    void OnUpdateLocation(CCmdUI* pCmdUI);

    bool OnCmdMsg(unsigned nID, CmdMsg kind, CCmdUI* pCmdUI) override;

private:
    /// What ShowPage waits for. nPage 0: the last page.
    struct Target {
        int32_t nPage;
        int nMarkSlot;
        bool bOrLast;
    };
    /// Shows the target when its page start is known; says so when it does not exist.
    void TryTarget();
    /// News from the totals pass, on the window's thread.
    void OnTotalsNews();

    CViewHost& m_view;
    std::optional<Target> m_target;
    std::optional<CSampleMark> m_mark;
    int m_nGoToWhat = 0; // page or sample, as Go To was last used
    unsigned m_nGeneration = 0; // of the file held, so late news of an earlier one is dropped
    bool m_bTotalsFailureTold = false; // the count of the file held has failed, and it was said
    CTotalsPass m_totals;
};
