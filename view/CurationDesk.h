#pragma once
// Marks and corrections of the file shown, kept as changes: Delete drops the sample selected
// or takes the drop back, Ctrl+M flags it "check" or takes the flag back, F2 relabels it,
// Ctrl+L edits its ground-truth lines; Ctrl+Z and Ctrl+Y undo and redo by appending the inverse
// change. Every change goes to the changes file at once (ChangesFile.h), beside the TCS file
// when its folder can be written, else under the user's data folder; opening the file again
// shows its marks. Save As writes the file as shown, its changes applied (Apply.h), and then
// shows that file.

#include "ChangeFold.h"
#include "ChangesFile.h"
#include "CmdTarget.h"
#include "GridPicture.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CPageNavigator;
class CSampleGrid;
class CViewHost;
class QPainter;

class CCurationDesk : public CCmdTarget {
public:
    using MessageMap = CMessageMap<CCurationDesk>;
    static const MessageMap::Entry kMessageMap[];

    /// The flag word of a sample marked "check", and the word that takes a flag back (the
    /// fold's kClearedFlag: the changes file has flags but no op that removes one).
    static const QString kCheckFlag;
    static const QString kClearedFlag;

    CCurationDesk(CViewHost& view, CPageNavigator& navigator, CSampleGrid& grid);

    /// Where the sample acted on comes from: the one selected in the grid or on the page.
    void SetSelected(std::function<std::optional<CSampleRef>()> selected) { m_selected = std::move(selected); }

    /// The view holds another file (or none): its changes are read, the marks shown.
    void OnFileChanged();

    /// The changes folded for a record of the file shown; null when it has none.
    const CFoldedRecord* Folded(int64_t nRecord) const;
    /// The changes folded for every record of the file shown that has some; null for none.
    const CChangeFold::CRecords* FoldedRecords() const { return m_strKey.isEmpty() ? nullptr : m_fold.Records(m_strKey); }
    /// Whether a record is flagged now (CFoldedRecord::Flagged).
    bool IsFlagged(int64_t nRecord) const;
    /// The marks of a sample, as the grid draws them.
    CGridMark MarkOf(const CSampleRef& sample) const;
    /// The changes file of the file shown: where changes go, or went.
    const QString& ChangesPath() const { return m_strChangesPath; }
    /// The file as its changes name it (its absolute path).
    const QString& FileKey() const { return m_strKey; }
    /// The changes made to the file shown, read and made, in order.
    const std::vector<CChange>& Changes() const { return m_changes; }
    /// For the location pane: " · 2 dropped, 1 corrected, 1 flagged"; empty without marks.
    QString CountsText() const;
    /// Draws the marks of the page shown over it: a dropped sample greyed and crossed, a flag, a
    /// corrected label and corrected lines in the correction's colour. Layout units.
    void PaintPageMarks(QPainter& painter) const;

    /// The lines the sample shows now, its corrections taken.
    std::vector<CGroundTruthLine> LinesNow(const CSampleRef& sample) const;
    /// Gives the sample these lines: one lines change (Make), said in the status bar.
    bool SetLines(const CSampleRef& sample, std::vector<CGroundTruthLine> lines);

    /// Makes a change to the sample (its file, record and sha256 filled in) and keeps its
    /// inverse for Undo. False, with the reason in the status bar, when it cannot be made.
    bool Make(const CSampleRef& sample, CChange change);
    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }

    /// Save and Save As of the document while a file is shown: the file as shown, its changes
    /// applied, written to strPathName (never over the file shown), and then shown. False, after
    /// saying why, when it cannot be written.
    bool SaveShownFile(const QString& strPathName);

    void OnDrop();
    void OnFlag();
    void OnRelabel();
    void OnEditLines();
    void OnUndo();
    void OnRedo();
    void OnUpdateSampleCommand(CCmdUI* pCmdUI);
    void OnUpdateUndo(CCmdUI* pCmdUI);
    void OnUpdateRedo(CCmdUI* pCmdUI);

    bool OnCmdMsg(unsigned nID, CmdMsg kind, CCmdUI* pCmdUI) override;

private:
    struct Step {
        CChange done;
        CChange inverse;
    };
    /// Appends a change to the changes file and folds it; false, after saying why, when the
    /// file cannot be written.
    bool Append(const CChange& change);
    /// The change that takes `change` back, from the record as it stands with its changes.
    CChange InverseOf(const CSampleRef& sample, const CChange& change) const;
    /// The label the sample shows now, its correction taken.
    QString LabelNow(const CSampleRef& sample) const;
    /// Says something in the status bar, naming the changes file.
    void Say(const QString& strText);
    void Repaint();

    CViewHost& m_view;
    CPageNavigator& m_navigator;
    CSampleGrid& m_grid;
    std::function<std::optional<CSampleRef>()> m_selected;
    QString m_strKey;
    QString m_strChangesPath;
    std::vector<CChange> m_changes; // of the file shown
    CChangeFold m_fold;
    std::unique_ptr<CChangesAppender> m_appender;
    std::vector<Step> m_undo;
    std::vector<Step> m_redo;
};

/// Where the changes of a TCS file go: FILE.changes.jsonl beside it when its folder can be
/// written (or the file is there already), else a file named after it and its folder under
/// $XDG_DATA_HOME/quorlin/changes/.
QString ChangesFileFor(const QString& strTcsPath);
