// The page reader on a file that changes while it is open: cut short, grown, or replaced by
// another file under the same name between two page reads.
#include "PageReader.h"

#include "support/PageState.h"
#include "support/TcsBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace {

// Records large enough that the file reaches past what the file layer buffers, so a change is
// seen by the reads that follow it.
constexpr int16_t kWidth = 300;
constexpr int16_t kHeight = 200;
constexpr uint64_t kHeaderSize = 40;
constexpr uint64_t kRecordSize = 12 + 2 + uint64_t(kWidth) * kHeight; // one label unit

uint64_t RecordOffset(int record) { return kHeaderSize + uint64_t(record - 1) * kRecordSize; }

tcs::Writer BigFile(int records)
{
    tcs::Writer w;
    w.Header(static_cast<int32_t>(kHeaderSize));
    for (int k = 0; k < records; ++k)
        w.Add(tcs::MakeRecord(kWidth, kHeight, std::string(1, static_cast<char>('a' + k))));
    return w;
}

void Truncate(const QString& path, uint64_t length)
{
    ASSERT_EQ(::truncate(path.toLocal8Bit().constData(), static_cast<off_t>(length)), 0);
}

/// The reader on a file of 12 records (pages of 5, 5 and 2), in both reading modes.
class ChangingFile : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        m_path = m_dir.Save(BigFile(12));
        ASSERT_TRUE(r.OpenTcsFile(m_path));
    }
    /// The label's first byte names the record: 'a' for record 1, normalized to A3 E1.
    int RecordIn(int slot) const { return r.m_label[slot][1] - 0xE1 + 1; }
    bool Skipping() const { return GetParam(); }

    ScratchDir m_dir;
    QString m_path;
    CPageState r{CReaderMode{.bSkipPixels = GetParam()}};
};

TEST_P(ChangingFile, CutShortBetweenTwoPageReadsEndsWhereTheFileNowEnds)
{
    const uint64_t end = RecordOffset(7) + 14 + 1000; // inside record 7's pixels
    Truncate(m_path, end);
    r.ReadPage();
    EXPECT_EQ(r.m_nPage, 2);
    ASSERT_GE(r.m_nSamples, 1);
    EXPECT_EQ(RecordIn(0), 6);
    ASSERT_EQ(r.m_problems.size(), 1u);
    const CTcsProblem problem = r.m_problems[0];
    EXPECT_TRUE(problem.strWhat.contains(QStringLiteral("now ends at byte %1").arg(end)) ||
        (problem.nOffset == end && problem.strWhat.contains(QLatin1String("now ends here"))))
        << problem.strWhat.toStdString();
    if (!Skipping()) {
        // Record 7 with the rows the file still holds.
        ASSERT_EQ(r.m_nSamples, 2);
        EXPECT_TRUE(r.m_bCutShort[1]);
        EXPECT_EQ(r.m_nHeight[1], (1000 + kWidth - 1) / kWidth);
        EXPECT_EQ(problem.nRecord, 7);
        EXPECT_TRUE(
            problem.strWhat.contains(QLatin1String("inside the record's pixels (1000 of 60000 bytes)")))
            << problem.strWhat.toStdString();
    }

    // Nothing past the end: no page begun, no record made up, the problem told once.
    for (int k = 0; k < 3; ++k) {
        r.ReadPage();
        EXPECT_EQ(r.m_nSamples, 0);
        EXPECT_EQ(r.m_nPage, 2);
    }
    EXPECT_EQ(r.m_problems.size(), 1u);
    if (Skipping())
        return;
    r.ReadPreviousPage();
    EXPECT_EQ(r.m_nPage, 1);
    EXPECT_EQ(r.m_nSamples, 5);
    r.ReadPage();
    EXPECT_EQ(r.m_nPage, 2);
    EXPECT_EQ(r.m_nSamples, 2);
    EXPECT_EQ(r.m_problems.size(), 1u);
}

// Emptied while open: said so, not told as an end inside the header.
TEST_P(ChangingFile, EmptiedBetweenTwoPageReadsIsSaidToBeEmpty)
{
    Truncate(m_path, 0);
    r.ReadPage();
    EXPECT_EQ(r.m_nSamples, 0);
    ASSERT_EQ(r.m_problems.size(), 1u);
    EXPECT_EQ(r.m_problems[0].nOffset, 0u);
    EXPECT_EQ(r.m_problems[0].strWhat,
        QStringLiteral("the file is now empty; it was %1 bytes long when it was opened")
            .arg(RecordOffset(13)))
        << r.m_problems[0].strWhat.toStdString();
}

