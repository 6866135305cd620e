// The document's commands: New, Save and Save As, which never destroy a file's data.
#include "FileName.h"
#include "RecentFileList.h"
#include "support/ShellFixture.h"

#include <QFile>

#include <sys/stat.h>

namespace {

// Runs New, Save and Save As and checks what they do to files on disk, to the document's path and
// to its title. DocumentTest writes a file of six samples before each test and keeps its bytes; a
// test opens it, queues the answers to the dialogs in m_modals, sends the command and compares the
// bytes again. The rule behind the refusals, FileHoldsData, is also tested on its own. Contents
// gives a marker text for a file that cannot be opened, so that it is not mistaken for an empty
// one.
QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

class DocumentTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_tcs = m_files.Save(TcsFile(6), "sample01.tcs");
        m_bytes = Contents(m_tcs);
        // With no bytes to compare against, a save that emptied the file would go unnoticed.
        ASSERT_FALSE(m_bytes.isEmpty());
    }

    QString m_tcs;
    QByteArray m_bytes;
};

TEST_F(DocumentTest, SaveOfATcsFileAsksForANewNameAndLeavesTheFileAlone)
{
    ASSERT_TRUE(Start({m_tcs}));
    ASSERT_EQ(Doc()->GetPathName(), m_tcs);
    ShownFileDialog shown;
    // The dialog is given no name, so nothing is saved and the document keeps its path.
    m_modals.Then(ChooseFile({}, &shown));
    Command(ID_FILE_SAVE);
    EXPECT_EQ(shown.count, 1);
    EXPECT_EQ(shown.acceptMode, QFileDialog::AcceptSave);
    EXPECT_EQ(shown.caption, QStringLiteral("Save As"));
    EXPECT_EQ(Contents(m_tcs), m_bytes);
    EXPECT_EQ(Doc()->GetPathName(), m_tcs);
}

TEST_F(DocumentTest, SaveAsRefusesToReplaceAFileThatHoldsData)
{
    ASSERT_TRUE(Start({m_tcs}));
    Paint(); // the title is the page's from here on
    const QString title = Doc()->GetTitle();
    ShownMessage replace;
    ShownMessage refused;
    // Three windows in this order: the file dialog, its question about replacing the file, and the
    // document's refusal. Answering Yes to the question does not overrule the refusal.
    m_modals.Then(ChooseFile(m_tcs))
        .Then(AcceptMessage(&replace, QMessageBox::Yes)) // the dialog's own question: replace it?
        .Then(AcceptMessage(&refused));
    Command(ID_FILE_SAVE_AS);
    EXPECT_EQ(replace.count, 1);
    EXPECT_EQ(refused.count, 1);
    EXPECT_TRUE(refused.text.contains(m_tcs)) << refused.text.toStdString();
    EXPECT_TRUE(refused.text.contains(QStringLiteral("holds data"))) << refused.text.toStdString();
    EXPECT_EQ(refused.caption, QStringLiteral("Quorlin"));
    EXPECT_EQ(Contents(m_tcs), m_bytes);
    // A refused save must also leave the document as it was, still bearing its old title and path.
    EXPECT_EQ(Doc()->GetTitle(), title);
    EXPECT_EQ(Doc()->GetPathName(), m_tcs);
}

TEST_F(DocumentTest, SaveAsANewNameWritesAnEmptyFileAndTakesItsName)
{
    ASSERT_TRUE(Start());
    const QString saved = m_files.QPath("empty.doc");
    ShownFileDialog shown;
    m_modals.Then(ChooseFile(saved, &shown));
    Command(ID_FILE_SAVE_AS);
    EXPECT_EQ(shown.nameFilters, QStringList{QStringLiteral("All Files (*)")});
    ASSERT_TRUE(QFileInfo::exists(saved));
    EXPECT_EQ(QFileInfo(saved).size(), 0);
    EXPECT_EQ(Doc()->GetPathName(), saved);
    // The extension stays in this title, while an opened sample01.tcs is shown without its own.
    EXPECT_EQ(Caption(), QStringLiteral("empty.doc - Quorlin"));
    EXPECT_EQ((*m_app->m_pRecentFileList)[0], saved);

    // Save again goes to the same, empty, file without a dialog.
    Command(ID_FILE_SAVE);
    EXPECT_EQ(QFileInfo(saved).size(), 0);
}

