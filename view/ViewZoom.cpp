#include "ViewZoom.h"

#include "FrameWnd.h"
#include "PageLayout.h"
#include "Resource.h"
#include "ScrollView.h"
#include "ViewHost.h"
#include "WinApp.h"

#include <QCoreApplication>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <cmath>

const CViewZoom::MessageMap::Entry CViewZoom::kMessageMap[] = {
    MessageMap::OnCommand(ID_VIEW_ZOOM_IN, &CViewZoom::OnZoomIn),
    MessageMap::OnCommand(ID_VIEW_ZOOM_OUT, &CViewZoom::OnZoomOut),
    MessageMap::OnCommand(ID_VIEW_ZOOM_ACTUAL, &CViewZoom::OnActualSize),
    MessageMap::OnUpdateCommandUI(ID_VIEW_ZOOM_IN, &CViewZoom::OnUpdateZoomIn),
    MessageMap::OnUpdateCommandUI(ID_VIEW_ZOOM_OUT, &CViewZoom::OnUpdateZoomOut),
    MessageMap::OnUpdateCommandUI(ID_VIEW_ZOOM_ACTUAL, &CViewZoom::OnUpdateActualSize),
    MessageMap::OnCommand(ID_VIEW_FIT_WIDTH, &CViewZoom::OnFitWidth),
    MessageMap::OnCommand(ID_VIEW_FIT_PAGE, &CViewZoom::OnFitPage),
    MessageMap::OnUpdateCommandUI(ID_VIEW_FIT_WIDTH, &CViewZoom::OnUpdateFit),
    MessageMap::OnUpdateCommandUI(ID_VIEW_FIT_PAGE, &CViewZoom::OnUpdateFit),
    MessageMap::OnUpdateCommandUI(ID_INDICATOR_ZOOM, &CViewZoom::OnUpdateZoomPane),
};

namespace {

/// The message that names a zoom: "Zoom 50%".
QString ZoomText(const CZoomLevel& level)
{
    return QCoreApplication::translate("CViewZoom", "Zoom %1").arg(level.Percent());
}

/// The step of a change to the fitted level; nothing when it is shown already.
std::function<bool(CZoomLevel&)> FitTo(const CZoomLevel& fitted)
{
    return [fitted](CZoomLevel& level) {
        if (level == fitted)
            return false;
        level = fitted;
        return true;
    };
}

} // namespace

CZoomLevel CViewZoom::FittedLevel() const
{
    return FitZoom(PageExtent(m_view.Page()), WindowDeviceSize(), ScrollBarExtent(), m_fit);
}

// Both members are references, so the host and its window must outlive this object, and the host
// must already have its window here.
CViewZoom::CViewZoom(CViewHost& view) : m_view(view), m_window(view.Window()) { }

bool CViewZoom::OnCmdMsg(unsigned nID, CmdMsg kind, CCmdUI* pCmdUI)
{
    return MessageMap::Dispatch(kMessageMap, this, nID, kind, pCmdUI);
}

QSize CViewZoom::ZoomedExtent(QSize layoutExtent)
{
    // Kept unscaled: Change scales it afresh at each new level, so zooms never compound.
    m_layoutExtent = layoutExtent;
    return m_level.Extent(layoutExtent);
}

void CViewZoom::PreparePainter(QPainter& painter) const
{
    if (!m_level.IsActualSize())
        painter.scale(m_level.Scale(), m_level.Scale());
}

QPointF CViewZoom::ToLayout(QPoint windowDevicePoint) const
{
    return m_level.ToLayout(QPointF(m_window.GetDeviceScrollPosition() + windowDevicePoint));
}

void CViewZoom::Change(const std::function<bool(CZoomLevel&)>& step, std::optional<QPoint> anchor, bool bSay)
{
    const QPoint at = anchor.value_or(QPoint(0, 0));
    const QPointF layoutPoint = ToLayout(at);
    const QString strSaidBefore = ZoomText(m_level);
    if (!step(m_level))
        return;
    if (!m_layoutExtent.isEmpty())
        m_window.SetScrollSizes(MM_TEXT, m_level.Extent(m_layoutExtent));
    const QPointF zoomed = layoutPoint * m_level.Scale();
    m_window.ScrollToPosition(QPoint(static_cast<int>(std::lround(zoomed.x())) - at.x(),
        static_cast<int>(std::lround(zoomed.y())) - at.y()));
    m_window.Invalidate();
    // Actual Size is enabled only away from 100%, and the zoom pane shows the level: both follow
    // at the next idle update. A level chosen by the window's size or by the page shown (Fit
    // Width, Fit Page) changes with no key or command that would ask for one.
    if (CWinApp* pApp = AfxGetApp())
        pApp->RequestIdle();
    // A zoom the window's size chose says nothing of its own, but a message naming the zoom
    // before would now be wrong: it names the new one.
    CFrameWnd* pFrame = m_window.GetParentFrame();
    if (pFrame && (bSay || pFrame->GetMessageText() == strSaidBefore))
        pFrame->SetMessageText(ZoomText(m_level));
}

