/*
 * Turns edits of the selected sample into change records, and folds those records into the marks
 * shown on the page and in the grid. OnFileChanged must run first for a file: it sets the key and
 * the changes path and refills m_changes and m_fold. A command handler then builds a change, Make
 * completes it and works out its inverse, and Append writes it to disk before folding it in
 * memory. Undo and redo go through Append too, so history only grows. The getters and
 * PaintPageMarks read the fold, while SaveShownFile hands the collected changes to ApplyChanges.
 */
#include "CurationDesk.h"

#include "Apply.h"
#include "CommandIds.h"
#include "Dc.h"
#include "File.h"
#include "FileName.h"
#include "FrameWnd.h"
#include "Handler.h"
#include "JsonLines.h"
#include "LabelDlg.h"
#include "LabelText.h"
#include "LabelUnits.h"
#include "LinesDlg.h"
#include "MessageBox.h"
#include "PageLayout.h"
#include "PageNavigation.h"
#include "RecordHash.h"
#include "Resource.h"
#include "SampleGrid.h"
#include "SampleMarks.h"
#include "SoundRecords.h"
#include "Translation.h"
#include "ViewHost.h"
#include "WinApp.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QStandardPaths>

#include <unistd.h>

const CCurationDesk::MessageMap::Entry CCurationDesk::kMessageMap[] = {
    MessageMap::OnCommand(ID_EDIT_DROP, &CCurationDesk::OnDrop),
    MessageMap::OnCommand(ID_EDIT_FLAG, &CCurationDesk::OnFlag),
    MessageMap::OnCommand(ID_EDIT_RELABEL, &CCurationDesk::OnRelabel),
    MessageMap::OnCommand(ID_EDIT_LINES, &CCurationDesk::OnEditLines),
    MessageMap::OnCommand(ID_EDIT_UNDO, &CCurationDesk::OnUndo),
    MessageMap::OnCommand(ID_EDIT_REDO, &CCurationDesk::OnRedo),
    MessageMap::OnUpdateCommandUI(ID_EDIT_DROP, &CCurationDesk::OnUpdateSampleCommand),
    MessageMap::OnUpdateCommandUI(ID_EDIT_FLAG, &CCurationDesk::OnUpdateSampleCommand),
    MessageMap::OnUpdateCommandUI(ID_EDIT_RELABEL, &CCurationDesk::OnUpdateSampleCommand),
    MessageMap::OnUpdateCommandUI(ID_EDIT_LINES, &CCurationDesk::OnUpdateSampleCommand),
    MessageMap::OnUpdateCommandUI(ID_EDIT_UNDO, &CCurationDesk::OnUpdateUndo),
    MessageMap::OnUpdateCommandUI(ID_EDIT_REDO, &CCurationDesk::OnUpdateRedo),
};

const QString CCurationDesk::kCheckFlag = QStringLiteral("check");
const QString CCurationDesk::kClearedFlag = QString::fromLatin1(::kClearedFlag);

namespace {

// access returns 0 when the permission is granted; the name goes in as its encoded bytes, as the
// system call needs.
bool FolderWritable(const QString& folder) { return ::access(EncodeFileName(folder).constData(), W_OK) == 0; }

} // namespace

QString ChangesFileFor(const QString& strTcsPath)
{
    // Made absolute first, so the same file reached by a relative path gets the same changes file.
    const QString absolute = AbsoluteFileName(strTcsPath);
    const QString beside = absolute + QStringLiteral(".changes.jsonl");
    const QFileInfo info(absolute);
    // A changes file already beside the TCS file wins even where the folder cannot be written, so
    // marks kept there are still found. For /data/a.tcs the result is then
    // /data/a.tcs.changes.jsonl.
    if (QFileInfo::exists(beside) || FolderWritable(info.absolutePath()))
        return beside;
    // Named after the file and, so two files of one name in two folders never share one, its
    // folder's digest.
    const QByteArray path = EncodeFileName(absolute);
    // The digest covers the bytes of the whole absolute path and is cut to 16 characters, enough
    // to tell apart /x/a.tcs and /y/a.tcs, whose names alone would collide here. Changing how it
    // is computed would leave earlier changes files unfound.
    const QByteArray digest = Sha256Hex(Sha256Of({reinterpret_cast<const unsigned char*>(path.constData()),
                                                     static_cast<size_t>(path.size())}))
                                  .left(16);
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/quorlin/changes/") +
        info.fileName() + QLatin1Char('.') + QString::fromLatin1(digest) + QStringLiteral(".changes.jsonl");
}