TEST_F(DocumentTest, SaveAsSuggestsThePageTitleUnchangedAndCutsItAtASlash)
{
    ASSERT_TRUE(Start());
    QString suggested;
    // Reads the name that the dialog offers and has the dialog rejected afterwards, so nothing is
    // saved and the same step can serve twice.
    const auto remember = [&](QWidget* widget) {
        auto* dialog = static_cast<QFileDialog*>(widget);
        // The dialog gives full paths, so the part after the last slash is the suggested name.
        suggested = dialog->selectedFiles().value(0).section(u'/', -1);
        ModalScript::Later(dialog, [](QWidget* w) { static_cast<QFileDialog*>(w)->reject(); });
    };
    Doc()->SetTitle(QStringLiteral("sample01--Page 1"));
    m_modals.Then(remember);
    Command(ID_FILE_SAVE_AS);
    EXPECT_EQ(suggested, QStringLiteral("sample01--Page 1"));
    Doc()->SetTitle(QStringLiteral("part/of:name"));
    m_modals.Then(remember);
    Command(ID_FILE_SAVE_AS);
    // Had the slash been left in the suggestion, the last part of the path would be "of:name" and
    // not "part".
    EXPECT_EQ(suggested, QStringLiteral("part"));
}

TEST(DocumentData, WhatSavingWouldDestroy)
{
    ScratchDir dir;
    const QString empty = dir.QPath("empty");
    // Opening for writing creates the file, and the temporary object closes it at once, with
    // nothing in it.
    QFile(empty).open(QIODevice::WriteOnly);
    const QString data = dir.Save(TcsFile(1), "data.tcs");
    const QString fifo = dir.QPath("fifo");
    // A pipe reports a size of 0 like an empty file, so size alone cannot decide. It counts as
    // holding data, as a folder does.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const std::pair<QString, bool> cases[] = {
        {dir.QPath("missing"), false}, {empty, false}, {data, true}, {fifo, true},
        {dir.QPath(""), true}, // the folder itself
    };
    for (const auto& [path, holdsData] : cases)
        EXPECT_EQ(CQuorlinDoc::FileHoldsData(path), holdsData) << path.toStdString();
}

// Each name lies beside the name that it becomes when its stray bytes turn into U+FFFD; a save
// looks at and writes exactly the file named.
TEST_F(DocumentTest, SavingUnderANameThatIsNotUtf8TouchesThatFileAndNoOther)
{
    const auto native = [this](const char* name) { return QByteArray::fromStdString(m_files.Path(name)); };
    TcsFile(6).Save(native("bad\xff.tcs").toStdString());
    QFile(DecodeFileName(native("bad\xef\xbf\xbd.tcs"))).open(QIODevice::WriteOnly); // empty
    const QString path = DecodeFileName(native("bad\xff.tcs"));
    ASSERT_TRUE(Start({path}));

    // The file holds data: Save asks for another name, and a save to it is refused.
    m_modals.Then(ChooseFile({}));
    Command(ID_FILE_SAVE);
    EXPECT_EQ(m_modals.StepsDone(), 1u) << "no Save As dialog";
    ShownMessage refused;
    m_modals.Then(AcceptMessage(&refused));
    EXPECT_FALSE(Doc()->OnSaveDocument(path));
    EXPECT_TRUE(refused.text.startsWith(QStringLiteral("%1bad\\xFF.tcs\n").arg(m_files.QPath(""))))
        << refused.text.toStdString();
    EXPECT_EQ(QFileInfo(m_files.QPath("bad\xef\xbf\xbd.tcs")).size(), 0);

    // A new name is made as given, beside a file of the other name that holds data. The file
    // shown is saved as shown (it has no changes: its own bytes), not as an empty document.
    m_files.Save(TcsFile(1), "new\xef\xbf\xbd.doc");
    const QString created = DecodeFileName(native("new\xfe.doc"));
    EXPECT_TRUE(Doc()->OnSaveDocument(created));
    struct stat status { };
    ASSERT_EQ(::stat(native("new\xfe.doc").constData(), &status), 0);
    struct stat shown { };
    ASSERT_EQ(::stat(native("bad\xff.tcs").constData(), &shown), 0);
    EXPECT_EQ(status.st_size, shown.st_size);
    EXPECT_GT(QFileInfo(m_files.QPath("new\xef\xbf\xbd.doc")).size(), 0);
}

TEST_F(DocumentTest, NewKeepsThePageAndRenamesTheDocumentUntitled)
{
    ASSERT_TRUE(Start({m_tcs}));
    // New resets the name and path but not the view, which still shows the 5 samples of the first
    // page.
    Command(ID_FILE_NEW);
    EXPECT_EQ(Caption(), QStringLiteral("Untitled - Quorlin"));
    EXPECT_TRUE(Doc()->GetPathName().isEmpty());
    EXPECT_TRUE(View()->m_bFileOpen);
    EXPECT_EQ(View()->m_nSamples, 5);
}

} // namespace
