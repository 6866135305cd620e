/*
 * Shows a view's printed pages in a preview widget under a small toolbar, and carries out the
 * toolbar's print, page-count and close commands. The preview widget asks for pages through
 * paintRequested, and the view draws them on the printer it passes along. Closing goes through the
 * view's parent frame, which switches its preview mode off.
 */
#include "PreviewView.h"

#include "CommandIds.h"
#include "FrameWnd.h"
#include "Handler.h"
#include "PrintInfo.h"
#include "Resources.h"
#include "View.h"
#include "WinApp.h"

#include <QAction>
#include <QPrintPreviewWidget>
#include <QToolBar>
#include <QVBoxLayout>

// m_pInfo is declared before m_pPreview and so is set first; the preview widget's initializer
// reads the printer from it, so that order must stay.
CPreviewView::CPreviewView(CView* pPrintView, std::unique_ptr<CPrintInfo> pInfo)
    : m_pPrintAction(new QAction(AfxLoadString(AFX_IDS_PREVIEW_PRINT), this)),
      m_pNumPageAction(new QAction(this)),
      m_pCloseAction(new QAction(AfxLoadString(AFX_IDS_PREVIEW_CLOSE), this)), m_pPrintView(pPrintView),
      m_pInfo(std::move(pInfo)), m_pPreview(new QPrintPreviewWidget(m_pInfo->m_pPrinter, this))
{
    auto* toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolBar->addAction(m_pPrintAction);
    toolBar->addAction(m_pNumPageAction);
    toolBar->addAction(m_pCloseAction);
    m_pCloseAction->setShortcut(Qt::Key_Escape);
    m_pCloseAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The shortcut works only while the focus is inside a widget that holds the action. The
    // toolbar alone would not cover the preview pages beside it, so this widget holds the action
    // too.
    addAction(m_pCloseAction);
    connect(
        m_pPrintAction, &QAction::triggered, this, [this] { AfxCallHandler([this] { OnPreviewPrint(); }); });
    connect(m_pNumPageAction, &QAction::triggered, this,
        [this] { AfxCallHandler([this] { OnNumPageChange(); }); });
    connect(
        m_pCloseAction, &QAction::triggered, this, [this] { AfxCallHandler([this] { OnPreviewClose(); }); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(m_pPreview);
    m_pPreview->setZoomMode(QPrintPreviewWidget::FitInView);
    connect(m_pPreview, &QPrintPreviewWidget::paintRequested, this,
        [this](QPrinter* pPrinter) { AfxCallPaintHandler([&] { OnPaintRequested(pPrinter); }); });
    setFocusProxy(m_pPreview);

    const CWinApp* pApp = AfxGetApp();
    // A stored value other than 2 counts as 1, so m_nPages is only ever 1 or 2.
    SetPages(pApp && pApp->m_nNumPreviewPages == 2 ? 2 : 1);
}

CPreviewView::~CPreviewView() = default;

void CPreviewView::SetPages(int nPages)
{
    m_nPages = nPages;
    m_pNumPageAction->setText(AfxLoadString(nPages == 1 ? AFX_IDS_TWOPAGE : AFX_IDS_ONEPAGE));
    m_pPreview->setViewMode(
        nPages == 1 ? QPrintPreviewWidget::SinglePageView : QPrintPreviewWidget::FacingPagesView);
    m_pPreview->setZoomMode(QPrintPreviewWidget::FitInView);
}

void CPreviewView::OnPaintRequested(QPrinter* pPrinter)
{
    m_pPrintView->PrintPages(*pPrinter, m_pInfo.get());
}

void CPreviewView::OnPreviewPrint()
{
    // The frame is fetched into a local before the close, and no member is used after it, so the
    // print command does not depend on this object any more.
    CFrameWnd* pFrame = m_pPrintView->GetParentFrame();
    OnPreviewClose();
    if (pFrame)
        pFrame->OnCommand(ID_FILE_PRINT);
}

void CPreviewView::OnNumPageChange()
{
    SetPages(m_nPages == 1 ? 2 : 1);
    if (CWinApp* pApp = AfxGetApp())
        pApp->m_nNumPreviewPages = m_nPages;
}

void CPreviewView::OnPreviewClose()
{
    if (CFrameWnd* pFrame = m_pPrintView->GetParentFrame())
        pFrame->OnSetPreviewMode(false);
}
