/*
 * Steps from one TCS file to the next or previous one in its folder. Both commands end in Step,
 * which asks NeighbourTcsFile for a path beside m_strFrom and hands it to the view. OnFileChanged
 * moves m_strFrom along when the view has a file open; while it is empty the commands are
 * disabled.
 */
#include "FileStepper.h"

#include "FolderNeighbours.h"
#include "FrameWnd.h"
#include "Resource.h"
#include "ViewHost.h"

#include <QCoreApplication>

const CFileStepper::MessageMap::Entry CFileStepper::kMessageMap[] = {
    MessageMap::OnCommand(ID_FILE_NEXT, &CFileStepper::OnNextFile),
    MessageMap::OnCommand(ID_FILE_PREVIOUS, &CFileStepper::OnPreviousFile),
    MessageMap::OnUpdateCommandUI(ID_FILE_NEXT, &CFileStepper::OnUpdateStep),
    MessageMap::OnUpdateCommandUI(ID_FILE_PREVIOUS, &CFileStepper::OnUpdateStep),
};

bool CFileStepper::OnCmdMsg(unsigned nID, CmdMsg kind, CCmdUI* pCmdUI)
{
    return MessageMap::Dispatch(kMessageMap, this, nID, kind, pCmdUI);
}

void CFileStepper::OnFileChanged()
{
    // With no file open the old path stays, so the steps still have a place to go on from.
    const CPageReader& page = m_view.Page();
    if (page.m_bFileOpen)
        m_strFrom = page.m_file.GetFilePath();
}

void CFileStepper::OnNextFile() { Step(1); }

void CFileStepper::OnPreviousFile() { Step(-1); }

void CFileStepper::OnUpdateStep(CCmdUI* pCmdUI) { pCmdUI->Enable(!m_strFrom.isEmpty()); }

void CFileStepper::Step(int nDirection)
{
    if (m_strFrom.isEmpty())
        return;
    const QString strPath = NeighbourTcsFile(m_strFrom, nDirection);
    if (strPath.isEmpty()) {
        if (CFrameWnd* pFrame = m_view.Window().GetParentFrame())
            pFrame->SetMessageText(nDirection > 0
                    ? QCoreApplication::translate("CFileStepper", "There is no next TCS file in this folder.")
                    : QCoreApplication::translate(
                          "CFileStepper", "There is no previous TCS file in this folder."));
        return;
    }
    // With a, b and c in the folder and b failing to open, a step from a leaves m_strFrom at b, so
    // the next one tries c.
    if (!m_view.OpenChosenFile(strPath))
        m_strFrom = strPath;
}