CCurationDesk::CCurationDesk(CViewHost& view, CPageNavigator& navigator, CSampleGrid& grid)
    : m_view(view), m_navigator(navigator), m_grid(grid)
{
}

bool CCurationDesk::OnCmdMsg(unsigned nID, CmdMsg kind, CCmdUI* pCmdUI)
{
    // With nothing to undo, Undo has no handler, as the described program has none: grayed,
    // and its keys do nothing.
    if ((nID == ID_EDIT_UNDO && !CanUndo()) || (nID == ID_EDIT_REDO && !CanRedo()))
        return false;
    // Reached by an undo or redo command only when its stack holds a step; the other commands get
    // here in any state and check for a sample themselves.
    return MessageMap::Dispatch(kMessageMap, this, nID, kind, pCmdUI);
}

void CCurationDesk::OnFileChanged()
{
    // Everything belonging to the previous file goes before the new one is looked at. An appender
    // left open would send the next change to the old file's changes, and an undo step left over
    // would name a record of the old file.
    m_appender.reset();
    m_changes.clear();
    m_fold = CChangeFold();
    m_undo.clear();
    m_redo.clear();
    m_strKey.clear();
    m_strChangesPath.clear();
    const CPageReader& page = m_view.Page();
    if (!page.m_bFileOpen)
        return;
    // From here the key is set even if the changes file turns out unreadable; an empty key means
    // that no file is shown.
    m_strKey = AbsoluteFileName(page.m_file.GetFilePath());
    m_strChangesPath = ChangesFileFor(m_strKey);
    if (!QFileInfo::exists(m_strChangesPath))
        return;
    try {
        const CChangesRead read = ReadChangesFile(m_strChangesPath);
        // Resolved once before the loop; each change's own name is resolved only when it differs
        // from the key as text.
        const QString canonical = QFileInfo(m_strKey).canonicalFilePath();
        for (CChange change : read.changes) {
            // Changes of the file shown only, by the same name or another name of it.
            if (change.file != m_strKey && QFileInfo(change.file).canonicalFilePath() != canonical)
                continue;
            // The fold is searched by m_strKey alone, so a change recorded under another name,
            // such as a symbolic link, has to be filed under this key or its mark would not be
            // found.
            change.file = m_strKey;
            // The second argument is the position the change is about to take in m_changes, so the
            // fold must be told before the push. InverseOf later uses such positions to look up
            // flag changes.
            m_fold.Add(change, m_changes.size());
            m_changes.push_back(std::move(change));
        }
    } catch (const CJsonLineError& e) {
        AfxMessageBox(Translate("CCurationDesk", "The changes file %1 cannot be read: %2\nIts marks are not shown, and no change is added to it.")
                          .arg(DisplayFileName(m_strChangesPath), e.Message()));
        // An empty path with a key still set is the sign Make checks to refuse changes, so nothing
        // is appended to a file that could not be understood.
        m_strChangesPath.clear();
        return;
    } catch (const CFileException& e) {
        AfxMessageBox(Translate("CCurationDesk", "The changes file %1 cannot be read: %2\nIts marks are not shown, and no change is added to it.")
                          .arg(DisplayFileName(m_strChangesPath), e.ErrorMessage()));
        m_strChangesPath.clear();
        return;
    }
    if (!m_changes.empty())
        Say(Translate("CCurationDesk", "%1 change(s) of this file read from %2.")
                .arg(m_changes.size())
                .arg(DisplayFileName(m_strChangesPath)));
}

// The pointer leads into m_fold; handlers read what they need from it before calling Make, which
// alters the fold.
const CFoldedRecord* CCurationDesk::Folded(int64_t nRecord) const
{
    return m_strKey.isEmpty() ? nullptr : m_fold.Find(m_strKey, nRecord);
}

bool CCurationDesk::IsFlagged(int64_t nRecord) const
{
    const CFoldedRecord* folded = Folded(nRecord);
    return folded && folded->Flagged();
}

