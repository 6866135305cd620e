#pragma once
// The scrolling view: a canvas of a given extent in device pixels, seen through a window that
// may be smaller. Scroll bars appear in a direction only while the window is smaller than the
// extent there; the arrows move by the line step, clicks beside the thumb by the page step,
// and the mouse wheel and the middle button (drag to pan) scroll too. The keyboard does not
// scroll: keys go to OnKeyDown.

#include "GdiTypes.h"
#include "View.h"

#include <QPoint>
#include <QSize>

class QScrollBar;

class CScrollView : public CView {
public:
    CScrollView();

    /// As page or line size: derive the steps from the extent. The page step is a tenth of
    /// the extent and the line step a tenth of the page step, in each direction, in
    /// truncating integer division.
    static const QSize sizeDefault;

    /// Sets the mapping mode (MM_TEXT is the only one), the extent and the steps; a component 0 of sizePage
    /// or sizeLine is derived as sizeDefault says. The scroll position stays where the new extent allows it,
    /// and otherwise moves back to the largest position it allows. The whole view is repainted only when the
    /// mapping mode changes (the first call).
    void SetScrollSizes(int nMapMode, QSize sizeTotal, const QSize& sizePage = sizeDefault,
        const QSize& sizeLine = sizeDefault);
    void GetDeviceScrollSizes(int& nMapMode, QSize& sizeTotal, QSize& sizePage, QSize& sizeLine) const;
    QSize GetTotalSize() const { return m_totalDev; }

    /// The layout point shown at the window's top-left corner, in device pixels.
    QPoint GetDeviceScrollPosition() const;
    /// Scrolls so that the point is at the window's top-left corner, as far as the extent
    /// allows.
    void ScrollToPosition(QPoint pt);
    /// The window's size in device pixels.
    QSize GetDeviceClientSize() const;

protected:
    void OnPreparePainter(QPainter& painter) override;

    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    /// Sets the scroll bars' ranges and steps from the extent and the window's size.
    void UpdateBars();
    /// A click beside the thumb moves by the view's page step rather than by a window.
    void OnScrollAction(QScrollBar* pBar, int nPageStep, int action);

    int m_nMapMode = 0;
    QSize m_totalDev{0, 0};
    QSize m_pageDev{0, 0};
    QSize m_lineDev{0, 0};

    // Panning with the middle button: where the drag began, and the scroll position then.
    bool m_bPanning = false;
    QPointF m_panStart;
    QPoint m_panOrigin;
};
