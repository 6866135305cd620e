// View > Show on pages: pages of five made of the samples shown, record numbers kept. Paging
// forward and back, Go To, Find, the pane and the caption count shown pages; a click, the mouse
// and a mark name the record shown; all samples gives back the file's pages at the selection.
#include "support/ShellFixture.h"

#include "ChangesFile.h"
#include "FindDlg.h"
#include "GoToDlg.h"
#include "SampleDetails.h"
#include "ShowDlg.h"

#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>

namespace {

class ShownPagesTest : public StartedShellTest {
protected:
    void SetUp() override
    {
        StartedShellTest::SetUp();
        // 60 records 30 to 90 pixels wide, labelled R1 to R60; 50 to 60 wide are records 2, 3,
        // 9, 10, 16, 17, ...: 18 of them, on shown pages of 5, 5, 5 and 3.
        tcs::Writer w;
        w.Header(40);
        for (int k = 1; k <= kRecords; ++k) {
            m_records.push_back(tcs::MakeRecord(static_cast<int16_t>(30 + k % 7 * 10), 12, "R" + std::to_string(k)));
            w.Add(m_records.back());
            if (k % 7 == 2 || k % 7 == 3)
                m_shown.push_back(k);
        }
        m_path = m_files.Save(w, "shown.tcs");
        Open(m_path);
        Frame()->show();
        Frame()->resize(900, 700);
        QCoreApplication::processEvents();
        WaitForTotals();
    }

