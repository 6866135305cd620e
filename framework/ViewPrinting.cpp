// The view's printing: Print, print direct and print preview. A job holds one page, drawn by
// the view's OnDraw on the printer at one printer dot per unit from the corner of the
// printable area.
#include "CommandIds.h"
#include "Dc.h"
#include "Document.h"
#include "FileName.h"
#include "FrameWnd.h"
#include "MessageBox.h"
#include "PreviewView.h"
#include "PrintInfo.h"
#include "Printer.h"
#include "QtSharedSettings.h"
#include "Resources.h"
#include "View.h"
#include "WinApp.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <memory>

bool CView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }

void CView::OnBeginPrinting(CDC*, CPrintInfo*) { }

void CView::OnEndPrinting(CDC*, CPrintInfo*) { }

void CView::OnPrint(CDC* pDC, CPrintInfo*) { OnDraw(pDC); }

bool CView::DoPreparePrinting(CPrintInfo* pInfo)
{
    CWinApp* pApp = AfxGetApp();
    QPrinter* pPrinter = pApp ? pApp->GetPrinter() : nullptr;
    if (!pPrinter)
        return false;
    // Every job starts with all pages chosen; only the Print dialog may choose a range.
    if (!pInfo->m_bPreview)
        pPrinter->setPrintRange(QPrinter::AllPages);
    if (pInfo->m_bDirect) {
        const CCommandLineInfo& cmdInfo = pApp->m_cmdInfo;
        if (cmdInfo.m_nShellCommand == CCommandLineInfo::FilePrintTo &&
            !AfxSelectPrinter(*pPrinter, cmdInfo.m_strPrinterName)) {
            AfxMessageBox(AfxLoadString(AFX_IDP_PRINTER_NOT_FOUND).arg(cmdInfo.m_strPrinterName));
            return false;
        }
        if (!AfxCanPrintOn(*pPrinter)) {
            AfxMessageBox(AFX_IDP_NO_PRINTER);
            return false;
        }
    } else if (!pInfo->m_bPreview) {
        // Only the Print dialog's own choices: all pages or a range from page 1 on.
        QPrintDialog dialog(pPrinter, AfxGetMainWnd());
        dialog.setMinMax(CPrintInfo::kMinPage, CPrintInfo::kMaxPage);
        dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
            QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize);
        if (!pInfo->m_optionTabs.isEmpty())
            dialog.setOptionTabs(pInfo->m_optionTabs);
        // Its button that looks for a PDF file's name opens a file dialog (QtSharedSettings.h).
        const CQtSharedSettingsOff sharedSettingsOff;
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    // A preview needs no printer that can print: it only takes the page's size from it.
    pInfo->m_pPrinter = pPrinter;
    return true;
}

bool CView::PrintPages(QPrinter& printer, CPrintInfo* pInfo)
{
    // Page 1 is the only page; a range that leaves it out prints nothing.
    if (!pInfo->m_bPreview && printer.printRange() == QPrinter::PageRange &&
        printer.fromPage() > static_cast<int>(CPrintInfo::kMinPage))
        return true;
    QPainter painter;
    // The device puts the origin on the first dot of the printable area.
    if (!painter.begin(&printer))
        return false;
    {
        CDC dc(painter);
        OnBeginPrinting(&dc, pInfo);
        pInfo->m_nCurPage = CPrintInfo::kMinPage;
        OnPrint(&dc, pInfo);
        OnEndPrinting(&dc, pInfo);
    }
    return painter.end();
}

void CView::OnFilePrint()
{
    // The job is named after the document; the Print dialog names a PDF file after it too.
    if (CWinApp* pApp = AfxGetApp())
        pApp->GetPrinter()->setDocName(
            m_pDocument ? DisplayFileName(m_pDocument->GetTitle()) : AfxGetAppName());
    CPrintInfo printInfo;
    printInfo.m_bDirect = AfxGetCurrentCommand() == ID_FILE_PRINT_DIRECT;
    if (!OnPreparePrinting(&printInfo) || !printInfo.m_pPrinter)
        return;
    if (!PrintPages(*printInfo.m_pPrinter, &printInfo)) {
        AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT);
        return;
    }
    if (CWinApp* pApp = AfxGetApp(); pApp && printInfo.m_bDirect)
        pApp->m_bPrintedDirect = true;
}

void CView::OnFilePrintPreview()
{
    CFrameWnd* pFrame = GetParentFrame();
    if (!pFrame || pFrame->GetPreview())
        return;
    auto pInfo = std::make_unique<CPrintInfo>();
    pInfo->m_bPreview = true;
    if (!OnPreparePrinting(pInfo.get()) || !pInfo->m_pPrinter)
        return;
    pFrame->OnSetPreviewMode(true, new CPreviewView(this, std::move(pInfo)));
}
