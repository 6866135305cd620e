#include "view/QuorlinView.h"

#include "app/QuorlinDoc.h"
#include "platform/CommandIds.h"
#include "platform/FileDialog.h"
#include "platform/FileName.h"
#include "platform/FrameWnd.h"
#include "platform/MessageBox.h"
#include "platform/WinApp.h"
#include "view/DamageReport.h"
#include "view/PageDrawing.h"

#include <QFileInfo>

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

void CQuorlinView::OnInitialUpdate()
{
    CScrollView::OnInitialUpdate();
    SetScrollSizes(MM_TEXT, QSize(kInitialExtent, kInitialExtent));
}

void CQuorlinView::OnDraw(CDC* pDC)
{
    CQuorlinDoc* pDoc = GetDocument();
    if (!pDoc || m_nSamples == 0)
        return;
    const std::optional<CPagePass> pass = DrawPagePass(pDC, *this);
    if (!pass)
        return;
    pDoc->SetTitle(pass->strTitle);
    SetScrollSizes(MM_TEXT, pass->sizeTotal);
}

bool CQuorlinView::OnCmdMsg(unsigned nID, CmdMsg kind, CCmdUI* pCmdUI)
{
    return Map::Dispatch(kMessageMap, this, nID, kind, pCmdUI) || CScrollView::OnCmdMsg(nID, kind, pCmdUI);
}

bool CQuorlinView::OpenFile(const QString& strPathName, CFileException* pError)
{
    if (!OpenTcsFile(strPathName, pError))
        return false;
    m_nProblemsReported = 0;
    if (CDocument* pDoc = CScrollView::GetDocument())
        pDoc->SetTitle(m_strFileName);
    Invalidate();
    ReportDamage();
    return true;
}

void CQuorlinView::ReportDamage()
{
    if (m_nProblemsReported >= m_problems.size())
        return;
    const bool bFirst = m_nProblemsReported == 0;
    m_nProblemsReported = m_problems.size();
    const QString strFileName = DisplayFileName(QFileInfo(m_file.GetFilePath()).fileName());
    CFrameWnd* pFrame = GetParentFrame();
    // One read may meet several problems: the box shows the first, the status bar the last.
    if (pFrame && (!bFirst || m_problems.size() > 1))
        pFrame->SetMessageText(DamageStatusText(strFileName, m_problems.back()));
    if (bFirst)
        AfxMessageBox(DamageMessage(strFileName, m_problems.front()), MB_OK);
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
        ReportDamage();
    } else if (nChar == VK_PRIOR) {
        ReadPreviousPage();
        Invalidate();
        ReportDamage();
    }
    CScrollView::OnKeyDown(nChar, nRepCnt, nFlags);
}