    /// View > Show with the filter of widths, then leaving the grid it turns on: the pages.
    void ShowWidths(const QString& widths)
    {
        CShowChoice choice;
        choice.nKind = CShowChoice::Filtered;
        choice.width = widths;
        ASSERT_TRUE(View()->ShowOnly().Show(choice));
        ASSERT_TRUE(View()->Grid().IsOn());
        Command(ID_VIEW_GRID);
        ASSERT_FALSE(View()->Grid().IsOn());
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return View()->Navigator().ShownPage() > 0 && !View()->Navigator().WaitsForShownPage(); }, 20000));
        QCoreApplication::processEvents();
    }

    /// View > Show Dropped, and the grid left: the first page of the samples dropped.
    void ShowDropped()
    {
        CShowChoice dropped;
        dropped.nKind = CShowChoice::Dropped;
        ASSERT_TRUE(View()->ShowOnly().Show(dropped));
        Command(ID_VIEW_GRID);
        WaitForShownPage(1);
    }

    void WaitForShownPage(int32_t nPage)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return View()->Navigator().ShownPage() == nPage; }, 20000)) << nPage;
        QCoreApplication::processEvents();
    }

    /// The records of the page held, and each one's pixels as written.
    std::vector<int64_t> PageRecords() const
    {
        std::vector<int64_t> records;
        for (int k = 0; k < View()->m_nSamples; ++k) {
            const CSampleRef sample = View()->Sample(k);
            records.push_back(sample.nRecord);
            const tcs::Record& written = m_records.at(static_cast<size_t>(sample.nRecord - 1));
            EXPECT_TRUE(std::equal(sample.pixels.begin(), sample.pixels.end(), written.pixels.begin(), written.pixels.end()))
                << "record " << sample.nRecord;
        }
        return records;
    }

    /// The records of shown page p (from 1), as the filter keeps them.
    std::vector<int64_t> ShownPage(size_t nPage) const
    {
        const size_t first = (nPage - 1) * 5;
        return std::vector<int64_t>(m_shown.begin() + static_cast<ptrdiff_t>(first),
            m_shown.begin() + static_cast<ptrdiff_t>(std::min(first + 5, m_shown.size())));
    }

    /// Go To, typing a page or a sample number.
    void GoTo(int64_t number, bool sample, ModalScript::Step then = {})
    {
        m_modals.Then([=](QWidget* widget) {
            auto* dialog = dynamic_cast<CGoToDlg*>(widget);
            ASSERT_NE(dialog, nullptr) << widget->metaObject()->className();
            if (sample)
                dialog->findChildren<QRadioButton*>().at(1)->click();
            dialog->NumberField()->setText(QString::number(number));
            ModalScript::Later(dialog, [](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
        });
        if (then)
            m_modals.Then(then);
        Keys(Qt::CTRL | Qt::Key_G);
    }

    /// Find (or Find Next with no text), waiting for the record it marks.
    int64_t Find(const QString& text)
    {
        if (!text.isEmpty()) {
            m_modals.Then([=](QWidget* widget) {
                auto* dialog = dynamic_cast<CFindDlg*>(widget);
                ASSERT_NE(dialog, nullptr) << widget->metaObject()->className();
                dialog->findChild<QLineEdit*>(QStringLiteral("text"))->setText(text);
                ModalScript::Later(dialog, [](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
            });
            Keys(Qt::CTRL | Qt::Key_F);
        } else {
            Keys(Qt::Key_F3);
        }
        EXPECT_TRUE(QTest::qWaitFor([this] {
            return !StatusText().startsWith(QStringLiteral("Looking for")) && !View()->Navigator().WaitsForShownPage();
        }));
        const std::optional<CSampleMark> mark = View()->Navigator().MarkShown();
        return mark ? mark->nRecord : 0;
    }

    /// The middle of the sample in slot k, in window pixels (actual size, not scrolled).
    QPoint SampleCentre(int k) const
    {
        return (QPointF(SampleFrame(*View(), k).center()) / View()->viewport()->devicePixelRatio()).toPoint();
    }

    void MoveMouseTo(QPoint at)
    {
        QMouseEvent move(QEvent::MouseMove, at, View()->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
            Qt::NoModifier);
        QCoreApplication::sendEvent(View()->viewport(), &move);
    }

    static constexpr int kRecords = 60;
    std::vector<tcs::Record> m_records;
    std::vector<int64_t> m_shown;
    QString m_path;
};

TEST_F(ShownPagesTest, PagingForwardAndBackGoesThroughTheSamplesShownWithTheirNumbers)
{
    ShowWidths(QStringLiteral("50..60"));
    ASSERT_EQ(m_shown.size(), 18u);
    EXPECT_EQ(View()->Navigator().ShownPage(), 1);
    EXPECT_EQ(PageRecords(), ShownPage(1));
    EXPECT_EQ(View()->m_nPage, 1) << "the file's own page is left alone";
    EXPECT_EQ(LocationPane(), QStringLiteral("Shown page 1 of 4 \u00b7 5 samples of 2\u201316 of 60"));
    Paint();
    EXPECT_EQ(Caption(), QStringLiteral("shown--Shown page 1 - Quorlin"));

    for (size_t page = 2; page <= 4; ++page) {
        Key(Qt::Key_PageDown);
        EXPECT_EQ(View()->Navigator().ShownPage(), static_cast<int32_t>(page));
        EXPECT_EQ(PageRecords(), ShownPage(page)) << page;
    }
    EXPECT_EQ(LocationPane(), QStringLiteral("Shown page 4 of 4 \u00b7 3 samples of 52\u201359 of 60"));
    Key(Qt::Key_PageDown);
    EXPECT_EQ(View()->Navigator().ShownPage(), 4) << "the last shown page stays";
    EXPECT_EQ(PageRecords(), ShownPage(4));
    Paint();
    EXPECT_EQ(Caption(), QStringLiteral("shown--Shown page 4 - Quorlin"));

    for (size_t page = 3; page >= 1; --page) {
        Key(Qt::Key_PageUp);
        EXPECT_EQ(PageRecords(), ShownPage(page)) << page;
    }
    Key(Qt::Key_PageUp);
    EXPECT_EQ(View()->Navigator().ShownPage(), 1) << "the first again";
    EXPECT_EQ(PageRecords(), ShownPage(1));

    // Last Page and First Page, and the file read again: the same shown page.
    Keys(Qt::CTRL | Qt::Key_End);
    WaitForShownPage(4);
    EXPECT_EQ(PageRecords(), ShownPage(4));
    Keys(Qt::CTRL | Qt::Key_Home);
    WaitForShownPage(1);
    Key(Qt::Key_PageDown);
    Command(ID_FILE_RELOAD);
    WaitForShownPage(2);
    EXPECT_EQ(PageRecords(), ShownPage(2));
}

TEST_F(ShownPagesTest, GoToAndFindGoAmongTheSamplesShown)
{
    ShowWidths(QStringLiteral("50..60"));
    // A shown page by its number, and one past them.
    GoTo(3, false);
    EXPECT_EQ(View()->Navigator().ShownPage(), 3);
    EXPECT_EQ(PageRecords(), ShownPage(3));
    ShownMessage message;
    GoTo(9, false, AcceptMessage(&message));
    EXPECT_EQ(message.text, QStringLiteral("There is no shown page 9: the samples shown make 4 pages."));
    EXPECT_EQ(View()->Navigator().ShownPage(), 3);

    // A sample by its record number: its shown page, marked; one not shown, the next shown.
    GoTo(23, true);
    EXPECT_EQ(View()->Navigator().ShownPage(), 2);
    ASSERT_TRUE(View()->Navigator().MarkShown().has_value());
    EXPECT_EQ(View()->Navigator().MarkShown()->nRecord, 23);
    EXPECT_EQ(View()->Sample(View()->Navigator().MarkShown()->nSlot).nRecord, 23);
    EXPECT_TRUE(StatusText().startsWith(QStringLiteral("Record 23, "))) << StatusText().toStdString();
    GoTo(46, true);
    EXPECT_EQ(PageRecords(), ShownPage(3)) << "51, the next shown, is on the third";
    EXPECT_FALSE(View()->Navigator().MarkShown().has_value());
    EXPECT_EQ(StatusText(), QStringLiteral("Record 46 is not among the samples shown."));

    // "R4" is in the labels of records 4 and 40 to 49; of those only 44 and 45 are shown.
    Keys(Qt::CTRL | Qt::Key_Home);
    WaitForShownPage(1);
    EXPECT_EQ(Find(QStringLiteral("R4")), 44);
    EXPECT_EQ(View()->Navigator().ShownPage(), 3);
    EXPECT_EQ(Find({}), 45);
    EXPECT_EQ(Find({}), 44) << "past the end, from the start";
    EXPECT_TRUE(StatusText().contains(QStringLiteral("went on from its start"))) << StatusText().toStdString();
}

TEST_F(ShownPagesTest, AClickTheMouseAndAMarkNameTheRecordShown)
{
    ShowWidths(QStringLiteral("50..60"));
    Key(Qt::Key_PageDown);
    ASSERT_EQ(PageRecords(), ShownPage(2)); // 17, 23, 24, 30, 31
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, Qt::NoModifier, SampleCentre(2));
    ASSERT_TRUE(View()->Navigator().MarkShown().has_value());
    EXPECT_EQ(View()->Navigator().MarkShown()->nRecord, 24);
    EXPECT_TRUE(StatusText().startsWith(QStringLiteral("Record 24, "))) << StatusText().toStdString();
    Command(ID_EDIT_DROP);
    ASSERT_FALSE(View()->Desk().Changes().empty());
    EXPECT_EQ(View()->Desk().Changes().back().nRecord, 24);

    // The mouse over the fourth sample names it; with it at rest there, the next shown page's
    // fourth is named, though the file's page number has not moved.
    MoveMouseTo(SampleCentre(3));
    EXPECT_TRUE(StatusText().startsWith(QStringLiteral("Record 30, "))) << StatusText().toStdString();
    Key(Qt::Key_PageDown);
    Paint();
    EXPECT_TRUE(StatusText().startsWith(QStringLiteral("Record 45, "))) << StatusText().toStdString();
    EXPECT_FALSE(View()->Navigator().MarkShown().has_value()) << "the mark stays with record 24";
    Key(Qt::Key_PageUp);
    ASSERT_TRUE(View()->Navigator().MarkShown().has_value());
    EXPECT_EQ(View()->Navigator().MarkShown()->nSlot, 2);

    // The marks made: Show Dropped makes pages of record 24 and another dropped.
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, Qt::NoModifier, SampleCentre(4));
    Command(ID_EDIT_DROP);
    ShowDropped();
    EXPECT_EQ(PageRecords(), (std::vector<int64_t>{24, 31}));
}

TEST_F(ShownPagesTest, AllSamplesGivesBackTheFilesPagesAtTheSampleSelected)
{
    ShowWidths(QStringLiteral("50..60"));
    GoTo(3, false);
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, Qt::NoModifier, SampleCentre(1));
    ASSERT_EQ(View()->Navigator().MarkShown()->nRecord, 38);
    CShowChoice all;
    all.nKind = CShowChoice::All;
    ASSERT_TRUE(View()->ShowOnly().Show(all));
    EXPECT_FALSE(View()->Navigator().ShowsSome());
    EXPECT_EQ(View()->m_nPage, 8);
    EXPECT_EQ(PageRecords(), (std::vector<int64_t>{36, 37, 38, 39, 40}));
    ASSERT_TRUE(View()->Navigator().MarkShown().has_value());
    EXPECT_EQ(View()->Navigator().MarkShown()->nSlot, 2);
    EXPECT_EQ(LocationPane(), QStringLiteral("Page 8 of 12 \u00b7 samples 36\u201340 of 60"));
    Paint();
    EXPECT_EQ(Caption(), QStringLiteral("shown--Page 8 - Quorlin"));
    Key(Qt::Key_PageDown);
    EXPECT_EQ(PageRecords(), (std::vector<int64_t>{41, 42, 43, 44, 45}));

    // A grid of none left: every sample again, at the page the grid began at.
    ShowWidths(QStringLiteral("50..60"));
    CShowChoice damaged;
    damaged.nKind = CShowChoice::Damaged;
    ASSERT_TRUE(View()->ShowOnly().Show(damaged));
    EXPECT_EQ(View()->Grid().Shown(), 0);
    Command(ID_VIEW_GRID);
    EXPECT_FALSE(View()->Navigator().ShowsSome());
    EXPECT_EQ(View()->m_nSamples, 5);
}

