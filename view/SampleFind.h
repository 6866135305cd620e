#pragma once
// Find (Ctrl+F), Find Next (F3) and Find Previous (Shift+F3): the sample whose label holds a
// text. The search runs beside the window from the page shown (after the sample marked, when
// it is on that page), goes on past the end of the file from its start (and says so in the
// status bar), and shows the page of the sample found with the sample marked.

#include "CmdTarget.h"
#include "LabelSearch.h"

#include <QString>

#include <optional>

class CViewHost;
class CPageNavigator;

class CSampleFinder : public CCmdTarget {
    // Its message map (CmdTarget.h): the commands it handles.
    using MessageMap = CMessageMap<CSampleFinder>;
    static const MessageMap::Entry kMessageMap[];

public:
    CSampleFinder(CViewHost& view, CPageNavigator& navigator) : m_view(view), m_navigator(navigator) { }

    /// The view holds another file now (or none): a search running ends unseen.
    void OnFileChanged();

    void OnFind();
    void OnFindNext();
    void OnFindPrevious();
    void OnUpdateFind(CCmdUI* pCmdUI);

    bool OnCmdMsg(unsigned nID, CmdMsg kind, CCmdUI* pCmdUI) override;

    /// The text looked for last.
    const QString& Text() const { return m_strText; }

private:
    /// Starts a search for m_strText from the page shown. bFromPageStart: from its first
    /// sample, even when a sample on it is marked.
    void Search(bool bForward, bool bFromPageStart);
    /// The end of a search, on the window's thread.
    void OnSearchDone(std::optional<CSearchHit> hit, bool bFailed, bool bForward);

    CViewHost& m_view;
    CPageNavigator& m_navigator;
    QString m_strText;
    unsigned m_nGeneration = 0; // of the search running, so late news of an earlier one is dropped
    CLabelSearch m_search;
};
