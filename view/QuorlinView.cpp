#include "QuorlinView.h"

#include "CommandIds.h"
#include "DamageReport.h"
#include "FileDialog.h"
#include "FileName.h"
#include "FrameWnd.h"
#include "Handler.h"
#include "MessageBox.h"
#include "PageDrawing.h"
#include "PageLayout.h"
#include "SamplePlacement.h"
#include "LocationText.h"
#include "PageTitle.h"
#include "SampleDetails.h"
#include "ShownKinds.h"
#include "QuorlinDoc.h"
#include "WinApp.h"
#include "ZoomOutImage.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cstdint>
#include <cstring>
#include <memory>

const CQuorlinView::MessageMap::Entry CQuorlinView::kMessageMap[] = {
    MessageMap::OnCommand(ID_FILE_PRINT, &CView::OnFilePrint),
    MessageMap::OnCommand(ID_FILE_PRINT_DIRECT, &CView::OnFilePrint),
    MessageMap::OnCommand(ID_FILE_PRINT_PREVIEW, &CView::OnFilePrintPreview),
    MessageMap::OnCommand(ID_FILE_OPEN, &CQuorlinView::OnFileOpen),
};

// Pairs of description and pattern, each ended by a zero byte; the literal's own zero byte
// ends the list.
const char CQuorlinView::kTcsFilter[] = QT_TRANSLATE_NOOP(
    "CQuorlinView", "Off-line touching character string with a ground-truth(*.tcs)") "\0*.tcs\0";

CQuorlinView::CQuorlinView()
{
    // The sample under the mouse is named in the status bar, with or without a button down.
    viewport()->setMouseTracking(true);
    m_desk.SetSelected([this] { return SelectedSample(); });
    m_predictions.SetSelectedRecord([this]() -> int64_t {
        if (const std::optional<CSampleRef> sample = SelectedSample())
            return sample->nRecord;
        // From the start of what is shown.
        if (m_grid.IsOn())
            return m_grid.First() - 1;
        return m_nSamples > 0 ? Sample(0).nRecord - 1 : static_cast<int64_t>(std::max(m_nPage, 1) - 1) * m_nSamplesPerPage;
    });
    m_linesInPlace.SetTarget([this] { return LinesTarget(); });
    m_sampleMenu.SetMoreItems([this](QMenu& menu, const CSampleRef& sample, QPointF at) {
        m_linesInPlace.AddToMenu(menu, sample, at);
    });
    m_grid.SetMarks([this](const CTcsSample& sample) {
        CGridMark mark = m_desk.MarkOf(sample.View());
        m_predictions.AddTo(mark, sample.View());
        return mark;
    });
    m_showOnly.SetMarkKeeps([this](CShowChoice::Kind kind) { return MarkedKeeps(kind, m_desk, m_predictions); });
}

std::optional<CSampleRef> CQuorlinView::SelectedSample() const
{
    if (m_grid.IsOn()) {
        if (const CTcsSample* pSample = m_grid.SelectedSample())
            return pSample->View();
        return std::nullopt;
    }
    if (const std::optional<CSampleMark> mark = m_navigator.MarkShown())
        return Sample(mark->nSlot);
    return std::nullopt;
}

std::optional<CLinesInPlace::CTarget> CQuorlinView::LinesTarget() const
{
    if (m_grid.IsOn()) {
        const int i = m_grid.SelectedIndex();
        if (i < 0)
            return std::nullopt;
        const CSamplePlacement placement = m_grid.Picture().Placement(i);
        return CLinesInPlace::CTarget{m_grid.Picture().Samples()[static_cast<size_t>(i)].View(),
            placement.IsEmpty() ? std::vector<CSamplePlacement>{} : std::vector<CSamplePlacement>{placement}};
    }
    const std::optional<CSampleMark> mark = m_navigator.MarkShown();
    if (!mark)
        return std::nullopt;
    // A sample without an image has nowhere its lines could be moved to.
    std::vector<CSamplePlacement> placements =
        PageSamplePlacements(*this, mark->nSlot, m_zoom.Level().Scale(), QPointF(GetDeviceScrollPosition()));
    std::erase_if(placements, [](const CSamplePlacement& placement) { return placement.IsEmpty(); });
    return CLinesInPlace::CTarget{Sample(mark->nSlot), std::move(placements)};
}

QString CQuorlinView::MarksCountText() const { return m_desk.CountsText(); }

