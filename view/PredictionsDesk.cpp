/*
 * Holds what Open read for one file, predicted texts by record number or records flagged for
 * review, and compares the texts with the labels for painting and for F8. Painting goes through
 * AddTo, which fills a grid mark; F8 goes through GoToNext, which picks a record and leaves
 * showing it to the navigator. A corrected label counts before the one in the file. Labels of
 * records off the page come from m_reader, a second reader that LabelOfRecord opens when first
 * needed and OnFileChanged closes. m_strKey ties the data to its file and stays empty until an
 * Open succeeds.
 */
#include "PredictionsDesk.h"

#include "Alignment.h"
#include "ChangeFold.h"
#include "ChangesFile.h"
#include "CurationDesk.h"
#include "Dc.h"
#include "FileDialog.h"
#include "FileName.h"
#include "FrameWnd.h"
#include "Handler.h"
#include "JsonLines.h"
#include "LabelText.h"
#include "MessageBox.h"
#include "PageLayout.h"
#include "PageNavigation.h"
#include "Predictions.h"
#include "Resource.h"
#include "SampleGrid.h"
#include "SampleMarks.h"
#include "Translation.h"
#include "ViewHost.h"
#include "WinApp.h"

#include <QFileInfo>
#include <QPainter>
#include <QThread>

#include <algorithm>
#include <cstring>

const CPredictionsDesk::MessageMap::Entry CPredictionsDesk::kMessageMap[] = {
    MessageMap::OnCommand(ID_FILE_OPEN_PREDICTIONS, &CPredictionsDesk::OnOpenPredictions),
    MessageMap::OnCommand(ID_EDIT_NEXT_DIFFERING, &CPredictionsDesk::OnNext),
    MessageMap::OnCommand(ID_EDIT_PREVIOUS_DIFFERING, &CPredictionsDesk::OnPrevious),
    MessageMap::OnUpdateCommandUI(ID_FILE_OPEN_PREDICTIONS, &CPredictionsDesk::OnUpdateOpen),
    MessageMap::OnUpdateCommandUI(ID_EDIT_NEXT_DIFFERING, &CPredictionsDesk::OnUpdateNext),
    MessageMap::OnUpdateCommandUI(ID_EDIT_PREVIOUS_DIFFERING, &CPredictionsDesk::OnUpdateNext),
};

CPredictionsDesk::CPredictionsDesk(CViewHost& view, CPageNavigator& navigator, CSampleGrid& grid, CCurationDesk& desk)
    : m_view(view), m_navigator(navigator), m_grid(grid), m_desk(desk)
{
}

bool CPredictionsDesk::OnCmdMsg(unsigned nID, CmdMsg kind, CCmdUI* pCmdUI)
{
    return MessageMap::Dispatch(kMessageMap, this, nID, kind, pCmdUI);
}

void CPredictionsDesk::OnFileChanged()
{
    // The same file read again (F5, or changed on the disk) keeps its predictions: they name
    // its records by number.
    const CPageReader& page = m_view.Page();
    if (page.m_bFileOpen && !m_strKey.isEmpty() && AbsoluteFileName(page.m_file.GetFilePath()) == m_strKey) {
        // The second reader still has the earlier content open. Once it is closed, LabelOfRecord
        // finds m_bFileOpen false and opens the file afresh, so kept predictions are compared with
        // the labels now on the disk.
        if (m_reader.m_bFileOpen) {
            m_reader.m_bFileOpen = false;
            m_reader.m_file.Close();
        }
        return;
    }
    m_strKey.clear();
    m_predictions.clear();
    m_reviewFlags.clear();
    m_strPath.clear();
    if (m_reader.m_bFileOpen) {
        m_reader.m_bFileOpen = false;
        m_reader.m_file.Close();
    }
    // Without predictions a caption needs no third line; Open sets three again when it has read
    // some.
    m_grid.SetCaptionLines(2);
}

