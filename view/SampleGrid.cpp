/*
 * Fills the window with as many samples as fit at one row height, read through a reader of its
 * own, and keeps the view's page in step. Paging, resizing, a new row height and a new filter all
 * come down to ShowFrom, which works out the room, reads the samples, lays them out and asks for a
 * repaint. Control runs both ways: paging the grid moves the view through MoveViewPage, and a page
 * shown by the view restarts the grid through OnPageShown. m_bMovingView keeps the first from
 * setting off the second. m_nFirst and m_nSelected are record numbers, not cell positions, so they
 * keep their meaning through a refill.
 */
#include "SampleGrid.h"

#include "Dc.h"
#include "FrameWnd.h"
#include "GridSamples.h"
#include "Handler.h"
#include "LocationText.h"
#include "PageNavigation.h"
#include "Resource.h"
#include "SampleDetails.h"
#include "Translation.h"
#include "ViewHost.h"
#include "WinApp.h"

#include <QFontInfo>
#include <QPainter>

#include <algorithm>

const CSampleGrid::MessageMap::Entry CSampleGrid::kMessageMap[] = {
    MessageMap::OnCommand(ID_VIEW_GRID, &CSampleGrid::OnGrid),
    MessageMap::OnUpdateCommandUI(ID_VIEW_GRID, &CSampleGrid::OnUpdateGrid),
};

// The two fits have an update handler here and no command handler: the grid only grays them.
const CSampleGrid::MessageMap::Entry CSampleGrid::kGridOnMessageMap[] = {
    MessageMap::OnCommand(ID_VIEW_ZOOM_IN, &CSampleGrid::OnTaller),
    MessageMap::OnCommand(ID_VIEW_ZOOM_OUT, &CSampleGrid::OnShorter),
    MessageMap::OnCommand(ID_VIEW_ZOOM_ACTUAL, &CSampleGrid::OnDefaultHeight),
    MessageMap::OnUpdateCommandUI(ID_VIEW_ZOOM_IN, &CSampleGrid::OnUpdateTaller),
    MessageMap::OnUpdateCommandUI(ID_VIEW_ZOOM_OUT, &CSampleGrid::OnUpdateShorter),
    MessageMap::OnUpdateCommandUI(ID_VIEW_ZOOM_ACTUAL, &CSampleGrid::OnUpdateDefaultHeight),
    MessageMap::OnUpdateCommandUI(ID_VIEW_FIT_WIDTH, &CSampleGrid::OnUpdateFit),
    MessageMap::OnUpdateCommandUI(ID_VIEW_FIT_PAGE, &CSampleGrid::OnUpdateFit),
    MessageMap::OnUpdateCommandUI(ID_INDICATOR_LOCATION, &CSampleGrid::OnUpdateLocation),
    MessageMap::OnUpdateCommandUI(ID_INDICATOR_ZOOM, &CSampleGrid::OnUpdateZoomPane),
};

namespace {

// An index into CGridPicture::kRowHeights, equal to the value m_nRowStep starts with in the
// header; the two must change together.
constexpr int kDefaultRowStep = 4;

} // namespace

bool CSampleGrid::OnCmdMsg(unsigned nID, CmdMsg kind, CCmdUI* pCmdUI)
{
    // The toggle itself is in kMessageMap, tried whether the grid is on or off, so the grid can be
    // turned on at all.
    if (m_bOn && MessageMap::Dispatch(kGridOnMessageMap, this, nID, kind, pCmdUI))
        return true;
    return MessageMap::Dispatch(kMessageMap, this, nID, kind, pCmdUI);
}

QSize CSampleGrid::Room() const
{
    const CScrollView& window = m_view.Window();
    // Logical size times the pixel ratio: 800 × 600 at a ratio of 1.5 gives 1200 × 900 device
    // pixels.
    return window.viewport()->size() * window.viewport()->devicePixelRatio();
}

