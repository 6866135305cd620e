// A model's predictions beside the labels: read from a predictions file (File > Open
// Predictions or --predictions), drawn under the labels with the characters that differ
// marked, F8 and Shift+F8 going to the samples whose prediction differs or that are flagged.
#include "ChangeFold.h"
#include "ChangesFile.h"
#include "support/ShellFixture.h"

#include <QFile>

namespace {

class PredictionsTest : public StartedShellTest {
protected:
    void SetUp() override
    {
        StartedShellTest::SetUp();
        tcs::Writer w;
        w.Header(40);
        for (int k = 1; k <= 12; ++k)
            w.Add(tcs::MakeRecord(static_cast<int16_t>(20 + k), 6, "A" + std::to_string(k % 10)));
        m_path = m_files.Save(w, "pred.tcs");
    }

    QString Lines(const std::string& name, const QByteArray& text) const
    {
        const QString path = m_files.QPath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }

    /// The record marked on the page shown, 0 for none.
    int64_t Marked() const
    {
        const std::optional<CSampleMark> mark = View()->Navigator().MarkShown();
        return mark ? static_cast<int64_t>(mark->nPage - 1) * 5 + mark->nSlot + 1 : 0;
    }

    QString m_path;
};

TEST_F(PredictionsTest, ShownUnderTheLabelsAndF8GoesToEachThatDiffers)
{
    // Labels show as full-width "Ａ1".. ; the predictions of 3 and 8 differ.
    const QString predictions = Lines("p.jsonl",
        "{\"record\": 1, \"text\": \"\xef\xbc\xa1\xef\xbc\x91\", \"score\": 0.9}\n"
        "{\"record\": 3, \"text\": \"\xef\xbc\xa1\xef\xbc\x98\"}\n"
        "{\"record\": 8, \"text\": \"B\"}\n"
        "{\"record\": 9, \"text\": \"\xef\xbc\xa1\xef\xbc\x99\"}\n");
    ASSERT_TRUE(Start({m_path, QStringLiteral("--predictions"), predictions}));
    ASSERT_TRUE(View()->Predictions().HasPredictions());
    WaitForTotals(); // going to a page further on waits for the count to reach it
    EXPECT_EQ(View()->Predictions().Prediction(3).value_or(QString()), QStringLiteral("\uff21\uff18"));

    Keys(QKeyCombination(Qt::Key_F8));
    EXPECT_EQ(Marked(), 3);
    Keys(QKeyCombination(Qt::Key_F8));
    EXPECT_EQ(Marked(), 8);
    EXPECT_EQ(View()->m_nPage, 2);
    Keys(QKeyCombination(Qt::Key_F8));
    EXPECT_EQ(Marked(), 8) << "none after it";
    EXPECT_TRUE(StatusText().startsWith(QStringLiteral("No sample after"))) << StatusText().toStdString();
    Keys(Qt::SHIFT | Qt::Key_F8);
    EXPECT_EQ(Marked(), 3);

    // In the grid, the marks of the prediction: the differing character of record 3.
    CGridMark mark;
    View()->Predictions().AddTo(mark, View()->Sample(2));
    ASSERT_TRUE(mark.prediction.has_value());
    EXPECT_EQ(mark.predictionDiffers, (std::vector<bool>{false, true}));
    CGridMark same;
    View()->Predictions().AddTo(same, View()->Sample(0));
    EXPECT_TRUE(same.predictionDiffers.empty());

    // Read again, the file keeps them; another file has none.
    Command(ID_FILE_RELOAD);
    EXPECT_TRUE(View()->Predictions().HasPredictions());
    Open(m_files.Save(TcsFile(3), "other.tcs"));
    EXPECT_FALSE(View()->Predictions().HasPredictions());
}

TEST_F(PredictionsTest, AChangesFileOfFlagsIsReviewedWithF8)
{
    Open(m_path);
    CChange flag;
    flag.op = CChangeOp::Flag;
    flag.file = m_path;
    flag.flag = QStringLiteral("worst");
    std::vector<CChange> flags;
    for (int64_t record : {6, 8, 11}) {
        flag.nRecord = record;
        flags.push_back(flag);
    }
    // Record 8's flag taken back: not one to review.
    flags.push_back(flags[1]);
    flags.back().flag = QString::fromLatin1(kClearedFlag);
    const QString path = m_files.QPath("worst.changes.jsonl");
    WriteChangesFile(path, flags);
    ASSERT_TRUE(View()->Predictions().Open(path));
    EXPECT_TRUE(View()->Predictions().IsFlaggedForReview(6));
    EXPECT_FALSE(View()->Predictions().IsFlaggedForReview(8));
    WaitForTotals();
    Keys(QKeyCombination(Qt::Key_F8));
    EXPECT_EQ(Marked(), 6);
    Keys(QKeyCombination(Qt::Key_F8));
    EXPECT_EQ(Marked(), 11);
}

TEST_F(PredictionsTest, ALineThatIsNoPredictionIsRefusedWithItsNumber)
{
    Open(m_path);
    const QString bad = Lines("bad.jsonl", "{\"record\": 1, \"text\": \"A\"}\n{\"record\": -4, \"text\": \"B\"}\n");
    ShownMessage shown;
    m_modals.Then(AcceptMessage(&shown));
    EXPECT_FALSE(View()->Predictions().Open(bad));
    EXPECT_TRUE(shown.text.contains(QStringLiteral("line 2"))) << shown.text.toStdString();
    EXPECT_FALSE(View()->Predictions().HasPredictions());
}

} // namespace
