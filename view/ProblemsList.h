#pragma once
// View > Problems: the problems of the file shown, as the count beside the window meets them
// (record, offset, what), so that "file damaged" says what and where from the first page on;
// the record of the problem chosen is gone to, and marked.

#include "CmdTarget.h"

class CPageNavigator;
class CViewHost;

class CProblemsList : public CCmdTarget {
public:
    using MessageMap = CMessageMap<CProblemsList>;
    static const MessageMap::Entry kMessageMap[];

    CProblemsList(CViewHost& view, CPageNavigator& navigator) : m_view(view), m_navigator(navigator) { }

    void OnProblems();
    void OnUpdateProblems(CCmdUI* pCmdUI);

    bool OnCmdMsg(unsigned nID, CmdMsg kind, CCmdUI* pCmdUI) override;

private:
    CViewHost& m_view;
    CPageNavigator& m_navigator;
};
