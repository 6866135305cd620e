#pragma once
// View > Show: the grid and the pages made of some of the samples only, record numbers kept:
// those dropped, flagged or changed (by the marks of the file shown, as they are when chosen),
// those whose prediction differs, the damaged ones, or those passing a filter of tcstool
// select's kind. Choosing any but all turns the grid on; leaving it shows the pages of the
// samples shown (five at a time) at the one selected. All samples shows every page again.

#include "CmdTarget.h"
#include "PageNavigation.h"
#include "ShowDlg.h"
#include "ShownSamples.h"
#include "TcsSample.h"

#include <functional>

class CSampleGrid;
class CViewHost;

class CShowOnly : public CCmdTarget {
public:
    using MessageMap = CMessageMap<CShowOnly>;
    static const MessageMap::Entry kMessageMap[];

    CShowOnly(CViewHost& view, CPageNavigator& navigator, CSampleGrid& grid)
        : m_view(view), m_navigator(navigator), m_grid(grid)
    {
    }

    /// The test of a kind that the marks tell (dropped, flagged, changed, differing), made from
    /// the marks as they stand (ShownKinds.h).
    using MarkKeeps = std::function<CShownSamples::Keeps(CShowChoice::Kind kind)>;
    void SetMarkKeeps(MarkKeeps keeps) { m_markKeeps = std::move(keeps); }

    /// Shows the samples of the choice; false, with nothing changed, for a filter that does not
    /// read (the reason in *pProblem).
    bool Show(const CShowChoice& choice, QString* pProblem = nullptr);
    const CShowChoice& Choice() const { return m_choice; }

    /// The view holds another file: a kind of the marks is of that file's marks.
    void OnFileChanged();

    void OnShow();
    void OnUpdateShow(CCmdUI* pCmdUI);

    bool OnCmdMsg(unsigned nID, CmdMsg kind, CCmdUI* pCmdUI) override;

private:
    /// The tests of a kind of the marks, as the marks stand now: always false when none tells.
    CPageNavigator::KeepsMaker MarksMaker(CShowChoice::Kind kind) const;

    CViewHost& m_view;
    CPageNavigator& m_navigator;
    CSampleGrid& m_grid;
    CShowChoice m_choice;
    MarkKeeps m_markKeeps;
};