QFont CSampleGrid::CaptionFont() const
{
    // The labels' CJK font, as large on the screen as the window's own text.
    QFont font = CDC::DefaultFont();
    const CScrollView& window = m_view.Window();
    // Cut to a whole number, 13 pixels at 1.5 giving 19, and held at 1 or more, as QFont takes no
    // pixel size of 0.
    font.setPixelSize(std::max(1, static_cast<int>(QFontInfo(window.font()).pixelSize() *
                                        window.viewport()->devicePixelRatio())));
    return font;
}

void CSampleGrid::SetKeeps(std::function<bool(const CSampleRef&)> keeps)
{
    m_keeps = std::move(keeps);
    // The pages paged down from were filled under the old filter, so Page Up must not go back to
    // them. With the grid off, Refill does nothing and the filter waits until it is turned on.
    m_earlierFirsts.clear();
    Refill();
}

void CSampleGrid::SetCaptionLines(int nLines)
{
    if (nLines == m_nCaptionLines)
        return;
    m_nCaptionLines = nLines;
    if (m_bOn)
        Refill();
}

void CSampleGrid::OnGrid()
{
    CPageReader& page = m_view.Page();
    if (!m_bOn) {
        m_bOn = true;
        m_earlierFirsts.clear();
        const std::optional<CSampleMark> mark = m_navigator.MarkShown();
        // With no samples on the page, its first record is worked out: page 3 at 50 a page begins
        // at 2 * 50 + 1 = 101. A page number below 1 counts as page 1.
        m_nFirst = page.m_nSamples > 0
            ? page.Sample(0).nRecord
            : std::max<int64_t>(1, static_cast<int64_t>(std::max(page.m_nPage, 1) - 1) * page.m_nSamplesPerPage + 1);
        if (mark)
            m_nSelected = page.Sample(mark->nSlot).nRecord;
        // Opens the grid's reader on the view's file and fills the grid. It returns at once unless
        // m_bOn is set, and it starts from m_nFirst, so both come before it.
        OnFileChanged();
        // No scroll bars: the grid is as large as the window.
        m_view.Window().SetScrollSizes(MM_TEXT, QSize(1, 1));
    } else {
        // Cleared before the navigator is called below, so that OnPageShown ignores the page then
        // shown.
        m_bOn = false;
        const int64_t nShow = m_nSelected > 0 ? m_nSelected : m_nFirst;
        // Showing only some, the pages are of those; when there are none of them in the file,
        // the grid left shows every sample again, as there is no page of none to show.
        const bool bNoneShown = m_keeps && m_picture.Shown() == 0 && m_navigator.ShowsNone();
        m_picture.SetSamples({});
        if (bNoneShown) {
            m_keeps = {};
            m_navigator.ShowOnly({}, nShow, false);
        } else if (m_navigator.ShowsSome()) {
            m_navigator.ShowRecord(nShow, m_nSelected > 0);
        } else {
            // Record 120 at 50 a page is on page 119 / 50 + 1 = 3, in slot 119 % 50 = 19. The slot
            // is -1 when nothing is selected.
            const int64_t perPage = page.m_nSamplesPerPage;
            m_navigator.ShowPage(static_cast<int32_t>((nShow - 1) / perPage + 1),
                m_nSelected > 0 ? static_cast<int>((nShow - 1) % perPage) : -1, true);
        }
    }
    m_view.Window().Invalidate();
    if (CWinApp* pApp = AfxGetApp())
        pApp->RequestIdle();
}

void CSampleGrid::OnUpdateGrid(CCmdUI* pCmdUI)
{
    // Stays enabled while the grid is on, even with no file open, so that it can still be turned
    // off.
    pCmdUI->Enable(m_view.Page().m_bFileOpen || m_bOn);
    pCmdUI->SetCheck(m_bOn);
}

