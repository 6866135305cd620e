#include "ViewZoom.h"

#include "FrameWnd.h"
#include "Resource.h"
#include "ScrollView.h"

#include <QCoreApplication>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace {

using Map = CMessageMap<CViewZoom>;
const Map::Entry kMessageMap[] = {
    Map::OnCommand(ID_VIEW_ZOOM_IN, &CViewZoom::OnZoomIn),
    Map::OnCommand(ID_VIEW_ZOOM_OUT, &CViewZoom::OnZoomOut),
    Map::OnCommand(ID_VIEW_ZOOM_ACTUAL, &CViewZoom::OnActualSize),
    Map::OnUpdateCommandUI(ID_VIEW_ZOOM_IN, &CViewZoom::OnUpdateZoomIn),
    Map::OnUpdateCommandUI(ID_VIEW_ZOOM_OUT, &CViewZoom::OnUpdateZoomOut),
    Map::OnUpdateCommandUI(ID_VIEW_ZOOM_ACTUAL, &CViewZoom::OnUpdateActualSize),
    Map::OnUpdateCommandUI(ID_INDICATOR_ZOOM, &CViewZoom::OnUpdateZoomPane),
};

} // namespace

bool CViewZoom::OnCmdMsg(unsigned nID, CmdMsg kind, CCmdUI* pCmdUI)
{
    return Map::Dispatch(kMessageMap, this, nID, kind, pCmdUI);
}

QSize CViewZoom::ZoomedExtent(QSize layoutExtent)
{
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

void CViewZoom::Change(const std::function<bool(CZoomLevel&)>& step, std::optional<QPoint> anchor)
{
    const QPoint at = anchor.value_or(QPoint(0, 0));
    const QPointF layoutPoint = ToLayout(at);
    if (!step(m_level))
        return;
    if (!m_layoutExtent.isEmpty())
        m_window.SetScrollSizes(MM_TEXT, m_level.Extent(m_layoutExtent));
    const QPointF zoomed = layoutPoint * m_level.Scale();
    m_window.ScrollToPosition(QPoint(static_cast<int>(std::lround(zoomed.x())) - at.x(),
        static_cast<int>(std::lround(zoomed.y())) - at.y()));
    m_window.Invalidate();
    if (CFrameWnd* pFrame = m_window.GetParentFrame())
        pFrame->SetMessageText(QCoreApplication::translate("CViewZoom", "Zoom %1").arg(m_level.Percent()));
}

void CViewZoom::OnZoomIn()
{
    Change([](CZoomLevel& level) { return level.ZoomIn(); });
}

void CViewZoom::OnZoomOut()
{
    Change([](CZoomLevel& level) { return level.ZoomOut(); });
}

void CViewZoom::OnActualSize()
{
    Change([](CZoomLevel& level) {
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
    m_nWheelRest += event->angleDelta().y();
    const QPointF position = event->position() * m_window.viewport()->devicePixelRatio();
    const QPoint anchor(static_cast<int>(position.x()), static_cast<int>(position.y()));
    while (std::abs(m_nWheelRest) >= kWheelNotch) {
        const bool in = m_nWheelRest > 0;
        m_nWheelRest -= in ? kWheelNotch : -kWheelNotch;
        Change([in](CZoomLevel& level) { return in ? level.ZoomIn() : level.ZoomOut(); }, anchor);
    }
    return true;
}

void CViewZoom::OnUpdateZoomIn(CCmdUI* pCmdUI) { pCmdUI->Enable(m_level.CanZoomIn()); }

void CViewZoom::OnUpdateZoomOut(CCmdUI* pCmdUI) { pCmdUI->Enable(m_level.CanZoomOut()); }

void CViewZoom::OnUpdateZoomPane(CCmdUI* pCmdUI)
{
    pCmdUI->SetText(m_level.Percent());
    pCmdUI->Enable(true);
}

void CViewZoom::OnUpdateActualSize(CCmdUI* pCmdUI) { pCmdUI->Enable(!m_level.IsActualSize()); }
