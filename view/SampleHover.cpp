/*
 * Turns the mouse's position into a slot of the page and puts that sample's details in the status
 * bar; moving, leaving and Refresh all end in Show, which acts only when the sample has changed.
 */
#include "SampleHover.h"

#include "FrameWnd.h"
#include "SampleDetails.h"
#include "ViewHost.h"
#include "ViewZoom.h"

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
    const int slot = m_point ? SampleAt(m_view.Page(), m_view.Zoom().ToLayout(m_point->toPoint())) : -1;
    // By its record: a shown page leaves the file's page number alone.
    const int64_t record = slot >= 0 ? m_view.Page().Sample(slot).nRecord : 0;
    // The record is compared as well as the slot, since after a page turn under a resting mouse
    // the same slot holds another sample. No sample before and none now needs nothing.
    if (slot == m_nShownSlot && (slot < 0 || record == m_nShownRecord))
        return;
    m_nShownSlot = slot;
    m_nShownRecord = record;
    m_nShownPage = m_view.Page().m_nPage;
    CFrameWnd* pFrame = m_view.Window().GetParentFrame();
    if (!pFrame)
        return;
    if (slot >= 0) {
        m_strShown = SampleDetailsText(m_view.Page(), slot);
        m_view.SayAboutSample(m_strShown, m_nShownPage);
    } else if (!m_strShown.isEmpty()) {
        // "Ready" again, unless something else has been said since.
        if (pFrame->GetMessageText() == m_strShown)
            pFrame->SetMessageText({});
        m_strShown.clear();
    }
}