CGridMark CCurationDesk::MarkOf(const CSampleRef& sample) const
{
    // A record without changes returns the mark as default-constructed.
    CGridMark mark;
    if (const CFoldedRecord* folded = Folded(sample.nRecord)) {
        mark.bDropped = folded->bDropped;
        mark.bFlagged = IsFlagged(sample.nRecord);
        mark.correctedLabel = folded->label;
        mark.correctedLines = folded->lines;
    }
    return mark;
}

QString CCurationDesk::CountsText() const
{
    const CChangeFold::CRecords* records = m_strKey.isEmpty() ? nullptr : m_fold.Records(m_strKey);
    if (!records)
        return {};
    int64_t dropped = 0, corrected = 0, flagged = 0;
    // The bools add as 0 or 1. A dropped record is not also counted as corrected, but its flag
    // still counts: one that is dropped, relabelled and flagged adds 1 to dropped, 0 to corrected
    // and 1 to flagged.
    for (const auto& [nRecord, folded] : *records) {
        dropped += folded.bDropped;
        corrected += !folded.bDropped && (folded.label || folded.lines);
        flagged += IsFlagged(nRecord);
    }
    if (dropped + corrected + flagged == 0)
        return {};
    return Translate("CCurationDesk", " \u00b7 %1 dropped, %2 corrected, %3 flagged").arg(dropped).arg(corrected).arg(flagged);
}

QString CCurationDesk::LabelNow(const CSampleRef& sample) const
{
    // Tests whether a correction is present, not what it says; without one, the label read from
    // the file is converted for display.
    if (const CFoldedRecord* folded = Folded(sample.nRecord); folded && folded->label)
        return *folded->label;
    return ShownLabel(sample.labelUnits);
}

std::vector<CGroundTruthLine> CCurationDesk::LinesNow(const CSampleRef& sample) const
{
    if (const CFoldedRecord* folded = Folded(sample.nRecord); folded && folded->lines)
        return *folded->lines;
    // The record's own count is bounded on both sides before it is used as a length. With 10 lines
    // held, a count of 12 gives 10 and a count of -1 gives 0; cast without the max, -1 would
    // become a huge number and let all 10 through.
    const size_t held = std::min(sample.lines.size(), static_cast<size_t>(std::max(sample.nLineCount, 0)));
    return {sample.lines.begin(), sample.lines.begin() + static_cast<ptrdiff_t>(held)};
}

// Must be called before the change is folded: the old label, lines or flag are taken from the
// state as it stands, and afterwards they would be the new ones.
CChange CCurationDesk::InverseOf(const CSampleRef& sample, const CChange& change) const
{
    // Starting from a copy carries over the file, record number and sha256, so the inverse names
    // the same record. Author and time are emptied because Append supplies them when the undo is
    // really made.
    CChange inverse = change;
    inverse.author.clear();
    inverse.time.clear();
    inverse.reason = Translate("CCurationDesk", "undo");
    switch (change.op) {
    case CChangeOp::Drop:
        inverse.op = CChangeOp::Restore;
        break;
    case CChangeOp::Restore:
        inverse.op = CChangeOp::Drop;
        break;
    case CChangeOp::Relabel:
        inverse.label = LabelNow(sample);
        break;
    case CChangeOp::Lines:
        inverse.lines = LinesNow(sample);
        break;
    case CChangeOp::Flag: {
        const CFoldedRecord* folded = Folded(sample.nRecord);
        // The last entry of flags is a position in m_changes, and the word found there is put
        // back. A record never flagged gets the clearing word instead, since a flag can only be
        // superseded by another flag change.
        inverse.flag = folded && !folded->flags.empty() ? m_changes[folded->flags.back()].flag : kClearedFlag;
        break;
    }
    case CChangeOp::Note:
        break;
    }
    return inverse;
}

