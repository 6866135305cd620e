// Where am I, Go To, First Page and Last Page: the location pane with the totals counted beside
// the window, and going to a page or a sample with the page start table right for paging on.
#include "GoToDlg.h"
#include "SampleDetails.h"
#include "support/ShellFixture.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>

namespace {

class LocationTest : public StartedShellTest {
protected:
    /// Answers the Go To dialog: checks that it opened ready for typing, then types the
    /// number (as a page, or as a sample) and presses OK.
    void GoTo(qint64 number, bool sample = false, QString* offered = nullptr, ModalScript::Step then = {})
    {
        m_modals.Then([=](QWidget* widget) {
            auto* dialog = dynamic_cast<CGoToDlg*>(widget);
            ASSERT_NE(dialog, nullptr) << widget->metaObject()->className();
            QLineEdit* field = dialog->NumberField();
            EXPECT_EQ(dialog->focusWidget(), field) << "the number field has the focus";
            EXPECT_EQ(field->selectedText(), field->text()) << "and its text is selected";
            if (offered)
                *offered = field->text();
            if (sample)
                dialog->findChildren<QRadioButton*>().at(1)->click();
            field->setText(QString::number(number));
            ModalScript::Later(dialog, [](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
        });
        if (then)
            m_modals.Then(then);
        Keys(Qt::CTRL | Qt::Key_G);
    }

    /// The offsets of the records on the page held.
    std::vector<uint64_t> Offsets() const
    {
        std::vector<uint64_t> offsets;
        for (int k = 0; k < View()->m_nSamples; ++k)
            offsets.push_back(View()->Sample(k).nOffset);
        return offsets;
    }
};

/// A file of many small records, all alike.
tcs::Writer SmallRecords(int records)
{
    tcs::Writer w;
    w.Header(40);
    for (int k = 0; k < records; ++k)
        w.Add(tcs::MakeRecord(4, 2));
    return w;
}

/// Reads the file from the start and gives the record offsets of page `page`.
std::vector<uint64_t> OffsetsOfPage(const QString& path, int page)
{
    CPageReader reader;
    EXPECT_TRUE(reader.OpenTcsFile(path));
    while (reader.m_nPage < page && reader.m_nSamples > 0)
        reader.ReadPage();
    std::vector<uint64_t> offsets;
    for (int k = 0; k < reader.m_nSamples; ++k)
        offsets.push_back(reader.Sample(k).nOffset);
    return offsets;
}

TEST_F(LocationTest, ThePaneNamesThePageAndTheTotals)
{
    EXPECT_EQ(LocationPane(), QString()) << "no file";

    Open(m_files.Save(TcsFile(23), "sample01.tcs")); // pages of 5, 5, 5, 5 and 3
    const CFileTotals totals = WaitForTotals();
    EXPECT_EQ(totals.nPages, 5);
    EXPECT_EQ(totals.nSamples, 23);
    EXPECT_EQ(LocationPane(), QStringLiteral("Page 1 of 5 \u00b7 samples 1\u20135 of 23"));
    for (int k = 0; k < 4; ++k)
        Key(Qt::Key_PageDown);
    EXPECT_EQ(LocationPane(), QStringLiteral("Page 5 of 5 \u00b7 samples 21\u201323 of 23"));
    Key(Qt::Key_PageDown);
    EXPECT_EQ(LocationPane(), QStringLiteral("End of file"));

    // One sample on the last page, and counts with thousands.
    Open(m_files.Save(SmallRecords(6001), "many.tcs"));
    WaitForTotals();
    EXPECT_EQ(LocationPane(), QStringLiteral("Page 1 of 1,201 \u00b7 samples 1\u20135 of 6,001"));
    Keys(Qt::CTRL | Qt::Key_End);
    QTRY_COMPARE(View()->m_nPage, 1201);
    EXPECT_EQ(LocationPane(), QStringLiteral("Page 1,201 of 1,201 \u00b7 sample 6,001 of 6,001"));

    Open(m_files.Save(TcsFile(0), "empty.tcs"));
    WaitForTotals();
    EXPECT_EQ(LocationPane(), QStringLiteral("No samples"));
}

TEST_F(LocationTest, ADamagedFileStaysFlaggedInThePaneAfterItsMessage)
{
    // 12 records, the file ending inside the pixels of the last: pages of 5, 5 and 2.
    tcs::Writer w = TcsFile(12);
    w.bytes.resize(w.bytes.size() - 4);
    // The file's problem is met by the totals pass at once, by the view only on page 3.
    Open(m_files.Save(w, "broken.tcs"));
    WaitForTotals();
    EXPECT_EQ(
        LocationPane(), QStringLiteral("Page 1 of 3 \u00b7 samples 1\u20135 of 12 \u00b7 file damaged"));
    m_modals.Then(AcceptMessage(nullptr));
    Key(Qt::Key_PageDown);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(
        LocationPane(), QStringLiteral("Page 3 of 3 \u00b7 samples 11\u201312 of 12 \u00b7 file damaged"));
}

TEST_F(LocationTest, GoToAPageThenPageUpAndDownGoOnFromIt)
{
    const QString path = m_files.Save(TcsFile(23), "sample01.tcs");
    Open(path);
    WaitForTotals();
    QString offered;
    GoTo(4, false, &offered);
    EXPECT_EQ(offered, QStringLiteral("1")) << "the page shown";
    EXPECT_EQ(View()->m_nPage, 4);
    EXPECT_EQ(Offsets(), OffsetsOfPage(path, 4));
    Paint();
    EXPECT_EQ(Caption(), QStringLiteral("sample01--Page 4 - Quorlin"));

    struct Step {
        Qt::Key key;
        int page;
        int samples;
    };
    const Step steps[] = {
        {Qt::Key_PageUp, 3, 5},
        {Qt::Key_PageUp, 2, 5},
        {Qt::Key_PageDown, 3, 5},
        {Qt::Key_PageDown, 4, 5},
        {Qt::Key_PageDown, 5, 3},
        {Qt::Key_PageDown, 5, 0}, // the end, as paging there gives it
        {Qt::Key_PageUp, 4, 5},
    };
    for (const Step& step : steps) {
        Key(step.key);
        EXPECT_EQ(View()->m_nPage, step.page);
        ASSERT_EQ(View()->m_nSamples, step.samples);
        if (step.samples > 0) {
            EXPECT_EQ(Offsets(), OffsetsOfPage(path, step.page)) << step.page;
        }
    }
}

TEST_F(LocationTest, GoToASampleMarksIt)
{
    Open(m_files.Save(TcsFile(23), "sample01.tcs"));
    WaitForTotals();
    QString offered;
    GoTo(12, true, &offered);
    EXPECT_EQ(offered, QStringLiteral("1")) << "the first sample of the page shown";
    EXPECT_EQ(View()->m_nPage, 3);
    const std::optional<CSampleMark> mark = View()->Navigator().MarkShown();
    ASSERT_TRUE(mark.has_value());
    EXPECT_EQ(mark->nSlot, 1);
    EXPECT_TRUE(StatusText().startsWith(QStringLiteral("Record 12, at byte "))) << StatusText().toStdString();
    // The next Go To offers a sample again.
    GoTo(23, true, &offered);
    EXPECT_EQ(offered, QStringLiteral("11"));
    EXPECT_EQ(View()->m_nPage, 5);
}

TEST_F(LocationTest, TheStatusBarNamesNoSampleOfAPageNoLongerShown)
{
    Open(m_files.Save(TcsFile(23), "sample01.tcs"));
    WaitForTotals();
    Frame()->show();
    // The mark of a sample gone to, then the details of a sample under the mouse: each goes
    // when the page does, whichever way it goes.
    const std::function<void()> sayings[] = {
        [&] { GoTo(12, true); },
        [&] {
            GoTo(11, true); // the Go To dialog stays with samples
            const QPoint centre = SampleFrame(*View(), 1).center();
            QMouseEvent move(QEvent::MouseMove, centre, View()->viewport()->mapToGlobal(centre), Qt::NoButton,
                Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(View()->viewport(), &move);
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(View()->viewport(), &leave);
            Frame()->SetMessageText(SampleDetailsText(*View(), 1));
            QCoreApplication::sendEvent(View()->viewport(), &move);
        },
    };
    const std::function<void()> pagings[] = {
        [&] { Key(Qt::Key_PageDown); },
        [&] { Key(Qt::Key_PageUp); },
        [&] { Keys(Qt::CTRL | Qt::Key_Home); },
        [&] { GoTo(21, true); },
    };
    for (const auto& say : sayings)
        for (const auto& page : pagings) {
            say();
            ASSERT_EQ(View()->m_nPage, 3);
            ASSERT_TRUE(StatusText().startsWith(QStringLiteral("Record 12, at byte ")))
                << StatusText().toStdString();
            page();
            ASSERT_NE(View()->m_nPage, 3);
            EXPECT_FALSE(StatusText().startsWith(QStringLiteral("Record 12,"))) << StatusText().toStdString();
        }
}

TEST_F(LocationTest, OutOfRangeIsReportedAndChangesNothing)
{
    Open(m_files.Save(TcsFile(23), "sample01.tcs"));
    WaitForTotals();
    Key(Qt::Key_PageDown);
    struct Case {
        qint64 number;
        bool sample;
        const char* message;
    };
    const Case cases[] = {
        {9, false, "There is no page 9: the file holds 5 pages."},
        {0, false, "There is no page 0: the file holds 5 pages."},
        {99999999999, false, "There is no page 99,999,999,999: the file holds 5 pages."},
        {24, true, "There is no sample 24: the file holds 23 samples."},
        {0, true, "There is no sample 0: the file holds 23 samples."},
    };
    for (const Case& c : cases) {
        ShownMessage shown;
        GoTo(c.number, c.sample, nullptr, AcceptMessage(&shown));
        ASSERT_EQ(shown.count, 1);
        EXPECT_EQ(shown.text, QString::fromUtf8(c.message));
        EXPECT_EQ(View()->m_nPage, 2);
        EXPECT_EQ(View()->m_nSamples, 5);
    }
}

TEST_F(LocationTest, CtrlHomeAndCtrlEndGoToTheFirstAndLastPagesHomeAndEndAloneDoNothing)
{
    const QString path = m_files.Save(TcsFile(23), "sample01.tcs");
    Open(path);
    Keys(Qt::CTRL | Qt::Key_End);
    QTRY_COMPARE(View()->m_nPage, 5);
    EXPECT_EQ(View()->m_nSamples, 3);
    Key(Qt::Key_Home);
    Key(Qt::Key_End);
    EXPECT_EQ(View()->m_nPage, 5);
    Keys(Qt::CTRL | Qt::Key_Home);
    EXPECT_EQ(View()->m_nPage, 1);
    EXPECT_EQ(Offsets(), OffsetsOfPage(path, 1));
    Key(Qt::Key_End);
    EXPECT_EQ(View()->m_nPage, 1);
}

TEST_F(LocationTest, GoingFarBeforeTheCountReachesThereWaitsForItAndReadsNoPageOnTheWay)
{
    const QString path = m_files.Save(SmallRecords(30000), "long.tcs"); // 6,000 pages
    Open(path);
    GoTo(5990);
    QTRY_COMPARE_WITH_TIMEOUT(View()->m_nPage, 5990, 20000);
    EXPECT_EQ(Offsets(), OffsetsOfPage(path, 5990));
    Key(Qt::Key_PageUp);
    EXPECT_EQ(Offsets(), OffsetsOfPage(path, 5989));
    Key(Qt::Key_PageDown);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(Offsets(), OffsetsOfPage(path, 5991));
}

TEST_F(LocationTest, TheCommandsWaitForAFileWithPages)
{
    for (unsigned nID : {ID_VIEW_GOTO, ID_VIEW_FIRST_PAGE, ID_VIEW_LAST_PAGE}) {
        m_app->OnIdle();
        EXPECT_FALSE(Frame()->GetCommandAction(nID)->isEnabled()) << nID;
    }
    Open(m_files.Save(TcsFile(0), "empty.tcs"));
    m_app->OnIdle();
    EXPECT_FALSE(Frame()->GetCommandAction(ID_VIEW_GOTO)->isEnabled());
    Open(m_files.Save(TcsFile(3)));
    m_app->OnIdle();
    EXPECT_TRUE(Frame()->GetCommandAction(ID_VIEW_GOTO)->isEnabled());
}

} // namespace
