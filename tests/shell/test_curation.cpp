// Marks and corrections kept as changes: each one appended at once to the changes file beside
// the TCS file with the record's SHA-256, undone and redone by inverse changes, shown again
// when the file is opened again and counted in the location pane; the label dialog refusing
// what the format cannot hold; the lines edited; Save As writing the file as shown.
#include "Apply.h"
#include "ChangesFile.h"
#include "LabelDlg.h"
#include "LinesDlg.h"
#include "RecordHash.h"
#include "SoundRecords.h"
#include "support/ShellFixture.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Drives the viewer's editing commands on a small generated file and judges them mostly by what
// the disk holds afterwards. The fixture saves and opens a twelve-record file for each test; tests
// then select a slot, run a command by key or by id, and read the changes file back with a reader
// of its own instead of trusting the view's memory. Where a command opens a dialog, the scripted
// answer has to be queued before the command is sent.
QByteArray Contents(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty array as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Twelve records fill pages of 5, 5 and 2. Slots count from 0 within the page and records from 1
// within the file, so on page 1 slot 1 is record 2.
class CurationTest : public StartedShellTest {
protected:
    void SetUp() override
    {
        StartedShellTest::SetUp();
        tcs::Writer w;
        w.Header(40);
        const char* labels[] = {"12", "AB", "C8", "x", "y", "z", "q", "r", "AB", "s", "t", "u"};
        // Widths run from 20 to 31, so no two records have the same bytes and a digest taken from
        // the wrong record cannot match. Each record starts with one ground-truth line, which the
        // lines test counts on.
        for (size_t k = 0; k < std::size(labels); ++k)
            w.Add(tcs::MakeRecord(static_cast<int16_t>(20 + k), 6, labels[k], {{1, 0, 1, 5}}));
        m_path = m_files.Save(w, "desk.tcs");
        Open(m_path);
    }

    /// Selects the sample in this slot of the page shown, as a click on it does.
    void Select(int slot) { View()->Navigator().MarkSample(slot); }

    /// The SHA-256 of record n's bytes, from the file as it stands.
    CSha256 RecordDigest(int64_t record) const
    {
        CPageReader reader;
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(reader.OpenTcsFile(m_path));
        // Record 7 is on page (7 - 1) / 5 + 1 = 2, in slot 6 % 5 = 1. The loop ends only when that
        // page is reached, so the record has to exist in the file.
        while (reader.m_nPage < (record - 1) / 5 + 1)
            reader.ReadPage();
        const CSampleRef sample = reader.Sample(static_cast<int>((record - 1) % 5));
        const QByteArray bytes = Contents(m_path).mid(static_cast<qsizetype>(sample.nOffset), static_cast<qsizetype>(sample.nSize));
        return Sha256Of({reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<size_t>(bytes.size())});
    }

    // Looks only beside the TCS file; when that folder cannot be written, the path has to come
    // from the desk's ChangesPath instead.
    std::vector<CChange> Written() const { return ReadChangesFile(m_path + QStringLiteral(".changes.jsonl")).changes; }

    /// F2: types the label into the dialog and presses OK.
    void Relabel(const QString& label)
    {
        m_modals.Then([label](QWidget* widget) {
            auto* dialog = dynamic_cast<CLabelDlg*>(widget);
            // A fatal failure here leaves only the lambda, not the test that called Relabel.
            ASSERT_NE(dialog, nullptr);
            dialog->Field()->setText(label);
            ModalScript::Later(dialog, [](QWidget* w) { static_cast<CLabelDlg*>(w)->OkButton()->click(); });
        });
        Command(ID_EDIT_RELABEL);
    }

    QString m_path;
};

TEST_F(CurationTest, EachMarkAndCorrectionIsAChangeAppendedAtOnceWithTheRecordsSha256)
{
    // The enabled state of an action is read only after an OnIdle, here and in the tests below.
    m_app->OnIdle();
    EXPECT_FALSE(Frame()->GetCommandAction(ID_EDIT_DROP)->isEnabled()) << "nothing selected";
    Select(1);
    m_app->OnIdle();
    EXPECT_TRUE(Frame()->GetCommandAction(ID_EDIT_DROP)->isEnabled());
    Keys(QKeyCombination(Qt::Key_Delete));
    ASSERT_EQ(Written().size(), 1u) << "on the disk before anything else happens";
    EXPECT_TRUE(StatusText().contains(QStringLiteral("desk.tcs.changes.jsonl"))) << StatusText().toStdString();
    Keys(Qt::CTRL | Qt::Key_M);
    Select(2);
    Relabel(QStringLiteral("C9"));
    // Lines: Add Line in the lines dialog, one lines change.
    m_modals.Then([](QWidget* widget) {
        auto* dialog = dynamic_cast<CLinesDlg*>(widget);
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->Editor()->Lines().size(), 1u);
        dialog->Editor()->AddLine();
        // Closing by reject does not take back the added line: a Lines change is still expected
        // below.
        ModalScript::Later(dialog, [](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    });
    Command(ID_EDIT_LINES);

    const std::vector<CChange> changes = Written();
    struct Expected {
        CChangeOp op;
        int64_t record;
    };
    // Delete and Ctrl+M both act on slot 1, record 2, with no new selection between them; the
    // label and the lines go to slot 2, record 3.
    const Expected expected[] = {{CChangeOp::Drop, 2}, {CChangeOp::Flag, 2}, {CChangeOp::Relabel, 3}, {CChangeOp::Lines, 3}};
    ASSERT_EQ(changes.size(), std::size(expected));
    for (size_t k = 0; k < changes.size(); ++k) {
        EXPECT_EQ(changes[k].op, expected[k].op) << k;
        EXPECT_EQ(changes[k].nRecord, expected[k].record) << k;
        // The digest is worked out after all four changes, so a match also shows that marking left
        // the record's bytes in the TCS file alone.
        EXPECT_EQ(changes[k].sha256, RecordDigest(expected[k].record)) << k;
        EXPECT_EQ(changes[k].file, m_path) << k;
        EXPECT_FALSE(changes[k].time.isEmpty()) << k;
    }
    EXPECT_EQ(changes[1].flag, QStringLiteral("check"));
    EXPECT_EQ(changes[2].label, QStringLiteral("C9"));
    // A Lines change carries the whole new list, the old line first, and not just the line added.
    ASSERT_EQ(changes[3].lines.size(), 2u);
    EXPECT_EQ(changes[3].lines[0], (CGroundTruthLine{1, 0, 1, 5}));
    WaitForTotals();
    // The counts are of records, not changes: record 3 has a new label and new lines but is one
    // corrected, while record 2 counts both as dropped and as flagged.
    EXPECT_TRUE(LocationPane().endsWith(QStringLiteral(" \u00b7 1 dropped, 1 corrected, 1 flagged"))) << LocationPane().toStdString();
}

TEST_F(CurationTest, UndoAndRedoAppendTheInverseChangeAndUndoIsGrayedWithNothingToUndo)
{
    EXPECT_FALSE(Frame()->OnCmdMsg(ID_EDIT_UNDO, CmdMsg::Probe, nullptr)) << "nothing to undo: no handler, as described";
    Select(0);
    Command(ID_EDIT_DROP);
    Select(0);
    Relabel(QStringLiteral("34"));
    m_app->OnIdle();
    EXPECT_TRUE(Frame()->GetCommandAction(ID_EDIT_UNDO)->isEnabled());
    EXPECT_FALSE(Frame()->GetCommandAction(ID_EDIT_REDO)->isEnabled());
    Keys(Qt::CTRL | Qt::Key_Z);
    Keys(Qt::CTRL | Qt::Key_Z);
    m_app->OnIdle();
    EXPECT_FALSE(Frame()->GetCommandAction(ID_EDIT_UNDO)->isEnabled());
    // Redo takes the change undone last. The undos wrote the old label and then Restore, so this
    // one writes Drop again and the new label is still waiting to be redone.
    Keys(Qt::CTRL | Qt::Key_Y);
    std::vector<CChange> changes = Written();
    ASSERT_EQ(changes.size(), 5u) << "nothing is ever taken out of the file";
    EXPECT_EQ(changes[2].op, CChangeOp::Relabel);
    EXPECT_EQ(changes[2].label, QStringLiteral("\uff11\uff12")) << "the label shown before";
    EXPECT_EQ(changes[3].op, CChangeOp::Restore);
    EXPECT_EQ(changes[4].op, CChangeOp::Drop) << "redone";
    // Folded takes the record number, so 1 here is the record in slot 0.
    const CFoldedRecord* folded = View()->Desk().Folded(1);
    ASSERT_NE(folded, nullptr);
    EXPECT_TRUE(folded->bDropped);
    // A new change after an undo ends what can be redone.
    Keys(Qt::CTRL | Qt::Key_Z);
    // At this point both the drop and the label could be redone, and the flag has to discard both.
    Select(0);
    Command(ID_EDIT_FLAG);
    m_app->OnIdle();
    EXPECT_FALSE(Frame()->GetCommandAction(ID_EDIT_REDO)->isEnabled());
}

TEST_F(CurationTest, TheLabelDialogRefusesWhatTheFormatCannotHoldWithTheReason)
{
    Select(0);
    struct Case {
        QString text;
        bool ok;
    };
    // The limit lies between 25 and 26 letters. The refused texts come first, so the accepted ones
    // also show that OK comes back and the reason goes away in the same dialog.
    const Case cases[] = {
        {QString(26, u'A'), false},
        {QStringLiteral("\u20ac5"), false}, // the euro sign has no GB 2312 code
        {QString(25, u'A'), true},
        {QStringLiteral("\u4e2d\u6587"), true},
    };
    m_modals.Then([&](QWidget* widget) {
        auto* dialog = dynamic_cast<CLabelDlg*>(widget);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Label of Record 1"));
        EXPECT_EQ(dialog->Field()->text(), QStringLiteral("\uff11\uff12")) << "the label as shown";
        for (const Case& c : cases) {
            dialog->Field()->setText(c.text);
            EXPECT_EQ(dialog->OkButton()->isEnabled(), c.ok) << c.text.toStdString();
            // isVisibleTo asks whether the label would show if the dialog did, so the answer does
            // not hang on the dialog being on the screen.
            EXPECT_EQ(dialog->Reason()->isVisibleTo(dialog), !c.ok) << c.text.toStdString();
            if (!c.ok) {
                EXPECT_FALSE(dialog->Reason()->text().isEmpty());
            }
        }
        ModalScript::Later(dialog, [](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    });
    Command(ID_EDIT_RELABEL);
    EXPECT_FALSE(QFile::exists(m_path + QStringLiteral(".changes.jsonl"))) << "cancelled: no change";
}

TEST_F(CurationTest, MarksComeBackWhenTheFileIsOpenedAgainOnPagesAndInTheGrid)
{
    Select(1);
    Command(ID_EDIT_DROP);
    Select(3);
    Relabel(QStringLiteral("X"));
    // Painted with slot 3 selected; the picture compared with it later needs the same selection.
    const QImage marked = Paint();
    Open(m_files.Save(TcsFile(3), "other.tcs"));
    EXPECT_EQ(View()->Desk().Folded(2), nullptr) << "another file, no marks";
    Open(m_path);
    Select(3); // the selection's frame, as before
    ASSERT_NE(View()->Desk().Folded(2), nullptr);
    EXPECT_TRUE(View()->Desk().Folded(2)->bDropped);
    EXPECT_EQ(View()->Desk().Folded(4)->label.value_or(QString()), QStringLiteral("X"));
    EXPECT_EQ(Paint(), marked) << "the page shows its marks as before";
    Command(ID_VIEW_GRID);
    const CGridMark mark = View()->Desk().MarkOf(View()->Sample(1));
    EXPECT_TRUE(mark.bDropped);
    const CGridMark relabelled = View()->Desk().MarkOf(View()->Sample(3));
    EXPECT_EQ(relabelled.correctedLabel.value_or(QString()), QStringLiteral("X"));
}

TEST_F(CurationTest, WithAFolderThatCannotBeWrittenTheChangesGoUnderTheDataFolder)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "a folder's rights do not bind root";
    const QString folder = m_files.QPath("locked");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/ro.tcs");
    ASSERT_TRUE(QFile::copy(m_path, path));
    // The rights go only after the copy is in place, since nothing can be created in the folder
    // from here on.
    ASSERT_EQ(::chmod(EncodeFileName(folder).constData(), 0555), 0);
    // Set before the file is opened, so that the fallback changes file lands among the test's
    // files and not in the user's own data folder.
    qputenv("XDG_DATA_HOME", m_files.QPath("data").toUtf8());
    Open(path);
    Select(0);
    Command(ID_EDIT_DROP);
    const QString kept = View()->Desk().ChangesPath();
    EXPECT_TRUE(kept.startsWith(m_files.QPath("data") + QStringLiteral("/quorlin/changes/ro.tcs."))) << kept.toStdString();
    EXPECT_EQ(ReadChangesFile(kept).changes.size(), 1u);
    EXPECT_TRUE(StatusText().contains(QStringLiteral("quorlin/changes/"))) << StatusText().toStdString();
    ::chmod(EncodeFileName(folder).constData(), 0755);
    // Only EXPECTs stand between setting the variable and here, so a failed check still reaches
    // this cleanup.
    qunsetenv("XDG_DATA_HOME");
}

TEST_F(CurationTest, SaveAsWritesTheFileAsShownWithItsChangesAppliedAndThenShowsIt)
{
    Select(1);
    Command(ID_EDIT_DROP);
    Select(2);
    Relabel(QStringLiteral("C9"));
    const std::vector<CChange> changes = Written();
    // What apply makes of the changes, as tcstool apply would.
    CApplyRequest request;
    // The expected file is built straight from the changes on the disk, without the viewer, and
    // Save As has to match it byte for byte.
    request.files = {m_path};
    request.output = m_files.QPath("expected.tcs");
    request.header = tool::ChosenHeader({}, request.files);
    request.bSources = false;
    ApplyChanges(request, changes, CCurationReport{});

    const QString saved = m_files.QPath("saved.tcs");
    ShownFileDialog shown;
    m_modals.Then(ChooseFile(saved, &shown));
    Command(ID_FILE_SAVE_AS);
    EXPECT_EQ(shown.caption, QStringLiteral("Save As")) << "the dialog as it was";
    EXPECT_EQ(Contents(saved), Contents(request.output));
    // Dropping record 2 leaves eleven, so the first page is still full.
    EXPECT_EQ(View()->m_nSamples, 5);
    EXPECT_EQ(View()->m_file.GetFilePath(), saved) << "the file saved is shown";
    Paint();
    EXPECT_EQ(Caption(), QStringLiteral("saved--Page 1 - Quorlin"));
    EXPECT_EQ((*m_app->m_pRecentFileList)[0], saved);

    // Never over the file shown, nor any file that holds data: refused, and the file stays.
    const QByteArray before = Contents(saved);
    ShownMessage refused;
    // Three boxes in turn: the file chosen, a question answered Yes, and the refusal. Even the Yes
    // does not let the file be overwritten, and only the last box is counted in refused.
    m_modals.Then(ChooseFile(saved)).Then(AcceptMessage(nullptr, QMessageBox::Yes)).Then(AcceptMessage(&refused));
    Command(ID_FILE_SAVE_AS);
    EXPECT_EQ(refused.count, 1);
    EXPECT_TRUE(refused.text.contains(QStringLiteral("holds data"))) << refused.text.toStdString();
    EXPECT_EQ(Contents(saved), before);
}

} // namespace
