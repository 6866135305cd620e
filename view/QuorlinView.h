#pragma once
// The viewer's one view: a scrolling window that holds the page state of the open TCS file
// (as a CPageReader), opens files, turns the page keys into page reads, and draws the page on
// the screen, the printer and the print preview. The commands that go beyond paging (zoom,
// Go To, Find, reload, printing at screen size, the next and previous file, the menu of a
// sample, the places files were left at) each live in a helper of their own, which takes its
// commands after the view's own.

#include "CurationDesk.h"
#include "FileReload.h"
#include "FileStepper.h"
#include "LinesInPlace.h"
#include "PageNavigation.h"
#include "PageReader.h"
#include "PlaceMemory.h"
#include "PredictionsDesk.h"
#include "PrintScale.h"
#include "ProblemsList.h"
#include "SampleFind.h"
#include "SampleGrid.h"
#include "SampleHover.h"
#include "ShowOnly.h"
#include "SampleMenu.h"
#include "ScrollView.h"
#include "ViewHost.h"
#include "ViewZoom.h"

#include <QMessageBox>
#include <QPointer>

#include <cstddef>

class CQuorlinDoc;

class CQuorlinView : public CScrollView, public CPageReader, public CViewHost {
    // Its message map (CmdTarget.h): the commands it handles.
    using MessageMap = CMessageMap<CQuorlinView>;
    static const MessageMap::Entry kMessageMap[];

public:
    CQuorlinView();

    CQuorlinDoc* GetDocument() const;

    /// The open steps, shared by the Open command, the command line and the recent-file list:
    /// close the file held, open this one, read its header and first page, take its title as
    /// the document's title, and repaint. False when the file cannot be opened for reading,
    /// with the cause in *pError; the file held before is closed all the same, and its page
    /// stays. The file held before is remembered at the place it is left at, and a file left
    /// before, unchanged since, comes back at the page and zoom it was left at; the file shown,
    /// opened again, shows its first page.
    bool OpenFile(const QString& strPathName, CFileException* pError = nullptr) override;
    bool OpenChosenFile(const QString& strPathName) override;
    bool ReadFileAgain(const QString& strPathName, bool bUserAsked) override;
    void SayAboutSample(const QString& strText, int32_t nPage) override;
    void OnSampleMarked(int nSlot) override;
    QString MarksCountText() const override;

    /// The sample the marks and corrections act on: the one selected in the grid, or the one
    /// marked on the page (clicked, found or gone to).
    std::optional<CSampleRef> SelectedSample() const;

    /// Remembers the page and the zoom that the file shown is left at (the window closes).
    void RememberPlace();

    /// The Open command: the TCS file dialog, in the folder of the file shown, then the open
    /// steps. Cancel changes nothing.
    void OnFileOpen();

    /// Shows page nPage, read through the page start table as paging back to it would: the
    /// view repaints and reports problems met. False, with nothing changed, when the start of
    /// the page is not known.
    bool GoToPage(int32_t nPage) override;
    bool ShowRecords(std::span<const CRecordPlace> places) override;

    /// The base's update, then the first scroll extent: 100 by 100 until a page is drawn.
    void OnInitialUpdate() override;

    bool OnCmdMsg(unsigned nID, CmdMsg kind, CCmdUI* pCmdUI) override;

    CViewZoom& Zoom() override { return m_zoom; }
    CScrollView& Window() override { return *this; }
    CPageReader& Page() override { return *this; }
    CPageNavigator& Navigator() { return m_navigator; }
    CSampleGrid& Grid() { return m_grid; }
    CShowOnly& ShowOnly() { return m_showOnly; }
    CCurationDesk& Desk() { return m_desk; }
    CPredictionsDesk& Predictions() { return m_predictions; }
    CLinesInPlace& LinesInPlace() { return m_linesInPlace; }