void CViewZoom::ChangeByKey(const std::function<bool(CZoomLevel&)>& step, std::optional<QPoint> anchor)
{
    // Ends the fit even when the step then changes nothing, as at the last zoom step; otherwise
    // the next Refit would undo the key.
    m_fit = EZoomFit::None;
    Change(step, anchor);
}

void CViewZoom::OnZoomIn()
{
    ChangeByKey([](CZoomLevel& level) { return level.ZoomIn(); });
}

void CViewZoom::OnZoomOut()
{
    ChangeByKey([](CZoomLevel& level) { return level.ZoomOut(); });
}

void CViewZoom::OnActualSize()
{
    ChangeByKey([](CZoomLevel& level) {
        if (level.IsActualSize())
            return false;
        level.ActualSize();
        return true;
    });
}

bool CViewZoom::OnWheel(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier))
        return false;
    event->accept();
    // Small turns add up across events: three of 50 make 150, which gives one step in and leaves
    // 30. Turning back uses up the rest first.
    m_nWheelRest += event->angleDelta().y();
    // Qt reports the position in logical pixels, while Change expects device pixels.
    const QPointF position = event->position() * m_window.viewport()->devicePixelRatio();
    const QPoint anchor(static_cast<int>(position.x()), static_cast<int>(position.y()));
    while (std::abs(m_nWheelRest) >= kWheelNotch) {
        const bool in = m_nWheelRest > 0;
        m_nWheelRest -= in ? kWheelNotch : -kWheelNotch;
        ChangeByKey([in](CZoomLevel& level) { return in ? level.ZoomIn() : level.ZoomOut(); }, anchor);
    }
    return true;
}

void CViewZoom::OnFitWidth() { ChooseFit(EZoomFit::Width); }

void CViewZoom::OnFitPage() { ChooseFit(EZoomFit::Page); }

void CViewZoom::ChooseFit(EZoomFit fit)
{
    m_fit = fit;
    Change(FitTo(FittedLevel()));
    // Said also when the page was already fitted, so the command is seen to have been taken.
    if (CFrameWnd* pFrame = m_window.GetParentFrame())
        pFrame->SetMessageText(ZoomText(m_level));
}

void CViewZoom::Refit()
{
    if (m_fit == EZoomFit::None)
        return;
    Change(FitTo(FittedLevel()), std::nullopt, false);
}

void CViewZoom::Restore(int nPercent)
{
    if (m_fit != EZoomFit::None) {
        Refit();
        return;
    }
    Change([nPercent](
               CZoomLevel& level) { return nPercent != level.PercentNumber() && level.SetPercent(nPercent); },
        std::nullopt, false);
}

// Does not depend on which scroll bars are showing, so their coming and going cannot alter the
// fit.
QSize CViewZoom::WindowDeviceSize() const
{
    // The room with no scroll bar in it: a fitted page needs none, or only the vertical one
    // that FitZoom allows for.
    return m_window.maximumViewportSize() * m_window.viewport()->devicePixelRatio();
}

int CViewZoom::ScrollBarExtent() const
{
    const QScrollBar* pBar = m_window.verticalScrollBar();
    // Rounded up so the bar is never taken as too thin: 17 at a ratio of 1.25 is 21.25, giving 22.
    return static_cast<int>(
        std::ceil(m_window.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, pBar) *
            m_window.viewport()->devicePixelRatio()));
}

void CViewZoom::OnUpdateFit(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(true);
    // Serves both fit commands, told apart by ID; with no fit chosen neither is checked.
    pCmdUI->SetCheck(m_fit == (pCmdUI->m_nID == ID_VIEW_FIT_WIDTH ? EZoomFit::Width : EZoomFit::Page));
}

void CViewZoom::OnUpdateZoomIn(CCmdUI* pCmdUI) { pCmdUI->Enable(m_level.CanZoomIn()); }

void CViewZoom::OnUpdateZoomOut(CCmdUI* pCmdUI) { pCmdUI->Enable(m_level.CanZoomOut()); }

void CViewZoom::OnUpdateZoomPane(CCmdUI* pCmdUI)
{
    pCmdUI->SetText(m_level.Percent());
    pCmdUI->Enable(true);
}

void CViewZoom::OnUpdateActualSize(CCmdUI* pCmdUI) { pCmdUI->Enable(!m_level.IsActualSize()); }
