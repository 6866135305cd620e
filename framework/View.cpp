/*
 * Ties a Qt scroll area to the document/view scheme. Key and paint events become calls of the
 * virtual OnKeyDown and OnDraw, and commands are tried on the view's own map before they go to its
 * document. A repaint runs from Invalidate to paintEvent, where OnPreparePainter sets the
 * coordinates before OnDraw gets the context. The document is held by a plain pointer, and the
 * destructor takes the view off the document's list.
 */
#include "View.h"

#include "CommandIds.h"
#include "Dc.h"
#include "Document.h"
#include "FrameWnd.h"
#include "Handler.h"

#include <QKeyEvent>
#include <QPainter>

namespace {

unsigned VirtualKeyOf(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    default:
        return 0;
    }
}

} // namespace

// Print and print direct share one handler, which tells them apart by AfxGetCurrentCommand.
const CView::MessageMap::Entry CView::kMessageMap[] = {
    MessageMap::OnCommand(ID_FILE_PRINT, &CView::OnFilePrint),
    MessageMap::OnCommand(ID_FILE_PRINT_DIRECT, &CView::OnFilePrint),
    MessageMap::OnCommand(ID_FILE_PRINT_PREVIEW, &CView::OnFilePrintPreview),
};

CView::CView()
{
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
}

CView::~CView()
{
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

CFrameWnd* CView::GetParentFrame() const
{
    for (QWidget* parent = parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto* frame = dynamic_cast<CFrameWnd*>(parent))
            return frame;
    }
    return nullptr;
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView*, long, void*) { Invalidate(); }

void CView::Invalidate() { viewport()->update(); }

bool CView::OnCmdMsg(unsigned nID, CmdMsg kind, CCmdUI* pCmdUI)
{
    if (MessageMap::Dispatch(kMessageMap, this, nID, kind, pCmdUI))
        return true;
    return m_pDocument && m_pDocument->OnCmdMsg(nID, kind, pCmdUI);
}

void CView::keyPressEvent(QKeyEvent* event)
{
    // Accepted first, because the base OnKeyDown may undo it: QWidget::keyPressEvent ignores the
    // event, which then goes on to the parent widget.
    event->accept();
    m_pKeyEvent = event;
    const unsigned flags = event->isAutoRepeat() ? unsigned{KF_REPEAT} : 0u;
    AfxCallHandler(
        [&] { OnKeyDown(VirtualKeyOf(event), static_cast<unsigned>(std::max(event->count(), 1)), flags); });
    m_pKeyEvent = nullptr;
}

void CView::OnKeyDown(unsigned, unsigned, unsigned)
{
    // The default handling: the widget's own, not the scroll area's, which would scroll.
    if (m_pKeyEvent)
        QWidget::keyPressEvent(m_pKeyEvent);
}

void CView::OnDraw(CDC*) { }

void CView::OnPreparePainter(QPainter& painter)
{
    // The window system counts in device-independent pixels; undo its scale.
    const qreal ratio = viewport()->devicePixelRatio();
    // At a ratio of 1.5 this scales by 2/3, so 300 units drawn cover 200 of Qt's units, which are
    // 300 device pixels.
    painter.scale(1 / ratio, 1 / ratio);
}

void CView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    OnPreparePainter(painter);
    CDC dc(painter);
    AfxCallPaintHandler([&] { OnDraw(&dc); });
}