    /// The Open dialog's one file type.
    static const char kTcsFilter[];
    /// The scroll extent from the initial update until the first page is drawn.
    static constexpr int kInitialExtent = 100;

protected:
    /// The drawing pass over the page held. When it draws the page to its end, the document
    /// takes the page title and the view scrolls over the drawn extent (zoomed on the screen);
    /// with no document or no samples nothing is drawn and neither changes.
    void OnDraw(CDC* pDC) override;
    /// Scales the screen painter by the zoom.
    void OnPreparePainter(QPainter& painter) override;
    /// The page as printed: at one printer dot per pixel, or as large as on the screen.
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    /// The Print dialog, with the choice of printing at screen size among its options.
    bool OnPreparePrinting(CPrintInfo* pInfo) override;

    /// Page Down reads the next page and Page Up goes back one, while a file is open; every key
    /// then goes on to the default handling. With no file open, keys do nothing at all.
    void OnKeyDown(unsigned nChar, unsigned nRepCnt, unsigned nFlags) override;

    /// The grid's own keys first, while it is on.
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    /// Zoomed out: the part rect (window pixels) of the page drawn at its own size and shown
    /// with each screen pixel the average of the page pixels it covers (ZoomOutImage.h).
    void PaintReduced(QRect rect, CZoomLevel::Factor factor);
    void wheelEvent(QWheelEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    /// Esc and Delete are the line editing's, while it takes them, before they are shortcuts.
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    /// A fit chosen follows the window's size.
    void resizeEvent(QResizeEvent* event) override;
    /// The menu of the sample under the mouse.
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    /// Tells the user about the problems that reading has met since the last report: the first
    /// problem of a file in a message box, later ones in the status bar.
    void ReportDamage();
    /// The helpers follow the file held: a new one is counted and watched, none is not.
    void OnFileChanged();
    /// The steps after a file was opened or read again (bOpened), or could not be: the helpers
    /// follow, and a file read shows its page, gives the document its title and reports its
    /// damage. Returns bOpened.
    bool ShowFileRead(bool bOpened);
    /// The sample selected and where it shows in the window, for the line editing.
    std::optional<CLinesInPlace::CTarget> LinesTarget() const;
    /// Another page (or file) is shown: a status-bar text about a sample of the one before goes.
    void OnPageShown(bool bNewFile = false);

    size_t m_nProblemsReported = 0; // of m_problems, for the file open
    bool m_bDamageBox = true; // the first problem of the file open is told in a box
    QPointer<QMessageBox> m_pDamageBox; // while one is on the screen
    QString m_strSampleText; // said by SayAboutSample, about a sample of page m_nSampleTextPage
    int32_t m_nSampleTextPage = 0; // with only some samples shown, the shown page (or kTextOfPageToCome)
    bool m_bSampleTextOfShownPage = false; // said while only some samples were shown
    static constexpr int32_t kTextOfPageToCome = -1; // about the shown page a command waits for
    /// The caption's title of the page held: its page, or the shown page it is.
    QString CaptionTitle() const;

    CViewZoom m_zoom{*this};
    CPageNavigator m_navigator{*this};
    CSampleFinder m_finder{*this, m_navigator};
    CFileReload m_reload{*this, m_navigator};
    CPrintScale m_printScale{*this};
    CSampleHover m_hover{*this};
    CFileStepper m_stepper{*this};
    CSampleMenu m_sampleMenu{*this};
    CSampleGrid m_grid{*this, m_navigator};
    CProblemsList m_problemsList{*this, m_navigator};
    CShowOnly m_showOnly{*this, m_navigator, m_grid};
    CCurationDesk m_desk{*this, m_navigator, m_grid};
    CPredictionsDesk m_predictions{*this, m_navigator, m_grid, m_desk};
    CLinesInPlace m_linesInPlace{*this, m_desk};
    CPlaceMemory m_places;
    bool m_bKeepPlace = true; // the file open is remembered where it is left
};