TEST_F(ShownPagesTest, AKindOfTheMarksIsOfTheMarksOfTheFileShown)
{
    // Record 5 dropped in another file, record 2 in this one; Show Dropped here, then that file.
    tcs::Writer other = TcsFile(12);
    const QString otherPath = m_files.Save(other, "other.tcs");
    Open(otherPath);
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, Qt::NoModifier, SampleCentre(4));
    Command(ID_EDIT_DROP);
    Open(m_path);
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, Qt::NoModifier, SampleCentre(1));
    Command(ID_EDIT_DROP);
    ShowDropped();
    EXPECT_EQ(PageRecords(), (std::vector<int64_t>{2}));
    Open(otherPath);
    ASSERT_TRUE(QTest::qWaitFor([&] { return View()->Navigator().ShownPage() == 1 && View()->m_nSamples > 0; }, 20000));
    ASSERT_EQ(View()->m_nSamples, 1);
    EXPECT_EQ(View()->Sample(0).nRecord, 5);
}

TEST_F(ShownPagesTest, EachKindOfTheMarksMakesThePagesOfItsSamples)
{
    // Predictions: record 3's agrees with its label "Ｒ３", 4's and 10's differ; record 10 is then
    // relabelled to its prediction, and record 7 flagged.
    const QString predictions = m_files.QPath("p.jsonl");
    QFile file(predictions);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\"record\": 3, \"text\": \"\xef\xbc\xb2\xef\xbc\x93\"}\n"
               "{\"record\": 4, \"text\": \"X\"}\n"
               "{\"record\": 10, \"text\": \"B\"}\n");
    file.close();
    ASSERT_TRUE(View()->Predictions().Open(predictions));
    Key(Qt::Key_PageDown);
    CChange relabel;
    relabel.op = CChangeOp::Relabel;
    relabel.label = QStringLiteral("B");
    ASSERT_TRUE(View()->Desk().Make(View()->Sample(4), relabel));
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, Qt::NoModifier, SampleCentre(1));
    Command(ID_EDIT_FLAG);

    struct Case {
        CShowChoice::Kind kind;
        std::vector<int64_t> records;
    };
    const Case cases[] = {
        {CShowChoice::Differing, {4}},
        {CShowChoice::Flagged, {7}},
        {CShowChoice::Changed, {10}},
    };
    for (const Case& c : cases) {
        CShowChoice choice;
        choice.nKind = c.kind;
        ASSERT_TRUE(View()->ShowOnly().Show(choice));
        Command(ID_VIEW_GRID);
        ASSERT_TRUE(QTest::qWaitFor([&] { return View()->m_nSamples > 0; }, 20000)) << c.kind;
        EXPECT_EQ(PageRecords(), c.records) << c.kind;
    }

    // F8 goes among the samples shown: record 10's changed label agrees, 7 is flagged but not
    // shown, so from 4 on pages of those differing there is no next.
    CShowChoice differing;
    differing.nKind = CShowChoice::Differing;
    ASSERT_TRUE(View()->ShowOnly().Show(differing));
    Command(ID_VIEW_GRID);
    ASSERT_TRUE(QTest::qWaitFor([&] { return View()->m_nSamples > 0; }, 20000));
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, Qt::NoModifier, SampleCentre(0));
    Keys(QKeyCombination(Qt::Key_F8));
    EXPECT_EQ(StatusText(), QStringLiteral("No sample after this one differs from its prediction or is flagged."));
    EXPECT_EQ(PageRecords(), (std::vector<int64_t>{4}));
}

} // namespace
