#include "view/QuorlinView.h"

#include "app/QuorlinDoc.h"
#include "platform/CommandIds.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/WinApp.h"

namespace {

using Map = CMessageMap<CQuorlinView>;
const Map::Entry kMessageMap[] = {
    Map::OnCommand(ID_FILE_PRINT, &CView::OnFilePrint),
    Map::OnCommand(ID_FILE_PRINT_DIRECT, &CView::OnFilePrint),
    Map::OnCommand(ID_FILE_PRINT_PREVIEW, &CView::OnFilePrintPreview),
    Map::OnCommand(ID_FILE_OPEN, &CQuorlinView::OnFileOpen),
};

} // namespace

// Pairs of description and pattern, each ended by a zero byte; the literal's own zero byte
// ends the list.
const char CQuorlinView::kTcsFilter[] =
    "Off-line touching character string with a ground-truth(*.tcs)\0*.tcs\0";

CQuorlinView::CQuorlinView() = default;

CQuorlinDoc* CQuorlinView::GetDocument() const
{
    return static_cast<CQuorlinDoc*>(CScrollView::GetDocument());
}

bool CQuorlinView::OnCmdMsg(unsigned nID, CmdMsg kind, CCmdUI* pCmdUI)
{
    return Map::Dispatch(kMessageMap, this, nID, kind, pCmdUI) || CScrollView::OnCmdMsg(nID, kind, pCmdUI);
}

bool CQuorlinView::OpenFile(const QString& strPathName, CFileException* pError)
{
    if (!OpenTcsFile(strPathName, pError))
        return false;
    if (CDocument* pDoc = CScrollView::GetDocument())
        pDoc->SetTitle(m_strFileName);
    Invalidate();
    return true;
}

void CQuorlinView::OnFileOpen()
{
    CFileDialog dialog(true, {}, {}, OFN_HIDEREADONLY);
    dialog.GetOFN().lpstrFilter = kTcsFilter;
    if (dialog.DoModal() != IDOK)
        return;
    if (!OpenFile(dialog.GetPathName())) {
        AfxMessageBox(QStringLiteral("Cannot open the TGR file"), MB_OK);
        return;
    }
    if (CWinApp* pApp = AfxGetApp())
        pApp->AddToRecentFileList(dialog.GetPathName());
}

void CQuorlinView::OnKeyDown(unsigned nChar, unsigned nRepCnt, unsigned nFlags)
{
    if (!m_bFileOpen)
        return;
    if (nChar == VK_NEXT) {
        ReadPage();
        Invalidate();
    } else if (nChar == VK_PRIOR) {
        ReadPreviousPage();
        Invalidate();
    }
    CScrollView::OnKeyDown(nChar, nRepCnt, nFlags);
}
