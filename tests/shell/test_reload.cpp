// Reload (F5) and a file that changes on the disk, drag and drop of a TCS file, and the Open
// dialog starting in the folder of the file shown. A file read again never shows anything of
// the file as it was: every sample on the page is the new file's.
#include "RecentFileList.h"
#include "support/ShellFixture.h"

#include "FileWatch.h"

#include <QDir>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

#include <cstdio>
#include <functional>
#include <sys/stat.h>

namespace {

class ReloadTest : public StartedShellTest {
protected:
    /// A file of `records` records; each record's width says which version of the file it
    /// is from.
    static tcs::Writer Version(int records, int16_t version)
    {
        tcs::Writer w;
        w.Header(40);
        for (int k = 0; k < records; ++k)
            w.Add(tcs::MakeRecord(static_cast<int16_t>(10 * version + k % 5), 2));
        return w;
    }

    /// Whether the page held is page `page` of the file as it is on the disk now, record by
    /// record.
    ::testing::AssertionResult ShowsPageOfFileOnDisk(const QString& path, int page) const
    {
        CPageReader reader;
        if (!reader.OpenTcsFile(path))
            return ::testing::AssertionFailure() << "cannot read " << path.toStdString();
        while (reader.m_nPage < page && reader.m_nSamples > 0)
            reader.ReadPage();
        if (View()->m_nPage != page || View()->m_nSamples != reader.m_nSamples)
            return ::testing::AssertionFailure()
                << "page " << View()->m_nPage << " with " << View()->m_nSamples << " samples shown, page "
                << page << " holds " << reader.m_nSamples;
        for (int k = 0; k < reader.m_nSamples; ++k)
            const CSampleRef shown = View()->Sample(k);
            const CSampleRef read = reader.Sample(k);
            if (shown.nWidth != read.nWidth || shown.nOffset != read.nOffset)
                return ::testing::AssertionFailure() << "sample " << k << " is " << shown.nWidth
                                                     << " wide, the file's " << read.nWidth;
        return ::testing::AssertionSuccess();
    }