CQuorlinDoc* CQuorlinView::GetDocument() const
{
    return static_cast<CQuorlinDoc*>(CScrollView::GetDocument());
}

void CQuorlinView::OnInitialUpdate()
{
    CScrollView::OnInitialUpdate();
    // Save and Save As of a file shown write it as shown, its changes applied.
    if (CQuorlinDoc* pDoc = GetDocument())
        pDoc->m_saveShownFile = [this](const QString& strPathName) -> std::optional<bool> {
            if (!m_bFileOpen)
                return std::nullopt;
            return m_desk.SaveShownFile(strPathName);
        };
    SetScrollSizes(MM_TEXT, QSize(kInitialExtent, kInitialExtent));
}

void CQuorlinView::OnDraw(CDC* pDC)
{
    CQuorlinDoc* pDoc = GetDocument();
    if (!pDoc || m_nSamples == 0)
        return;
    const CPagePass pass = DrawPagePass(*pDC, *this);
    pDoc->SetTitle(m_navigator.ShowsSome() ? CaptionTitle() : pass.strTitle);
    SetScrollSizes(MM_TEXT, m_zoom.ZoomedExtent(pass.sizeTotal));
}

void CQuorlinView::OnPreparePainter(QPainter& painter)
{
    CScrollView::OnPreparePainter(painter);
    m_zoom.PreparePainter(painter);
}

bool CQuorlinView::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (m_linesInPlace.TakesKey(key->key(), key->modifiers())) {
            event->accept();
            return true;
        }
    }
    return CScrollView::event(event);
}

void CQuorlinView::keyPressEvent(QKeyEvent* event)
{
    if (m_linesInPlace.OnKey(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    if (m_grid.OnGridKey(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    CScrollView::keyPressEvent(event);
}

void CQuorlinView::paintEvent(QPaintEvent* event)
{
    if (m_grid.IsOn()) {
        QPainter painter(viewport());
        painter.fillRect(event->rect(), viewport()->palette().color(viewport()->backgroundRole()));
        // In device pixels: the grid's row height is its size on the screen.
        const qreal ratio = viewport()->devicePixelRatio();
        painter.scale(1 / ratio, 1 / ratio);
        m_grid.Paint(painter);
        m_linesInPlace.Paint(painter);
        // The caption names the page that holds the grid's first sample, as a drawn page would.
        if (CQuorlinDoc* pDoc = GetDocument(); pDoc && m_nSamples > 0)
            pDoc->SetTitle(CaptionTitle());
        return;
    }
    const CZoomLevel::Factor factor = m_zoom.Level().GetFactor();
    if (factor.nNumerator < factor.nDenominator)
        PaintReduced(event->rect(), factor);
    else
        CScrollView::paintEvent(event);
    // The mark of a sample found or gone to, and the marks and predictions of the page: most
    // paints have none, and need no second painter.
    if (m_navigator.MarkShown() || !m_desk.Changes().empty() || m_predictions.HasPredictions()) {
        QPainter painter(viewport());
        OnPreparePainter(painter);
        m_desk.PaintPageMarks(painter);
        m_predictions.PaintPagePredictions(painter);
        m_navigator.PaintMark(painter);
    }
    if (m_linesInPlace.IsOn()) {
        // In device pixels: the handles keep their size at any zoom.
        QPainter painter(viewport());
        const qreal ratio = viewport()->devicePixelRatio();
        painter.scale(1 / ratio, 1 / ratio);
        m_linesInPlace.Paint(painter);
    }
    // The page, the zoom or the scroll position may have moved another sample under the mouse.
    m_hover.Refresh();
}

void CQuorlinView::PaintReduced(QRect rect, CZoomLevel::Factor factor)
{
    // The part to paint, in whole device pixels of the window.
    const qreal ratio = viewport()->devicePixelRatio();
    const QRect device =
        QRectF(QPointF(rect.topLeft()) * ratio, QSizeF(rect.size()) * ratio).toAlignedRect() &
        QRect(QPoint(0, 0), viewport()->size() * ratio);
    if (device.isEmpty())
        return;
    // The page pixels under it: from the one its first pixel starts in to the one its last ends
    // in, counted from the page's corner, so that a screen pixel covers the same page pixels
    // whatever part of the window is painted. By 1/n, exactly n by n for each.
    const QPoint zoomed = GetDeviceScrollPosition() + device.topLeft();
    const int64_t num = factor.nNumerator;
    const int64_t den = factor.nDenominator;
    const auto first = [&](int64_t at) { return static_cast<int>(at * den / num); };
    const auto end = [&](int64_t at) { return static_cast<int>((at * den + num - 1) / num); };
    const QRect source(QPoint(first(zoomed.x()), first(zoomed.y())),
        QPoint(
            end(int64_t{zoomed.x()} + device.width()) - 1, end(int64_t{zoomed.y()} + device.height()) - 1));
    // Drawn at its own size, then averaged.
    QImage page(source.size(), QImage::Format_RGB32);
    page.fill(viewport()->palette().color(viewport()->backgroundRole()));
    {
        QPainter painter(&page);
        painter.translate(-QPointF(source.topLeft()));
        CDC dc(painter);
        AfxCallPaintHandler([&] { OnDraw(&dc); });
    }
    QPainter painter(viewport());
    painter.scale(1 / ratio, 1 / ratio);
    painter.drawImage(device.topLeft(),
        num == 1 ? BoxAverage(page, factor.nDenominator) : AreaAverage(page, device.size()));
}

void CQuorlinView::wheelEvent(QWheelEvent* event)
{
    if (!m_zoom.OnWheel(event))
        CScrollView::wheelEvent(event);
}

void CQuorlinView::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF at = event->position() * viewport()->devicePixelRatio();
    if (m_linesInPlace.OnMove(at)) {
        event->accept();
        return;
    }
    CScrollView::mouseMoveEvent(event);
    if (!m_grid.IsOn()) {
        m_hover.OnMouseMove(at);
        return;
    }
    if (const CTcsSample* pSample = m_grid.SampleAt(at.toPoint()))
        SayAboutSample(SampleDetailsText(pSample->View()), m_nPage);
}

void CQuorlinView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton &&
        m_linesInPlace.OnPress(event->position() * viewport()->devicePixelRatio())) {
        event->accept();
        return;
    }
    if (m_grid.IsOn() && event->button() == Qt::LeftButton) {
        m_grid.OnClick((event->position() * viewport()->devicePixelRatio()).toPoint());
        event->accept();
        return;
    }
    // A click on a sample of the page selects it.
    if (m_bFileOpen && event->button() == Qt::LeftButton) {
        const QPoint device = (event->position() * viewport()->devicePixelRatio()).toPoint();
        if (const int slot = SampleAt(*this, m_zoom.ToLayout(device)); slot >= 0)
            m_navigator.MarkSample(slot);
    }
    CScrollView::mousePressEvent(event);
}

void CQuorlinView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton &&
        m_linesInPlace.OnRelease(event->position() * viewport()->devicePixelRatio())) {
        event->accept();
        return;
    }
    CScrollView::mouseReleaseEvent(event);
}

