#pragma once
// The view of the document/view design: a child window of the frame that shows the document,
// takes commands before the document does, and receives the keyboard. CScrollView is the view
// that scrolls over a canvas larger than its window.

#include "platform/CmdTarget.h"

#include <QAbstractScrollArea>

class CDocument;
class CFrameWnd;
class QKeyEvent;

/// Virtual-key codes of the keys the program looks at.
enum : unsigned {
    VK_PRIOR = 0x21, ///< Page Up
    VK_NEXT = 0x22, ///< Page Down
};

/// Key-message flag: the key was already down (an auto-repeated key-down message).
enum : unsigned { KF_REPEAT = 0x4000 };

class CView : public QAbstractScrollArea, public CCmdTarget {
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

    /// Print and print direct, and print preview: the view's printing commands. Nothing is
    /// printed yet.
    void OnFilePrint();
    void OnFilePrintPreview();

    bool OnCmdMsg(unsigned nID, CmdMsg kind, CCmdUI* pCmdUI) override;

protected:
    /// A key went down: its virtual-key code (VK_PRIOR, VK_NEXT, or 0 for a key the program
    /// does not look at), the repeat count and the flags (KF_REPEAT). The base passes the key
    /// on to the default handling, which does nothing with it in a view.
    virtual void OnKeyDown(unsigned nChar, unsigned nRepCnt, unsigned nFlags);

    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class CDocument;
    CDocument* m_pDocument = nullptr;
    QKeyEvent* m_pKeyEvent = nullptr; // the key message being handled
};

class CScrollView : public CView {
public:
    CScrollView();
};