void CSampleGrid::OnFileChanged()
{
    if (!m_bOn)
        return;
    const CPageReader& page = m_view.Page();
    if (!page.m_bFileOpen) {
        if (m_reader.m_bFileOpen) {
            m_reader.m_bFileOpen = false;
            m_reader.m_file.Close();
        }
        m_picture.SetSamples({});
        m_view.Window().Invalidate();
        return;
    }
    if (!m_reader.OpenTcsFileHeader(page.m_file.GetFilePath())) {
        m_picture.SetSamples({});
        m_view.Window().Invalidate();
        return;
    }
    Refill();
}

void CSampleGrid::Refill()
{
    if (!m_bOn)
        return;
    ShowFrom(m_nFirst);
}

// Capacity only bounds how many samples are read; Lay may place fewer, and Shown() and Last()
// count those placed. The next grid page therefore begins after the last sample really seen.
bool CSampleGrid::ShowFrom(int64_t nFirst)
{
    const QSize room = Room();
    const QFont font = CaptionFont();
    const int capacity = CGridPicture::Capacity(room, RowHeight(), m_nCaptionLines, font);
    std::vector<CTcsSample> samples =
        ReadGridSamples(m_reader, m_navigator.KnownPageStarts(), nFirst, capacity, m_keeps);
    // Moving to a place with no samples is refused and the present page stays, which is how Page
    // Down stops at the end. Reading again from m_nFirst itself may come out empty, and the grid
    // then shows nothing.
    if (samples.empty() && nFirst != m_nFirst)
        return false;
    // Showing only some, the page begins at the first of them.
    m_nFirst = samples.empty() ? nFirst : samples.front().nRecord;
    m_picture.SetSamples(std::move(samples));
    m_picture.Lay(room, RowHeight(), m_nCaptionLines, font);
    m_view.Window().Invalidate();
    if (CWinApp* pApp = AfxGetApp())
        pApp->RequestIdle();
    return true;
}

// Called after the grid has paged, once m_nFirst is settled. The flag is up only around the move,
// so OnPageShown doesn't take it for a page to follow.
void CSampleGrid::MoveViewPage()
{
    CPageReader& page = m_view.Page();
    if (m_navigator.ShowsSome()) {
        // To the shown page that holds the grid's first sample, once the pass has found it.
        if (!HoldsFirst()) {
            m_bMovingView = true;
            m_navigator.ShowRecord(m_nFirst, false);
            m_bMovingView = false;
        }
        return;
    }
    const int64_t perPage = page.m_nSamplesPerPage;
    // Records count from 1: at 50 a page, record 100 gives 99 / 50 + 1 = page 2 and record 101
    // gives page 3.
    const auto nPage = static_cast<int32_t>((m_nFirst - 1) / perPage + 1);
    if (nPage == page.m_nPage)
        return;
    // The grid's reader has read as far as its page: its starts bring the view there at once.
    page.InstallPageStarts(m_reader.m_pageStart);
    m_bMovingView = true;
    m_view.GoToPage(nPage);
    m_bMovingView = false;
}

void CSampleGrid::OnPageShown()
{
    if (!m_bOn || m_bMovingView)
        return;
    // A shown page that holds the grid's first sample is the view following the grid (it may
    // come later, once the pass has found it): the grid stays.
    if (m_navigator.ShowsSome() && HoldsFirst())
        return;
    const CPageReader& page = m_view.Page();
    const int64_t first = page.m_nSamples > 0
        ? page.Sample(0).nRecord
        : static_cast<int64_t>(std::max(page.m_nPage, 1) - 1) * page.m_nSamplesPerPage + 1;
    if (const std::optional<CSampleMark> mark = m_navigator.MarkShown())
        m_nSelected = page.Sample(mark->nSlot).nRecord;
    // After a jump, Page Up must lead back from the new place, not to pages paged down from before
    // it.
    m_earlierFirsts.clear();
    // The last page (Last Page, or a page past the end): the grid ends at the last sample, full.
    const CFileTotals totals = m_navigator.Totals();
    // nPages is trusted as the last page only once the totals are complete. Without a filter the
    // page's records run on without gaps, so 30 samples from record 101 end at 130.
    if (!m_keeps && totals.bComplete && page.m_nPage == totals.nPages && page.m_nSamples > 0) {
        ShowEndingAt(first + page.m_nSamples - 1);
        return;
    }
    ShowFrom(first);
}

