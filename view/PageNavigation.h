#pragma once
// Where am I and going there: the status-bar pane that names the page shown and the file's
// totals ("Page 3 of 983 · samples 11–15 of 4,911"), Go To (a page or a sample by number),
// First Page and Last Page. The totals, and the page starts that Go To needs, come from the
// totals pass, which counts the file beside the window; a page that it has not reached yet is
// shown as soon as it has. A sample gone to or found is marked with a thin frame.
// With only some samples shown (View > Show), the pages are made of them, five to a page and
// record numbers kept: paging, Go To, First and Last Page and the pane then count shown pages,
// whose samples a pass beside the window finds (ShownSamples.h).

#include "CmdTarget.h"
#include "ShownSamples.h"
#include "TotalsPass.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class CViewHost;
class QPainter;

/// A sample marked on its page: the one gone to or found.
struct CSampleMark {
    int32_t nPage = 0;
    int nSlot = 0;
    int64_t nRecord = 0; ///< the record marked: the mark shows while its slot holds it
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
    /// reported, or with bOrLast the last page is shown instead. With only some samples shown:
    /// the shown page that holds that record (ShowRecord).
    void ShowPage(int32_t nPage, int nMarkSlot = -1, bool bOrLast = false);
    /// Goes to record nRecord (from 1), marked when bMark: the page that holds it, or with only
    /// some samples shown the shown page that does, once the pass has found it. A record not
    /// shown: the shown page of the first shown after it (or the last), and the status bar says
    /// so when it was to be marked.
    void ShowRecord(int64_t nRecord, bool bMark);

    /// Makes a fresh test of the samples shown, each pass its own (it runs on the pass's thread).
    using KeepsMaker = std::function<CShownSamples::Keeps()>;
    /// View > Show for the pages: made of the samples the tests of makeKeeps keep, beginning at
    /// the shown page that holds nAtRecord (or the first shown after it), marked when bMark; or,
    /// with no maker, of every sample again, at the page that holds nAtRecord.
    void ShowOnly(KeepsMaker makeKeeps, int64_t nAtRecord, bool bMark);
    /// Whether only some samples are shown.
    bool ShowsSome() const { return static_cast<bool>(m_makeKeeps); }
    /// A fresh test of the samples shown; null while every sample is.
    CShownSamples::Keeps MakeKeeps() const { return m_makeKeeps ? m_makeKeeps() : CShownSamples::Keeps{}; }
    /// The shown page held (from 1); 0 before one is shown, and while every sample is.
    int32_t ShownPage() const { return m_nShownPage; }
    /// Whether a shown page is awaited (paging, Go To or a record gone to wait for the pass).
    bool WaitsForShownPage() const { return m_shownTarget.has_value(); }
    /// What the pass has found of the samples shown.
    CShownFound ShownFound() const { return m_shown.Found(); }
    /// Whether only some samples are shown and they are none: waits, on the window's thread,
    /// until the pass has found one or read to the end (no longer than the pass takes).
    bool ShowsNone() const;
    /// Whether a record is among those shown (every record is while all are).
    CShownLookup::Kind IsShown(int64_t nRecord) const;
    /// Page Down and Page Up over the shown pages: the next once it is found (none after the
    /// last), the one before (the first again on the first).
    void NextShownPage();
    void PreviousShownPage();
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
    /// Go To with only some samples shown: a shown page, or a sample by its record number.
    void OnGoToShown();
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
    /// "There is no sample N: the file holds M samples."
    static QString NoSuchSampleText(int64_t nSample, int64_t nSamples);

    /// What a shown page waits for: a shown page by number, the one holding a record, the last.
    struct ShownTarget {
        enum Kind { Page, Record, Last };
        Kind kind = Page;
        int64_t nNumber = 0; ///< the page, or the record
        bool bMark = false; ///< the record is marked (and told when it is not shown)
        bool bTellMissing = false; ///< a page that does not exist is told (Go To)
        bool bPaging = false; ///< Page Down or Up: the sample marked stays marked, as paging leaves it
    };
    /// Starts the pass that finds the samples shown in the file held.
    void StartShownPass();
    /// Shows the shown target once the pass has found its page.
    void TryShownTarget();
    /// Shows shown page nPage, which the pass has found whole, marking slot nMarkSlot (-1: none);
    /// the mark before goes unless bPaging.
    void ShowShownPage(int64_t nPage, int nMarkSlot, bool bPaging);
    /// News from the pass of the samples shown, on the window's thread.
    void OnShownNews();
    /// Marks the sample in the slot of the page just shown, names it, and tells the grid.
    void MarkShownSlot(int32_t nPage, int nSlot);

    CViewHost& m_view;
    std::optional<Target> m_target;
    std::optional<CSampleMark> m_mark;
    int m_nGoToWhat = 0; // page or sample, as Go To was last used
    unsigned m_nGeneration = 0; // of the file held, so late news of an earlier one is dropped
    bool m_bTotalsFailureTold = false; // the count of the file held has failed, and it was said
    CTotalsPass m_totals;
    KeepsMaker m_makeKeeps; // while only some samples are shown
    std::optional<ShownTarget> m_shownTarget;
    int32_t m_nShownPage = 0;
    unsigned m_nShownGeneration = 0; // of the pass of the samples shown, as m_nGeneration
    bool m_bShownFailureTold = false;
    CShownSamples m_shown;
};
