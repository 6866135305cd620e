/*
 * Finds a text in the labels of the open file and goes to the record that holds it. The commands
 * lead to Search, which works out the record to begin at and starts m_search with a callback. The
 * callback queues its result to the window's thread, where OnSearchDone tells of a failure or a
 * miss, or shows and marks the hit. m_nGeneration ties a result to its search: a new search or
 * another file raises it, and a result with an older number is dropped.
 */
#include "SampleFind.h"

#include "FindDlg.h"
#include "FrameWnd.h"
#include "LocationText.h"
#include "MessageBox.h"
#include "PageNavigation.h"
#include "Resource.h"
#include "ViewHost.h"

#include <QCoreApplication>

namespace {

QString Quoted(const QString& text) { return QStringLiteral("\u201c%1\u201d").arg(text); }

} // namespace

const CSampleFinder::MessageMap::Entry CSampleFinder::kMessageMap[] = {
    MessageMap::OnCommand(ID_EDIT_FIND, &CSampleFinder::OnFind),
    MessageMap::OnCommand(ID_EDIT_FIND_NEXT, &CSampleFinder::OnFindNext),
    MessageMap::OnCommand(ID_EDIT_FIND_PREVIOUS, &CSampleFinder::OnFindPrevious),
    MessageMap::OnUpdateCommandUI(ID_EDIT_FIND, &CSampleFinder::OnUpdateFind),
    MessageMap::OnUpdateCommandUI(ID_EDIT_FIND_NEXT, &CSampleFinder::OnUpdateFind),
    MessageMap::OnUpdateCommandUI(ID_EDIT_FIND_PREVIOUS, &CSampleFinder::OnUpdateFind),
};

bool CSampleFinder::OnCmdMsg(unsigned nID, CmdMsg kind, CCmdUI* pCmdUI)
{
    return MessageMap::Dispatch(kMessageMap, this, nID, kind, pCmdUI);
}

void CSampleFinder::OnFileChanged()
{
    // A result may already be queued when the search is cancelled; the raised number keeps it from
    // moving the new file's page.
    ++m_nGeneration;
    m_search.Cancel();
}

void CSampleFinder::OnUpdateFind(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_view.Page().m_bFileOpen && !m_view.Page().m_pageStart.empty());
}

void CSampleFinder::OnFind()
{
    CFindDlg dialog;
    dialog.m_strText = m_strText;
    if (dialog.DoModal() != IDOK)
        return;
    // Kept for Find Next and Find Previous, and quoted again by OnSearchDone. A cancelled dialog
    // leaves the former text.
    m_strText = dialog.m_strText;
    Search(true, true);
}

void CSampleFinder::OnFindNext()
{
    if (m_strText.isEmpty())
        OnFind();
    else
        Search(true, false);
}

void CSampleFinder::OnFindPrevious()
{
    // With no text to repeat, the dialog's search runs forward from the page start, here too.
    if (m_strText.isEmpty())
        OnFind();
    else
        Search(false, false);
}

void CSampleFinder::Search(bool bForward, bool bFromPageStart)
{
    // Records counted from 0. The page shown begins at firstOnPage; after the last page, the
    // place is just past the end.
    const CPageReader& page = m_view.Page();
    const int64_t perPage = page.m_nSamplesPerPage;
    // With 50 to a page, a page whose first record is 101 gives 100; no samples at page 3 gives
    // 150.
    int64_t firstOnPage = page.m_nSamples > 0
        ? page.Sample(0).nRecord - 1
        : static_cast<int64_t>(std::max(page.m_nPage, 1)) * perPage;
    // Showing only some, only they are looked at; before the first of them is shown, from the start.
    if (m_navigator.ShowsSome() && page.m_nSamples == 0)
        firstOnPage = 0;
    // Backward from the first page this is -1, handed to m_search as it is.
    int64_t first = bForward ? firstOnPage : firstOnPage - 1;
    if (const std::optional<CSampleMark> mark = m_navigator.MarkShown(); mark && !bFromPageStart) {
        // Steps off the marked record, so that repeating does not find it again: record 120 is 119
        // here, and the search begins at 120 or 118.
        const int64_t marked = page.Sample(mark->nSlot).nRecord - 1;
        first = bForward ? marked + 1 : marked - 1;
    }
    const unsigned generation = ++m_nGeneration;
    const QString text = m_strText;
    const bool started = m_search.Start(m_view.Page().m_file, m_navigator.KnownPageStarts(), first, bForward,
        text, [this, generation, bForward](std::optional<CSearchHit> hit, std::exception_ptr failure) {
            // Hit or failure is taken to the window's thread and told there.
            QMetaObject::invokeMethod(
                &m_view.Window(),
                [this, generation, bForward, hit = std::move(hit), failure = std::move(failure)]() mutable {
                    // Compared when the queued call runs, since the file or the search may change
                    // while it waits.
                    if (generation == m_nGeneration)
                        OnSearchDone(std::move(hit), failure != nullptr, bForward);
                },
                Qt::QueuedConnection);
        },
        m_navigator.MakeKeeps());
    CFrameWnd* pFrame = m_view.Window().GetParentFrame();
    if (started && pFrame)
        pFrame->SetMessageText(
            QCoreApplication::translate("CSampleFinder", "Looking for %1 in the labels\u2026")
                .arg(Quoted(text)));
}

void CSampleFinder::OnSearchDone(std::optional<CSearchHit> hit, bool bFailed, bool bForward)
{
    // Cleared before any box opens, or the "Looking for" text would stay behind it.
    CFrameWnd* pFrame = m_view.Window().GetParentFrame();
    if (pFrame)
        pFrame->SetMessageText({});
    if (bFailed) {
        AfxMessageBox(QCoreApplication::translate(
            "CSampleFinder", "The search for %1 stopped: the file could not be read to its end.")
                          .arg(Quoted(m_strText)));
        return;
    }
    if (!hit) {
        AfxMessageBox(
            QCoreApplication::translate("CSampleFinder", "No label holds %1.").arg(Quoted(m_strText)),
            MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Installed before the page is shown: the hit may lie on a page whose start was not known yet.
    m_view.Page().InstallPageStarts(hit->pageStarts);
    m_navigator.ShowPage(hit->nPage, hit->nSlot);
    QString note = QCoreApplication::translate("CSampleFinder", "Found %1 in record %2, on page %3.")
                       .arg(Quoted(m_strText), CountText(hit->nRecord + 1), CountText(hit->nPage));
    if (hit->bWrapped)
        note += bForward ? QCoreApplication::translate("CSampleFinder",
                               " The search passed the end of the file and went on from its start.")
                         : QCoreApplication::translate("CSampleFinder",
                               " The search passed the start of the file and went on from its end.");
    // Given with its page, so that the note goes once another page is shown.
    m_view.SayAboutSample(note, hit->nPage);
}
