// A sample as a value: made from what the reader holds, it keeps all of it after the reader has
// moved on or is gone, and copies, moves and crosses threads like any value.
#include "PageReader.h"
#include "TcsSample.h"

#include "support/TcsBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <utility>

namespace {

/// Record 1 sound, 4 x 3 with one line and a label of two units; record 2 with 21 lines, which
/// is a problem; then five more records, so that page 2 exists.
tcs::Writer SampleFile()
{
    tcs::Writer w;
    w.Header(40);
    tcs::Record sound = tcs::MakeRecord(4, 3, "8A", {{1, 2, 3, 0}});
    for (size_t k = 0; k < sound.pixels.size(); ++k)
        sound.pixels[k] = static_cast<uint8_t>(17 * k);
    w.Add(sound);
    tcs::Record damaged = tcs::MakeRecord(2, 2, "9");
    damaged.lines.resize(CPageReader::kMaxLines + 1);
    w.Add(damaged);
    for (int k = 0; k < 8; ++k)
        w.Add(tcs::MakeRecord(5, 1));
    return w;
}

/// What the view shows, compared field by field, the spans by their bytes.
void ExpectSameSample(const CSampleRef& a, const CSampleRef& b)
{
    EXPECT_EQ(a.nRecord, b.nRecord);
    EXPECT_EQ(a.nPage, b.nPage);
    EXPECT_EQ(a.nOffset, b.nOffset);
    EXPECT_EQ(a.nWidth, b.nWidth);
    EXPECT_EQ(a.nHeight, b.nHeight);
    EXPECT_EQ(a.nLineCount, b.nLineCount);
    EXPECT_TRUE(std::ranges::equal(a.lines, b.lines));
    EXPECT_TRUE(std::ranges::equal(a.label, b.label));
    EXPECT_TRUE(std::ranges::equal(a.pixels, b.pixels));
    EXPECT_EQ(a.bCutShort, b.bCutShort);
    ASSERT_EQ(a.pProblem == nullptr, b.pProblem == nullptr);
    if (a.pProblem) {
        EXPECT_EQ(*a.pProblem, *b.pProblem);
    }
}

TEST(TcsSample, KeepsEverythingAfterTheReaderHasMovedOnAndIsGone)
{
    ScratchDir dir;
    auto reader = std::make_unique<CPageReader>();
    ASSERT_TRUE(reader->OpenTcsFile(dir.Save(SampleFile())));
    ASSERT_GE(reader->m_nSamples, 2);
    const CTcsSample sound(reader->Sample(0));
    const CTcsSample damaged(reader->Sample(1));
    // Copies made another way, to compare with once the reader is gone.
    const CTcsSample soundCopy = sound;
    const CTcsSample damagedCopy = damaged;
    ExpectSameSample(sound.View(), reader->Sample(0));
    ExpectSameSample(damaged.View(), reader->Sample(1));
    reader->ReadPage();
    ASSERT_EQ(reader->m_nPage, 2);
    reader.reset();

    EXPECT_EQ(sound.nRecord, 1);
    EXPECT_EQ(sound.nPage, 1);
    EXPECT_EQ(sound.nOffset, 40u);
    EXPECT_EQ(sound.nWidth, 4);
    EXPECT_EQ(sound.nHeight, 3);
    EXPECT_EQ(sound.lines, (std::vector<CGroundTruthLine>{{1, 2, 3, 0}}));
    EXPECT_EQ(sound.label, (std::vector<unsigned char>{0xA3, 0xB8, 0xA3, 0xC1}));
    ASSERT_EQ(sound.pixels.size(), 12u);
    EXPECT_EQ(sound.pixels[11], 17 * 11);
    EXPECT_FALSE(sound.problem);
    EXPECT_EQ(sound.View().pProblem, nullptr);

    EXPECT_EQ(damaged.nRecord, 2);
    EXPECT_EQ(damaged.nLineCount, 21);
    EXPECT_EQ(damaged.lines.size(), 20u);
    ASSERT_TRUE(damaged.problem);
    EXPECT_EQ(damaged.problem->nRecord, 2);
    EXPECT_TRUE(damaged.problem->strWhat.startsWith(QLatin1String("line count 21 is above 20")))
        << damaged.problem->strWhat.toStdString();
    // The view's problem is the value's own.
    EXPECT_EQ(damaged.View().pProblem, &*damaged.problem);
    EXPECT_EQ(sound, soundCopy);
    EXPECT_EQ(damaged, damagedCopy);
}

TEST(TcsSample, CopiesOwnTheirBuffersAndMovesTakeThem)
{
    ScratchDir dir;
    CPageReader reader;
    ASSERT_TRUE(reader.OpenTcsFile(dir.Save(SampleFile())));
    CTcsSample original(reader.Sample(1));
    CTcsSample copy = original;
    EXPECT_EQ(copy, original);
    EXPECT_NE(copy.pixels.data(), original.pixels.data());
    EXPECT_NE(copy.View().pProblem, original.View().pProblem);
    copy.pixels[0] ^= 0xFF;
    EXPECT_NE(copy, original) << "a change to the copy leaves the original alone";

    const unsigned char* buffer = original.pixels.data();
    const CTcsSample moved = std::move(original);
    EXPECT_EQ(moved.pixels.data(), buffer);
    EXPECT_EQ(moved.View().pixels.data(), buffer);
    ASSERT_TRUE(moved.problem);
    EXPECT_EQ(moved.View().pProblem, &*moved.problem);

    // Assigning a smaller sample keeps the memory held: a run of pages allocates once.
    CTcsSample kept(reader.Sample(0));
    const unsigned char* keptBuffer = kept.pixels.data();
    kept.Assign(reader.Sample(1));
    EXPECT_EQ(kept.pixels.data(), keptBuffer);
    EXPECT_EQ(kept, moved);
}

TEST(TcsSample, CanBeHandedToAnotherThread)
{
    ScratchDir dir;
    CPageReader reader;
    ASSERT_TRUE(reader.OpenTcsFile(dir.Save(SampleFile())));
    CTcsSample sample(reader.Sample(0));
    const CTcsSample expected = sample;
    std::future<CTcsSample> back = std::async(std::launch::async, [taken = std::move(sample)]() mutable {
        taken.pixels[0] = 1; // the other thread's own to change
        return std::move(taken);
    });
    reader.ReadPage(); // the reader goes on meanwhile
    CTcsSample returned = back.get();
    EXPECT_EQ(returned.pixels[0], 1);
    returned.pixels[0] = expected.pixels[0];
    EXPECT_EQ(returned, expected);
}

// Every field of a sample, named: a field added to CSampleRef or CTcsSample stops these
// bindings from compiling until the test, CTcsSample's Assign and View, and the Python Sample
// (MakeSample, which names them the same way) have it too.
TEST(TcsSample, KeepsEveryFieldOfTheViewAndGivesItBack)
{
    const CGroundTruthLine lines[] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    const unsigned char label[] = {0xB0, 0xA1};
    const unsigned char pixels[] = {1, 2, 3, 4, 5, 6};
    const unsigned char units[] = {'A', 0, 0xB0, 0xA1};
    const CTcsProblem problem{7, 99, QStringLiteral("what"), QStringLiteral("shown")};
    CSampleRef view;
    view.nRecord = 7;
    view.nPage = 2;
    view.nOffset = 1234;
    view.nWidth = 3;
    view.nHeight = 2;
    view.nLineCount = 21;
    view.lines = lines;
    view.label = label;
    view.pixels = pixels;
    view.bCutShort = true;
    view.wRecordA = 0x1234;
    view.wRecordB = 0xFEDC;
    view.labelUnits = units;
    view.nSize = 4321;
    view.pProblem = &problem;

    const CTcsSample sample(view);
    const auto& [nRecord, nPage, nOffset, nWidth, nHeight, nLineCount, sampleLines, sampleLabel, samplePixels,
        bCutShort, wRecordA, wRecordB, labelUnits, nSize, sampleProblem] = sample;
    EXPECT_EQ(nRecord, 7);
    EXPECT_EQ(nPage, 2);
    EXPECT_EQ(nOffset, 1234u);
    EXPECT_EQ(nWidth, 3);
    EXPECT_EQ(nHeight, 2);
    EXPECT_EQ(nLineCount, 21);
    EXPECT_TRUE(std::ranges::equal(sampleLines, lines));
    EXPECT_TRUE(std::ranges::equal(sampleLabel, label));
    EXPECT_TRUE(std::ranges::equal(samplePixels, pixels));
    EXPECT_TRUE(bCutShort);
    EXPECT_EQ(wRecordA, 0x1234);
    EXPECT_EQ(wRecordB, 0xFEDC);
    EXPECT_TRUE(std::ranges::equal(labelUnits, units));
    EXPECT_EQ(nSize, 4321u);
    ASSERT_TRUE(sampleProblem);
    EXPECT_EQ(*sampleProblem, problem);

    const CSampleRef back = sample.View();
    const auto& [backRecord, backPage, backOffset, backWidth, backHeight, backLineCount, backLines, backLabel,
        backPixels, backCutShort, backRecordA, backRecordB, backUnits, backSize, backProblem] = back;
    EXPECT_EQ(backRecord, view.nRecord);
    EXPECT_EQ(backPage, view.nPage);
    EXPECT_EQ(backOffset, view.nOffset);
    EXPECT_EQ(backWidth, view.nWidth);
    EXPECT_EQ(backHeight, view.nHeight);
    EXPECT_EQ(backLineCount, view.nLineCount);
    EXPECT_TRUE(std::ranges::equal(backLines, lines));
    EXPECT_TRUE(std::ranges::equal(backLabel, label));
    EXPECT_TRUE(std::ranges::equal(backPixels, pixels));
    EXPECT_EQ(backCutShort, view.bCutShort);
    EXPECT_EQ(backRecordA, view.wRecordA);
    EXPECT_EQ(backRecordB, view.wRecordB);
    EXPECT_TRUE(std::ranges::equal(backUnits, units));
    EXPECT_EQ(backSize, view.nSize);
    ASSERT_TRUE(backProblem);
    EXPECT_EQ(*backProblem, problem);
}

} // namespace
