// The samples of a grid page: a run of records from any record on, across pages of five,
// pixels and all, with or without the page starts known.
#include "GridSamples.h"
#include "PageReader.h"

#include "support/TcsBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

TEST(GridSamples, ARunFromAnyRecordAcrossPages)
{
    ScratchDir dir;
    tcs::Writer w;
    w.Header(40);
    std::vector<tcs::Record> records;
    for (int k = 1; k <= 23; ++k) {
        // Widths run from 5 to 27 and heights from 2 to 4, so no two records have the same width
        // and the page starts aren't evenly spaced; a record read from the wrong place shows up.
        records.push_back(tcs::MakeRecord(static_cast<int16_t>(4 + k), static_cast<int16_t>(2 + k % 3)));
        w.Add(records.back());
    }
    const QString path = dir.Save(w);
    CPageReader full;
    ASSERT_TRUE(full.OpenTcsFile(path));
    std::vector<uint64_t> starts;
    // The 23 records make four full pages and a last one of three, which ends the loop. The starts
    // are copied only after that, when all pages have been read.
    while (full.m_nSamples == 5)
        full.ReadPage();
    starts = full.m_pageStart;

    struct Case {
        const char* name;
        int64_t first;
        int count;
        bool starts;
        int64_t expectFirst;
        int expectCount;
    };
    // Records 4 to 12 touch three pages: 1 to 5, 6 to 10 and 11 to 15. Asking for ten from 19
    // gives the five up to 23.
    const Case cases[] = {
        {"from the first", 1, 7, true, 1, 7},
        {"from inside a page, across two", 4, 9, true, 4, 9},
        {"fewer at the end", 19, 10, true, 19, 5},
        {"the last alone", 23, 3, true, 23, 1},
        {"past the end", 24, 3, true, 0, 0},
        {"far on with no page start known", 17, 4, false, 17, 4},
        {"nothing asked", 3, 0, true, 0, 0},
    };
    for (const Case& c : cases) {
        // A new reader for each case, so that nothing an earlier case read can help the one
        // without page starts.
        CPageReader reader;
        ASSERT_TRUE(reader.OpenTcsFileHeader(path));
        const std::vector<CTcsSample> samples =
            ReadGridSamples(reader, c.starts ? starts : std::vector<uint64_t>{}, c.first, c.count);
        ASSERT_EQ(static_cast<int>(samples.size()), c.expectCount) << c.name;
        for (size_t k = 0; k < samples.size(); ++k) {
            const int64_t record = c.expectFirst + static_cast<int64_t>(k);
            EXPECT_EQ(samples[k].nRecord, record) << c.name;
            // Records are numbered from 1, the vector from 0.
            const tcs::Record& r = records[static_cast<size_t>(record - 1)];
            EXPECT_EQ(samples[k].nWidth, r.width) << c.name;
            EXPECT_EQ(samples[k].pixels, r.pixels) << c.name << ", record " << record;
        }
    }
}

TEST(GridSamples, OnlyTheSamplesKept)
{
    ScratchDir dir;
    tcs::Writer w;
    w.Header(40);
    // The width equals the record number, so a filter on the width picks known records.
    for (int k = 1; k <= 40; ++k)
        w.Add(tcs::MakeRecord(static_cast<int16_t>(k), 2));
    const QString path = dir.Save(w);
    CPageReader reader;
    ASSERT_TRUE(reader.OpenTcsFileHeader(path));
    // Widths of a multiple of 7 from record 10 on: 14, 21, 28 and 35.
    const auto samples =
        ReadGridSamples(reader, {}, 10, 3, [](const CSampleRef& sample) { return sample.nWidth % 7 == 0; });
    // The count applies to samples kept, not records passed over: 14, 21 and 28 fill it, and 35 is
    // not reached. Each keeps its record number in the file.
    ASSERT_EQ(samples.size(), 3u);
    EXPECT_EQ(samples[0].nRecord, 14);
    EXPECT_EQ(samples[2].nRecord, 28);
    // With nothing kept, the search has to end at record 40 with an empty result.
    EXPECT_EQ(ReadGridSamples(reader, {}, 36, 3, [](const CSampleRef&) { return false; }).size(), 0u);
}

TEST(GridSamples, ThePixelsOfAPageStopAtTheLimitOneSampleAtLeast)
{
    ScratchDir dir;
    tcs::Writer w;
    w.Header(40);
    for (int k = 0; k < 6; ++k)
        w.Add(tcs::MakeRecord(20, 20)); // 400 bytes of pixels each
    const QString path = dir.Save(w);
    CPageReader reader;
    ASSERT_TRUE(reader.OpenTcsFileHeader(path));
    // Two samples take 800 bytes; the third would make 1,200.
    EXPECT_EQ(ReadGridSamples(reader, {}, 1, 100, {}, 1000).size(), 2u) << "a third would pass 1,000 bytes";
    // The first sample alone exceeds this limit but is still returned, so a large image can't
    // leave the page empty.
    EXPECT_EQ(ReadGridSamples(reader, {}, 1, 100, {}, 100).size(), 1u) << "one at least";
    // Without a limit given, all 2,400 bytes fit, and the file's end stops the run before the
    // count of 100.
    EXPECT_EQ(ReadGridSamples(reader, {}, 1, 100).size(), 6u);
}

} // namespace
