/*
 * Turns a choice of samples into a maker of tests and hands it to the grid and the page navigator,
 * so that both show the same samples. The command runs the dialog and passes the accepted choice
 * to Show, which builds the maker, stores the choice, sets the grid and lastly starts the
 * navigator. The grid goes before the navigator because the record to show is read from it.
 * OnFileChanged repeats the last two steps for tests that come from the marks.
 */
#include "ShowOnly.h"

#include "Handler.h"
#include "PageNavigation.h"
#include "Resource.h"
#include "SampleFilter.h"
#include "SampleGrid.h"
#include "ViewHost.h"

#include <memory>
#include <stdexcept>

const CShowOnly::MessageMap::Entry CShowOnly::kMessageMap[] = {
    MessageMap::OnCommand(ID_VIEW_SHOW, &CShowOnly::OnShow),
    MessageMap::OnUpdateCommandUI(ID_VIEW_SHOW, &CShowOnly::OnUpdateShow),
};

namespace {

/// The filter of the choice, as tcstool select reads its options; std::invalid_argument with
/// the reason for one that does not read.
tool::CSampleFilter FilterOf(const CShowChoice& choice)
{
    // A field left empty leaves its part of the filter as constructed. The first field that does
    // not read throws, and the later ones are not looked at.
    tool::CSampleFilter filter;
    if (!choice.width.isEmpty())
        filter.width = tool::ParseSizeRange(QStringLiteral("width"), choice.width);
    if (!choice.height.isEmpty())
        filter.height = tool::ParseSizeRange(QStringLiteral("height"), choice.height);
    if (!choice.lines.isEmpty())
        filter.lines = tool::ParseSizeRange(QStringLiteral("lines"), choice.lines);
    if (!choice.labelLength.isEmpty())
        filter.labelLength = tool::ParseSizeRange(QStringLiteral("label-length"), choice.labelLength);
    if (!choice.labelHas.isEmpty())
        filter.SetLabelHas(choice.labelHas);
    if (!choice.labelMatches.isEmpty())
        filter.SetLabelMatches(choice.labelMatches);
    return filter;
}

} // namespace

bool CShowOnly::OnCmdMsg(unsigned nID, CmdMsg kind, CCmdUI* pCmdUI)
{
    return MessageMap::Dispatch(kMessageMap, this, nID, kind, pCmdUI);
}

bool CShowOnly::Show(const CShowChoice& choice, QString* pProblem)
{
    // Each pass gets a test of its own: a filter's pattern is not shared between threads.
    CPageNavigator::KeepsMaker makeKeeps;
    try {
        switch (choice.nKind) {
        case CShowChoice::All:
            break;
        case CShowChoice::Damaged:
            makeKeeps = [] {
                return CShownSamples::Keeps([](const CSampleRef& sample) { return sample.pProblem != nullptr; });
            };
            break;
        case CShowChoice::Filtered:
            // Called only for its exception: the maker below parses again at each call, so an
            // unreadable filter has to be found here, inside the try and before anything is
            // changed.
            FilterOf(choice);
            makeKeeps = [choice] {
                // Copies of one test share one filter through the pointer, while each call of the
                // maker parses a new one.
                return CShownSamples::Keeps([filter = std::make_shared<const tool::CSampleFilter>(FilterOf(choice))](
                                                const CSampleRef& sample) { return filter->Keeps(sample); });
            };
            break;
        default:
            makeKeeps = MarksMaker(static_cast<CShowChoice::Kind>(choice.nKind));
            break;
        }
    } catch (const std::invalid_argument& e) {
        if (pProblem)
            *pProblem = QString::fromUtf8(e.what());
        return false;
    }
    m_choice = choice;
    // All leaves the maker empty, and so the test too: the grid is then not turned on, and it is
    // given an empty test.
    std::function<bool(const CSampleRef&)> keeps = makeKeeps ? makeKeeps() : CShownSamples::Keeps{};
    if (keeps && !m_grid.IsOn())
        m_grid.OnGrid();
    m_grid.SetKeeps(std::move(keeps));
    // The pages follow: at the grid's first sample while it is on, else at the sample marked on
    // the page, or the page's first.
    const CPageReader& page = m_view.Page();
    const std::optional<CSampleMark> mark = m_navigator.MarkShown();
    // Read after SetKeeps. With the grid off, a mark in slot 3 gives that slot's record, no mark
    // gives slot 0's, and a page without samples gives record 1.
    int64_t nAt = m_grid.IsOn() ? m_grid.First() : page.m_nSamples > 0 ? page.Sample(mark ? mark->nSlot : 0).nRecord : 1;
    const bool bMark = !m_grid.IsOn() && mark.has_value();
    if (!makeKeeps && m_grid.IsOn() && m_grid.Selected() > 0)
        nAt = m_grid.Selected();
    // The maker is moved away only here, since the lines above still test whether it is empty.
    m_navigator.ShowOnly(std::move(makeKeeps), nAt, bMark);
    return true;
}

CPageNavigator::KeepsMaker CShowOnly::MarksMaker(CShowChoice::Kind kind) const
{
    // The marks are read once, here on the caller's thread; the maker then hands out copies of
    // this one test. An empty test stands for no restriction, so a missing one is replaced by a
    // test that refuses every sample.
    const CShownSamples::Keeps marked = m_markKeeps ? m_markKeeps(kind) : CShownSamples::Keeps{};
    return [marked] { return marked ? marked : CShownSamples::Keeps([](const CSampleRef&) { return false; }); };
}

void CShowOnly::OnFileChanged()
{
    // The tests for damaged samples and for a filter look at the sample alone, so they hold for
    // another file as they are.
    const bool bMarkKind = m_choice.nKind != CShowChoice::All && m_choice.nKind != CShowChoice::Damaged &&
        m_choice.nKind != CShowChoice::Filtered;
    if (!m_navigator.ShowsSome() || !bMarkKind)
        return;
    CPageNavigator::KeepsMaker makeKeeps = MarksMaker(static_cast<CShowChoice::Kind>(m_choice.nKind));
    m_grid.SetKeeps(makeKeeps());
    m_navigator.ShowOnly(std::move(makeKeeps), 1, false);
}

void CShowOnly::OnShow()
{
    // The check returns an empty text for a choice that reads, else the reason. It uses the same
    // FilterOf as Show, so the two agree on what reads.
    CShowDlg dialog([](const CShowChoice& choice) {
        if (choice.nKind != CShowChoice::Filtered)
            return QString();
        try {
            FilterOf(choice);
        } catch (const std::invalid_argument& e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    });
    dialog.m_choice = m_choice;
    // The grid left, it shows every sample again; the filter typed stays for the next time.
    if (m_grid.ShowsAll())
        dialog.m_choice.nKind = CShowChoice::All;
    if (dialog.DoModal() == IDOK)
        Show(dialog.m_choice);
}

void CShowOnly::OnUpdateShow(CCmdUI* pCmdUI) { pCmdUI->Enable(true); }