void CQuorlinView::resizeEvent(QResizeEvent* event)
{
    CScrollView::resizeEvent(event);
    m_zoom.Refit();
    m_grid.OnResize();
}

void CQuorlinView::contextMenuEvent(QContextMenuEvent* event)
{
    const QPointF at = QPointF(event->pos()) * viewport()->devicePixelRatio();
    if (m_grid.IsOn()) {
        if (const CTcsSample* pSample = m_grid.SampleAt(at.toPoint())) {
            m_sampleMenu.ShowFor(pSample->View(), event->globalPos(), at);
            event->accept();
            return;
        }
        CScrollView::contextMenuEvent(event);
        return;
    }
    if (m_bFileOpen && m_sampleMenu.Show(at, event->globalPos()))
        event->accept();
    else
        CScrollView::contextMenuEvent(event);
}

bool CQuorlinView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Leave)
        m_hover.OnLeave();
    return CScrollView::viewportEvent(event);
}

bool CQuorlinView::OnCmdMsg(unsigned nID, CmdMsg kind, CCmdUI* pCmdUI)
{
    return MessageMap::Dispatch(kMessageMap, this, nID, kind, pCmdUI) || m_grid.OnCmdMsg(nID, kind, pCmdUI) ||
        m_zoom.OnCmdMsg(nID, kind, pCmdUI) ||
        m_navigator.OnCmdMsg(nID, kind, pCmdUI) || m_finder.OnCmdMsg(nID, kind, pCmdUI) ||
        m_reload.OnCmdMsg(nID, kind, pCmdUI) || m_printScale.OnCmdMsg(nID, kind, pCmdUI) ||
        m_stepper.OnCmdMsg(nID, kind, pCmdUI) || m_problemsList.OnCmdMsg(nID, kind, pCmdUI) ||
        m_showOnly.OnCmdMsg(nID, kind, pCmdUI) || m_desk.OnCmdMsg(nID, kind, pCmdUI) ||
        m_predictions.OnCmdMsg(nID, kind, pCmdUI) || m_linesInPlace.OnCmdMsg(nID, kind, pCmdUI) ||
        CScrollView::OnCmdMsg(nID, kind, pCmdUI);
}