bool CCurationDesk::Make(const CSampleRef& sample, CChange change)
{
    // The key is empty when no file is shown, the path when its changes file could not be read;
    // either way there is nowhere to keep the change.
    if (m_strKey.isEmpty() || m_strChangesPath.isEmpty()) {
        Say(Translate("CCurationDesk", "No change can be kept for this file: its changes file cannot be read."));
        return false;
    }
    if (sample.pProblem || sample.bCutShort) {
        Say(Translate("CCurationDesk", "Record %1 is damaged: a change to it could not be applied.").arg(sample.nRecord));
        return false;
    }
    change.file = m_strKey;
    change.nRecord = sample.nRecord;
    try {
        // The digest is taken from the record's bytes in the file, not from the decoded sample,
        // and ties the change to that exact content. A failed read stops here, before anything is
        // written or folded.
        change.sha256 = Sha256OfFileBytes(m_view.Page().m_file, sample.nOffset, sample.nSize);
    } catch (const CFileException& e) {
        Say(e.ErrorMessage());
        return false;
    }
    // Taken before Append, which folds the change and would hide the state to return to.
    const CChange inverse = InverseOf(sample, change);
    if (!Append(change))
        return false;
    m_undo.push_back({change, inverse});
    // A new change starts a new line of history; steps undone earlier were made against a state
    // that no longer holds.
    m_redo.clear();
    return true;
}

bool CCurationDesk::Append(const CChange& made)
{
    // Works on a copy, so the change kept in the undo stack stays without the time set here, and a
    // redo is stamped with the time it is made.
    CChange change = made;
    if (change.author.isEmpty())
        change.author = ChangeAuthor();
    change.time = ChangeTimeNow();
    try {
        // Opened at the first change and kept for later ones, so merely viewing a file creates
        // nothing. The folder is made first, because the one under the user's data location may
        // not exist yet.
        if (!m_appender) {
            QDir().mkpath(QFileInfo(m_strChangesPath).absolutePath());
            m_appender = std::make_unique<CChangesAppender>(m_strChangesPath);
        }
        m_appender->Append(change);
    } catch (const CFileException& e) {
        // Dropping the appender makes the next attempt open the file afresh instead of going on
        // with one that failed.
        m_appender.reset();
        AfxMessageBox(Translate("CCurationDesk", "The change cannot be kept: %1").arg(e.ErrorMessage()));
        return false;
    } catch (const std::exception& e) {
        m_appender.reset();
        AfxMessageBox(Translate("CCurationDesk", "The change cannot be kept: %1").arg(QString::fromUtf8(e.what())));
        return false;
    }
    // Only after the write succeeded: marks on screen then never show a change that the file
    // lacks. The fold comes before the push, as in OnFileChanged, so that size() is this change's
    // position.
    m_fold.Add(change, m_changes.size());
    m_changes.push_back(std::move(change));
    Repaint();
    return true;
}

void CCurationDesk::Say(const QString& strText)
{
    if (CFrameWnd* pFrame = m_view.Window().GetParentFrame())
        pFrame->SetMessageText(strText);
}

void CCurationDesk::Repaint()
{
    m_view.Window().Invalidate();
    if (CWinApp* pApp = AfxGetApp())
        pApp->RequestIdle();
}

void CCurationDesk::OnDrop()
{
    const std::optional<CSampleRef> sample = m_selected ? m_selected() : std::nullopt;
    if (!sample)
        return;
    const CFoldedRecord* folded = Folded(sample->nRecord);
    CChange change;
    // The same command toggles, going by the state folded so far.
    change.op = folded && folded->bDropped ? CChangeOp::Restore : CChangeOp::Drop;
    if (Make(*sample, change))
        Say((change.op == CChangeOp::Drop ? Translate("CCurationDesk", "Record %1 dropped; kept in %2.")
                                          : Translate("CCurationDesk", "Record %1 restored; kept in %2."))
                .arg(sample->nRecord)
                .arg(DisplayFileName(m_strChangesPath)));
}

void CCurationDesk::OnFlag()
{
    const std::optional<CSampleRef> sample = m_selected ? m_selected() : std::nullopt;
    if (!sample)
        return;
    CChange change;
    change.op = CChangeOp::Flag;
    // Read before Make, since folding the new change turns the answer round and the message below
    // needs the state as it was.
    const bool bFlagged = IsFlagged(sample->nRecord);
    change.flag = bFlagged ? kClearedFlag : kCheckFlag;
    if (Make(*sample, change))
        Say((bFlagged ? Translate("CCurationDesk", "Record %1: flag taken back; kept in %2.")
                      : Translate("CCurationDesk", "Record %1 flagged \u201c" "check\u201d; kept in %2."))
                .arg(sample->nRecord)
                .arg(DisplayFileName(m_strChangesPath)));
}

