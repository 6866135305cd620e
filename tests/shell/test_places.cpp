// The place each file was left at: a file opened again comes back at the page and the zoom it
// was left at while it is unchanged on the disk, at page 1 once it has changed; the places are
// kept with the other settings, and /Unregister removes them.
#include "support/ShellFixture.h"

#include <QDir>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

class PlacesTest : public StartedShellTest {
protected:
    /// Starts the viewer on the file and waits until the place it comes back at is shown.
    void StartOn(const QString& path)
    {
        ASSERT_TRUE(Start({path}));
        WaitForTotals();
        QCoreApplication::processEvents();
    }

    /// Gives the file another time of last writing, its bytes unchanged.
    static void Touch(const QString& path, time_t seconds)
    {
        const timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, EncodeFileName(path).constData(), times, 0), 0);
    }
};

TEST_F(PlacesTest, AFileComesBackAtItsPageAndZoomOnlyWhileUnchanged)
{
    const QString path = m_files.Save(TcsFile(30), "long.tcs"); // 6 pages
    Touch(path, 1700000000);
    StartOn(path);
    for (int k = 0; k < 3; ++k)
        Key(Qt::Key_PageDown);
    Keys(Qt::CTRL | Qt::Key_Equal);
    ASSERT_EQ(View()->m_nPage, 4);
    EXPECT_EQ(Stop(), 0);
    EXPECT_EQ(StoredSettings().value(QStringLiteral("Places/File1")).toString(), path);
    EXPECT_TRUE(StoredSettings().value(QStringLiteral("Places/Place1")).toString().endsWith(" 4 200"));

    StartOn(path);
    EXPECT_EQ(View()->m_nPage, 4);
    EXPECT_EQ(View()->Zoom().Level().Percent(), QStringLiteral("200%"));
    Paint();
    EXPECT_EQ(Caption(), QStringLiteral("long--Page 4 - Quorlin"));
    Stop();

    // Written since, the same length: page 1, and the zoom as the window has it.
    Touch(path, 1700000100);
    StartOn(path);
    EXPECT_EQ(View()->m_nPage, 1);
    EXPECT_EQ(View()->Zoom().Level().Percent(), QStringLiteral("100%"));
    Key(Qt::Key_PageDown);
    Stop();
    // Another length, the time as it was when left.
    m_files.Save(TcsFile(31), "long.tcs");
    Touch(path, 1700000100);
    StartOn(path);
    EXPECT_EQ(View()->m_nPage, 1);
}

TEST_F(PlacesTest, PrintingFromTheCommandLinePrintsPageOneAndLeavesThePlaceAsItWas)
{
    const QString path = m_files.Save(TcsFile(30), "long.tcs");
    StartOn(path);
    Key(Qt::Key_PageDown);
    Key(Qt::Key_PageDown);
    Stop();

    EXPECT_FALSE(Start({QStringLiteral("/p"), path}));
    ASSERT_NE(View(), nullptr);
    WaitForTotals();
    EXPECT_EQ(View()->m_nPage, 1);
    EXPECT_EQ(Stop(), 0);
    StartOn(path);
    EXPECT_EQ(View()->m_nPage, 3);
}

TEST_F(PlacesTest, OpeningAnotherFileLeavesTheFirstAtItsPlace)
{
    const QString first = m_files.Save(TcsFile(30), "a.tcs");
    const QString second = m_files.Save(TcsFile(30), "b.tcs");
    Open(first);
    Key(Qt::Key_PageDown);
    Key(Qt::Key_PageDown);
    Open(second);
    EXPECT_EQ(View()->m_nPage, 1) << "never left before";
    Key(Qt::Key_PageDown);
    Open(first);
    WaitForTotals();
    EXPECT_EQ(View()->m_nPage, 3);
    Open(second);
    WaitForTotals();
    EXPECT_EQ(View()->m_nPage, 2);
    // The file shown, chosen again, was not left: its first page.
    Open(second);
    WaitForTotals();
    EXPECT_EQ(View()->m_nPage, 1);
}

TEST_F(PlacesTest, FiftyPlacesAreKeptAndUnregisterRemovesThem)
{
    std::vector<QString> paths;
    for (int k = 0; k < 52; ++k) {
        paths.push_back(m_files.Save(TcsFile(12), "f" + std::to_string(k) + ".tcs"));
        Open(paths.back());
        Key(Qt::Key_PageDown);
    }
    EXPECT_EQ(Stop(), 0);
    QSettings stored = StoredSettings();
    EXPECT_EQ(stored.value(QStringLiteral("Places/File1")).toString(), paths[51]);
    EXPECT_EQ(stored.value(QStringLiteral("Places/File50")).toString(), paths[2]);
    EXPECT_FALSE(stored.contains(QStringLiteral("Places/File51")));

    StartOn(paths[2]);
    EXPECT_EQ(View()->m_nPage, 2) << "the oldest kept";
    StartOn(paths[1]);
    EXPECT_EQ(View()->m_nPage, 1) << "one too old";
    Stop();

    m_modals.Then(AcceptMessage(nullptr));
    EXPECT_FALSE(Start({QStringLiteral("/Unregister")}));
    EXPECT_EQ(Stop(), 0);
    EXPECT_FALSE(QFile::exists(ConfigFile()));
    StartOn(paths[51]);
    EXPECT_EQ(View()->m_nPage, 1);
}

} // namespace
