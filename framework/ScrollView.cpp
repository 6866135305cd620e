#include "ScrollView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <cmath>

const QSize CScrollView::sizeDefault(0, 0);

CScrollView::CScrollView()
{
    // The bars count device pixels. Their own page step sizes the thumb to the window; a click
    // beside the thumb moves by the view's page step instead (OnScrollAction).
    connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
        [this](int action) { OnScrollAction(horizontalScrollBar(), m_pageDev.width(), action); });
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
        [this](int action) { OnScrollAction(verticalScrollBar(), m_pageDev.height(), action); });
}

void CScrollView::SetScrollSizes(int nMapMode, QSize sizeTotal, const QSize& sizePage, const QSize& sizeLine)
{
    const int nOldMapMode = m_nMapMode;
    m_nMapMode = nMapMode;
    m_totalDev = sizeTotal.expandedTo(QSize(0, 0));
    m_pageDev = sizePage.expandedTo(QSize(0, 0));
    if (m_pageDev.width() == 0)
        m_pageDev.setWidth(m_totalDev.width() / 10);
    if (m_pageDev.height() == 0)
        m_pageDev.setHeight(m_totalDev.height() / 10);
    m_lineDev = sizeLine.expandedTo(QSize(0, 0));
    if (m_lineDev.width() == 0)
        m_lineDev.setWidth(m_pageDev.width() / 10);
    if (m_lineDev.height() == 0)
        m_lineDev.setHeight(m_pageDev.height() / 10);
    UpdateBars();
    if (nOldMapMode != m_nMapMode)
        Invalidate();
}

void CScrollView::GetDeviceScrollSizes(
    int& nMapMode, QSize& sizeTotal, QSize& sizePage, QSize& sizeLine) const
{
    nMapMode = m_nMapMode;
    sizeTotal = m_totalDev;
    sizePage = m_pageDev;
    sizeLine = m_lineDev;
}

QPoint CScrollView::GetDeviceScrollPosition() const
{
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void CScrollView::ScrollToPosition(QPoint pt)
{
    // The bars keep their values within range.
    horizontalScrollBar()->setValue(pt.x());
    verticalScrollBar()->setValue(pt.y());
}

QSize CScrollView::GetDeviceClientSize() const
{
    // Whole device pixels only, so that a part of a pixel never hides the last one.
    const qreal ratio = viewport()->devicePixelRatio();
    return QSize(static_cast<int>(std::floor(viewport()->width() * ratio)),
        static_cast<int>(std::floor(viewport()->height() * ratio)));
}

void CScrollView::UpdateBars()
{
    const QSize client = GetDeviceClientSize();
    const auto update = [](QScrollBar* pBar, int nTotal, int nClient, int nLine) {
        pBar->setRange(0, std::max(0, nTotal - nClient));
        pBar->setPageStep(std::max(1, nClient));
        pBar->setSingleStep(nLine);
    };
    update(horizontalScrollBar(), m_totalDev.width(), client.width(), m_lineDev.width());
    update(verticalScrollBar(), m_totalDev.height(), client.height(), m_lineDev.height());
}

void CScrollView::OnScrollAction(QScrollBar* pBar, int nPageStep, int action)
{
    // The bar has moved its slider by its own page step and not yet taken the new value.
    if (action == QAbstractSlider::SliderPageStepAdd)
        pBar->setSliderPosition(pBar->value() + nPageStep);
    else if (action == QAbstractSlider::SliderPageStepSub)
        pBar->setSliderPosition(pBar->value() - nPageStep);
}

void CScrollView::OnPreparePainter(QPainter& painter)
{
    CView::OnPreparePainter(painter);
    painter.translate(-GetDeviceScrollPosition());
}

void CScrollView::scrollContentsBy(int, int)
{
    // The drawing pass draws the whole page each time; the clip keeps the rest untouched.
    Invalidate();
}

void CScrollView::resizeEvent(QResizeEvent* event)
{
    CView::resizeEvent(event);
    UpdateBars();
}

void CScrollView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::MiddleButton) {
        CView::mousePressEvent(event);
        return;
    }
    m_bPanning = true;
    m_panStart = event->position();
    m_panOrigin = GetDeviceScrollPosition();
    viewport()->setCursor(Qt::ClosedHandCursor);
    event->accept();
}

void CScrollView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_bPanning) {
        CView::mouseMoveEvent(event);
        return;
    }
    // The page follows the mouse.
    const QPointF moved = (event->position() - m_panStart) * viewport()->devicePixelRatio();
    ScrollToPosition(m_panOrigin - moved.toPoint());
    event->accept();
}

void CScrollView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_bPanning || event->button() != Qt::MiddleButton) {
        CView::mouseReleaseEvent(event);
        return;
    }
    m_bPanning = false;
    viewport()->unsetCursor();
    event->accept();
}