// Compares record by record, because the records on a page of only some samples have gaps and no
// range test would do.
bool CSampleGrid::HoldsFirst() const
{
    const CPageReader& page = m_view.Page();
    for (int k = 0; k < page.m_nSamples; ++k)
        if (page.Sample(k).nRecord == m_nFirst)
            return true;
    return false;
}

void CSampleGrid::ShowEndingAt(int64_t nLast)
{
    const int capacity = CGridPicture::Capacity(Room(), RowHeight(), m_nCaptionLines, CaptionFont());
    // With nLast 130 and a capacity of 40, the first try begins at 91. If only 32 cells are laid
    // out, the last is 122, 8 short, so the next try begins at 99. The tries are bounded, and the
    // start never passes nLast.
    int64_t first = std::max<int64_t>(1, nLast - capacity + 1);
    // Cells are wider than the least: move the first on until the last one is laid out too.
    for (int tries = 0; tries < 8; ++tries) {
        if (!ShowFrom(first) || Last() >= nLast || m_picture.Shown() == 0)
            return;
        first = std::min(nLast, first + (nLast - Last()));
    }
}

bool CSampleGrid::OnKeyDown(unsigned nChar)
{
    if (!m_bOn)
        return false;
    if (nChar == VK_NEXT) {
        const int64_t before = m_nFirst;
        // At the end of the file ShowFrom refuses, so nothing is remembered and the view stays,
        // though the key still counts as taken.
        if (m_picture.Shown() > 0 && ShowFrom(Last() + 1)) {
            m_earlierFirsts.push_back(before);
            MoveViewPage();
        }
        return true;
    }
    if (nChar == VK_PRIOR) {
        if (m_nFirst <= 1)
            return true;
        // With no page paged down from, back by as many as are shown: showing only some, from
        // the start of the file.
        int64_t back = m_keeps ? 1 : std::max<int64_t>(1, m_nFirst - std::max(m_picture.Shown(), 1));
        if (!m_earlierFirsts.empty()) {
            back = m_earlierFirsts.back();
            m_earlierFirsts.pop_back();
        }
        ShowFrom(back);
        MoveViewPage();
        return true;
    }
    return false;
}

bool CSampleGrid::OnGridKey(int nKey, Qt::KeyboardModifiers modifiers)
{
    if (!m_bOn || !m_view.Page().m_bFileOpen)
        return false;
    if (nKey == Qt::Key_Space)
        return OnKeyDown(modifiers & Qt::ShiftModifier ? VK_PRIOR : VK_NEXT);
    int dx = 0;
    int dy = 0;
    switch (nKey) {
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Right: dx = 1; break;
    case Qt::Key_Up: dy = -1; break;
    case Qt::Key_Down: dy = 1; break;
    default: return false;
    }
    int selected = -1;
    for (int i = 0; i < m_picture.Shown(); ++i)
        if (m_picture.Samples()[static_cast<size_t>(i)].nRecord == m_nSelected)
            selected = i;
    // The selection may be on a grid page turned away from; the arrow then selects the first
    // sample here instead of moving.
    if (selected < 0) {
        if (m_picture.Shown() > 0)
            Select(m_picture.Samples().front().nRecord);
        return true;
    }
    const int next = m_picture.Neighbour(selected, dx, dy);
    if (next >= 0) {
        Select(m_picture.Samples()[static_cast<size_t>(next)].nRecord);
        return true;
    }
    // Past the page: the grid page after or before it, the selection on its first or last.
    const bool forward = dx > 0 || dy > 0;
    // An unchanged m_nFirst means the page could not turn, at either end of the file, and the
    // selection stays where it is.
    const int64_t before = m_nFirst;
    OnKeyDown(forward ? VK_NEXT : VK_PRIOR);
    if (m_nFirst != before && m_picture.Shown() > 0)
        Select(forward ? m_picture.Samples().front().nRecord
                       : m_picture.Samples()[static_cast<size_t>(m_picture.Shown() - 1)].nRecord);
    return true;
}

