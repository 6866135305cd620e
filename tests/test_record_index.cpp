// One sample as callers see it (CPageReader::Sample), the record index, and a record read on
// its own, all against paging through the same files.
#include "PageReader.h"
#include "RecordIndex.h"

#include "support/PageState.h"
#include "support/TcsBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

namespace {

/// A sample copied out of the reader, to compare samples read in different ways.
struct Copied {
    // Copied owns its data, while a CSampleRef's label points into the reader's page state, so
    // samples kept across ReadPage() have to be copied. The defaulted comparison covers every
    // member, including the page number; whether a sample had a problem or was cut short is not
    // kept.
    int64_t record, page;
    uint64_t offset;
    int32_t width, height, lineCount;
    std::vector<std::array<int32_t, 4>> lines;
    std::vector<unsigned char> label, pixels;
    bool operator==(const Copied&) const = default;
};

Copied Copy(const CSampleRef& s)
{
    // The values follow the order in which the members are declared; the three empty braces stand
    // for lines, label and pixels, filled below.
    Copied c{s.nRecord, s.nPage, s.nOffset, s.nWidth, s.nHeight, s.nLineCount, {}, {}, {}};
    for (const CGroundTruthLine& l : s.lines)
        c.lines.push_back({l.x1, l.y1, l.x2, l.y2});
    c.label.assign(s.label.begin(), s.label.end());
    c.pixels.assign(s.pixels.begin(), s.pixels.end());
    return c;
}

/// 13 records over three pages, of many sizes, each with its own pixels, label and lines.
std::vector<tcs::Record> SoundRecords()
{
    std::vector<tcs::Record> records;
    // The width 0 gives a record without pixels that still counts as sound.
    const int16_t widths[] = {120, 3, 0, 64, 7, 250, 1, 90, 5, 33, 2, 140, 11};
    for (size_t k = 0; k < std::size(widths); ++k) {
        // The height is 130 for every third record from the first on, else 9. The label is one
        // letter repeated one to four times: k = 6 gives "ggg". The first and last line
        // coordinates carry k, so lines taken from the wrong record show up.
        tcs::Record r = tcs::MakeRecord(widths[k], static_cast<int16_t>(k % 3 ? 9 : 130),
            std::string(k % 4 + 1, static_cast<char>('a' + k)),
            {{uint16_t(k), 1, 2, 3}, {4, 5, 6, uint16_t(k)}});
        // The cast keeps the low byte of k * 29, which differs for each k here: 0 for k = 0, and
        // 348 - 256 = 92 for k = 12.
        for (uint8_t& p : r.pixels)
            p = static_cast<uint8_t>(p ^ (k * 29));
        records.push_back(r);
    }
    return records;
}

tcs::Writer WriterOf(const std::vector<tcs::Record>& records)
{
    tcs::Writer w;
    // The index test expects this 44 back from HeaderSize().
    w.Header(44);
    for (const tcs::Record& r : records)
        w.Add(r);
    return w;
}

/// The same records, some damaged so that the reader reads on past them, and the last cut short.
tcs::Writer DamagedWriter()
{
    // Indices count from 0 and record numbers from 1: records 2, 4, 9 and 13 end up damaged,
    // record 5 stays sound, which leaves 9 sound records of 13.
    std::vector<tcs::Record> records = SoundRecords();
    records[1].lines.assign(22, tcs::Line{1, 2, 3, 4}); // more lines than a sample holds
    records[3].label = {0xB0, 0xA1, 0xFF, 0xFE}; // no GB 2312 code
    records[4].lines.clear();
    records[4].overrideLineCount = true;
    records[4].lineCount = -3; // no lines follow: sound, as a count of 0
    records[8].label = tcs::AsciiLabel(std::string(27, 'q')); // longer than a label holds
    tcs::Writer w = WriterOf(records);
    // The last record has 11 x 130 = 1430 pixels, so cutting 100 bytes leaves its label and lines
    // whole.
    w.bytes.resize(w.bytes.size() - 100); // inside the last record's pixels
    return w;
}

struct Paged {
    std::vector<Copied> sound; // in file order
    std::vector<int64_t> damaged; // record numbers
    std::vector<uint64_t> pageStarts;
    std::vector<CTcsProblem> problems;
};

Paged PageThrough(const QString& path)
{
    Paged p;
    CPageReader r;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function returns
    // one. Opening already reads page 1, so the loop looks at the samples before it calls
    // ReadPage().
    EXPECT_TRUE(r.OpenTcsFile(path));
    for (; r.m_nSamples > 0; r.ReadPage()) {
        // Pages are numbered from 1, but m_pageStart is indexed from 0.
        p.pageStarts.push_back(r.m_pageStart[static_cast<size_t>(r.m_nPage - 1)]);
        for (int k = 0; k < r.m_nSamples; ++k) {
            const CSampleRef s = r.Sample(k);
            if (s.pProblem)
                p.damaged.push_back(s.nRecord);
            else
                p.sound.push_back(Copy(s));
        }
    }
    // The reader's list grows from page to page, so it is copied once after the last page.
    p.problems = r.m_problems;
    return p;
}

TEST(SampleRef, IsWhatThePageStateHolds)
{
    const std::vector<tcs::Record> records = SoundRecords();
    ScratchDir dir;
    CPageState r;
    ASSERT_TRUE(r.OpenTcsFile(dir.Save(WriterOf(records))));
    int64_t record = 0;
    for (; r.m_nSamples > 0; r.ReadPage()) {
        for (int k = 0; k < r.m_nSamples; ++k) {
            const CSampleRef s = r.Sample(k);
            // The index is taken before the increment, so record then holds the number counted
            // from 1 that the sample must report.
            const tcs::Record& expected = records[static_cast<size_t>(record++)];
            EXPECT_EQ(s.nRecord, record);
            EXPECT_EQ(s.nPage, r.m_nPage);
            EXPECT_EQ(s.nOffset, r.m_recordOffset[k]);
            EXPECT_EQ(s.nWidth, expected.width);
            EXPECT_EQ(s.nHeight, expected.height);
            EXPECT_EQ(s.nLineCount, 2);
            ASSERT_EQ(s.lines.size(), 2u);
            EXPECT_EQ(s.lines[1].y2, expected.lines[1].y2);
            EXPECT_EQ(s.label.size(), expected.label.size()); // single-byte units: two bytes each
            // The same address, not just equal bytes: the label is a view into the page state.
            EXPECT_EQ(s.label.data(), r.m_label[k]);
            EXPECT_EQ(std::vector<uint8_t>(s.pixels.begin(), s.pixels.end()), expected.pixels);
            EXPECT_FALSE(s.bCutShort);
            EXPECT_EQ(s.pProblem, nullptr);
        }
        EXPECT_THROW(r.Sample(r.m_nSamples), std::out_of_range);
    }
    // Shows that the loop went through all the records and did not end early. The reader now
    // stands on a page without samples, so even index 0 is out of range.
    EXPECT_EQ(record, 13);
    EXPECT_THROW(r.Sample(0), std::out_of_range);
}

TEST(SampleRef, ADamagedRecordKeepsItsProblemWhenReadAgain)
{
    ScratchDir dir;
    CPageReader r;
    ASSERT_TRUE(r.OpenTcsFile(dir.Save(DamagedWriter())));
    // A failed ASSERT in here leaves the lambda, not the test.
    const auto check = [&] {
        ASSERT_EQ(r.m_nPage, 1);
        for (int k = 0; k < r.m_nSamples; ++k) {
            const CSampleRef s = r.Sample(k);
            // Slots 1 and 3 of page 1 are records 2 and 4 of DamagedWriter().
            const bool damaged = k == 1 || k == 3;
            ASSERT_EQ(s.pProblem != nullptr, damaged) << k;
            if (!damaged)
                continue;
            const auto listed = std::find_if(r.m_problems.begin(), r.m_problems.end(),
                [&](const CTcsProblem& p) { return p.nRecord == s.nRecord; });
            ASSERT_NE(listed, r.m_problems.end());
            EXPECT_EQ(s.pProblem->strWhat, listed->strWhat);
            EXPECT_EQ(s.pProblem->nOffset, s.nOffset);
        }
    };
    check();
    // Page 2 adds record 9 to the list; going back reads records 2 and 4 a second time, which must
    // not list them again.
    const size_t problems = r.m_problems.size();
    r.ReadPage();
    r.ReadPreviousPage();
    check();
    EXPECT_EQ(r.m_problems.size(), problems + 1) << "page 2's one problem, and no other twice";
}

// The parameter is true for the damaged file and false for the sound one.
class IndexAgainstPaging : public ::testing::TestWithParam<bool> { };

TEST_P(IndexAgainstPaging, EverySoundRecordReadOnItsOwnIsTheSampleThatPagingShows)
{
    const bool damaged = GetParam();
    ScratchDir dir;
    const QString path = dir.Save(damaged ? DamagedWriter() : WriterOf(SoundRecords()));
    const Paged paged = PageThrough(path);

    CRecordIndex index;
    ASSERT_TRUE(index.Build(path));
    // Records() counts damaged records too, whereas Entries() holds just the sound ones, 9 in the
    // damaged file.
    EXPECT_EQ(index.Records(), 13);
    EXPECT_EQ(index.HeaderSize(), 44);
    ASSERT_EQ(index.Pages(), 3);
    for (int64_t p = 1; p <= index.Pages(); ++p)
        EXPECT_EQ(index.PageStart(p), paged.pageStarts[static_cast<size_t>(p - 1)]);
    // ASSERT, since the loops below use indices of one list in the other.
    ASSERT_EQ(index.Entries().size(), paged.sound.size());
    EXPECT_EQ(paged.sound.size(), damaged ? 9u : 13u);
    ASSERT_EQ(index.Problems().size(), paged.problems.size());
    for (size_t k = 0; k < paged.problems.size(); ++k) {
        EXPECT_EQ(index.Problems()[k].nRecord, paged.problems[k].nRecord);
        EXPECT_EQ(index.Problems()[k].strWhat, paged.problems[k].strWhat);
    }

    // Random access, from the last sample to the first and back, gives what paging gave.
    CPageReader reader;
    ASSERT_TRUE(reader.OpenTcsFile(path));
    const size_t count = paged.sound.size();
    // For 9 samples the order is 8 down to 0, then 0, 2, 4, 6, 8: backward steps, the same sample
    // twice running, and forward jumps.
    std::vector<size_t> order;
    for (size_t k = 0; k < count; ++k)
        order.push_back(count - 1 - k);
    for (size_t k = 0; k < count; k += 2)
        order.push_back(k);
    for (size_t i : order) {
        const CRecordIndex::CEntry& entry = index.Entries()[i];
        EXPECT_EQ(entry.nRecord, paged.sound[i].record);
        EXPECT_EQ(entry.nOffset, paged.sound[i].offset);
        ASSERT_TRUE(reader.ReadRecordAt(entry.nOffset, entry.nRecord));
        ASSERT_EQ(reader.m_nSamples, 1);
        EXPECT_EQ(reader.Sample(0).pProblem, nullptr);
        // The comparison includes the page, so a record read alone must report the page on which
        // paging shows it.
        EXPECT_TRUE(Copy(reader.Sample(0)) == paged.sound[i]) << "sample " << i;
    }
    // Records 2 and 4 of the damaged file; the single reads above must add nothing.
    EXPECT_EQ(reader.m_problems.size(), damaged ? 2u : 0u) << "only what the open's page 1 met";
}

INSTANTIATE_TEST_SUITE_P(Files, IndexAgainstPaging, ::testing::Values(false, true),
    [](const auto& info) { return std::string(info.param ? "Damaged" : "Sound"); });

TEST(RecordIndex, ReportsEachPageAndCanBeCancelled)
{
    ScratchDir dir;
    const QString path = dir.Save(WriterOf(SoundRecords()));
    std::vector<uint64_t> positions;
    std::vector<int> labels;
    CRecordIndex index;
    // Build() calls the function once for each page, with the reader still holding that page;
    // returning true lets it go on.
    ASSERT_TRUE(index.Build(path, [&](const CPageReader& page) {
        positions.push_back(page.Position());
        for (int k = 0; k < page.m_nSamples; ++k)
            labels.push_back(page.Sample(k).label[1]); // what a search by label sees
        return true;
    }));
    ASSERT_EQ(positions.size(), 3u);
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_EQ(positions.back(), index.FileLength());
    ASSERT_EQ(labels.size(), 13u);
    // 'm' is 0x6D, and with the high bit set 0xED, the second byte of its two-byte code.
    EXPECT_EQ(labels[12], ('a' + 12) | 0x80); // 'm', normalized to A3 ED

    int pages = 0;
    // The first call returns true (1 < 2), the second false (2 < 2), so page 3 is not reported.
    EXPECT_FALSE(index.Build(path, [&](const CPageReader&) { return ++pages < 2; }));
    EXPECT_EQ(pages, 2);
    // The same index held 13 entries from the build above; a cancelled build must leave none of
    // them.
    EXPECT_TRUE(index.Entries().empty());
    EXPECT_EQ(index.Pages(), 0);

    // A file that cannot be opened throws, which keeps it apart from the false of a cancelled
    // build.
    EXPECT_THROW(index.Build(dir.QPath("missing.tcs")), CFileException);
}

TEST(RecordIndex, NoRecordWhereReadingStops)
{
    // A record whose width is negative: reading stops before it, and it cannot be read alone.
    std::vector<tcs::Record> records = SoundRecords();
    records.resize(7);
    records[6].width = -2;
    records[6].pixels.clear();
    ScratchDir dir;
    const QString path = dir.Save(WriterOf(records));
    CRecordIndex index;
    ASSERT_TRUE(index.Build(path));
    EXPECT_EQ(index.Entries().size(), 6u);
    // The record at which reading stops is not counted, unlike the damaged ones that the reader
    // gets past.
    EXPECT_EQ(index.Records(), 6);
    CPageReader reader;
    ASSERT_TRUE(reader.OpenTcsFile(path));
    // The one problem expected here lies at the start of record 7; at() throws if the list is
    // empty.
    const uint64_t stop = index.Problems().at(0).nOffset;
    EXPECT_FALSE(reader.ReadRecordAt(stop, 7));
    EXPECT_EQ(reader.m_nSamples, 0);
    EXPECT_FALSE(reader.ReadRecordAt(index.FileLength() + 10, 8));
    // The two failed reads must leave the reader usable: record 6, the last sound one, can still
    // be read.
    EXPECT_TRUE(reader.ReadRecordAt(index.Entries()[5].nOffset, 6));
}

TEST(RecordIndex, APlaceThatHoldsNoRecordStopsNoReadElsewhere)
{
    // Record 4's width is negative, its pixels still in the file: the records after it lie
    // where they lie in the sound file, and a reader of records picked at random reads them.
    std::vector<tcs::Record> records = SoundRecords();
    ScratchDir dir;
    CRecordIndex sound;
    ASSERT_TRUE(sound.Build(dir.Save(WriterOf(records), "sound.tcs")));
    records[3].width = static_cast<int16_t>(-records[3].width);
    const QString path = dir.Save(WriterOf(records), "damaged.tcs");
    CPageReader reader;
    ASSERT_TRUE(reader.OpenTcsFileHeader(path)); // no page read: paging would stop at record 4
    const auto& entries = sound.Entries();
    EXPECT_FALSE(reader.ReadRecordAt(entries[3].nOffset, 4));
    ASSERT_NE(reader.RecordAtProblem(), nullptr);
    EXPECT_EQ(reader.RecordAtProblem()->nOffset, entries[3].nOffset);
    for (const size_t k : {5u, 12u, 0u}) {
        ASSERT_TRUE(reader.ReadRecordAt(entries[k].nOffset, entries[k].nRecord, entries[k].nSize)) << k;
        EXPECT_EQ(reader.RecordAtProblem(), nullptr);
        EXPECT_EQ(reader.Sample(0).nWidth, records[k].width);
    }
}

TEST(RecordIndex, AFileThatGrewIsIndexedAsItWasAtTheLengthGiven)
{
    ScratchDir dir;
    const std::vector<tcs::Record> records = SoundRecords();
    const QString path = dir.Save(WriterOf(records));
    CRecordIndex whole;
    ASSERT_TRUE(whole.Build(path));
    const uint64_t asOpened = whole.Entries()[7].nOffset;
    CRecordIndex index;
    ASSERT_TRUE(index.Build(path, {}, asOpened));
    EXPECT_EQ(index.Entries().size(), 7u);
    EXPECT_EQ(index.FileLength(), asOpened);
    EXPECT_EQ(index.FileStatus().nSize, asOpened);
    EXPECT_TRUE(index.Problems().empty());
}

} // namespace

