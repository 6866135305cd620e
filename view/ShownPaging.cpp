// The navigator's pages of the samples shown (View > Show): five to a page, in file order, with
// their record numbers; the pass beside the window finds them, and a page is shown once it has
// found the page whole (or the file's end).
#include "PageNavigation.h"

#include "FrameWnd.h"
#include "GoToDlg.h"
#include "Handler.h"
#include "LocationText.h"
#include "MessageBox.h"
#include "ViewHost.h"
#include "WinApp.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

QString WaitingText() { return QCoreApplication::translate("CPageNavigator", "Finding the samples shown\u2026"); }

QString NoSuchShownPageText(int64_t nPage, int64_t nPages)
{
    return (nPages == 1 ? QCoreApplication::translate(
                              "CPageNavigator", "There is no shown page %1: the samples shown make %2 page.")
                        : QCoreApplication::translate(
                              "CPageNavigator", "There is no shown page %1: the samples shown make %2 pages."))
        .arg(CountText(nPage), CountText(nPages));
}

} // namespace

// Ends the pass that runs and starts one for the test now set, so m_makeKeeps has to be set before
// the call. With no test or no open file it only cancels and clears the state.
void CPageNavigator::StartShownPass()
{
    ++m_nShownGeneration;
    m_bShownFailureTold = false;
    m_shownTarget.reset();
    m_nShownPage = 0;
    m_shown.Cancel();
    CPageReader& page = m_view.Page();
    if (!ShowsSome() || !page.m_bFileOpen)
        return;
    // Until the first shown page is found, no sample that is not shown is on the screen.
    page.ReleaseSamples();
    m_view.Window().Invalidate();
    m_shownTarget = ShownTarget{ShownTarget::Page, 1};
    // Cancelling cannot take back a call already queued to the window. Such a call carries the
    // older number and is ignored; the comparison is made on the window's thread, where the number
    // is also raised.
    const unsigned generation = m_nShownGeneration;
    m_shown.Start(page.m_file, m_makeKeeps(), [this, generation] {
        QMetaObject::invokeMethod(
            &m_view.Window(),
            [this, generation] {
                if (generation == m_nShownGeneration)
                    OnShownNews();
            },
            Qt::QueuedConnection);
    });
}

// Runs on the window's thread for each piece of news. A failure is told once for each pass, and
// the target is tried even then, because a failed pass counts as ended and a waiting target can be
// settled with what was found.
void CPageNavigator::OnShownNews()
{
    if (const CShownFound found = ShownFound(); found.failure && !m_bShownFailureTold) {
        m_bShownFailureTold = true;
        AfxCallHandler([failure = found.failure] { std::rethrow_exception(failure); });
    }
    TryShownTarget();
    if (CWinApp* pApp = AfxGetApp())
        pApp->RequestIdle();
}

// An empty maker brings every page back, and does nothing if they are shown already. Otherwise
// StartShownPass first aims at shown page 1, and ShowRecord then replaces that target with the
// record asked for.
void CPageNavigator::ShowOnly(KeepsMaker makeKeeps, int64_t nAtRecord, bool bMark)
{
    if (!makeKeeps && !ShowsSome())
        return;
    m_makeKeeps = std::move(makeKeeps);
    m_mark.reset();
    StartShownPass();
    if (!m_view.Page().m_bFileOpen)
        return;
    ShowRecord(std::max<int64_t>(nAtRecord, 1), bMark);
}

