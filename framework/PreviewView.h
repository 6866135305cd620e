#pragma once
// The print preview: the page of a print job as the current printer would print it, shown in
// the frame in place of the view, with a toolbar to print, to show one or two pages side by
// side, and to close. The frame hides its menu and toolbars and takes no commands meanwhile.

#include <QWidget>

#include <memory>

class CView;
class QAction;
class QPrintPreviewWidget;
class QPrinter;
struct CPrintInfo;

class CPreviewView : public QWidget {
public:
    /// Previews what pPrintView prints, on the printer that pInfo holds.
    CPreviewView(CView* pPrintView, std::unique_ptr<CPrintInfo> pInfo);
    ~CPreviewView() override;

    /// Closes the preview and prints with the Print dialog.
    void OnPreviewPrint();
    /// Switches between one page and two pages side by side. The choice is kept as the
    /// application's m_nNumPreviewPages (1 or 2), and the next preview starts with it.
    void OnNumPageChange();
    /// Brings the view back as it was.
    void OnPreviewClose();

    /// 1 or 2: the pages shown side by side.
    int GetPages() const { return m_nPages; }
    QPrintPreviewWidget* GetPreviewWidget() const { return m_pPreview; }

    QAction* const m_pPrintAction;
    QAction* const m_pNumPageAction; ///< shows the other choice: "Two Page" or "One Page"
    QAction* const m_pCloseAction;

private:
    void SetPages(int nPages);
    void OnPaintRequested(QPrinter* pPrinter);

    CView* m_pPrintView;
    std::unique_ptr<CPrintInfo> m_pInfo;
    QPrintPreviewWidget* m_pPreview;
    int m_nPages = 1;
};