    /// Waits until the viewer has read the file again after a change on the disk.
    bool ReadAgain()
    {
        return QTest::qWaitFor(
            [this] {
                return StatusText().endsWith(QStringLiteral("has changed on the disk and was read again."));
            },
            10000);
    }
};

TEST_F(ReloadTest, F5ReadsTheFileAgainAndKeepsThePage)
{
    const QString path = m_files.Save(Version(12, 1), "sample01.tcs");
    Open(path);
    Key(Qt::Key_PageDown);
    Key(Qt::Key_PageDown);
    ASSERT_EQ(View()->m_nSamples, 2);
    // Grown by 8 records, as a writer appending to it leaves it.
    tcs::Writer grown = Version(20, 1);
    grown.Save(m_files.Path("sample01.tcs"));
    Keys(QKeyCombination(Qt::Key_F5));
    QTRY_VERIFY(ShowsPageOfFileOnDisk(path, 3));
    EXPECT_EQ(View()->m_nSamples, 5);
    WaitForTotals();
    EXPECT_EQ(LocationPane(), QStringLiteral("Page 3 of 4 \u00b7 samples 11\u201315 of 20"));
}

TEST_F(ReloadTest, AFileThatChangesOnTheDiskIsReadAgain)
{
    const QString path = m_files.Save(Version(23, 1), "sample01.tcs");
    Open(path);
    Keys(Qt::CTRL | Qt::Key_End);
    QTRY_COMPARE(View()->m_nPage, 5);
    Key(Qt::Key_PageUp);
    ASSERT_EQ(View()->m_nPage, 4);

    // Grown, written in place: page 4 still exists.
    Version(40, 2).Save(m_files.Path("sample01.tcs"));
    ASSERT_TRUE(ReadAgain());
    QTRY_VERIFY(ShowsPageOfFileOnDisk(path, 4));

    // Shrunk to two pages: the last page is shown.
    Frame()->SetMessageText({});
    Version(7, 3).Save(m_files.Path("sample01.tcs"));
    ASSERT_TRUE(ReadAgain());
    QTRY_VERIFY(ShowsPageOfFileOnDisk(path, 2));

    // Replaced: another file renamed over it.
    Frame()->SetMessageText({});
    Version(14, 4).Save(m_files.Path("new.tcs"));
    ASSERT_EQ(std::rename(m_files.Path("new.tcs").c_str(), m_files.Path("sample01.tcs").c_str()), 0);
    ASSERT_TRUE(ReadAgain());
    QTRY_VERIFY(ShowsPageOfFileOnDisk(path, 2));
    Paint();
    EXPECT_EQ(Caption(), QStringLiteral("sample01--Page 2 - Quorlin"));
}

TEST_F(ReloadTest, AFileThatIsNowDamagedIsReportedInTheStatusBarNotInABox)
{
    // A file changed on the disk may still be being written: no box (the script has no step
    // for one, so a box fails the test), the status bar and the location pane tell.
    const QString path = m_files.Save(Version(12, 1), "sample01.tcs");
    Open(path);
    tcs::Writer cut = Version(3, 1);
    cut.bytes.resize(cut.bytes.size() - 5);
    cut.Save(m_files.Path("sample01.tcs"));
    QTRY_VERIFY_WITH_TIMEOUT(
        StatusText().startsWith(QStringLiteral("sample01.tcs is damaged: record 3,")), 10000);
    EXPECT_TRUE(ShowsPageOfFileOnDisk(path, 1));
    WaitForTotals();
    EXPECT_TRUE(LocationPane().endsWith(QStringLiteral(" \u00b7 file damaged")))
        << LocationPane().toStdString();
    // F5 is the user asking: the box.
    ShownMessage shown;
    m_modals.Then(AcceptMessage(&shown));
    Keys(QKeyCombination(Qt::Key_F5));
    ASSERT_EQ(shown.count, 1);
    EXPECT_TRUE(shown.text.startsWith(QStringLiteral("The file sample01.tcs is damaged.")))
        << shown.text.toStdString();
}

TEST_F(ReloadTest, AFileWrittenInStepsRaisesNoBoxesAndTheBoxOfTheOpenGoesWhenItIsWhole)
{
    const QString path = m_files.QPath("sample01.tcs");
    tcs::Writer whole = Version(12, 1);
    const std::vector<char> bytes(whole.bytes.begin(), whole.bytes.end());
    // Opened while half written: the box the user caused stays on the screen while the file
    // is written on in steps, each seen as a change; no more boxes come, and once the file
    // is whole the box goes by itself.
    whole.bytes.resize(bytes.size() / 3);
    whole.Save(m_files.Path("sample01.tcs"));
    bool bWentByItself = false;
    m_modals.Then(ChooseFile(path)).Then([&](QWidget* w) {
        ModalScript::Later(w, [&](QWidget* box) {
            QPointer<QWidget> shown(box);
            for (size_t size : {bytes.size() / 2, bytes.size() * 3 / 4, bytes.size()}) {
                whole.bytes.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
                whole.Save(m_files.Path("sample01.tcs"));
                QTest::qWait(CFileWatch::kSettleMilliseconds * 2);
            }
            bWentByItself = QTest::qWaitFor([&] { return shown.isNull() || !shown->isVisible(); }, 10000);
            if (!bWentByItself)
                shown->close();
        });
    });
    Command(ID_FILE_OPEN);
    EXPECT_TRUE(bWentByItself) << "the box about the half-written file stays";
    EXPECT_TRUE(ShowsPageOfFileOnDisk(path, 1));
    EXPECT_TRUE(View()->m_problems.empty());
}

TEST_F(ReloadTest, F5AfterTheFileWasRemovedKeepsTheViewerAndItsReturnIsRead)
{
    const QString path = m_files.Save(Version(12, 1), "sample01.tcs");
    Open(path);
    Key(Qt::Key_PageDown);
    Key(Qt::Key_PageDown);
    ASSERT_TRUE(QFile::remove(path));
    QTRY_VERIFY_WITH_TIMEOUT(StatusText().contains(QStringLiteral("is no longer on the disk")), 10000);
    ShownMessage shown;
    m_modals.Then(AcceptMessage(&shown));
    Keys(QKeyCombination(Qt::Key_F5));
    ASSERT_EQ(shown.count, 1);
    EXPECT_TRUE(shown.text.startsWith(path)) << shown.text.toStdString();
    EXPECT_TRUE(shown.text.contains(QStringLiteral("No such file"))) << shown.text.toStdString();
    // Still alive: the page, paging, the location pane and Reload.
    EXPECT_EQ(View()->m_nPage, 3);
    Key(Qt::Key_PageUp);
    EXPECT_EQ(View()->m_nPage, 2);
    EXPECT_TRUE(LocationPane().startsWith(QStringLiteral("Page 2 of"))) << LocationPane().toStdString();
    m_app->OnIdle();
    EXPECT_TRUE(Frame()->GetCommandAction(ID_FILE_RELOAD)->isEnabled());
    // And its return is read.
    Version(14, 2).Save(m_files.Path("sample01.tcs"));
    ASSERT_TRUE(ReadAgain());
    QTRY_VERIFY(ShowsPageOfFileOnDisk(path, 2));
}

TEST_F(ReloadTest, AFolderOrAPipeInThePlaceOfTheFileIsNamedAndTheFileWatchedOn)
{
    const QString path = m_files.Save(Version(12, 1), "sample01.tcs");
    Open(path);
    Key(Qt::Key_PageDown);
    const struct {
        const char* what;
        std::function<bool()> make;
        std::function<bool()> remove;
    } cases[] = {
        {"folder", [&] { return QDir().mkdir(path); }, [&] { return QDir().rmdir(path); }},
        {"pipe", [&] { return ::mkfifo(m_files.Path("sample01.tcs").c_str(), 0600) == 0; },
            [&] { return QFile::remove(path); }},
    };
    int16_t version = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(c.make());
        QTRY_VERIFY_WITH_TIMEOUT(
            StatusText().endsWith(QStringLiteral("the page shown is from the file as it was.")), 10000);
        EXPECT_TRUE(StatusText().startsWith(path)) << StatusText().toStdString();
        EXPECT_EQ(View()->m_nPage, 2);
        m_app->OnIdle();
        EXPECT_TRUE(Frame()->GetCommandAction(ID_FILE_RELOAD)->isEnabled());
        ASSERT_TRUE(c.remove());
        Version(12, version++).Save(m_files.Path("sample01.tcs"));
        ASSERT_TRUE(ReadAgain());
        QTRY_VERIFY(ShowsPageOfFileOnDisk(path, 2));
        Frame()->SetMessageText({});
    }
}