bool CQuorlinView::OpenFile(const QString& strPathName, CFileException* pError)
{
    // The file shown, chosen again, is read again from its first page: it was not left.
    const bool bShownAgain =
        m_bFileOpen && AbsoluteFileName(m_file.GetFilePath()) == AbsoluteFileName(strPathName);
    RememberPlace();
    // A print job from the command line prints the first page and leaves no place behind.
    const CWinApp* pApp = AfxGetApp();
    m_bKeepPlace = !(pApp && pApp->m_bPrintingFromCommandLine);
    m_bDamageBox = true;
    if (!ShowFileRead(OpenTcsFile(strPathName, pError)))
        return false;
    if (!m_bKeepPlace || bShownAgain)
        return true;
    if (const std::optional<CFilePlace> place = m_places.Recall(m_file.GetFilePath())) {
        m_zoom.Restore(place->nZoomPercent);
        if (place->nPage > 1)
            m_navigator.ShowPage(place->nPage, -1, true);
    }
    return true;
}

void CQuorlinView::RememberPlace()
{
    // A shown page is left at the file's page of its first sample.
    const int32_t nPage = m_navigator.ShowsSome() && m_nSamples > 0 ? static_cast<int32_t>(Sample(0).nPage) : m_nPage;
    if (m_bFileOpen && m_bKeepPlace)
        m_places.Leave(m_file.GetFilePath(), nPage, m_zoom.Level().PercentNumber());
}

QString CQuorlinView::CaptionTitle() const
{
    if (m_navigator.ShowsSome() && m_navigator.ShownPage() > 0)
        return ShownPageTitle(m_strFileName, m_navigator.ShownPage());
    return PageTitle(*this);
}

bool CQuorlinView::OpenChosenFile(const QString& strPathName)
{
    if (!OpenFile(strPathName)) {
        AfxMessageBox(QCoreApplication::translate("CQuorlinView", "Cannot open the TGR file"), MB_OK);
        return false;
    }
    if (CWinApp* pApp = AfxGetApp())
        pApp->AddToRecentFileList(strPathName);
    return true;
}

bool CQuorlinView::ShowFileRead(bool bOpened)
{
    OnFileChanged();
    if (!bOpened)
        return false;
    m_nProblemsReported = 0;
    OnPageShown(true);
    if (CDocument* pDoc = CScrollView::GetDocument())
        pDoc->SetTitle(m_strFileName);
    Invalidate();
    ReportDamage();
    return true;
}

bool CQuorlinView::ReadFileAgain(const QString& strPathName, bool bUserAsked)
{
    // The flag holds for the file as now read: a later first problem of it is not boxed either.
    const bool bOpened = OpenTcsFile(strPathName);
    m_bDamageBox = bUserAsked;
    if (!ShowFileRead(bOpened))
        return false;
    // What the box says is no longer so.
    if (m_problems.empty() && m_pDamageBox)
        m_pDamageBox->reject();
    return true;
}

void CQuorlinView::ReportDamage()
{
    if (m_nProblemsReported >= m_problems.size())
        return;
    const bool bFirst = m_nProblemsReported == 0;
    m_nProblemsReported = m_problems.size();
    const QString strFileName = DisplayFileName(QFileInfo(m_file.GetFilePath()).fileName());
    CFrameWnd* pFrame = GetParentFrame();
    // One read may meet several problems: the box shows the first, the status bar the last.
    const bool bBox = bFirst && m_bDamageBox;
    if (pFrame && (!bBox || m_problems.size() > 1))
        pFrame->SetMessageText(DamageStatusText(strFileName, m_problems.back()));
    if (!bBox)
        return;
    const std::unique_ptr<QMessageBox> box(
        AfxCreateMessageBox(DamageMessage(strFileName, m_problems.front()), MB_OK));
    m_pDamageBox = box.get();
    box->exec();
}

