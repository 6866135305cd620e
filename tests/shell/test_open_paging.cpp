// The Open command, the shared open steps and the page keys, in the running frame.
#include "Handler.h"
#include "RecentFileList.h"
#include "support/ShellFixture.h"

#include <QTest>

#include <new>
#include <sys/stat.h>

namespace {

class OpenTest : public StartedShellTest {
protected:
    void Key(Qt::Key key, bool autoRepeat = false)
    {
        QTest::keyEvent(QTest::Press, View(), key, Qt::NoModifier);
        if (autoRepeat)
            QTest::sendKeyEvent(QTest::Press, View(), key, QString(), Qt::NoModifier, true);
    }
};

TEST_F(OpenTest, OpenShowsTheFirstPageUnderTheFileTitle)
{
    const QString path = m_files.Save(TcsFile(12), "sample01.tcs");
    ShownFileDialog shown;
    Open(path, &shown);
    EXPECT_EQ(shown.nameFilters,
        QStringList{QStringLiteral("Off-line touching character string with a ground-truth(*.tcs)")});
    EXPECT_EQ(Doc()->GetTitle(), QStringLiteral("sample01"));
    EXPECT_EQ(Caption(), QStringLiteral("sample01 - Quorlin"));
    EXPECT_TRUE(View()->m_bFileOpen);
    EXPECT_EQ(View()->m_nPage, 1);
    EXPECT_EQ(View()->m_nSamples, 5);
    // The document gets no path from the view's Open; the file joins the recent files.
    EXPECT_TRUE(Doc()->GetPathName().isEmpty());
    EXPECT_EQ((*m_app->m_pRecentFileList)[0], path);
}

TEST_F(OpenTest, CancelChangesNothing)
{
    Open(m_files.Save(TcsFile(12), "sample01.tcs"));
    Key(Qt::Key_PageDown);
    Paint();
    Open({});
    Paint();
    EXPECT_EQ(Caption(), QStringLiteral("sample01--Page 2 - Quorlin"));
    EXPECT_TRUE(View()->m_bFileOpen);
    EXPECT_EQ(View()->m_nPage, 2);
    EXPECT_EQ(View()->m_nSamples, 5);
}

TEST_F(OpenTest, TheSameFileChosenAgainOpensAtItsFirstPage)
{
    const QString path = m_files.Save(TcsFile(12), "sample01.tcs");
    Open(path);
    Key(Qt::Key_PageDown);
    Key(Qt::Key_PageDown);
    ASSERT_EQ(View()->m_nPage, 3);
    Open(path);
    EXPECT_EQ(View()->m_nPage, 1);
    EXPECT_EQ(View()->m_nSamples, 5);
}

TEST_F(OpenTest, AFileThatCannotBeReadGivesTheMessageAndChangesNothingElse)
{
    Open(m_files.Save(TcsFile(3), "sample01.tcs"));
    Paint();
    // A FIFO exists, so the dialog takes it, but it is no file to read pages from. (A file
    // without read permission would do as well, but root may read anything.)
    const QString fifo = m_files.QPath("pipe.tcs");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ShownMessage shown;
    m_modals.Then(ChooseFile(fifo)).Then(AcceptMessage(&shown));
    Command(ID_FILE_OPEN);
    EXPECT_EQ(shown.text, QStringLiteral("Cannot open the TGR file"));
    EXPECT_EQ(shown.caption, QStringLiteral("Quorlin"));
    EXPECT_EQ(shown.icon, QMessageBox::Warning);
    EXPECT_EQ(shown.buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(Caption(), QStringLiteral("sample01--Page 1 - Quorlin"));
    // The previous file was closed before the open was tried; its page stays held.
    EXPECT_FALSE(View()->m_bFileOpen);
    EXPECT_EQ(View()->m_nSamples, 3);
    EXPECT_EQ(m_app->m_pRecentFileList->GetCount(), 1);
    // The page keys do nothing until the next successful open.
    Key(Qt::Key_PageDown);
    EXPECT_EQ(View()->m_nSamples, 3);
    EXPECT_EQ(View()->m_nPage, 1);
}

TEST_F(OpenTest, PageKeysMoveOnePageForEachKeyDownMessage)
{
    Open(m_files.Save(TcsFile(12), "sample01.tcs"));
    struct Step {
        Qt::Key key;
        bool autoRepeat;
        int page;
        int samples;
    };
    const Step steps[] = {
        {Qt::Key_PageDown, false, 2, 5},
        {Qt::Key_PageDown, false, 3, 2},
        {Qt::Key_PageDown, false, 3, 0}, // past the end: an empty page, the number stays
        {Qt::Key_PageDown, false, 3, 0},
        {Qt::Key_PageUp, false, 2, 5},
        {Qt::Key_PageUp, false, 1, 5},
        {Qt::Key_PageUp, false, 1, 5}, // page 1 again
        {Qt::Key_PageDown, true, 3, 2}, // a held key: one page for each key-down message
        {Qt::Key_Down, false, 3, 2}, // other keys change nothing
        {Qt::Key_Home, false, 3, 2},
        {Qt::Key_A, false, 3, 2},
    };
    for (const Step& step : steps) {
        Key(step.key, step.autoRepeat);
        EXPECT_EQ(View()->m_nPage, step.page) << QKeySequence(step.key).toString().toStdString();
        EXPECT_EQ(View()->m_nSamples, step.samples);
    }
    Paint();
    EXPECT_EQ(Caption(), QStringLiteral("sample01--Page 3 - Quorlin"));
}

TEST_F(OpenTest, WithNoFileOpenTheKeysDoNothingAtAll)
{
    for (Qt::Key key : {Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_Space}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(View(), &press);
        // Taken by the view, not passed on to the default handling.
        EXPECT_TRUE(press.isAccepted());
    }
    EXPECT_EQ(View()->m_nPage, 0);
    EXPECT_EQ(View()->m_nSamples, 0);
    EXPECT_EQ(Caption(), QStringLiteral("Untitled - Quorlin"));
}

TEST_F(OpenTest, WithAFileOpenEveryKeyGoesOnToTheDefaultHandling)
{
    Open(m_files.Save(TcsFile(12), "sample01.tcs"));
    for (Qt::Key key : {Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_Space}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(View(), &press);
        EXPECT_FALSE(press.isAccepted());
    }
}

TEST_F(OpenTest, ARecentFileIsShownThroughTheSameOpenSteps)
{
    const QString first = m_files.Save(TcsFile(12), "sample01.tcs");
    const QString second = m_files.Save(TcsFile(7), "sample02.tcs");
    Open(first);
    Open(second);
    Key(Qt::Key_PageDown);
    Command(ID_FILE_MRU_FILE1 + 1); // sample01, second in the list
    EXPECT_EQ(Caption(), QStringLiteral("sample01 - Quorlin"));
    EXPECT_EQ(Doc()->GetPathName(), first);
    EXPECT_EQ(View()->m_nPage, 1);
    EXPECT_EQ(View()->m_nSamples, 5);
    EXPECT_EQ((*m_app->m_pRecentFileList)[0], first);
}

TEST_F(OpenTest, ARecentFileThatIsGoneIsReportedAndLeavesTheList)
{
    const QString gone = m_files.Save(TcsFile(3), "gone.tcs");
    const QString kept = m_files.Save(TcsFile(3), "kept.tcs");
    Open(gone);
    Open(kept);
    QFile::remove(gone);
    ShownMessage shown;
    m_modals.Then(AcceptMessage(&shown));
    Command(ID_FILE_MRU_FILE1 + 1);
    EXPECT_TRUE(shown.text.contains(gone)) << shown.text.toStdString();
    ASSERT_EQ(m_app->m_pRecentFileList->GetCount(), 1);
    EXPECT_EQ((*m_app->m_pRecentFileList)[0], kept);
    Paint();
    EXPECT_EQ(Caption(), QStringLiteral("kept--Page 1 - Quorlin"));
}

TEST_F(OpenTest, AnExceptionThatLeavesAHandlerIsReportedInAMessageBox)
{
    ShownMessage shown;
    m_modals.Then(AcceptMessage(&shown)).Then(AcceptMessage(&shown));
    AfxCallHandler([] { throw CFileException(CFileException::readError, EIO, QStringLiteral("/d/a.tcs")); });
    EXPECT_EQ(shown.text, QStringLiteral("/d/a.tcs: Input/output error"));
    EXPECT_EQ(shown.caption, QStringLiteral("Quorlin"));
    AfxCallHandler([] { throw std::bad_alloc(); });
    EXPECT_EQ(shown.text, QStringLiteral("Out of memory."));
    // While painting, it is dropped without a message.
    AfxCallPaintHandler([] { throw std::bad_alloc(); });
    EXPECT_EQ(shown.count, 2);
}

TEST_F(OpenTest, EscFromAMenuOpenedByItsKeyGivesThePageKeysBack)
{
    Open(m_files.Save(TcsFile(12), "menus.tcs"));
    Frame()->show();
    Keys(Qt::ALT | Qt::Key_F);
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 2000));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 2000));
    QCoreApplication::processEvents();
    // The key goes where the keyboard's focus is, as a real key would.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_PageDown);
    EXPECT_EQ(View()->m_nPage, 2) << "Page Down reached " << focus->metaObject()->className();
}

} // namespace