TEST_P(ChangingFile, CutBeforeTheNextPageBeginsThenGoingBack)
{
    r.ReadPage(); // page 2
    const uint64_t end = RecordOffset(3) + 100; // inside record 3
    Truncate(m_path, end);
    r.ReadPage();
    EXPECT_EQ(r.m_nSamples, 0);
    EXPECT_EQ(r.m_nPage, 2);
    ASSERT_EQ(r.m_problems.size(), 1u);
    EXPECT_EQ(r.m_problems[0].nRecord, 0);
    EXPECT_EQ(r.m_problems[0].nOffset, end);
    EXPECT_TRUE(r.m_problems[0].strWhat.contains(QLatin1String("now ends here")));
    r.ReadPage();
    EXPECT_EQ(r.m_problems.size(), 1u);
    if (Skipping())
        return;

    // Page 1 is what is left: two records and the rows of the third that begin in the file.
    r.ReadPreviousPage();
    EXPECT_EQ(r.m_nPage, 1);
    ASSERT_EQ(r.m_nSamples, 3);
    EXPECT_EQ(RecordIn(2), 3);
    EXPECT_TRUE(r.m_bCutShort[2]);
    EXPECT_EQ(r.m_nHeight[2], 1); // its 100 bytes hold 86 pixels of the first row
    ASSERT_EQ(r.m_problems.size(), 2u);
    EXPECT_EQ(r.m_problems[1].nRecord, 3);
    EXPECT_TRUE(r.m_problems[1].strWhat.contains(QStringLiteral("now ends at byte %1").arg(end)));
    r.ReadPreviousPage();
    r.ReadPage();
    EXPECT_EQ(r.m_problems.size(), 2u);
}

TEST_P(ChangingFile, GoingBackToAPageThatIsNoLongerThereShowsTheLastOneThatIs)
{
    if (Skipping())
        GTEST_SKIP() << "a forward pass never goes back";
    r.ReadPage();
    r.ReadPage(); // page 3
    Truncate(m_path, RecordOffset(4) + 20000);
    r.ReadPreviousPage(); // page 2 now begins past the end
    EXPECT_EQ(r.m_nPage, 1);
    ASSERT_EQ(r.m_nSamples, 4);
    EXPECT_EQ(RecordIn(3), 4);
    EXPECT_TRUE(r.m_bCutShort[3]);
    EXPECT_FALSE(r.m_bCutShort[2]);

    // Cut down to the header: no page is left to show.
    Truncate(m_path, kHeaderSize);
    r.ReadPreviousPage();
    EXPECT_EQ(r.m_nSamples, 0);
    EXPECT_EQ(r.m_nPage, 0);
    r.ReadPage();
    r.ReadPreviousPage();
    EXPECT_EQ(r.m_nSamples, 0);
}

TEST_P(ChangingFile, AGrownFileReadsAsItWasWhenOpened)
{
    // The file as opened ends inside record 7's label; bytes added later are not read.
    ScratchDir dir;
    tcs::Writer whole = BigFile(9);
    tcs::Writer cut = whole;
    cut.bytes.resize(RecordOffset(7) + 8 + 1);
    const QString path = dir.Save(cut);
    CPageState grown(CReaderMode{.bSkipPixels = Skipping()});
    ASSERT_TRUE(grown.OpenTcsFile(path));
    whole.Save(path.toStdString());
    grown.ReadPage();
    EXPECT_EQ(grown.m_nPage, 2);
    ASSERT_EQ(grown.m_nSamples, 2);
    EXPECT_TRUE(grown.m_bCutShort[1]);
    EXPECT_EQ(grown.m_nWidth[1], 0);
    ASSERT_EQ(grown.m_problems.size(), 1u);
    EXPECT_TRUE(grown.m_problems[0].strWhat.endsWith(QLatin1String("inside the record's label")))
        << grown.m_problems[0].strWhat.toStdString();
    grown.ReadPage();
    EXPECT_EQ(grown.m_nSamples, 0);
    EXPECT_EQ(grown.m_nPage, 2);
}

TEST_P(ChangingFile, AFileRenamedOverTheNameLeavesTheOpenFileAsItWas)
{
    const QString other = m_dir.Save(BigFile(3), "other.tcs");
    ASSERT_EQ(std::rename(other.toLocal8Bit().constData(), m_path.toLocal8Bit().constData()), 0);
    r.ReadPage();
    EXPECT_EQ(r.m_nSamples, 5);
    EXPECT_EQ(RecordIn(4), 10);
    r.ReadPage();
    EXPECT_EQ(r.m_nSamples, 2);
    EXPECT_EQ(r.m_nPage, 3);
    r.ReadPage();
    EXPECT_EQ(r.m_nSamples, 0);
    EXPECT_TRUE(r.m_problems.empty());
}

INSTANTIATE_TEST_SUITE_P(Reading, ChangingFile, ::testing::Values(false, true),
    [](const auto& info) { return std::string(info.param ? "SkippingPixels" : "ReadingPixels"); });

} // namespace