void CSampleGrid::OnResize()
{
    if (!m_bOn)
        return;
    Refill();
}

// The pointer is into the picture's samples, so it must not be kept past the next refill.
const CTcsSample* CSampleGrid::SampleAt(QPoint windowDevicePoint) const
{
    const int i = m_picture.CellAt(windowDevicePoint);
    return i < 0 ? nullptr : &m_picture.Samples()[static_cast<size_t>(i)];
}

const CTcsSample* CSampleGrid::SelectedSample() const
{
    const int i = SelectedIndex();
    return i < 0 ? nullptr : &m_picture.Samples()[static_cast<size_t>(i)];
}

int CSampleGrid::SelectedIndex() const
{
    for (int i = 0; i < m_picture.Shown(); ++i)
        if (m_picture.Samples()[static_cast<size_t>(i)].nRecord == m_nSelected)
            return i;
    return -1;
}

void CSampleGrid::Select(int64_t nRecord)
{
    m_nSelected = nRecord;
    m_view.Window().Invalidate();
    // A record not shown, or 0, is stored as the selection but nothing is said of it.
    if (const CTcsSample* pSample = SelectedSample())
        m_view.SayAboutSample(SampleDetailsText(pSample->View()), m_view.Page().m_nPage);
}

void CSampleGrid::OnClick(QPoint windowDevicePoint)
{
    if (const CTcsSample* pSample = SampleAt(windowDevicePoint))
        Select(pSample->nRecord);
}

void CSampleGrid::Paint(QPainter& painter)
{
    const int64_t selected = m_nSelected;
    m_picture.Draw(painter, [this, selected](const CTcsSample& sample) {
        CGridMark mark = m_markOf ? m_markOf(sample) : CGridMark{};
        // Set after m_markOf has run, so the grid's own selection decides whatever that function
        // returned.
        mark.bSelected = sample.nRecord == selected;
        return mark;
    });
}

void CSampleGrid::ChangeRowHeight(int nStep)
{
    // Steps outside the table are refused here, which keeps RowHeight's index in range; OnTaller
    // and OnShorter rely on it.
    if (nStep < 0 || nStep >= CGridPicture::kRowHeightCount || nStep == m_nRowStep)
        return;
    m_nRowStep = nStep;
    m_earlierFirsts.clear();
    Refill();
}

void CSampleGrid::OnTaller() { ChangeRowHeight(m_nRowStep + 1); }

void CSampleGrid::OnShorter() { ChangeRowHeight(m_nRowStep - 1); }

void CSampleGrid::OnDefaultHeight() { ChangeRowHeight(kDefaultRowStep); }

void CSampleGrid::OnUpdateTaller(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nRowStep + 1 < CGridPicture::kRowHeightCount); }

void CSampleGrid::OnUpdateShorter(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nRowStep > 0); }

void CSampleGrid::OnUpdateDefaultHeight(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nRowStep != kDefaultRowStep); }

void CSampleGrid::OnUpdateFit(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(false);
    pCmdUI->SetCheck(false);
}

void CSampleGrid::OnUpdateZoomPane(CCmdUI* pCmdUI)
{
    pCmdUI->SetText(Translate("CSampleGrid", "Rows %1 px").arg(RowHeight()));
    pCmdUI->Enable(true);
}

void CSampleGrid::OnUpdateLocation(CCmdUI* pCmdUI)
{
    QString text = GridLocationText(m_view.Page(), First(), Last(), m_picture.Shown(), m_navigator.Totals());
    // The count of marks only follows a location; without one the pane stays empty and disabled.
    if (!text.isEmpty())
        text += m_view.MarksCountText();
    pCmdUI->SetText(text);
    pCmdUI->Enable(!text.isEmpty());
}
