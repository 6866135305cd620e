/*
 * Takes the user to a page or sample and marks a sample there, while the file's pages are counted
 * on another thread. A request is kept in m_target; TryTarget runs on it at once and again on news
 * of the count, until the page is shown or known not to exist. News is posted to the window's
 * thread before it is acted on. While ShowsSome holds, requests go by record number instead.
 * m_mark holds page, slot and record, and MarkShown decides whether it still fits the page on
 * view.
 */
#include "PageNavigation.h"

#include "FrameWnd.h"
#include "GoToDlg.h"
#include "Handler.h"
#include "LocationText.h"
#include "MessageBox.h"
#include "Resource.h"
#include "SampleDetails.h"
#include "ViewHost.h"
#include "WinApp.h"

#include <QCoreApplication>
#include <QPainter>

namespace {

/// The frame of a marked sample: thin, and blue so it is not taken for a ground-truth line.
constexpr QRgb kMarkColor = 0xFF0078D7;

QString NoSuchPageText(int64_t nPage, int64_t nPages)
{
    return (nPages == 1
            ? QCoreApplication::translate("CPageNavigator", "There is no page %1: the file holds %2 page.")
            : QCoreApplication::translate("CPageNavigator", "There is no page %1: the file holds %2 pages."))
        .arg(CountText(nPage), CountText(nPages));
}

} // namespace

QString CPageNavigator::NoSuchSampleText(int64_t nSample, int64_t nSamples)
{
    return (nSamples == 1 ? QCoreApplication::translate(
                                "CPageNavigator", "There is no sample %1: the file holds %2 sample.")
                          : QCoreApplication::translate(
                                "CPageNavigator", "There is no sample %1: the file holds %2 samples."))
        .arg(CountText(nSample), CountText(nSamples));
}

const CPageNavigator::MessageMap::Entry CPageNavigator::kMessageMap[] = {
    MessageMap::OnCommand(ID_VIEW_GOTO, &CPageNavigator::OnGoTo),
    MessageMap::OnCommand(ID_VIEW_FIRST_PAGE, &CPageNavigator::OnFirstPage),
    MessageMap::OnCommand(ID_VIEW_LAST_PAGE, &CPageNavigator::OnLastPage),
    MessageMap::OnUpdateCommandUI(ID_VIEW_GOTO, &CPageNavigator::OnUpdatePageCommand),
    MessageMap::OnUpdateCommandUI(ID_VIEW_FIRST_PAGE, &CPageNavigator::OnUpdatePageCommand),
    MessageMap::OnUpdateCommandUI(ID_VIEW_LAST_PAGE, &CPageNavigator::OnUpdatePageCommand),
    MessageMap::OnUpdateCommandUI(ID_INDICATOR_LOCATION, &CPageNavigator::OnUpdateLocation),
};

bool CPageNavigator::OnCmdMsg(unsigned nID, CmdMsg kind, CCmdUI* pCmdUI)
{
    return MessageMap::Dispatch(kMessageMap, this, nID, kind, pCmdUI);
}

void CPageNavigator::OnFileChanged()
{
    // Raised first, so news still queued from the old pass no longer matches: news sent under 4 is
    // dropped once the number is 5.
    ++m_nGeneration;
    m_bTotalsFailureTold = false;
    m_target.reset();
    m_mark.reset();
    m_totals.Cancel();
    StartShownPass();
    if (!m_view.Page().m_bFileOpen)
        return;
    const unsigned generation = m_nGeneration;
    // News comes on the pass's thread; it is looked at on the window's.
    m_totals.Start(m_view.Page().m_file, [this, generation] {
        QMetaObject::invokeMethod(
            &m_view.Window(),
            [this, generation] {
                if (generation == m_nGeneration)
                    OnTotalsNews();
            },
            Qt::QueuedConnection);
    });
}

void CPageNavigator::OnTotalsNews()
{
    if (const CFileTotals totals = Totals(); totals.failure && !m_bTotalsFailureTold) {
        // The count stopped on its own thread; the user is told here what stopped it, as a
        // command's failure is told. Paging goes on without the totals.
        m_bTotalsFailureTold = true;
        AfxCallHandler([failure = totals.failure] { std::rethrow_exception(failure); });
    }
    TryTarget();
    if (CWinApp* pApp = AfxGetApp())
        pApp->RequestIdle();
}

std::vector<uint64_t> CPageNavigator::KnownPageStarts() const
{
    std::vector<uint64_t> starts = m_totals.PageStarts(Totals().nPages);
    // Either the counting pass or the page reader may be ahead; the longer list knows more pages.
    if (m_view.Page().m_pageStart.size() > starts.size())
        starts = m_view.Page().m_pageStart;
    return starts;
}

