#pragma once
// View > Show: the grid made of some of the samples only, record numbers kept: those dropped,
// flagged or changed (by the marks of the file shown), those whose prediction differs, the
// damaged ones, or those passing a filter of tcstool select's kind. Choosing any but all turns
// the grid on: pages are of every sample, five at a time.

#include "CmdTarget.h"
#include "ShowDlg.h"
#include "TcsSample.h"

#include <functional>

class CSampleGrid;

class CShowOnly : public CCmdTarget {
public:
    using MessageMap = CMessageMap<CShowOnly>;
    static const MessageMap::Entry kMessageMap[];

    explicit CShowOnly(CSampleGrid& grid) : m_grid(grid) { }

    /// Whether a sample is of a kind the marks tell (dropped, flagged, changed, differing).
    using MarkTest = std::function<bool(const CSampleRef& sample, CShowChoice::Kind kind)>;
    void SetMarkTest(MarkTest test) { m_markTest = std::move(test); }

    /// Shows the samples of the choice; false, with nothing changed, for a filter that does not
    /// read (the reason in *pProblem).
    bool Show(const CShowChoice& choice, QString* pProblem = nullptr);
    const CShowChoice& Choice() const { return m_choice; }

    void OnShow();
    void OnUpdateShow(CCmdUI* pCmdUI);

    bool OnCmdMsg(unsigned nID, CmdMsg kind, CCmdUI* pCmdUI) override;

private:
    CSampleGrid& m_grid;
    CShowChoice m_choice;
    MarkTest m_markTest;
};
