#include "view/SampleHover.h"

#include "platform/FrameWnd.h"
#include "view/QuorlinView.h"
#include "view/SampleDetails.h"

void CSampleHover::OnMouseMove(QPointF windowDevicePoint)
{
    m_point = windowDevicePoint;
    Show();
}

void CSampleHover::OnLeave()
{
    m_point.reset();
    Show();
}

void CSampleHover::Refresh()
{
    if (m_point)
        Show();
}

void CSampleHover::Show()
{
    const int slot = m_point ? SampleAt(m_view, m_view.Zoom().ToLayout(m_point->toPoint())) : -1;
    if (slot == m_nShownSlot && (slot < 0 || m_view.m_nPage == m_nShownPage))
        return;
    m_nShownSlot = slot;
    m_nShownPage = m_view.m_nPage;
    CFrameWnd* pFrame = m_view.GetParentFrame();
    if (!pFrame)
        return;
    if (slot >= 0) {
        m_strShown = SampleDetailsText(m_view, slot);
        pFrame->SetMessageText(m_strShown);
    } else if (!m_strShown.isEmpty()) {
        // "Ready" again, unless something else has been said since.
        if (pFrame->GetMessageText() == m_strShown)
            pFrame->SetMessageText({});
        m_strShown.clear();
    }
}