// Blocks its caller, looking every millisecond, until one sample is found or the pass ends; with
// no match that lasts for the whole pass.
bool CPageNavigator::ShowsNone() const
{
    if (!ShowsSome() || !m_view.Page().m_bFileOpen)
        return false;
    for (;;) {
        const CShownFound found = ShownFound();
        if (found.nShown > 0)
            return false;
        if (found.bComplete || found.bFailed)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Without a test every record counts as shown; with one the answer can also be that the pass has
// not got there yet.
CShownLookup::Kind CPageNavigator::IsShown(int64_t nRecord) const
{
    return ShowsSome() ? m_shown.Lookup(nRecord).kind : CShownLookup::Shown;
}

void CPageNavigator::ShowRecord(int64_t nRecord, bool bMark)
{
    const int64_t perPage = m_view.Page().m_nSamplesPerPage;
    if (!ShowsSome()) {
        // The page number has to fit in 32 bits before the cast. At five to a page, record 12 is
        // on page 11 / 5 + 1 = 3 in slot 11 % 5 = 1.
        if (nRecord < 1 || perPage <= 0 || (nRecord - 1) / perPage + 1 > INT32_MAX)
            return;
        ShowPage(static_cast<int32_t>((nRecord - 1) / perPage + 1), bMark ? static_cast<int>((nRecord - 1) % perPage) : -1);
        return;
    }
    m_shownTarget = ShownTarget{ShownTarget::Record, nRecord, bMark};
    TryShownTarget();
}

void CPageNavigator::NextShownPage()
{
    // Counted from the page being waited for, if there is one: with page 2 shown and 3 awaited,
    // another step asks for 4.
    const int64_t from = m_shownTarget && m_shownTarget->kind == ShownTarget::Page ? m_shownTarget->nNumber : m_nShownPage;
    m_shownTarget = ShownTarget{ShownTarget::Page, from + 1, false, false, true};
    TryShownTarget();
}

void CPageNavigator::PreviousShownPage()
{
    // Counted from the page shown, even while another is awaited, and never below 1.
    m_shownTarget = ShownTarget{ShownTarget::Page, std::max<int64_t>(m_nShownPage - 1, 1), false, false, true};
    TryShownTarget();
}

// Makes one attempt at the target. It either leaves the target in place, for the next news to try
// again, or clears it and shows a page or gives up.
void CPageNavigator::TryShownTarget()
{
    if (!m_shownTarget || !m_view.Page().m_bFileOpen)
        return;
    // A copy, because stop() clears m_shownTarget while the steps below still use its values.
    const ShownTarget target = *m_shownTarget;
    // The record looked up before the count is taken, so that the count is never older than the
    // places looked at (the pass adds to them meanwhile).
    const CShownLookup at = target.kind == ShownTarget::Record ? m_shown.Lookup(target.nNumber) : CShownLookup{};
    const CShownFound found = ShownFound();
    // After a failure no more samples will come, so what was found is treated as the whole.
    const bool bDone = found.bComplete || found.bFailed;
    const int perPage = std::max(m_view.Page().m_nSamplesPerPage, 1);
    const int64_t nPages = ShownPageCount(found.nShown, perPage);
    CFrameWnd* pFrame = m_view.Window().GetParentFrame();
    const auto wait = [&] {
        if (pFrame)
            pFrame->SetMessageText(WaitingText());
    };
    // The status text is cleared only if it is still the waiting text, so that a message put there
    // since stays.
    const auto stop = [&] {
        m_shownTarget.reset();
        if (pFrame && pFrame->GetMessageText() == WaitingText())
            pFrame->SetMessageText({});
    };
    int64_t nPage = 0;
    int nMarkSlot = -1;
    switch (target.kind) {
    case ShownTarget::Last:
        // Which page is last is known only when the pass has ended.
        if (!bDone)
            return wait();
        nPage = nPages;
        break;
    case ShownTarget::Page:
        nPage = target.nNumber;
        if (nPage > nPages && !bDone)
            return wait();
        if (nPage > nPages) {
            stop();
            if (target.bTellMissing)
                AfxMessageBox(NoSuchShownPageText(nPage, nPages));
            return;
        }
        break;
    case ShownTarget::Record: {
        // A record not shown: the page of the first shown after it, once that one is found.
        if (at.kind == CShownLookup::NotYet || (at.kind == CShownLookup::NotShown && at.nIndex >= found.nShown && !bDone))
            return wait();
        // A record after the last one shown takes that last one: with 12 shown, index 12 becomes
        // 11, which is page 3. With none shown the index is -1 and the target is dropped.
        const int64_t index = std::min(at.nIndex, found.nShown - 1);
        if (index < 0) {
            stop();
            return;
        }
        nPage = index / perPage + 1;
        // Only a record that is itself shown gets the mark; for a neighbour shown in its place the
        // status bar says so. If the page is not whole yet, the waiting text replaces that message
        // and the next attempt says it again.
        if (at.kind == CShownLookup::Shown && target.bMark)
            nMarkSlot = static_cast<int>(index % perPage);
        if (at.kind == CShownLookup::NotShown && target.bMark && pFrame)
            m_view.SayAboutSample(QCoreApplication::translate("CPageNavigator",
                                      "Record %1 is not among the samples shown.")
                                      .arg(CountText(target.nNumber)),
                0);
        break;
    }
    }
    // Reached for the last page when no sample is shown, as there are then no pages.
    if (nPage < 1) {
        stop();
        return;
    }
    // The page is shown whole: the pass has found all its samples, or the file's end.
    if (found.nShown < nPage * perPage && !bDone)
        return wait();
    // Page 3 of five samples gets here with 15 found, or with fewer once the pass has ended.
    // Clearing the target keeps later news from showing the page again.
    stop();
    ShowShownPage(nPage, nMarkSlot, target.bPaging);
}

void CPageNavigator::ShowShownPage(int64_t nPage, int nMarkSlot, bool bPaging)
{
    const int perPage = std::max(m_view.Page().m_nSamplesPerPage, 1);
    // Page 3 at five to a page takes the places from index 10 on.
    const std::vector<CRecordPlace> places = m_shown.Places((nPage - 1) * perPage, perPage);
    // Turning pages keeps the mark; any other way to a page clears it.
    if (!bPaging)
        m_mark.reset();
    m_nShownPage = static_cast<int32_t>(std::min<int64_t>(nPage, INT32_MAX));
    if (!m_view.ShowRecords(places))
        return;
    // The slot is checked against the page as it was read, which can hold fewer samples than a
    // full one.
    if (nMarkSlot >= 0 && nMarkSlot < m_view.Page().m_nSamples)
        MarkShownSlot(m_nShownPage, nMarkSlot);
}

void CPageNavigator::OnGoToShown()
{
    const CPageReader& page = m_view.Page();
    const CShownFound found = ShownFound();
    const CFileTotals totals = Totals();
    CGoToDlg dialog;
    dialog.m_nWhat = m_nGoToWhat;
    // The shown page is 0 until the first one has been found, hence the lower bound.
    dialog.m_nNumber = std::max(m_nShownPage, 1);
    dialog.m_nFirstSample = page.m_nSamples > 0 ? page.Sample(0).nRecord : 1;
    // The dialog gets a total only once it is final, as a count still growing would be too low.
    if (found.bComplete)
        dialog.m_nPages = ShownPageCount(found.nShown, page.m_nSamplesPerPage);
    if (totals.bComplete)
        dialog.m_nSamples = totals.nSamples;
    if (dialog.DoModal() != IDOK)
        return;
    m_nGoToWhat = dialog.m_nWhat;
    if (dialog.m_nWhat == CGoToDlg::page) {
        // Taken anew, since the pass can have gone on while the dialog was open.
        const CShownFound now = ShownFound();
        if (dialog.m_nNumber < 1 || dialog.m_nNumber > INT32_MAX) {
            AfxMessageBox(now.bComplete ? NoSuchShownPageText(dialog.m_nNumber, ShownPageCount(now.nShown, page.m_nSamplesPerPage))
                                        : QCoreApplication::translate("CPageNavigator", "There is no page %1.")
                                              .arg(CountText(dialog.m_nNumber)));
            return;
        }
        // A page past those found so far is not refused here: the target waits, and the message
        // comes if the pass ends without reaching it.
        m_shownTarget = ShownTarget{ShownTarget::Page, dialog.m_nNumber, false, true};
        TryShownTarget();
        return;
    }
    const int64_t nSample = dialog.m_nNumber;
    const CFileTotals now = Totals();
    // The number counts all samples of the file, not just those shown, so it is checked against
    // the file's total, and only when that is complete.
    if (nSample < 1 || (now.bComplete && nSample > now.nSamples)) {
        AfxMessageBox(now.bComplete ? NoSuchSampleText(nSample, now.nSamples)
                                    : QCoreApplication::translate("CPageNavigator", "There is no sample %1.")
                                          .arg(CountText(nSample)));
        return;
    }
    ShowRecord(nSample, true);
}