// Tries the file as predictions first and as a changes file only when that fails with
// CPredictionError. Both results are gathered in locals and moved into the members at the end, so
// a failed Open leaves what was shown before as it is. A successful one replaces both: opening
// flags drops earlier predictions, and the other way round.
bool CPredictionsDesk::Open(const QString& strPath)
{
    const CPageReader& page = m_view.Page();
    if (!page.m_bFileOpen)
        return false;
    const QString key = m_desk.FileKey();
    std::map<int64_t, std::u32string> predictions;
    std::vector<int64_t> flags;
    try {
        const CPredictions read = ReadPredictions(strPath, {key}, std::max(1, QThread::idealThreadCount()));
        // The key is the one name passed in, so nFile 0 means the file shown. emplace does not
        // overwrite: if a record comes twice, its first prediction stays.
        for (const CPrediction& prediction : read.items)
            if (prediction.nFile == 0)
                predictions.emplace(prediction.nRecord, std::u32string(read.Text(prediction)));
    } catch (const CPredictionError& predictionError) {
        // Not predictions: a changes file of flags, maybe; else the predictions' reason is told.
        try {
            const CChangesRead read = ReadChangesFile(strPath);
            const QString canonical = QFileInfo(key).canonicalFilePath();
            const CChangeFold fold(read.changes);
            for (const QString& file : fold.Files())
                if (file == key || QFileInfo(file).canonicalFilePath() == canonical)
                    for (const auto& [nRecord, folded] : *fold.Records(file))
                        if (folded.Flagged())
                            flags.push_back(nRecord);
        } catch (const std::exception&) {
            // When the second attempt fails too, the message gives the reason of the first one,
            // since predictions are what the command asks for.
            AfxMessageBox(Translate("CPredictionsDesk", "%1 cannot be read as predictions: %2")
                              .arg(DisplayFileName(strPath), predictionError.Shown()));
            return false;
        }
    } catch (const CFileException& e) {
        AfxMessageBox(Translate("CPredictionsDesk", "%1 cannot be read: %2").arg(DisplayFileName(strPath), e.ErrorMessage()));
        return false;
    }
    // The file was readable, but no entry in it belongs to the file shown. This is told as its own
    // case, before any member changes.
    if (predictions.empty() && flags.empty()) {
        AfxMessageBox(Translate("CPredictionsDesk", "%1 holds nothing for %2.")
                          .arg(DisplayFileName(strPath), DisplayFileName(QFileInfo(key).fileName())));
        return false;
    }
    // IsFlaggedForReview searches by halves, so the flags must be in order. Duplicates can arise
    // because several names in a changes file may stand for the same file, each with its own
    // records.
    std::sort(flags.begin(), flags.end());
    flags.erase(std::unique(flags.begin(), flags.end()), flags.end());
    m_predictions = std::move(predictions);
    m_reviewFlags = std::move(flags);
    m_strPath = strPath;
    m_strKey = key;
    m_grid.SetCaptionLines(m_predictions.empty() ? 2 : 3);
    m_view.Window().Invalidate();
    if (CFrameWnd* pFrame = m_view.Window().GetParentFrame())
        pFrame->SetMessageText(m_predictions.empty()
                ? Translate("CPredictionsDesk", "%1 record(s) flagged for review in %2; F8 goes to the next.")
                      .arg(m_reviewFlags.size())
                      .arg(DisplayFileName(strPath))
                : Translate("CPredictionsDesk", "%1 prediction(s) read from %2; F8 goes to the next that differs.")
                      .arg(m_predictions.size())
                      .arg(DisplayFileName(strPath)));
    if (CWinApp* pApp = AfxGetApp())
        pApp->RequestIdle();
    return true;
}

bool CPredictionsDesk::IsFlaggedForReview(int64_t nRecord) const
{
    return std::binary_search(m_reviewFlags.begin(), m_reviewFlags.end(), nRecord);
}

std::optional<QString> CPredictionsDesk::Prediction(int64_t nRecord) const
{
    const auto found = m_predictions.find(nRecord);
    if (found == m_predictions.end())
        return std::nullopt;
    return QString::fromStdU32String(found->second);
}

// A prediction can differ without a wrong character of its own, when it only lacks some of the
// label's. Entries in deletedBefore therefore count as a difference too, and the marks returned
// may then all be false. With no difference of either kind the result is an empty vector, not one
// filled with false.
std::vector<bool> CPredictionsDesk::Differs(const QString& label, const QString& prediction) const
{
    const std::u32string truth = label.toStdU32String();
    const std::u32string predicted = prediction.toStdU32String();
    const CAlignmentMarks marks = MarkAlignment(truth, predicted);
    const bool any = !marks.deletedBefore.empty() ||
        std::find(marks.predictedDiffers.begin(), marks.predictedDiffers.end(), true) != marks.predictedDiffers.end();
    return any ? marks.predictedDiffers : std::vector<bool>{};
}