namespace {

// Records read at places a pass found, into the slots of one page: each as paging reads it,
// the page's number, its start table and what paging has checked left alone.
TEST(RecordsAt, AnyRecordsIntoTheSlotsOfAPageAsPagingReadsThem)
{
    ScratchDir dir;
    const QString path = dir.Save(DamagedWriter());
    // Every record as paging from the start reads it, with its place, and the problems it lists.
    std::vector<Copied> paged;
    std::vector<CRecordPlace> places;
    CPageReader all;
    ASSERT_TRUE(all.OpenTcsFile(path));
    for (; all.m_nSamples > 0; all.ReadPage())
        for (int k = 0; k < all.m_nSamples; ++k) {
            paged.push_back(Copy(all.Sample(k)));
            places.push_back({all.Sample(k).nRecord, all.Sample(k).nOffset, all.Sample(k).nSize});
        }
    ASSERT_EQ(paged.size(), 13u);

    CPageReader reader;
    ASSERT_TRUE(reader.OpenTcsFile(path));
    const std::vector<uint64_t> startsBefore = reader.m_pageStart;
    const size_t listedBefore = reader.m_problems.size(); // records 2 and 4, on page 1
    ASSERT_EQ(listedBefore, 2u);
    // Six places (records 4, 9, 11, 13 cut short, 2, 7): the first five fill the page.
    const std::vector<CRecordPlace> chosen = {places[3], places[8], places[10], places[12], places[1], places[6]};
    EXPECT_EQ(reader.ReadRecordsAt(chosen), 5);
    ASSERT_EQ(reader.m_nSamples, 5);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(Copy(reader.Sample(k)), paged[static_cast<size_t>(chosen[static_cast<size_t>(k)].nRecord - 1)]) << k;
    EXPECT_NE(reader.Sample(1).pProblem, nullptr) << "record 9 keeps its problem";
    EXPECT_TRUE(reader.Sample(3).bCutShort);
    EXPECT_EQ(reader.m_nPage, 1);
    EXPECT_EQ(reader.m_pageStart, startsBefore);
    EXPECT_EQ(reader.m_problems.size(), listedBefore) << "the pass that found them listed their problems";

    // A place past the end holds no record and is left out; none at all empties the page.
    const CRecordPlace pastEnd{99, reader.m_nFileLength + 10, 0};
    EXPECT_EQ(reader.ReadRecordsAt(std::vector<CRecordPlace>{pastEnd, places[5]}), 1);
    EXPECT_EQ(reader.Sample(0).nRecord, 6);
    EXPECT_EQ(reader.ReadRecordsAt({}), 0);

    // Paging on from the page it held lists the problems after it as paging from the start does.
    ASSERT_TRUE(reader.ReadPageAt(1));
    while (reader.m_nSamples > 0)
        reader.ReadPage();
    EXPECT_EQ(reader.m_problems, all.m_problems);
}

} // namespace