void CPageNavigator::ShowPage(int32_t nPage, int nMarkSlot, bool bOrLast)
{
    if (ShowsSome()) {
        if (nPage == 0) {
            m_shownTarget = ShownTarget{ShownTarget::Last};
            TryShownTarget();
        } else {
            // Pages and records count from 1, slots from 0: at 20 samples a page, page 3 with slot
            // 4 is record 45. Without a slot it is record 41, the first of that page.
            ShowRecord(static_cast<int64_t>(nPage - 1) * m_view.Page().m_nSamplesPerPage + std::max(nMarkSlot, 0) + 1,
                nMarkSlot >= 0);
        }
        return;
    }
    // Replaces a request still waiting, so the last one made wins.
    m_target = Target{nPage, nMarkSlot, bOrLast};
    TryTarget();
}

void CPageNavigator::ShowLastPage() { ShowPage(0); }

// Ends in one of three ways: it returns with m_target kept, to be tried again on the next news; it
// drops the request; or it goes to the page. With no request it does nothing, so OnTotalsNews can
// call it freely.
void CPageNavigator::TryTarget()
{
    if (!m_target || !m_view.Page().m_bFileOpen)
        return;
    const CFileTotals totals = Totals();
    // A failed count is as final as a complete one: it will find no further pages, so a request
    // must not go on waiting for them.
    const bool bCounted = totals.bComplete || totals.bFailed;
    CFrameWnd* pFrame = m_view.Window().GetParentFrame();
    const QString strWaiting =
        QCoreApplication::translate("CPageNavigator", "Counting the pages of the file\u2026");

    Target target = *m_target;
    // Page 0 stands for the last page, which needs the count finished. With bOrLast, page 12 of a
    // file counted at 9 pages becomes 9; with no pages at all the request is dropped without a
    // message.
    if (target.nPage == 0 || (target.bOrLast && bCounted && target.nPage > totals.nPages)) {
        if (!bCounted) {
            if (pFrame)
                pFrame->SetMessageText(strWaiting);
            return;
        }
        target.nPage = totals.nPages;
        if (target.nPage == 0) {
            m_target.reset();
            return;
        }
    }
    const auto known = static_cast<int64_t>(m_view.Page().m_pageStart.size());
    // Where the count is ahead of the reader, its page starts are handed over, so the check below
    // finds the page.
    if (target.nPage > known && target.nPage <= totals.nPages)
        m_view.Page().InstallPageStarts(m_totals.PageStarts(target.nPage));
    if (target.nPage > static_cast<int64_t>(m_view.Page().m_pageStart.size())) {
        if (!bCounted) {
            if (pFrame)
                pFrame->SetMessageText(strWaiting);
            return;
        }
        m_target.reset();
        // Cleared just when it is still the waiting text, so another message put there meanwhile
        // stays.
        if (pFrame && pFrame->GetMessageText() == strWaiting)
            pFrame->SetMessageText({});
        AfxMessageBox(NoSuchPageText(target.nPage, totals.nPages));
        return;
    }

    // Reset before the page is shown, or later news would take the user back to it.
    m_target.reset();
    if (pFrame && pFrame->GetMessageText() == strWaiting)
        pFrame->SetMessageText({});
    m_mark.reset();
    if (!m_view.GoToPage(target.nPage))
        return;
    if (target.nMarkSlot < 0)
        return;
    // A page may be partly filled: at 20 a page, slot 15 of page 3 is sample 56, and is refused
    // when that page holds 10. The page itself stays shown.
    if (target.nMarkSlot >= m_view.Page().m_nSamples) {
        const int64_t nSample =
            static_cast<int64_t>(target.nPage - 1) * m_view.Page().m_nSamplesPerPage + target.nMarkSlot + 1;
        AfxMessageBox(NoSuchSampleText(nSample, Totals().nSamples));
        return;
    }
    MarkShownSlot(target.nPage, target.nMarkSlot);
}

// Needs a slot that the page holds; MarkSample checks for that itself. Here the view is also told
// of the slot through OnSampleMarked.
void CPageNavigator::MarkShownSlot(int32_t nPage, int nSlot)
{
    m_mark = CSampleMark{m_view.Page().m_nPage, nSlot, m_view.Page().Sample(nSlot).nRecord};
    m_view.OnSampleMarked(nSlot);
    m_view.Window().Invalidate();
    m_view.SayAboutSample(SampleDetailsText(m_view.Page(), nSlot), nPage);
}

