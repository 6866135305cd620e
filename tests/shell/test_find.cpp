// Find, Find Next and Find Previous: labels searched beside the window, full-width and
// half-width forms equal, wrapping with a note, a message when nothing is found, and the found
// sample marked with a thin frame that changes nothing else on the page.
#include "FindDlg.h"
#include "support/Pixels.h"
#include "support/ShellFixture.h"

#include <QLineEdit>

namespace {

class FindTest : public StartedShellTest {
protected:
    void SetUp() override
    {
        StartedShellTest::SetUp();
        // Records 1 to 12 on pages of 5, 5 and 2; "AB" in records 2 and 9.
        tcs::Writer w;
        w.Header(40);
        const char* labels[] = {"12", "AB", "C8", "x", "y", "z", "q", "r", "AB", "s", "t", "u"};
        for (size_t k = 0; k < std::size(labels); ++k)
            w.Add(tcs::MakeRecord(static_cast<int16_t>(20 + k), 6, labels[k]));
        Open(m_files.Save(w, "sample01.tcs"));
    }

    /// Ctrl+F, the text typed into the dialog, Enter.
    void Find(const QString& text, QString* offered = nullptr)
    {
        m_modals.Then([=](QWidget* widget) {
            auto* dialog = dynamic_cast<CFindDlg*>(widget);
            ASSERT_NE(dialog, nullptr) << widget->metaObject()->className();
            auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("text"));
            EXPECT_EQ(dialog->focusWidget(), field);
            EXPECT_EQ(field->selectedText(), field->text());
            if (offered)
                *offered = field->text();
            field->setText(text);
            ModalScript::Later(dialog, [](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
        });
        Keys(Qt::CTRL | Qt::Key_F);
    }

    /// Waits for the search to end and gives the record marked (counted from 1), 0 for none.
    int64_t Found()
    {
        EXPECT_TRUE(
            QTest::qWaitFor([this] { return !StatusText().startsWith(QStringLiteral("Looking for")); }));
        const std::optional<CSampleMark> mark = View()->Navigator().MarkShown();
        return mark ? static_cast<int64_t>(mark->nPage - 1) * 5 + mark->nSlot + 1 : 0;
    }
};

TEST_F(FindTest, FindThenNextAndPreviousWrappingWithANote)
{
    Find(QStringLiteral("ab"));
    EXPECT_EQ(Found(), 2);
    EXPECT_EQ(View()->m_nPage, 1);
    EXPECT_EQ(StatusText(), QStringLiteral("Found \u201cab\u201d in record 2, on page 1."));

    struct Step {
        QKeyCombination keys;
        int64_t record;
        const char* note; // the end of the status text
    };
    const Step steps[] = {
        {QKeyCombination(Qt::Key_F3), 9, "in record 9, on page 2."},
        {QKeyCombination(Qt::Key_F3), 2, "The search passed the end of the file and went on from its start."},
        {Qt::SHIFT | Qt::Key_F3, 9, "The search passed the start of the file and went on from its end."},
        {Qt::SHIFT | Qt::Key_F3, 2, "in record 2, on page 1."},
    };
    for (const Step& step : steps) {
        Keys(step.keys);
        EXPECT_EQ(Found(), step.record);
        EXPECT_EQ(View()->m_nPage, (step.record - 1) / 5 + 1);
        EXPECT_TRUE(StatusText().endsWith(QString::fromUtf8(step.note))) << StatusText().toStdString();
    }
    // The dialog offers the text again.
    QString offered;
    Find(QStringLiteral("ab"), &offered);
    EXPECT_EQ(offered, QStringLiteral("ab"));
    EXPECT_EQ(Found(), 2) << "a new search starts at the page shown";
}

TEST_F(FindTest, FullWidthAndHalfWidthFormsAreEqual)
{
    // Record 3's label is stored as "C8" in single bytes and held as the full-width Ｃ８.
    for (const QString& text :
        {QStringLiteral("c8"), QStringLiteral("\uFF23\uFF18"), QStringLiteral("C\uFF18")}) {
        Keys(Qt::CTRL | Qt::Key_Home);
        Find(text);
        EXPECT_EQ(Found(), 3) << text.toStdString();
    }
}

TEST_F(FindTest, NoLabelHoldingTheTextIsReportedAndNothingMoves)
{
    Key(Qt::Key_PageDown);
    ShownMessage shown;
    Find(QStringLiteral("zz"));
    m_modals.Then(AcceptMessage(&shown));
    QTRY_COMPARE(shown.count, 1);
    EXPECT_EQ(shown.text, QStringLiteral("No label holds \u201czz\u201d."));
    EXPECT_EQ(View()->m_nPage, 2);
    EXPECT_FALSE(View()->Navigator().MarkShown().has_value());
}

TEST_F(FindTest, TheFoundSampleGetsAThinFrameAndNothingElseChanges)
{
    const QImage before = Paint();
    Find(QStringLiteral("C8"));
    ASSERT_EQ(Found(), 3);
    const QImage after = Paint();
    // Record 3 is 22 by 6, the third on the page: its top at 40 + 2 * (6 + 40).
    const QRect images(19, 131, 2 * 22 + 20 + 2, 6 + 2); // one pixel round both copies
    int framed = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x) {
            if (after.pixel(x, y) == before.pixel(x, y))
                continue;
            const bool onFrame =
                (x == images.left() || x == images.right() || y == images.top() || y == images.bottom()) &&
                images.contains(x, y);
            ASSERT_TRUE(onFrame) << "(" << x << ", " << y << ") changed";
            ++framed;
        }
    EXPECT_GT(framed, 2 * images.width()) << "the frame is there";
}

TEST_F(FindTest, TheLocationPaneFollowsAFindFarAhead)
{
    // The search ends well after the idle update of its command: the page it shows asks for one.
    tcs::Writer w;
    w.Header(40);
    for (int k = 1; k <= 3000; ++k)
        w.Add(tcs::MakeRecord(6, 3, "R" + std::to_string(k)));
    Open(m_files.Save(w, "far.tcs"));
    WaitForTotals();
    Find(QStringLiteral("R2900"));
    ASSERT_EQ(Found(), 2900);
    ASSERT_EQ(View()->m_nPage, 580);
    QCoreApplication::processEvents();
    EXPECT_EQ(PaneShown(ID_INDICATOR_LOCATION),
        QStringLiteral("Page 580 of 600 \u00b7 samples 2,896\u20132,900 of 3,000"));
}

} // namespace
