// Settings: the recent-file list and the preview page count, kept between runs.
#include "FileName.h"
#include "RecentFileList.h"
#include "support/ShellFixture.h"

#include <QDir>
#include <QMenu>
#include <QMenuBar>

namespace {

using SettingsTest = ShellTest;

// Reads the running program's list by index, 0 being the newest, so comparing the result checks
// the order and the length at once.
QStringList RecentFiles(const CWinApp& app)
{
    QStringList files;
    for (int k = 0; k < app.m_pRecentFileList->GetCount(); ++k)
        files.append((*app.m_pRecentFileList)[k]);
    return files;
}

TEST_F(SettingsTest, RecentFilesAreKeptNewestFirstAtMostFourAsFile1ToFile4)
{
    ASSERT_TRUE(Start());
    const QStringList paths = {QStringLiteral("/d/a.tcs"), QStringLiteral("/d/b.tcs"),
        QStringLiteral("/d/c.tcs"), QStringLiteral("/d/d.tcs"), QStringLiteral("/d/e.tcs")};
    // After the five adds the list is e, d, c, b, and a has fallen off the end. Adding c again
    // must reorder those four without pushing b out or listing c twice: c, e, d, b.
    for (const QString& path : paths)
        m_app->AddToRecentFileList(path);
    m_app->AddToRecentFileList(QStringLiteral("/d/c.tcs")); // moves to the top
    EXPECT_EQ(RecentFiles(*m_app),
        (QStringList{QStringLiteral("/d/c.tcs"), QStringLiteral("/d/e.tcs"), QStringLiteral("/d/d.tcs"),
            QStringLiteral("/d/b.tcs")}));
    // The stored entries are looked at after the run has ended, so they are what one run leaves
    // for the next.
    EXPECT_EQ(Stop(), 0);

    QSettings stored = StoredSettings();
    EXPECT_EQ(stored.value(QStringLiteral("Recent File List/File1")).toString(), QStringLiteral("/d/c.tcs"));
    EXPECT_EQ(stored.value(QStringLiteral("Recent File List/File2")).toString(), QStringLiteral("/d/e.tcs"));
    EXPECT_EQ(stored.value(QStringLiteral("Recent File List/File3")).toString(), QStringLiteral("/d/d.tcs"));
    EXPECT_EQ(stored.value(QStringLiteral("Recent File List/File4")).toString(), QStringLiteral("/d/b.tcs"));
    EXPECT_FALSE(stored.contains(QStringLiteral("Recent File List/File5")));
    // PreviewPages is written only when not 0.
    EXPECT_FALSE(stored.contains(QStringLiteral("Settings/PreviewPages")));

    // File1 is the newest, so a load that put each entry on top in file order would turn the list
    // round; the second run must show the same order as the first.
    ASSERT_TRUE(Start());
    EXPECT_EQ(RecentFiles(*m_app),
        (QStringList{QStringLiteral("/d/c.tcs"), QStringLiteral("/d/e.tcs"), QStringLiteral("/d/d.tcs"),
            QStringLiteral("/d/b.tcs")}));
    EXPECT_EQ(m_app->m_nNumPreviewPages, 0);
}

TEST_F(SettingsTest, PreviewPagesRoundTrip)
{
    ASSERT_TRUE(Start());
    // Not 0, since a 0 is not written and the second run would then prove nothing.
    m_app->m_nNumPreviewPages = 2;
    Stop();
    EXPECT_EQ(StoredSettings().value(QStringLiteral("Settings/PreviewPages")).toInt(), 2);
    ASSERT_TRUE(Start());
    EXPECT_EQ(m_app->m_nNumPreviewPages, 2);
}

TEST_F(SettingsTest, ACorruptSettingsFileDoesNotStopTheProgram)
{
    // QFile creates no missing folders, and no run has yet had the chance to make this one.
    QDir().mkpath(QFileInfo(ConfigFile()).path());
    QFile file(ConfigFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The length is given because the text starts with a zero byte: taken as a C string it would
    // be empty.
    file.write(QByteArray("\x00\xff\xfe[Recent File List\n=\x01garbage\nFile1\n[[[[\n\x00", 40));
    file.close();

    ASSERT_TRUE(Start());
    EXPECT_EQ(Caption(), QStringLiteral("Untitled - Quorlin"));
    EXPECT_EQ(m_app->m_nNumPreviewPages, 0);
    // Starting is not enough: the list must still take a name and store it over the damaged
    // contents, which the next run shows.
    m_app->AddToRecentFileList(QStringLiteral("/d/a.tcs"));
    EXPECT_EQ(Stop(), 0);
    ASSERT_TRUE(Start());
    // value(0) gives an empty string when the list is empty, so a lost entry fails the comparison
    // instead of indexing out of range.
    EXPECT_EQ(RecentFiles(*m_app).value(0), QStringLiteral("/d/a.tcs"));
}

TEST_F(SettingsTest, RecentFileNamesThatAreNotUtf8AreStoredAsTheirBytes)
{
    // As earlier versions wrote it: text only. A name that is not UTF-8 is kept as its bytes.
    QDir().mkpath(QFileInfo(ConfigFile()).path());
    QFile file(ConfigFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The doubled backslashes put the escapes into the file as text, \xff being four characters
    // there. @ByteArray(...) is how QSettings writes a byte array; File1 is a plain string, so
    // both forms are loaded from one list.
    file.write("[Recent File List]\nFile1=/d/plain.tcs\nFile2=\"@ByteArray(/d/bad\\xff\\xfe.tcs)\"\n");
    file.close();

    ASSERT_TRUE(Start());
    const QString odd = DecodeFileName(QByteArray("/d/bad\xff\xfe.tcs"));
    EXPECT_EQ(RecentFiles(*m_app), (QStringList{QStringLiteral("/d/plain.tcs"), odd}));
    const QString gbk = DecodeFileName(QByteArray("/d/\xd1\xf9\xb1\xbe.tcs"));
    // The new name goes on top, so plain.tcs moves from File1 to File2 and the odd name from File2
    // to File3.
    m_app->AddToRecentFileList(gbk);
    EXPECT_EQ(Stop(), 0);

    // Read as raw bytes, not through QSettings, which would undo the escapes and hide how the
    // names were written.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    // The newline ending each entry makes the match reach the end of its line, so nothing may
    // follow the name.
    for (const char* entry : {"File1=@ByteArray(/d/\\xd1\\xf9\\xb1\\xbe.tcs)\n", "File2=/d/plain.tcs\n",
             "File3=@ByteArray(/d/bad\\xff\\xfe.tcs)\n"})
        EXPECT_TRUE(stored.contains(entry)) << entry << " in\n" << stored.constData();
    ASSERT_TRUE(Start());
    EXPECT_EQ(RecentFiles(*m_app), (QStringList{gbk, QStringLiteral("/d/plain.tcs"), odd}));
}

TEST_F(SettingsTest, TheFileDialogWritesNoSettingsOfItsOwnAndUnregisterLeavesNothing)
{
    // Qt's file dialog keeps its state in QtProject.conf, a file that every Qt program shares.
    ASSERT_TRUE(Start());
    const QString path = m_files.Save(TcsFile(3), "sample01.tcs");
    // The answer is queued before the command, because a modal dialog holds up the command until
    // it is answered.
    m_modals.Then(ChooseFile(path));
    Command(ID_FILE_OPEN);
    EXPECT_EQ(View()->m_nSamples, 3);
    m_modals.Then(ChooseFile({}));
    Command(ID_FILE_SAVE_AS);
    EXPECT_EQ(Stop(), 0);
    // Lists the folder afresh at each call, hidden files included, so a stray file of any name
    // shows up.
    const auto entries = [this] {
        return QDir(m_config.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    EXPECT_EQ(entries(), QStringList{QString::fromLatin1(CQuorlinApp::kRegistryKey)});
    EXPECT_EQ(StoredSettings().value(QStringLiteral("Recent File List/File1")).toString(), path)
        << "the program's own settings are where they were";

    m_modals.Then(AcceptMessage(nullptr));
    // Start is expected to give false here although nothing failed: Stop still returns 0.
    EXPECT_FALSE(Start({QStringLiteral("/Unregister")}));
    EXPECT_EQ(Stop(), 0);
    EXPECT_EQ(entries(), QStringList{});
}

TEST_F(SettingsTest, TheWindowComesBackWithTheSizeAndPlaceItWasClosedWith)
{
    ASSERT_TRUE(Start());
    const QSize first = Frame()->size();
    // Differs from the first size in both directions, so a window that merely opened at its usual
    // size would not pass.
    const QSize chosen(first.width() + 37, first.height() - 23);
    Frame()->resize(chosen);
    Frame()->move(41, 53);
    // Read back rather than built from 41, 53: move() places the window's frame, while geometry()
    // leaves the frame out.
    const QRect closed = Frame()->geometry();
    EXPECT_EQ(Stop(), 0);
    EXPECT_FALSE(StoredSettings().value(QStringLiteral("Settings/WindowGeometry")).toString().isEmpty());

    ASSERT_TRUE(Start());
    EXPECT_EQ(Frame()->size(), chosen);
    EXPECT_EQ(Frame()->geometry(), closed);
    EXPECT_EQ(Stop(), 0);

    // Settings that cannot be used leave the window as it would be without them.
    {
        // The inner block ends the life of this QSettings, which writes its changes out before the
        // next start reads them.
        QSettings stored = StoredSettings();
        stored.setValue(QStringLiteral("Settings/WindowGeometry"), QStringLiteral("bm90IGEgZ2VvbWV0cnk="));
    }
    ASSERT_TRUE(Start());
    EXPECT_EQ(Frame()->size(), first);
}

TEST_F(SettingsTest, AWindowClosedFullScreenComesBackFullScreenAndLeavesItWhole)
{
    ASSERT_TRUE(Start());
    Frame()->OnCommand(ID_VIEW_FULL_SCREEN);
    ASSERT_TRUE(Frame()->isFullScreen());
    EXPECT_EQ(Stop(), 0);

    ASSERT_TRUE(Start());
    EXPECT_TRUE(Frame()->isFullScreen());
    Frame()->OnCommand(ID_VIEW_FULL_SCREEN);
    // Lets the window system's events for the change of state arrive before the size is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(Frame()->isFullScreen());
    // The exact size is not at issue, just that leaving full screen does not give a collapsed
    // window.
    EXPECT_GE(Frame()->width(), 200);
    EXPECT_GE(Frame()->height(), 150);
}

TEST_F(SettingsTest, TheFileMenuShowsTheRecentFilesInPlaceOfItsPlaceholder)
{
    ASSERT_TRUE(Start());
    // Takes the first menu of the bar to be the File menu; a menu put before it would break this
    // test.
    QMenu* file = Frame()->menuBar()->actions().constFirst()->menu();
    const auto items = [&] {
        // Called by hand since the menu is never really opened; this is the step that brings the
        // recent-file items up to date.
        Frame()->OnInitMenuPopup(file);
        QStringList texts;
        for (QAction* action : file->actions()) {
            if (IsRecentFileCommand(action->data().toUInt()))
                texts.append(
                    action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (grayed)")));
        }
        return texts;
    };
    EXPECT_EQ(items(), QStringList{QStringLiteral("Recent File (grayed)")});

    m_app->AddToRecentFileList(QStringLiteral("/d/a.tcs"));
    m_app->AddToRecentFileList(QStringLiteral("/d/b&c.tcs"));
    // Qt takes a single & as the mark of a shortcut key, so the one in the name is doubled, while
    // the one before the number is meant as a mark.
    EXPECT_EQ(items(), (QStringList{QStringLiteral("&1 /d/b&&c.tcs"), QStringLiteral("&2 /d/a.tcs")}));
    m_app->m_pRecentFileList->Remove(0);
    // Index 0 again, because the second name has moved up after the first removal.
    m_app->m_pRecentFileList->Remove(0);
    EXPECT_EQ(items(), QStringList{QStringLiteral("Recent File (grayed)")});
}

TEST(RecentFileNames, RelativeToTheCurrentFolderAndShortenedToThirtyCharacters)
{
    const QString cwd = QDir::currentPath();
    // The limit of 30 counts the shown text without its number: 14 + 3 dots + 9 + 4 for ".tcs" is
    // 30. An escaped byte takes 4 characters, so 12 + 3 + 8 + 4 is 27, and one more whole byte
    // would make 31.
    const struct {
        QString path;
        QString shown;
    } cases[] = {
        {QStringLiteral("/d/a.tcs"), QStringLiteral("/d/a.tcs")},
        {cwd + QStringLiteral("/here.tcs"), QStringLiteral("here.tcs")},
        {cwd + QStringLiteral("/sub/here.tcs"), QStringLiteral("sub/here.tcs")},
        {QStringLiteral("/data/handwriting/sets/2024/batch07/sample01.tcs"),
            QStringLiteral("/.../2024/batch07/sample01.tcs")},
        // A name too long for 30 characters alone loses its middle, never its extension.
        {QStringLiteral("/data/a_file_name_longer_than_thirty_characters.tcs"),
            QStringLiteral("a_file_name_lo...haracters.tcs")},
        {QStringLiteral("/d/") + QString(200, u'n') + QStringLiteral(".tcs"),
            QString(14, u'n') + QStringLiteral("...") + QString(9, u'n') + QStringLiteral(".tcs")},
        // A byte shown as \xHH is cut out whole or kept whole.
        {DecodeFileName(QByteArray("/d/") + QByteArray("\xd1\xf9").repeated(5) + ".tcs"),
            QStringLiteral("\\xD1\\xF9\\xD1...\\xD1\\xF9.tcs")},
        {QStringLiteral("/x/R&D.tcs"), QStringLiteral("/x/R&&D.tcs")},
        // Bytes that are not UTF-8 are shown escaped, never as U+FFFD or as another name.
        {DecodeFileName(QByteArray("/d/bad\xff.tcs")), QStringLiteral("/d/bad\\xFF.tcs")},
        {cwd + DecodeFileName(QByteArray("/\xd1\xf9.tcs")), QStringLiteral("\\xD1\\xF9.tcs")},
    };
    // Holds four names while more cases than that are added; older ones drop off, which does no
    // harm as each case looks at the newest alone.
    CRecentFileList list(QStringLiteral("Recent File List"), QStringLiteral("File%1"), 4);
    for (const auto& c : cases) {
        list.Add(c.path);
        EXPECT_EQ(list.MenuText(0), QStringLiteral("&1 ") + c.shown) << c.path.toStdString();
    }
    EXPECT_LE(
        AfxAbbreviateName(QStringLiteral("/data/handwriting/sets/2024/batch07/sample01.tcs"), 30).size(), 30);
}

} // namespace