void CQuorlinView::SayAboutSample(const QString& strText, int32_t nPage)
{
    m_strSampleText = strText;
    m_nSampleTextPage = nPage;
    // A shown page leaves the file's page number alone: the text is of the shown page.
    m_bSampleTextOfShownPage = m_navigator.ShowsSome();
    if (m_bSampleTextOfShownPage)
        m_nSampleTextPage = m_navigator.WaitsForShownPage() ? kTextOfPageToCome : m_navigator.ShownPage();
    if (CFrameWnd* pFrame = GetParentFrame())
        pFrame->SetMessageText(strText);
}

void CQuorlinView::OnSampleMarked(int nSlot)
{
    if (m_grid.IsOn())
        m_grid.Select(Sample(nSlot).nRecord);
}

void CQuorlinView::OnPageShown(bool bNewFile)
{
    m_zoom.Refit();
    // The panes and the commands follow the page at the next idle update. A page may come with
    // no key or command that would ask for one: a search or a count that ends beside the window.
    if (CWinApp* pApp = AfxGetApp())
        pApp->RequestIdle();
    m_grid.OnPageShown();
    if (m_strSampleText.isEmpty())
        return;
    if (m_bSampleTextOfShownPage && m_navigator.ShowsSome()) {
        // A text said while the page was awaited is of the page that has come.
        if (m_nSampleTextPage == kTextOfPageToCome)
            m_nSampleTextPage = m_navigator.ShownPage();
        if (!bNewFile && m_navigator.ShownPage() == m_nSampleTextPage)
            return;
    } else if (!m_bSampleTextOfShownPage && !m_navigator.ShowsSome() && !bNewFile && m_nPage == m_nSampleTextPage) {
        return;
    }
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame && pFrame->GetMessageText() == m_strSampleText)
        pFrame->SetMessageText({});
    m_strSampleText.clear();
}

void CQuorlinView::OnFileChanged()
{
    m_navigator.OnFileChanged();
    m_finder.OnFileChanged();
    m_reload.OnFileChanged();
    m_stepper.OnFileChanged();
    m_desk.OnFileChanged();
    m_predictions.OnFileChanged();
    m_grid.OnFileChanged();
    m_linesInPlace.OnFileChanged();
    m_showOnly.OnFileChanged();
}

bool CQuorlinView::ShowRecords(std::span<const CRecordPlace> places)
{
    ReadRecordsAt(places);
    OnPageShown();
    Invalidate();
    ReportDamage();
    return m_nSamples > 0;
}

bool CQuorlinView::GoToPage(int32_t nPage)
{
    if (!ReadPageAt(nPage))
        return false;
    OnPageShown();
    Invalidate();
    ReportDamage();
    return true;
}

void CQuorlinView::OnFileOpen()
{
    CFileDialog dialog(true, {}, {}, OFN_HIDEREADONLY);
    // The description in the user's language, the pattern as it is; the array's own zero
    // byte after the pattern ends the list.
    QByteArray filter = QCoreApplication::translate("CQuorlinView", kTcsFilter).toUtf8();
    filter.append('\0').append(kTcsFilter + std::strlen(kTcsFilter) + 1).append('\0');
    dialog.GetOFN().lpstrFilter = filter.constData();
    // The folder of the file shown, so that its neighbours are a click away.
    const QString strShown = m_bFileOpen ? m_file.GetFilePath() : QString();
    if (!strShown.isEmpty())
        dialog.GetOFN().lpstrInitialDir = QFileInfo(strShown).absolutePath();
    if (dialog.DoModal() != IDOK)
        return;
    OpenChosenFile(dialog.GetPathName());
}

void CQuorlinView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    m_printScale.PreparePrinter(pDC);
    CScrollView::OnPrint(pDC, pInfo);
}

bool CQuorlinView::OnPreparePrinting(CPrintInfo* pInfo)
{
    return m_printScale.PreparePrinting(
        pInfo, [this](CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); });
}

void CQuorlinView::OnKeyDown(unsigned nChar, unsigned nRepCnt, unsigned nFlags)
{
    if (!m_bFileOpen)
        return;
    if (m_grid.OnKeyDown(nChar)) {
        CScrollView::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    if (m_navigator.ShowsSome()) {
        if (nChar == VK_NEXT)
            m_navigator.NextShownPage();
        else if (nChar == VK_PRIOR)
            m_navigator.PreviousShownPage();
    } else if (nChar == VK_NEXT) {
        ReadPage();
        OnPageShown();
        Invalidate();
        ReportDamage();
    } else if (nChar == VK_PRIOR) {
        ReadPreviousPage();
        OnPageShown();
        Invalidate();
        ReportDamage();
    }
    CScrollView::OnKeyDown(nChar, nRepCnt, nFlags);
}