void CCurationDesk::OnRelabel()
{
    const std::optional<CSampleRef> sample = m_selected ? m_selected() : std::nullopt;
    if (!sample)
        return;
    CLabelDlg dialog([](const QString& label) {
        const std::optional<CCurationText> problem = LabelProblem(label);
        return problem ? problem->Shown() : QString();
    });
    dialog.m_nRecord = sample->nRecord;
    dialog.m_strLabel = LabelNow(*sample);
    const QString before = dialog.m_strLabel;
    // Confirming the dialog with the label untouched adds no change and no undo step.
    if (dialog.DoModal() != IDOK || dialog.m_strLabel == before)
        return;
    CChange change;
    change.op = CChangeOp::Relabel;
    change.label = dialog.m_strLabel;
    if (Make(*sample, change))
        Say(Translate("CCurationDesk", "Record %1 relabelled \u201c%2\u201d; kept in %3.")
                .arg(sample->nRecord)
                .arg(change.label, DisplayFileName(m_strChangesPath)));
}

void CCurationDesk::OnEditLines()
{
    const std::optional<CSampleRef> sample = m_selected ? m_selected() : std::nullopt;
    if (!sample || sample->pixels.empty())
        return;
    // The edits are made to a copy of the sample without its pixels (the page may be read again
    // while the dialog is open); each edit is one lines change, made at once.
    CSampleRef fields = *sample;
    fields.pixels = {};
    const CTcsSample copy(fields);
    // The dialog opens on the lines with earlier corrections taken. The callback holds the copy by
    // reference, which lasts because DoModal returns before the copy goes out of scope.
    CLinesDlg dialog(*sample, LinesNow(copy.View()),
        [this, &copy](const std::vector<CGroundTruthLine>& lines) { return SetLines(copy.View(), lines); });
    dialog.DoModal();
}

bool CCurationDesk::SetLines(const CSampleRef& sample, std::vector<CGroundTruthLine> lines)
{
    CChange change;
    change.op = CChangeOp::Lines;
    change.lines = std::move(lines);
    // Make takes its own copy of the change, so the line count is still there for the message.
    if (!Make(sample, change))
        return false;
    Say(Translate("CCurationDesk", "Record %1: %2 line(s); kept in %3.")
            .arg(sample.nRecord)
            .arg(change.lines.size())
            .arg(DisplayFileName(m_strChangesPath)));
    return true;
}

void CCurationDesk::OnUndo()
{
    if (m_undo.empty())
        return;
    // Copied, because the pop below would destroy the element. The step moves to the redo stack
    // only once its inverse is on disk; after a failure it stays and can be tried again.
    const Step step = m_undo.back();
    if (!Append(step.inverse))
        return;
    m_undo.pop_back();
    m_redo.push_back(step);
    Say(Translate("CCurationDesk", "Undone: record %1, by a change appended to %2.")
            .arg(step.done.nRecord)
            .arg(DisplayFileName(m_strChangesPath)));
}

void CCurationDesk::OnRedo()
{
    if (m_redo.empty())
        return;
    const Step step = m_redo.back();
    // Appends the original change again as a new entry, bypassing Make, which would clear the rest
    // of the redo stack.
    if (!Append(step.done))
        return;
    m_redo.pop_back();
    m_undo.push_back(step);
    Say(Translate("CCurationDesk", "Redone: record %1.").arg(step.done.nRecord));
}

void CCurationDesk::OnUpdateSampleCommand(CCmdUI* pCmdUI)
{
    // m_selected may not have been set, and calling an empty std::function throws, so it is tested
    // first.
    pCmdUI->Enable(m_selected && m_selected().has_value());
}

void CCurationDesk::OnUpdateUndo(CCmdUI* pCmdUI) { pCmdUI->Enable(CanUndo()); }

void CCurationDesk::OnUpdateRedo(CCmdUI* pCmdUI) { pCmdUI->Enable(CanRedo()); }