TEST_F(ReloadTest, EveryReloadSaysSo)
{
    const QString path = m_files.Save(Version(12, 1), "sample01.tcs");
    Open(path);
    Key(Qt::Key_PageDown);
    // F5 on a file that has not changed.
    Keys(QKeyCombination(Qt::Key_F5));
    EXPECT_EQ(StatusText(), QStringLiteral("sample01.tcs was read again."));
    // A larger file moved over it.
    Frame()->SetMessageText({});
    Version(40, 2).Save(m_files.Path("new.tcs"));
    ASSERT_EQ(std::rename(m_files.Path("new.tcs").c_str(), m_files.Path("sample01.tcs").c_str()), 0);
    ASSERT_TRUE(ReadAgain());
    WaitForTotals();
    QCoreApplication::processEvents();
    EXPECT_EQ(StatusText(), QStringLiteral("sample01.tcs has changed on the disk and was read again."));
    EXPECT_TRUE(ShowsPageOfFileOnDisk(path, 2));
}

TEST_F(ReloadTest, AFileRemovedFromTheDiskLeavesThePageAndANote)
{
    const QString path = m_files.Save(Version(12, 1), "sample01.tcs");
    Open(path);
    ASSERT_TRUE(QFile::remove(path));
    QTRY_VERIFY_WITH_TIMEOUT(StatusText().contains(QStringLiteral("is no longer on the disk")), 10000);
    EXPECT_EQ(View()->m_nSamples, 5);
    // And when it comes back, it is read again.
    Version(3, 5).Save(m_files.Path("sample01.tcs"));
    ASSERT_TRUE(ReadAgain());
    EXPECT_TRUE(ShowsPageOfFileOnDisk(path, 1));
}

TEST_F(ReloadTest, ATcsFileDroppedOnTheWindowIsOpened)
{
    const QString path = m_files.Save(Version(7, 1), "dropped.tcs");
    const QString other = m_files.Save(Version(7, 1), "notes.txt");
    const auto drop = [this](const QString& file, bool* entered) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Frame(), &enter);
        *entered = enter.isAccepted();
        if (!*entered)
            return;
        QDropEvent dropped(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Frame(), &dropped);
    };
    bool entered = false;
    drop(other, &entered);
    EXPECT_FALSE(entered) << "only TCS files";
    drop(path, &entered);
    ASSERT_TRUE(entered);
    QTRY_COMPARE(View()->m_nPage, 1);
    EXPECT_TRUE(ShowsPageOfFileOnDisk(path, 1));
    Paint();
    EXPECT_EQ(Caption(), QStringLiteral("dropped--Page 1 - Quorlin"));
    EXPECT_EQ((*m_app->m_pRecentFileList)[0], path);
}

TEST_F(ReloadTest, TheOpenDialogStartsInTheFolderOfTheFileShown)
{
    QDir(m_files.QPath("")).mkdir(QStringLiteral("set"));
    const QString path = m_files.Save(Version(3, 1), "set/sample01.tcs");
    Open(path);
    ShownFileDialog shown;
    m_modals.Then(ChooseFile({}, &shown));
    Command(ID_FILE_OPEN);
    ASSERT_EQ(shown.count, 1);
    EXPECT_EQ(shown.directory, QFileInfo(path).absolutePath());
}

} // namespace