bool CPredictionsDesk::DiffersFor(const CSampleRef& sample) const
{
    const std::optional<QString> prediction = Prediction(sample.nRecord);
    if (!prediction)
        return false;
    // The fold may hold a record for other reasons than its label, such as a flag, so both the
    // record and its label are checked before the label read from the file is used.
    const CFoldedRecord* folded = m_desk.Folded(sample.nRecord);
    const QString label = folded && folded->label ? *folded->label : LabelToText(sample.label.data(), sample.label.size());
    const std::u32string truth = label.toStdU32String();
    const std::u32string predicted = prediction->toStdU32String();
    return Align(truth, predicted).Errors() > 0;
}

// Expects mark.correctedLabel to be filled in already, because the comparison uses it in place of
// the sample's own label. A flag the caller has set stays set; this only adds to it.
void CPredictionsDesk::AddTo(CGridMark& mark, const CSampleRef& sample) const
{
    mark.bFlagged = mark.bFlagged || IsFlaggedForReview(sample.nRecord);
    const std::optional<QString> prediction = Prediction(sample.nRecord);
    if (!prediction)
        return;
    const QString label = mark.correctedLabel.value_or(LabelToText(sample.label.data(), sample.label.size()));
    mark.prediction = prediction;
    mark.predictionDiffers = Differs(label, *prediction);
}

void CPredictionsDesk::PaintPagePredictions(QPainter& painter) const
{
    if (m_predictions.empty())
        return;
    const CPageReader& page = m_view.Page();
    CPageLayout layout;
    painter.save();
    painter.setFont(CDC::DefaultFont());
    const QFontMetrics metrics = painter.fontMetrics();
    for (int i = 0; i < SamplesToDraw(page); ++i) {
        const CSampleRef sample = page.Sample(i);
        // PlaceSample is given a size but no index, so a position follows from the calls before
        // it. Samples without a prediction must be placed too, before the continue below, or the
        // later ones would be drawn in the wrong spot.
        const CSampleLayout place = layout.PlaceSample(sample.nWidth, sample.nHeight);
        CGridMark mark;
        if (const CFoldedRecord* folded = m_desk.Folded(sample.nRecord))
            mark.correctedLabel = folded->label;
        AddTo(mark, sample);
        if (!mark.prediction)
            continue;
        // Under the label, in the band the page leaves under each sample.
        DrawPrediction(painter, QPoint(place.labelOrigin.x(), place.labelOrigin.y() + metrics.height() + metrics.ascent()),
            *mark.prediction, mark.predictionDiffers);
    }
    painter.restore();
}

// Gives nothing when the file cannot be opened or the record is not found on its page; GoToNext
// then takes the record as no hit, unless it is flagged.
std::optional<QString> CPredictionsDesk::LabelOfRecord(int64_t nRecord)
{
    if (const CFoldedRecord* folded = m_desk.Folded(nRecord); folded && folded->label)
        return folded->label;
    const CPageReader& page = m_view.Page();
    if (!m_reader.m_bFileOpen && !m_reader.OpenTcsFileHeader(page.m_file.GetFilePath()))
        return std::nullopt;
    const int64_t perPage = m_reader.m_nSamplesPerPage;
    // Records and pages count from 1, slots from 0. With five samples to a page, record 13 is on
    // page 3 in slot 2, record 15 on page 3 in slot 4, and record 16 on page 4 in slot 0.
    const auto nPage = static_cast<int32_t>((nRecord - 1) / perPage + 1);
    const int slot = static_cast<int>((nRecord - 1) % perPage);
    // Neighbouring candidates often share a page, so the page held is used again when it is the
    // right one and reaches the slot.
    if (m_reader.m_nPage != nPage || m_reader.m_nSamples <= slot) {
        // Page starts the navigator already knows spare this reader from finding them itself. The
        // loop below reads on only while the page held is full, as a short page is taken for the
        // end of the file.
        m_reader.InstallPageStarts(m_navigator.KnownPageStarts());
        if (m_reader.m_pageStart.empty())
            m_reader.ReadPage();
        while (static_cast<int64_t>(m_reader.m_pageStart.size()) < nPage && m_reader.m_nSamples == perPage)
            m_reader.ReadPage();
        if (!m_reader.ReadPageAt(nPage) || m_reader.m_nSamples <= slot)
            return std::nullopt;
    }
    const CSampleRef sample = m_reader.Sample(slot);
    return LabelToText(sample.label.data(), sample.label.size());
}