std::optional<CSampleMark> CPageNavigator::MarkShown() const
{
    // By its record, so that a shown page, which leaves the file's page number alone, shows the
    // mark only while it holds the sample marked.
    const CPageReader& page = m_view.Page();
    // The slot is compared with the page's count first, so Sample isn't asked for one beyond it.
    if (m_mark && m_mark->nSlot < page.m_nSamples && page.Sample(m_mark->nSlot).nRecord == m_mark->nRecord &&
        (ShowsSome() || m_mark->nPage == page.m_nPage))
        return m_mark;
    return std::nullopt;
}

void CPageNavigator::MarkSample(int nSlot)
{
    const CPageReader& page = m_view.Page();
    if (nSlot < 0 || nSlot >= page.m_nSamples)
        return;
    m_mark = CSampleMark{page.m_nPage, nSlot, page.Sample(nSlot).nRecord};
    m_view.Window().Invalidate();
    m_view.SayAboutSample(SampleDetailsText(page, nSlot), ShowsSome() ? m_nShownPage : page.m_nPage);
}

void CPageNavigator::PaintMark(QPainter& painter) const
{
    const std::optional<CSampleMark> mark = MarkShown();
    if (!mark)
        return;
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Width 0: one device pixel at any zoom.
    painter.setPen(QPen(QColor::fromRgb(kMarkColor), 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(SampleFrame(m_view.Page(), mark->nSlot));
}

void CPageNavigator::OnGoTo()
{
    if (ShowsSome()) {
        OnGoToShown();
        return;
    }
    const CFileTotals totals = Totals();
    CGoToDlg dialog;
    dialog.m_nWhat = m_nGoToWhat;
    dialog.m_nNumber = std::max(m_view.Page().m_nPage, 1);
    // On page 3 at 20 samples a page this is sample 41.
    dialog.m_nFirstSample = static_cast<int64_t>(dialog.m_nNumber - 1) * m_view.Page().m_nSamplesPerPage + 1;
    if (totals.bComplete) {
        dialog.m_nPages = totals.nPages;
        dialog.m_nSamples = totals.nSamples;
    }
    if (dialog.DoModal() != IDOK)
        return;
    m_nGoToWhat = dialog.m_nWhat;
    if (dialog.m_nWhat == CGoToDlg::page) {
        // Tested before the number is narrowed to 32 bits, where a larger one would turn into some
        // other page.
        if (dialog.m_nNumber < 1 || dialog.m_nNumber > INT32_MAX) {
            // With the file counted, the message says how many pages it does hold.
            const CFileTotals now = Totals();
            AfxMessageBox(now.bComplete
                    ? NoSuchPageText(dialog.m_nNumber, now.nPages)
                    : QCoreApplication::translate("CPageNavigator", "There is no page %1.")
                          .arg(CountText(dialog.m_nNumber)));
            return;
        }
        ShowPage(static_cast<int32_t>(dialog.m_nNumber));
        return;
    }
    const int64_t nSample = dialog.m_nNumber;
    const int64_t perPage = m_view.Page().m_nSamplesPerPage;
    // Read again, as the count may have gone on while the dialog was open.
    const CFileTotals now = Totals();
    if (nSample < 1 || (now.bComplete && nSample > now.nSamples) || (nSample - 1) / perPage + 1 > INT32_MAX) {
        AfxMessageBox(now.bComplete ? NoSuchSampleText(nSample, now.nSamples)
                                    : QCoreApplication::translate("CPageNavigator", "There is no sample %1.")
                                          .arg(CountText(nSample)));
        return;
    }
    // Taking 1 off first keeps the last sample of a page on that page: at 20 a page, sample 40 is
    // page 2, slot 19, and sample 41 is page 3, slot 0.
    ShowPage(static_cast<int32_t>((nSample - 1) / perPage + 1), static_cast<int>((nSample - 1) % perPage));
}

void CPageNavigator::OnFirstPage() { ShowPage(1); }

void CPageNavigator::OnLastPage() { ShowLastPage(); }

void CPageNavigator::OnUpdatePageCommand(CCmdUI* pCmdUI)
{
    // An open file isn't enough: until a page start is known there is no page to go to.
    pCmdUI->Enable(m_view.Page().m_bFileOpen && !m_view.Page().m_pageStart.empty());
}

void CPageNavigator::OnUpdateLocation(CCmdUI* pCmdUI)
{
    QString text = ShowsSome() ? ShownLocationText(m_view.Page(), m_nShownPage, ShownFound(), Totals())
                               : LocationText(m_view.Page(), Totals());
    // The marks count is added to a text already there, so with no location the pane stays empty
    // and disabled.
    if (!text.isEmpty())
        text += m_view.MarksCountText();
    pCmdUI->SetText(text);
    pCmdUI->Enable(!text.isEmpty());
}
