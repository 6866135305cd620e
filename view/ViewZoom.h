#pragma once
// The view's zoom commands: Zoom In, Zoom Out and Actual Size, and Ctrl with the mouse wheel.
// Zoomed in, the page is drawn as it always is and only the screen painter is scaled, so
// pixels stay sharp (no smoothing), and lines and labels grow with the images; zoomed out, the
// view averages the page pixels under each screen pixel (ZoomOutImage.h). The scroll extent,
// and with it the scroll steps, is the zoomed page's. Printing is never zoomed.
// Fit Width and Fit Page choose the exact zoom that fits the page shown to the window
// (ZoomFit.h), drawn as any zoom is, and choose again as the window is resized and pages are
// turned, until a zoom key is pressed: Zoom In and Zoom Out then go to the next step of the list.

#include "CmdTarget.h"
#include "ZoomFit.h"
#include "ZoomLevel.h"

#include <QPoint>
#include <QSize>

#include <functional>
#include <optional>

class CScrollView;
class CViewHost;
class QPainter;
class QWheelEvent;

class CViewZoom : public CCmdTarget {
    // Its message map (CmdTarget.h): the commands it handles.
    using MessageMap = CMessageMap<CViewZoom>;
    static const MessageMap::Entry kMessageMap[];

public:
    explicit CViewZoom(CViewHost& view);

    const CZoomLevel& Level() const { return m_level; }
    EZoomFit Fit() const { return m_fit; }

    /// The page shown or the window's size has changed: with a fit chosen, the zoom follows.
    void Refit();
    /// Shows the page at the zoom of this percentage (a place the file was left at), unless a
    /// fit is chosen, which then decides; nothing for a percentage that is no step.
    void Restore(int nPercent);

    /// The scroll extent for a drawn page of this layout extent; kept for the next zoom change.
    QSize ZoomedExtent(QSize layoutExtent);
    /// Scales the screen painter, after the scroll position has moved its origin.
    void PreparePainter(QPainter& painter) const;
    /// The layout point under a point of the window, in device pixels.
    QPointF ToLayout(QPoint windowDevicePoint) const;

    /// Ctrl with the wheel: one step for each notch, the point under the mouse staying put.
    /// False (nothing done) without Ctrl.
    bool OnWheel(QWheelEvent* event);

    void OnZoomIn();
    void OnZoomOut();
    void OnActualSize();
    void OnFitWidth();
    void OnFitPage();
    void OnUpdateZoomIn(CCmdUI* pCmdUI);
    void OnUpdateZoomOut(CCmdUI* pCmdUI);
    void OnUpdateActualSize(CCmdUI* pCmdUI);
    /// Checked while that fit is chosen.
    void OnUpdateFit(CCmdUI* pCmdUI);
    /// The status-bar pane: the zoom, as "100%".
    void OnUpdateZoomPane(CCmdUI* pCmdUI);

    bool OnCmdMsg(unsigned nID, CmdMsg kind, CCmdUI* pCmdUI) override;

    /// Wheel units of one notch.
    static constexpr int kWheelNotch = 120;

private:
    /// Changes the level, keeping the layout point at anchor (window, device pixels) in place;
    /// the window's top-left corner when none is given, so a page seen from its start is still
    /// seen from its start. bSay: the status bar names the new zoom.
    void Change(const std::function<bool(CZoomLevel&)>& step, std::optional<QPoint> anchor = std::nullopt,
        bool bSay = true);
    /// A zoom key: the fit chosen ends, and the step is taken.
    void ChangeByKey(
        const std::function<bool(CZoomLevel&)>& step, std::optional<QPoint> anchor = std::nullopt);
    void ChooseFit(EZoomFit fit);
    /// The level the fit chosen gives the page shown in the window now.
    CZoomLevel FittedLevel() const;
    /// The window's size with no scroll bars, and a scroll bar's thickness, in device pixels.
    QSize WindowDeviceSize() const;
    int ScrollBarExtent() const;

    CViewHost& m_view;
    CScrollView& m_window; // the window that shows the page
    CZoomLevel m_level;
    EZoomFit m_fit = EZoomFit::None;
    QSize m_layoutExtent; // of the page drawn last; empty before the first
    int m_nWheelRest = 0; // wheel units short of a notch
};
