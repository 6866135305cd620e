// File > Next File and Previous File (Ctrl+Page Down, Ctrl+Page Up): the TCS files of the shown
// file's folder in the order of their names' bytes, each opened as Open opens it.
#include "RecentFileList.h"
#include "support/ShellFixture.h"

#include <sys/stat.h>

namespace {

using NextFileTest = StartedShellTest;

TEST_F(NextFileTest, StepsThroughTheFolderInNameOrder)
{
    // The menu action's enabled state is brought up to date in idle processing, so each check of
    // it follows an OnIdle.
    m_app->OnIdle();
    EXPECT_FALSE(Frame()->GetCommandAction(ID_FILE_NEXT)->isEnabled()) << "no file shown";
    // Saved in the order b, a, C, so stepping in the order of creation would fail the test.
    const QString b = m_files.Save(TcsFile(3), "b.tcs");
    m_files.Save(TcsFile(4), "a.tcs");
    m_files.Save(TcsFile(6), "C.TCS");
    // Sorts right after "b.tcs", so it would be the next file if a name merely containing ".tcs"
    // counted.
    m_files.Save(TcsFile(7), "c.tcs.txt");
    Open(b);
    m_app->OnIdle();
    EXPECT_TRUE(Frame()->GetCommandAction(ID_FILE_NEXT)->isEnabled());

    struct Step {
        QKeyCombination keys;
        const char* title;
        // Samples on page 1, which holds at most five: the 6 of "C.TCS" show as 5, still unlike
        // the 4 and 3 of the others.
        int samples;
    };
    // "C.TCS" sorts before "a.tcs": upper case comes first in byte order.
    const Step steps[] = {
        {Qt::CTRL | Qt::Key_PageUp, "a", 4},
        {Qt::CTRL | Qt::Key_PageUp, "C", 5},
        {Qt::CTRL | Qt::Key_PageDown, "a", 4},
        {Qt::CTRL | Qt::Key_PageDown, "b", 3},
    };
    for (const Step& step : steps) {
        Keys(step.keys);
        EXPECT_EQ(Doc()->GetTitle(), QString::fromLatin1(step.title));
        EXPECT_EQ(View()->m_nSamples, step.samples) << step.title;
    }
    // The steps ended a, then b, so the files stepped to join the recent files, latest first.
    EXPECT_EQ((*m_app->m_pRecentFileList)[0], b);
    EXPECT_EQ((*m_app->m_pRecentFileList)[1], m_files.QPath("a.tcs"));

    Keys(Qt::CTRL | Qt::Key_PageDown);
    EXPECT_EQ(Doc()->GetTitle(), QStringLiteral("b")) << "nothing after the last";
    EXPECT_EQ(StatusText(), QStringLiteral("There is no next TCS file in this folder."));
    // From b these go to a, then to C; the third finds nothing before C and leaves it shown.
    Command(ID_FILE_PREVIOUS);
    Command(ID_FILE_PREVIOUS);
    Command(ID_FILE_PREVIOUS);
    EXPECT_EQ(Doc()->GetTitle(), QStringLiteral("C"));
    EXPECT_EQ(StatusText(), QStringLiteral("There is no previous TCS file in this folder."));
}

TEST_F(NextFileTest, WhatIsNoFileIsSteppedOver)
{
    m_files.Save(TcsFile(3), "a.tcs");
    m_files.Save(TcsFile(4), "d.tcs");
    // Both names end in .tcs and sort between a and d, so only their kind can rule them out.
    ASSERT_EQ(::mkfifo(m_files.Path("b.tcs").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(m_files.Path("c.tcs").c_str(), 0700), 0);
    Open(m_files.QPath("a.tcs"));
    Keys(Qt::CTRL | Qt::Key_PageDown);
    EXPECT_EQ(Doc()->GetTitle(), QStringLiteral("d")) << "a pipe and a folder are no TCS files";
}

TEST_F(NextFileTest, AWalkThroughFiftyFiveFilesKeepsThePlaceOfOnePagedInto)
{
    const QString deep = m_files.Save(TcsFile(40), "a.tcs");
    // Counting from 100 keeps three digits in each name, so byte order is number order; "b10"
    // would sort before "b2".
    for (int k = 0; k < 55; ++k)
        m_files.Save(TcsFile(3), "b" + std::to_string(100 + k) + ".tcs");
    Open(deep);
    // 40 samples make 8 pages, so six steps from page 1 reach page 7, short of the end.
    for (int k = 0; k < 6; ++k)
        Key(Qt::Key_PageDown);
    ASSERT_EQ(View()->m_nPage, 7);
    // More files than the 50 places kept: if each one merely stepped through took a place, that of
    // "a.tcs" would be pushed out.
    for (int k = 0; k < 55; ++k)
        Keys(Qt::CTRL | Qt::Key_PageDown);
    ASSERT_EQ(Doc()->GetTitle(), QStringLiteral("b154"));
    Open(deep);
    // Page 7 can be shown only once the count of the file's samples has reached it.
    WaitForTotals();
    QCoreApplication::processEvents();
    EXPECT_EQ(View()->m_nPage, 7) << "the file paged into comes back where it was left";
}

} // namespace