// Walks the sorted candidates away from the selected record and stops at the first hit. Being a
// candidate is not enough: a prediction may agree with its label, and a Flag change counts only if
// the desk still has the record flagged.
bool CPredictionsDesk::GoToNext(bool bForward)
{
    const int64_t from = m_selected ? m_selected() : 0;
    // The candidates: records with a prediction, and records flagged (here or by the marks).
    std::vector<int64_t> candidates = m_reviewFlags;
    for (const auto& [nRecord, text] : m_predictions)
        candidates.push_back(nRecord);
    for (const CChange& change : m_desk.Changes())
        if (change.op == CChangeOp::Flag)
            candidates.push_back(change.nRecord);
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    const auto isHit = [&](int64_t nRecord) {
        // Showing only some, among them (a record the pass has not reached yet may be).
        if (m_navigator.IsShown(nRecord) == CShownLookup::NotShown)
            return false;
        // Flags are looked up in memory, while comparing a prediction may read a page from the
        // disk, so the flags are asked first.
        if (IsFlaggedForReview(nRecord) || m_desk.IsFlagged(nRecord))
            return true;
        const std::optional<QString> prediction = Prediction(nRecord);
        if (!prediction)
            return false;
        const std::optional<QString> label = LabelOfRecord(nRecord);
        return label && Align(label->toStdU32String(), prediction->toStdU32String()).Errors() > 0;
    };
    std::optional<int64_t> found;
    if (bForward) {
        // The selected record itself is passed over both ways. With candidates 4, 9 and 12 and
        // record 9 selected, upper_bound starts at 12, and lower_bound stands on 9 and steps back
        // to 4. With nothing selected, from is 0: forward starts at the first candidate and
        // backward finds none.
        for (auto it = std::upper_bound(candidates.begin(), candidates.end(), from); it != candidates.end() && !found; ++it)
            if (isHit(*it))
                found = *it;
    } else {
        for (auto it = std::lower_bound(candidates.begin(), candidates.end(), from); it != candidates.begin() && !found;) {
            --it;
            if (isHit(*it))
                found = *it;
        }
    }
    CFrameWnd* pFrame = m_view.Window().GetParentFrame();
    if (!found) {
        if (pFrame)
            pFrame->SetMessageText(bForward
                    ? Translate("CPredictionsDesk", "No sample after this one differs from its prediction or is flagged.")
                    : Translate("CPredictionsDesk", "No sample before this one differs from its prediction or is flagged."));
        return false;
    }
    // The navigator may have to wait for its pass before it can show the record, so true means
    // that a hit was found, not that it is on the screen yet.
    m_navigator.ShowRecord(*found, true);
    return true;
}

void CPredictionsDesk::OnOpenPredictions()
{
    CFileDialog dialog(true, {}, {}, OFN_HIDEREADONLY);
    static const char kFilter[] = QT_TRANSLATE_NOOP("CPredictionsDesk", "Predictions or flags (*.jsonl)") "\0*.jsonl\0";
    // kFilter holds two strings, the description and the pattern, each ended by a null. Translate
    // sees only the first, so the pattern is appended from behind that null, with nulls between
    // and after. The dialog is given a pointer into this array, which must therefore stay alive
    // and unchanged until DoModal returns.
    QByteArray filter = Translate("CPredictionsDesk", kFilter).toUtf8();
    filter.append('\0').append(kFilter + std::strlen(kFilter) + 1).append('\0');
    dialog.GetOFN().lpstrFilter = filter.constData();
    dialog.GetOFN().lpstrInitialDir = QFileInfo(m_view.Page().m_file.GetFilePath()).absolutePath();
    if (dialog.DoModal() != IDOK)
        return;
    Open(dialog.GetPathName());
}

void CPredictionsDesk::OnNext() { GoToNext(true); }

void CPredictionsDesk::OnPrevious() { GoToNext(false); }

void CPredictionsDesk::OnUpdateOpen(CCmdUI* pCmdUI) { pCmdUI->Enable(m_view.Page().m_bFileOpen); }

void CPredictionsDesk::OnUpdateNext(CCmdUI* pCmdUI)
{
    // Enabled by the same three sources from which GoToNext gathers its candidates. Changes that
    // are not flags enable it too; F8 may then report that there is no such sample.
    pCmdUI->Enable(m_view.Page().m_bFileOpen && (!m_predictions.empty() || !m_reviewFlags.empty() || !m_desk.Changes().empty()));
}
