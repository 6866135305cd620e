// Damaged files in the viewer: the first problem that reading a file meets in a message box,
// later ones in the status bar, what was read soundly on the screen, and the viewer going on.
#include "LocationText.h"
#include "ProblemsDlg.h"
#include "support/ShellFixture.h"

#include <QTableWidget>

#include <QTest>

namespace {

class DamagedFileTest : public StartedShellTest {
protected:
    QString StatusText() const { return Frame()->GetMessageText(); }
};

/// 12 records on pages of 5, 5 and 2: records 2 and 7 hold more ground-truth lines than a
/// sample keeps, and the file ends inside the pixels of record 12.
tcs::Writer DamagedFile()
{
    const std::vector<tcs::Line> tooManyLines(25, tcs::Line{1, 1, 5, 5});
    tcs::Writer w;
    w.Header();
    for (int k = 1; k <= 12; ++k)
        w.Add(k == 2 || k == 7 ? tcs::MakeRecord(20, 10, "12", tooManyLines) : tcs::MakeRecord(20, 10));
    w.bytes.resize(w.bytes.size() - 30);
    return w;
}

TEST_F(DamagedFileTest, TheFirstProblemInABoxLaterOnesInTheStatusBar)
{
    const QString path = m_files.Save(DamagedFile(), "broken.tcs");
    ShownMessage shown;
    m_modals.Then(ChooseFile(path)).Then(AcceptMessage(&shown));
    Command(ID_FILE_OPEN);
    ASSERT_EQ(shown.count, 1);
    EXPECT_EQ(shown.caption, QStringLiteral("Quorlin"));
    EXPECT_EQ(shown.icon, QMessageBox::Warning);
    EXPECT_TRUE(shown.text.contains(QStringLiteral("broken.tcs"))) << shown.text.toStdString();
    EXPECT_TRUE(shown.text.contains(QStringLiteral("Record 2,"))) << shown.text.toStdString();
    EXPECT_TRUE(shown.text.contains(QStringLiteral("line count 25 is above 20"))) << shown.text.toStdString();
    // The page is there all the same.
    EXPECT_EQ(View()->m_nSamples, 5);
    EXPECT_EQ(View()->Sample(1).nLineCount, 25);

    // No more boxes for this file: the status bar tells.
    Key(Qt::Key_PageDown);
    EXPECT_TRUE(StatusText().contains(QStringLiteral("broken.tcs is damaged: record 7,")))
        << StatusText().toStdString();
    Key(Qt::Key_PageDown);
    EXPECT_TRUE(StatusText().contains(QStringLiteral("record 12,"))) << StatusText().toStdString();
    EXPECT_TRUE(StatusText().contains(QStringLiteral("the file ends inside the record's pixels")));
    EXPECT_EQ(View()->m_nPage, 3);
    EXPECT_EQ(View()->m_nSamples, 2); // record 12 with the rows that are there
    EXPECT_LT(View()->Sample(1).nHeight, 10);

    // Going back meets no new problem, and the viewer goes on.
    Key(Qt::Key_PageUp);
    Key(Qt::Key_PageUp);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(View()->m_nPage, 2);
    Paint();
    EXPECT_EQ(Caption(), QStringLiteral("broken--Page 2 - Quorlin"));
    EXPECT_EQ(shown.count, 1);
}

TEST_F(DamagedFileTest, OpeningTheFileAgainTellsAgainInABox)
{
    const QString path = m_files.Save(DamagedFile(), "broken.tcs");
    ShownMessage shown;
    m_modals.Then(ChooseFile(path))
        .Then(AcceptMessage(&shown))
        .Then(ChooseFile(path))
        .Then(AcceptMessage(&shown));
    Command(ID_FILE_OPEN);
    Key(Qt::Key_PageDown);
    Command(ID_FILE_OPEN);
    EXPECT_EQ(shown.count, 2);
    EXPECT_TRUE(shown.text.contains(QStringLiteral("Record 2,"))) << shown.text.toStdString();
}

TEST_F(DamagedFileTest, SeveralProblemsInOneReadShowTheFirstInTheBoxAndTheLastInTheStatusBar)
{
    // A header too short to use: one problem, and no records are read.
    tcs::Writer w;
    w.Header(20);
    const QString path = m_files.Save(w, "header.tcs");
    ShownMessage shown;
    m_modals.Then(ChooseFile(path)).Then(AcceptMessage(&shown));
    Command(ID_FILE_OPEN);
    EXPECT_TRUE(
        shown.text.startsWith(QStringLiteral("The file header.tcs is damaged.\nHeader: header size 20")))
        << shown.text.toStdString();
    EXPECT_EQ(View()->m_nSamples, 0);

    // Records 2 and 3 damaged on the first page.
    const std::vector<tcs::Line> tooManyLines(21, tcs::Line{});
    tcs::Writer two;
    two.Header();
    for (int k = 1; k <= 3; ++k)
        two.Add(k == 1 ? tcs::MakeRecord(20, 10) : tcs::MakeRecord(20, 10, "12", tooManyLines));
    m_modals.Then(ChooseFile(m_files.Save(two, "two.tcs"))).Then(AcceptMessage(&shown));
    Command(ID_FILE_OPEN);
    EXPECT_TRUE(shown.text.contains(QStringLiteral("Record 2,"))) << shown.text.toStdString();
    EXPECT_TRUE(StatusText().contains(QStringLiteral("record 3,"))) << StatusText().toStdString();
}

TEST_F(DamagedFileTest, AFileCutShortWhileOpenShowsThePagesLeftAndSaysWhereItNowEnds)
{
    // 12 records large enough that reads reach the file itself, not what was read ahead.
    tcs::Writer w;
    w.Header();
    for (int k = 1; k <= 12; ++k)
        w.Add(tcs::MakeRecord(300, 200));
    const QString path = m_files.Save(w, "shrinking.tcs");
    Open(path);
    Key(Qt::Key_PageDown);
    ASSERT_EQ(View()->m_nPage, 2);
    ASSERT_EQ(View()->m_nSamples, 5);

    const uint64_t recordSize = 12 + 4 + 300 * 200;
    const uint64_t end = 40 + 2 * recordSize + 5000; // inside record 3
    ASSERT_TRUE(QFile::resize(path, static_cast<qint64>(end)));
    ShownMessage shown;
    m_modals.Then(AcceptMessage(&shown));
    Key(Qt::Key_PageDown);
    ASSERT_EQ(shown.count, 1);
    EXPECT_TRUE(shown.text.contains(QStringLiteral("At byte %1: the file now ends here").arg(end)))
        << shown.text.toStdString();
    EXPECT_EQ(View()->m_nSamples, 0);
    EXPECT_EQ(View()->m_nPage, 2);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(View()->m_nPage, 2);

    // Going back shows what is left of page 1: two records and the rows of the third.
    Key(Qt::Key_PageUp);
    EXPECT_EQ(View()->m_nPage, 1);
    ASSERT_EQ(View()->m_nSamples, 3);
    EXPECT_EQ(View()->Sample(2).nHeight, (5000 - 16 + 299) / 300);
    EXPECT_TRUE(StatusText().contains(QStringLiteral("record 3,"))) << StatusText().toStdString();
    EXPECT_TRUE(StatusText().contains(QStringLiteral("now ends at byte %1").arg(end)));
    Paint();
    EXPECT_EQ(Caption(), QStringLiteral("shrinking--Page 1 - Quorlin"));
    EXPECT_EQ(shown.count, 1);
}

TEST_F(DamagedFileTest, ProblemsListsWhatAndWhereFromTheFirstPageAndGoesToTheRecordChosen)
{
    const QString path = m_files.Save(DamagedFile(), "broken.tcs");
    m_modals.Then(ChooseFile(path)).Then(AcceptMessage(nullptr));
    Command(ID_FILE_OPEN);
    ASSERT_EQ(View()->m_nPage, 1);
    WaitForTotals();
    // Every problem of the file while page 1 is shown, each with its record and offset as the
    // reader gives them.
    CPageReader reader;
    ASSERT_TRUE(reader.OpenTcsFile(path));
    while (reader.m_nSamples == 5)
        reader.ReadPage();
    const std::vector<CTcsProblem> expected = reader.m_problems;
    ASSERT_EQ(expected.size(), 3u);
    QStringList rows;
    m_modals.Then([&](QWidget* widget) {
        auto* dialog = dynamic_cast<CProblemsDlg*>(widget);
        ASSERT_NE(dialog, nullptr);
        QTableWidget* table = dialog->Table();
        for (int row = 0; row < table->rowCount(); ++row)
            rows.append(table->item(row, 0)->text() + QStringLiteral(" | ") + table->item(row, 1)->text() +
                QStringLiteral(" | ") + table->item(row, 2)->text());
        // A double click on the second goes to its record.
        ModalScript::Later(dialog, [](QWidget* w) {
            Q_EMIT static_cast<CProblemsDlg*>(w)->Table()->cellDoubleClicked(1, 0);
        });
    });
    Command(ID_VIEW_PROBLEMS);
    ASSERT_EQ(rows.size(), 3);
    for (size_t k = 0; k < expected.size(); ++k)
        EXPECT_EQ(rows[static_cast<qsizetype>(k)], QStringLiteral("%1 | %2 | %3")
                                                       .arg(expected[k].nRecord)
                                                       .arg(CountText(static_cast<int64_t>(expected[k].nOffset)))
                                                       .arg(expected[k].strWhatShown));
    EXPECT_EQ(View()->m_nPage, 2) << "record 7 is on page 2";
    ASSERT_TRUE(View()->Navigator().MarkShown().has_value());
    EXPECT_EQ(View()->Navigator().MarkShown()->nSlot, 1);
}

} // namespace
