#pragma once
// View > Grid: as many samples as fit in the window, at one row height, each with its record
// number and label (GridPicture.h). Page Down and Page Up turn grid pages, sample by sample;
// Go To, Find, First Page, Last Page and Next File show the page they show as the grid
// beginning with its first sample (the sample found or gone to selected); Zoom In and Out
// change the row height. A click selects a sample and names it in the status bar; leaving the
// grid shows the page that holds the sample selected. The page state of the view follows the
// grid's first sample, so the location pane, printing and the place remembered stay true; with
// only some samples shown, to the shown page that holds it.

#include "CmdTarget.h"
#include "GridPicture.h"
#include "PageReader.h"

#include <QPoint>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class CPageNavigator;
class CViewHost;
class QPainter;

class CSampleGrid : public CCmdTarget {
public:
    using MessageMap = CMessageMap<CSampleGrid>;
    static const MessageMap::Entry kMessageMap[];
    /// The grid's own entries while it is on, before the zoom's and the navigator's.
    static const MessageMap::Entry kGridOnMessageMap[];

    CSampleGrid(CViewHost& view, CPageNavigator& navigator) : m_view(view), m_navigator(navigator) { }

    bool IsOn() const { return m_bOn; }
    /// The first sample shown and how many are shown (records counted from 1).
    int64_t First() const { return m_picture.Shown() > 0 ? m_picture.Samples().front().nRecord : m_nFirst; }
    /// The last sample shown, 0 for none.
    int64_t Last() const
    {
        return m_picture.Shown() > 0 ? m_picture.Samples()[static_cast<size_t>(m_picture.Shown() - 1)].nRecord : 0;
    }
    int Shown() const { return m_picture.Shown(); }
    const CGridPicture& Picture() const { return m_picture; }
    /// The record selected, 0 for none.
    int64_t Selected() const { return m_nSelected; }
    /// Selects the record (0: none) and names it in the status bar.
    void Select(int64_t nRecord);
    /// The sample selected, while it is shown.
    const CTcsSample* SelectedSample() const;
    /// Its index among those shown; -1 when it is not shown.
    int SelectedIndex() const;
    int RowHeight() const { return CGridPicture::kRowHeights[m_nRowStep]; }

    /// How each sample is marked beyond its selection (drops, flags, corrections, predictions).
    void SetMarks(std::function<CGridMark(const CTcsSample&)> markOf) { m_markOf = std::move(markOf); }
    /// Lines of text under each image: the record number and the label, and the prediction.
    void SetCaptionLines(int nLines);
    /// Only the samples it keeps are shown (View > Show); none: all of them. The grid begins
    /// again at the sample it began at.
    void SetKeeps(std::function<bool(const CSampleRef&)> keeps);
    bool ShowsAll() const { return !m_keeps; }

    /// The view holds another file (or none): the grid reads that one.
    void OnFileChanged();
    /// The view shows another page: unless the grid moved it there, the grid begins at its first
    /// sample, and selects the sample marked on it (found or gone to).
    void OnPageShown();
    /// Page Down and Page Up turn grid pages; true when the key was taken.
    bool OnKeyDown(unsigned nChar);
    /// The keys of the grid beyond the page keys: the arrows move the selection (to the next
    /// grid page past its end), Space and Shift+Space turn grid pages. True when taken.
    bool OnGridKey(int nKey, Qt::KeyboardModifiers modifiers);
    /// The window's size has changed: as many samples as now fit.
    void OnResize();
    /// A click at a point of the window (device pixels): the sample there is selected.
    void OnClick(QPoint windowDevicePoint);
    /// The sample at a point of the window, or null.
    const CTcsSample* SampleAt(QPoint windowDevicePoint) const;
    /// Draws the grid on a painter over the window, in device pixels.
    void Paint(QPainter& painter);
    /// Reads the grid page again from its first sample (its marks or the file changed).
    void Refill();

    void OnGrid();
    void OnUpdateGrid(CCmdUI* pCmdUI);
    void OnTaller();
    void OnShorter();
    void OnDefaultHeight();
    void OnUpdateTaller(CCmdUI* pCmdUI);
    void OnUpdateShorter(CCmdUI* pCmdUI);
    void OnUpdateDefaultHeight(CCmdUI* pCmdUI);
    /// The fits are the page's; grayed in the grid.
    void OnUpdateFit(CCmdUI* pCmdUI);
    /// The location pane names the samples of the grid page.
    void OnUpdateLocation(CCmdUI* pCmdUI);
    /// The zoom pane names the row height, the grid's zoom: "Rows 64 px".
    void OnUpdateZoomPane(CCmdUI* pCmdUI);

    /// Only while the grid is on: the zoom and fit commands, and the location pane, are then
    /// the grid's.
    bool OnCmdMsg(unsigned nID, CmdMsg kind, CCmdUI* pCmdUI) override;

private:
    /// The room of the window, in device pixels.
    QSize Room() const;
    QFont CaptionFont() const;
    /// Shows the grid page from record nFirst on; false when it holds no sample (past the end).
    bool ShowFrom(int64_t nFirst);
    /// Shows the grid page that ends at record nLast, as many before it as fit.
    void ShowEndingAt(int64_t nLast);
    /// The view's page state goes to the page holding the grid's first sample.
    void MoveViewPage();
    /// Whether the page the view holds holds the grid's first sample.
    bool HoldsFirst() const;
    void ChangeRowHeight(int nStep);

    CViewHost& m_view;
    CPageNavigator& m_navigator;
    CPageReader m_reader; // the grid's own reading of the file shown
    CGridPicture m_picture;
    std::function<CGridMark(const CTcsSample&)> m_markOf;
    std::function<bool(const CSampleRef&)> m_keeps;
    bool m_bOn = false;
    bool m_bMovingView = false; // the view's page is moved by the grid: not a page to follow
    int64_t m_nFirst = 1;
    int64_t m_nSelected = 0;
    int m_nRowStep = 4; // 64 pixels
    int m_nCaptionLines = 2;
    std::vector<int64_t> m_earlierFirsts; // of the grid pages paged down from, for Page Up
};
