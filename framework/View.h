#pragma once
// The view of the document/view design: a child window of the frame that shows the document,
// takes commands before the document does, receives the keyboard, and draws the document on
// the screen, the printer and the print preview with one OnDraw.

#include "CmdTarget.h"

#include <QAbstractScrollArea>

class CDC;
class CDocument;
class CFrameWnd;
class QKeyEvent;
class QPainter;
class QPrinter;
struct CPrintInfo;

/// Virtual-key codes of the keys the program looks at.
enum : unsigned {
    VK_PRIOR = 0x21, ///< Page Up
    VK_NEXT = 0x22, ///< Page Down
};

/// Key-message flag: the key was already down (an auto-repeated key-down message).
enum : unsigned { KF_REPEAT = 0x4000 };

class CView : public QAbstractScrollArea, public CCmdTarget {
    // Its message map (CmdTarget.h): the commands it handles.
    using MessageMap = CMessageMap<CView>;
    static const MessageMap::Entry kMessageMap[];

public:
    CView();
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    CFrameWnd* GetParentFrame() const;

    /// Called when the frame is first shown with the document, and again on every New and
    /// open through the template. Repaints the whole view.
    virtual void OnInitialUpdate();
    virtual void OnUpdate(CView* pSender, long lHint, void* pHint);

    /// Asks for the whole view to be painted anew (erased first).
    void Invalidate();

    /// Print (with the Print dialog) and print direct (ID_FILE_PRINT_DIRECT: no dialog, the
    /// current printer or the one the command line names): one job of one page, drawn by
    /// OnDraw on the printer. A cancelled dialog ends the command silently.
    void OnFilePrint();
    /// Shows the print preview of that page in the frame, in place of the view.
    void OnFilePrintPreview();

    /// Draws the page of a print job or a preview on the printer: OnBeginPrinting, OnPrint
    /// for page 1, OnEndPrinting. Page 1 is the only page; the job holds none when the page
    /// range chosen leaves it out. False when the printer cannot start the job.
    bool PrintPages(QPrinter& printer, CPrintInfo* pInfo);

    bool OnCmdMsg(unsigned nID, CmdMsg kind, CCmdUI* pCmdUI) override;

protected:
    /// Draws the document. The context's units are device pixels (printer dots when
    /// printing), with the origin at the top-left corner of what is drawn.
    virtual void OnDraw(CDC* pDC);
    /// Sets where the screen painter puts the drawing: one unit is one device pixel, also on
    /// a scaled (high-DPI) screen. CScrollView moves the origin by the scroll position.
    virtual void OnPreparePainter(QPainter& painter);

    /// Called before a print job or preview: DoPreparePrinting. False stops it.
    virtual bool OnPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
    /// Draws one page of a job or preview: OnDraw.
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    /// Finds the printer: the Print dialog for Print (false when cancelled), the current
    /// printer for print direct and preview. False, after telling the user, when there is no
    /// printer to print on.
    bool DoPreparePrinting(CPrintInfo* pInfo);

    /// A key went down: its virtual-key code (VK_PRIOR, VK_NEXT, or 0 for a key the program
    /// does not look at), the repeat count and the flags (KF_REPEAT). The base passes the key
    /// on to the default handling, which does nothing with it in a view.
    virtual void OnKeyDown(unsigned nChar, unsigned nRepCnt, unsigned nFlags);

    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    friend class CDocument;
    CDocument* m_pDocument = nullptr;
    QKeyEvent* m_pKeyEvent = nullptr; // the key message being handled
};
