#pragma once
// File > Next File and Previous File (Ctrl+Page Down, Ctrl+Page Up): the next or the previous
// TCS file of the shown file's folder in name order (FolderNeighbours.h), opened as Open opens
// a file. After a file that could not be opened, the steps go on from it.

#include "CmdTarget.h"

#include <QString>

class CViewHost;

class CFileStepper : public CCmdTarget {
    // Its message map (CmdTarget.h): the commands it handles.
    using MessageMap = CMessageMap<CFileStepper>;
    static const MessageMap::Entry kMessageMap[];

public:
    explicit CFileStepper(CViewHost& view) : m_view(view) { }

    /// The view holds another file now (or none): the steps start from it.
    void OnFileChanged();

    void OnNextFile();
    void OnPreviousFile();
    /// Enabled while there is a file to step from.
    void OnUpdateStep(CCmdUI* pCmdUI);

    bool OnCmdMsg(unsigned nID, CmdMsg kind, CCmdUI* pCmdUI) override;

private:
    /// nDirection 1: the next file, -1: the previous one.
    void Step(int nDirection);

    CViewHost& m_view;
    QString m_strFrom; // the file the steps start from
};