void CCurationDesk::PaintPageMarks(QPainter& painter) const
{
    const CPageReader& page = m_view.Page();
    if (m_strKey.isEmpty() || !m_fold.Records(m_strKey))
        return;
    CPageLayout layout;
    const int samples = SamplesToDraw(page);
    painter.save();
    for (int i = 0; i < samples; ++i) {
        const CSampleRef sample = page.Sample(i);
        // PlaceSample is given only a size, so the position depends on the samples placed before.
        // It has to run for unmarked samples as well, ahead of the continue, or the later marks
        // would land on the wrong samples.
        const CSampleLayout place = layout.PlaceSample(sample.nWidth, sample.nHeight);
        const CFoldedRecord* folded = Folded(sample.nRecord);
        if (!folded)
            continue;
        // Spans both copies of the image, from the left of the gray one to the right of the
        // black-and-white one. The minimum of 1 keeps the rectangle from being empty for a sample
        // without size.
        const QRect images(place.grayRect.left, place.grayRect.top,
            std::max(place.blackWhiteRect.right - place.grayRect.left, 1), std::max(sample.nHeight, 1));
        if (folded->lines) {
            painter.setPen(QPen(QColor::fromRgb(kCorrectionRgb), 2));
            // Line coordinates are relative to the image, so each line is drawn once per copy:
            // with a copy starting at 100, x1 = 5 is drawn at 105.
            for (const int left : {place.grayRect.left, place.blackWhiteRect.left})
                for (const CGroundTruthLine& line : *folded->lines)
                    painter.drawLine(left + line.x1, place.nTop + line.y1, left + line.x2, place.nTop + line.y2);
        }
        if (folded->label) {
            // The correction beside the label as read, under the black-and-white copy.
            painter.setFont(CDC::DefaultFont());
            painter.setPen(QColor::fromRgb(kCorrectionRgb));
            // drawText at a point takes the baseline, so the ascent is added to the label's top.
            painter.drawText(QPoint(place.blackWhiteRect.left, place.labelOrigin.y() + painter.fontMetrics().ascent()),
                QStringLiteral("\u2192 ") + *folded->label);
        }
        if (folded->bDropped)
            DrawDroppedMark(painter, images);
        // QRect's right edge is its last column, so one more step puts the flag just outside: a
        // rectangle from 10 with width 100 ends at 109 and the flag starts at 110.
        if (IsFlagged(sample.nRecord))
            DrawFlagMark(painter, images.topRight() + QPoint(1, 0));
    }
    painter.restore();
}

bool CCurationDesk::SaveShownFile(const QString& strPathName)
{
    CApplyRequest request;
    request.files = {m_strKey};
    request.output = strPathName;
    // The changes file is listed as an input beside the TCS file, unless its path was emptied by a
    // failed read.
    request.inputs = {m_strKey};
    if (!m_strChangesPath.isEmpty())
        request.inputs.append(m_strChangesPath);
    try {
        request.header = tool::ChosenHeader({}, request.files);
        // Applies the changes held in memory, so the changes file is not read again here.
        const CApplyResult result = ApplyChanges(request, m_changes, CCurationReport{});
        // The output is already written at this point; opening it is a separate step, and the
        // counts are announced only if that succeeds.
        if (!m_view.OpenChosenFile(strPathName))
            return false;
        Say(Translate("CCurationDesk", "%1: %2 sample(s) written, %3 dropped, %4 relabelled, %5 re-lined.")
                .arg(DisplayFileName(strPathName))
                .arg(result.nWritten)
                .arg(result.nDropped)
                .arg(result.nRelabelled)
                .arg(result.nRelined));
        return true;
    } catch (const CChangesRefused& refused) {
        // Each refusal gets its own line in the message, so the user sees all the changes that
        // stand in the way at once.
        QStringList lines;
        for (const CChangeRefusal& refusal : refused.Refusals())
            lines.append(Translate("CCurationDesk", "line %1: %2").arg(refusal.nLine).arg(refusal.what));
        AfxMessageBox(Translate("CCurationDesk", "%1 is not written: changes of %2 cannot be applied.\n%3")
                          .arg(DisplayFileName(strPathName), DisplayFileName(m_strChangesPath), lines.join(u'\n')));
    } catch (const CFileException& e) {
        AfxMessageBox(Translate("CCurationDesk", "%1 is not written: %2").arg(DisplayFileName(strPathName), e.ErrorMessage()));
    } catch (const std::exception& e) {
        AfxMessageBox(Translate("CCurationDesk", "%1 is not written: %2")
                          .arg(DisplayFileName(strPathName), QString::fromUtf8(e.what())));
    }
    return false;
}
