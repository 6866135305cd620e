// The page reader: header, pages, the end of the file, going back, and damaged files.
#include "PageReader.h"

#include "support/PageState.h"
#include "support/TcsBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>

namespace {

// Builds .tcs files byte by byte, opens them with the page reader and checks which samples, pixels
// and problems it holds after each paging call. A test fills a tcs::Writer, and Opened saves it to
// a scratch directory and opens it, which already reads the first page. From then on the reader is
// stateful: each ReadPage, ReadPreviousPage or PassOverPage replaces the page of up to five
// samples, so the order of calls decides what is checked. Record k of the files made here is 3 + k
// wide, so a width tells which record was read. Damaged files are run through reading, paging and
// pixel skipping alike.
tcs::Writer FileOf(int records, int headerSize = 40)
{
    tcs::Writer w;
    w.Header(headerSize);
    for (int k = 0; k < records; ++k)
        w.Add(tcs::MakeRecord(static_cast<int16_t>(3 + k), 2, "7"));
    return w;
}

// The directory is declared before the reader, so it is made first and destroyed last, and the
// file's directory outlives the reader that has it open. A failed open is recorded with
// EXPECT_TRUE, which lets the test body go on. Files with a damaged header also pass through here,
// so their open has to return true, the damage being told in m_problems.
struct Opened {
    ScratchDir dir;
    CPageState reader;
    explicit Opened(const tcs::Writer& w) { EXPECT_TRUE(reader.OpenTcsFile(dir.Save(w))); }
};

TEST(PageReader, WorkedExampleRecord)
{
    tcs::Writer w;
    w.Header(36);
    // Little-endian fields in file order: two record words (0, 0), line count 1, the line as y1 =
    // 5, x1 = 2, y2 = 7, x2 = 10, label length 2, the units 31 00 and 32 00, height 2, width 3,
    // then six pixels. That makes 30 bytes. Note that y comes before x and height before width.
    const std::vector<uint8_t> record = {0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x05, 0x00, 0x02, 0x00, 0x07,
        0x00, 0x0A, 0x00, 0x02, 0x00, 0x31, 0x00, 0x32, 0x00, 0x02, 0x00, 0x03, 0x00, 0xFF, 0xFF, 0x00, 0x80,
        0xFF, 0xFF};
    w.Raw(record);
    Opened f(w);
    CPageState& r = f.reader;
    ASSERT_EQ(r.m_nSamples, 1);
    EXPECT_EQ(r.m_nPage, 1);
    // Page starts are offsets from the start of the file, so the first one equals the header size.
    EXPECT_EQ(r.m_pageStart[0], 36u);
    EXPECT_EQ(r.m_nLineCount[0], 1);
    EXPECT_EQ(r.m_line[0][0].x1, 2);
    EXPECT_EQ(r.m_line[0][0].y1, 5);
    EXPECT_EQ(r.m_line[0][0].x2, 10);
    EXPECT_EQ(r.m_line[0][0].y2, 7);
    EXPECT_EQ(r.m_nHeight[0], 2);
    EXPECT_EQ(r.m_nWidth[0], 3);
    const unsigned char pixels[] = {255, 255, 0, 128, 255, 255};
    EXPECT_EQ(std::memcmp(r.m_pImage[0].get(), pixels, 6), 0);
    // A unit whose second byte is zero is held as a two-byte code: A3, then the first byte plus
    // 0x80. So 31 00 becomes A3 B1 and 32 00 becomes A3 B2, followed by a closing zero.
    const unsigned char label[] = {0xA3, 0xB1, 0xA3, 0xB2, 0};
    EXPECT_EQ(std::memcmp(r.m_label[0], label, 5), 0);
    EXPECT_EQ(r.m_strFileName, QStringLiteral("sample01"));
    EXPECT_TRUE(r.m_problems.empty());
}

TEST(PageReader, HeaderBlocksAreKept)
{
    // With 136 bytes, the largest header accepted here, the variable block is filled up to its
    // index 99. The writer's pattern there is 0x40 plus the index modulo 64, so byte 99 is 0x40 +
    // 35 = 0x63.
    Opened f(FileOf(1, 136));
    CPageState& r = f.reader;
    EXPECT_EQ(r.m_nHeaderSize, 136);
    EXPECT_EQ(r.m_headerLead[7], 0x17);
    EXPECT_EQ(r.m_headerVar[0], 0x40);
    EXPECT_EQ(r.m_headerVar[99], 0x40 + 99 % 64);
    EXPECT_EQ(r.m_headerTail[19], 0x80 + 19);
    EXPECT_EQ(r.m_wHeaderA, 0xA1A2);
    EXPECT_EQ(r.m_wHeaderB, 0xB1B2);
    EXPECT_EQ(r.m_pageStart[0], 136u);

    // At 36 bytes the variable block is empty: its array reads zero, and the first record still
    // starts right after the header.
    Opened g(FileOf(1, 36));
    EXPECT_EQ(g.reader.m_pageStart[0], 36u);
    EXPECT_EQ(g.reader.m_headerVar[0], 0);
    EXPECT_EQ(g.reader.m_nSamples, 1);
}

// One step of paging: the key pressed and the page state after it.
struct Step {
    char key; // 'D' page down, 'U' page up
    // The page number does not move past the last page that had a sample: with 10 records, a
    // second page down leaves it at 2.
    int page;
    // Becomes 0 when a page down finds no further record, even though the page number stays.
    int samples;
};

// The name becomes part of the test's name, so it has to be letters and digits without spaces.
struct PagingCase {
    const char* name;
    int records;
    std::vector<Step> steps; // after the open, which is the first step
};

// GoogleTest finds this by argument-dependent lookup and prints the name in its messages; without
// it a case would be shown as raw bytes.
void PrintTo(const PagingCase& c, std::ostream* os) { *os << c.name; }

class Paging : public ::testing::TestWithParam<PagingCase> { };

// Replays the keys on one reader, so each step starts from the state the step before it left,
// including the state past the end of the file.
TEST_P(Paging, FollowsThePageStartTable)
{
    const PagingCase& c = GetParam();
    Opened f(FileOf(c.records));
    CPageState& r = f.reader;
    int stepNumber = 0;
    for (const Step& s : c.steps) {
        // The key 'O' matches neither branch, so the first step checks what the open itself read.
        if (s.key == 'D')
            r.ReadPage();
        else if (s.key == 'U')
            r.ReadPreviousPage();
        EXPECT_EQ(r.m_nPage, s.page) << "step " << stepNumber;
        EXPECT_EQ(r.m_nSamples, s.samples) << "step " << stepNumber;
        // The first sample of page p is record 5(p-1)+1, whose width is 3 + its index.
        if (r.m_nSamples > 0) {
            // The counts alone would not notice the wrong page being read, as full pages all hold
            // five. Page 2 must begin with record index 5, which is 3 + 5 = 8 wide.
            EXPECT_EQ(r.m_nWidth[0], 3 + 5 * (r.m_nPage - 1)) << "step " << stepNumber;
        }
        ++stepNumber;
    }
}

// Page up from past the end goes to the page before the current number, not back to the last page:
// with 12 records, page 3 with no samples is followed by page 2. On page 1 there is none before
// it, so page 1 is read again, as the three-record case shows.
INSTANTIATE_TEST_SUITE_P(Files, Paging,
    ::testing::Values(PagingCase{"NoRecords", 0, {{'O', 0, 0}, {'D', 0, 0}, {'U', 0, 0}, {'D', 0, 0}}},
        PagingCase{"ThreeRecords", 3, {{'O', 1, 3}, {'D', 1, 0}, {'D', 1, 0}, {'U', 1, 3}, {'U', 1, 3}}},
        PagingCase{"TenRecords", 10, {{'O', 1, 5}, {'D', 2, 5}, {'D', 2, 0}, {'U', 1, 5}, {'D', 2, 5}}},
        PagingCase{"TwelveRecords", 12,
            {{'O', 1, 5}, {'D', 2, 5}, {'D', 3, 2}, {'D', 3, 0}, {'U', 2, 5}, {'U', 1, 5}, {'U', 1, 5}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PageReader, PixelsMatchTheFileOnEveryPageForwardAndBack)
{
    // Sizes that change from page to page, some large enough to be read past the file buffer.
    const int16_t widths[] = {200, 3, 150, 1, 0, 7, 190, 64, 5, 250, 2, 120, 9};
    std::vector<tcs::Record> records;
    tcs::Writer w;
    w.Header(52);
    for (size_t k = 0; k < std::size(widths); ++k) {
        // Even indices are 140 rows high and odd ones 11, so large and small samples alternate
        // within a page. The width 0 at index 4 gives a sample without any pixel.
        records.push_back(tcs::MakeRecord(widths[k], static_cast<int16_t>(k % 2 ? 11 : 140)));
        // Each record gets its own mask, the low byte of k * 37, such as 37 for k = 1 and 3 for k
        // = 7 (259 - 256). Pixels left over from another record then show up as a difference.
        for (uint8_t& p : records.back().pixels)
            p = static_cast<uint8_t>(p ^ (k * 37));
        w.Add(records.back());
    }
    Opened f(w);
    CPageState& r = f.reader;
    // Compares the held page with the records it should come from: sample 2 of page 3 is record
    // index 2 * 5 + 2 = 12. The length is taken from the expected record, as the pointer in
    // m_pImage carries none of its own.
    const auto check = [&](const char* when) {
        for (int k = 0; k < r.m_nSamples; ++k) {
            const tcs::Record& expected = records[static_cast<size_t>((r.m_nPage - 1) * 5 + k)];
            ASSERT_EQ(r.m_nWidth[k], expected.width) << when;
            ASSERT_EQ(r.m_nHeight[k], expected.height) << when;
            const std::vector<uint8_t> held(
                r.m_pImage[k].get(), r.m_pImage[k].get() + expected.pixels.size());
            EXPECT_EQ(held, expected.pixels) << when << " page " << r.m_nPage << " sample " << k;
        }
    };
    check("open");
    r.ReadPage();
    check("page 2");
    r.ReadPage();
    check("page 3");
    r.ReadPreviousPage();
    check("back to page 2");
    r.ReadPreviousPage();
    check("back to page 1");
    // Goes forward over page 2 again, so page 3 is reached from the page starts and buffers that
    // going back left behind.
    r.ReadPage();
    r.ReadPage();
    check("page 3 again");
    EXPECT_EQ(r.m_nSamples, 3);
}

TEST(PageReader, TakenPixelsOutliveThePageAndReturnedBuffersAreReadInto)
{
    tcs::Writer w;
    w.Header(40);
    std::vector<tcs::Record> records;
    for (int k = 0; k < 12; ++k) {
        // The first record has 200 * 50 = 10000 pixel bytes, far more than the others, so its
        // buffer is large enough for a later record to be read into it.
        records.push_back(tcs::MakeRecord(static_cast<int16_t>(k == 0 ? 200 : 20 + k), 50));
        w.Add(records.back());
    }
    Opened f(w);
    CPageState& r = f.reader;
    // Ownership of the buffer passes to the test, and the sample is left with an empty pixel span.
    // The size given is that of the buffer, which may exceed the sample's pixels.
    CPixelBuffer taken = r.TakePixels(0);
    ASSERT_TRUE(taken.data);
    EXPECT_GE(taken.nBytes, records[0].pixels.size());
    EXPECT_TRUE(r.Sample(0).pixels.empty());
    // The page holds samples 0 to 4, so 5 is the first index out of range.
    EXPECT_THROW(r.TakePixels(5), std::out_of_range);
    // The raw address is kept because `taken` is moved from below, and the test later compares
    // addresses to see whether the memory was used again.
    const unsigned char* buffer = taken.data.get();

    r.ReadPage(); // page 2 is read into other memory
    EXPECT_TRUE(std::equal(records[0].pixels.begin(), records[0].pixels.end(), buffer));
    EXPECT_EQ(r.Sample(0).pixels.data() == buffer, false);

    r.ReturnPixels(0, std::move(taken));
    r.ReadPage(); // page 3's first record fits the returned buffer
    ASSERT_EQ(r.m_nPage, 3);
    const CSampleRef sample = r.Sample(0);
    // Page 3 starts with record index 10, of 30 * 50 = 1500 bytes, which fits the 10000 bytes
    // given back. Equal addresses show that the reader took that buffer instead of allocating
    // another.
    EXPECT_EQ(sample.pixels.data(), buffer);
    EXPECT_TRUE(std::equal(sample.pixels.begin(), sample.pixels.end(), records[10].pixels.begin()));
}

TEST(PageReader, PixelsOfAPageReadWithoutThemAreReadOnTheirOwnAndPagingGoesOn)
{
    // Sizes on both sides of the file buffer's direct reads, record 11 larger than the buffer;
    // record 8 has a problem.
    const int16_t widths[] = {3, 250, 1, 7, 190, 64, 250, 5, 2, 120, 300, 200};
    std::vector<tcs::Record> records;
    tcs::Writer w;
    w.Header(40);
    for (size_t k = 0; k < std::size(widths); ++k) {
        // Index 10 is 300 * 1000 = 300000 bytes. The other heights alternate between 140 and 11,
        // so both small and large reads take place.
        records.push_back(tcs::MakeRecord(widths[k],
            static_cast<int16_t>(k == 10 ? 1000
                    : k % 2              ? 11
                                         : 140)));
        // One line above the limit is a problem that leaves the record's extent known, so the
        // records after it can still be found.
        if (k == 7)
            records.back().lines.resize(CPageReader::kMaxLines + 1);
        w.Add(records.back());
    }
    Opened f(w);
    CPageState& r = f.reader;
    const auto held = [&](int k) {
        const CSampleRef sample = r.Sample(k);
        return std::vector<uint8_t>(sample.pixels.begin(), sample.pixels.end());
    };
    // Moves from page 1 to page 2 keeping sizes and fields but no pixels, which are then fetched
    // sample by sample.
    r.PassOverPage();
    ASSERT_EQ(r.m_nPage, 2);
    for (int k = 4; k >= 0; --k) { // any order
        EXPECT_TRUE(held(k).empty());
        // Sample 2 of page 2 is record 8, the one with the problem, and ReadPixels returns false
        // for it. The descending order shows that each call finds its own place in the file.
        EXPECT_EQ(r.ReadPixels(k), k != 2) << k;
        if (k != 2) {
            EXPECT_EQ(held(k), records[static_cast<size_t>(5 + k)].pixels) << k;
        }
    }
    EXPECT_THROW(r.ReadPixels(5), std::out_of_range);
    // Reading pixels one by one must not disturb the position where paging goes on; otherwise page
    // 3 would start at the wrong byte.
    r.ReadPage(); // from where page 2 ended
    ASSERT_EQ(r.m_nSamples, 2);
    EXPECT_EQ(held(0), records[10].pixels);
    EXPECT_EQ(held(1), records[11].pixels);

    // The file has become shorter, inside record 11's pixels, since the page was read.
    r.ReadPreviousPage();
    r.PassOverPage();
    // The cut removes record 12's 2200 pixel bytes and 1000 more. Of those, 16 are record 12's
    // head, so 984 come off the end of record 11's pixels. The reader passed over this page while
    // the file was still whole.
    std::filesystem::resize_file(
        f.dir.Path("sample01.tcs"), w.bytes.size() - records[11].pixels.size() - 1000);
    // Record 8's problem is already listed, so the checks below count from here rather than from
    // zero.
    const size_t before = r.m_problems.size();
    EXPECT_FALSE(r.ReadPixels(0));
    EXPECT_TRUE(held(0).empty());
    // The record is now one cut short by the file's new end, listed once however often asked.
    EXPECT_FALSE(r.ReadPixels(0));
    ASSERT_EQ(r.m_problems.size(), before + 1);
    const CTcsProblem& cut = r.m_problems.back();
    EXPECT_EQ(cut.nRecord, 11);
    EXPECT_EQ(cut.nOffset, r.Sample(0).nOffset);
    EXPECT_TRUE(cut.strWhat.startsWith(QLatin1String("the file ends inside the record's pixels (")))
        << cut.strWhat.toStdString();
    EXPECT_TRUE(cut.strWhat.contains(
        QStringLiteral("it was %1 bytes long").arg(static_cast<qulonglong>(w.bytes.size()))))
        << cut.strWhat.toStdString();
    EXPECT_TRUE(r.Sample(0).bCutShort);
    // The sample points to its problem as well, so the damage can be found from the sample and not
    // just from the reader's list.
    ASSERT_NE(r.Sample(0).pProblem, nullptr);
    EXPECT_EQ(r.Sample(0).pProblem->strWhat, cut.strWhat);
    EXPECT_TRUE(r.FileBecameShorter());
    r.ReadPage();
    EXPECT_EQ(r.m_nSamples, 0);
    EXPECT_EQ(r.m_problems.size(), before + 1) << "the new end is told once";
}

// A page read without its pixels hands out the rows of a sample a few at a time, the same bytes
// a reading with pixels holds: a record with a problem, and one cut short inside its pixels (the
// end of its last row white). Rows the file no longer holds come white, and its new end is told.
TEST(PageReader, RowsOfAPageReadWithoutPixelsAreTheRowsReadWithThem)
{
    tcs::Writer w;
    w.Header(40);
    w.Add(tcs::MakeRecord(300, 70)); // its pixels from byte 40 + 16 on
    tcs::Record damaged = tcs::MakeRecord(7, 5);
    damaged.lines.resize(CPageReader::kMaxLines + 1);
    w.Add(damaged);
    w.Add(tcs::MakeRecord(50, 9));
    // The last record has 50 * 9 = 450 pixel bytes, and 450 - 125 = 325 remain. Seven rows
    // therefore begin in the file, the seventh holding 25 bytes.
    w.bytes.resize(w.bytes.size() - 125); // 6 rows and 25 bytes of the last record's 9 rows
    ScratchDir dir;
    const QString path = dir.Save(w);
    CPageReader whole;
    ASSERT_TRUE(whole.OpenTcsFile(path));
    // Two readers open the same file, and the one that holds pixels supplies the expected bytes
    // for the one that skips them.
    CPageReader rows(CReaderMode{.bSkipPixels = true});
    ASSERT_TRUE(rows.OpenTcsFile(path));
    ASSERT_EQ(rows.m_nSamples, 3);
    for (int k = 0; k < 3; ++k) {
        const CSampleRef sample = whole.Sample(k);
        ASSERT_EQ(rows.Sample(k).nHeight, sample.nHeight) << k;
        // Filled with 0, so a missing end of a row that was not written as white (255) would be
        // seen as a difference.
        std::vector<uint8_t> read(sample.pixels.size(), 0);
        // The last group is shortened to what is left: 7 rows are asked for as 4 and then 3, since
        // rows past the sample's height throw.
        for (int first = 0; first < sample.nHeight; first += 4) {
            const int count = std::min(4, sample.nHeight - first);
            EXPECT_TRUE(rows.ReadPixelRows(k, first, count, read.data() + size_t(first) * sample.nWidth));
        }
        EXPECT_EQ(read, std::vector<uint8_t>(sample.pixels.begin(), sample.pixels.end())) << k;
    }
    EXPECT_EQ(rows.Sample(2).nHeight, 7);
    uint8_t scratch[300 * 4];
    // Rows 68 to 70 are asked of a sample whose last row is 69, so the whole request throws
    // although two of its rows exist. In the next call, sample 3 is past the three samples of the
    // page.
    EXPECT_THROW(rows.ReadPixelRows(0, 68, 3, scratch), std::out_of_range);
    EXPECT_THROW(rows.ReadPixelRows(3, 0, 1, scratch), std::out_of_range);
    EXPECT_EQ(rows.m_problems.size(), whole.m_problems.size());

    // Cut since the page was read, 5 bytes into row 10 of the first record.
    std::filesystem::resize_file(dir.Path("sample01.tcs"), 40 + 16 + 300 * 10 + 5);
    std::fill(std::begin(scratch), std::end(scratch), 0);
    // Rows 8 to 11 make 1200 bytes, of which the file still holds rows 8 and 9 and 5 bytes of row
    // 10. Those 605 bytes must be the stored ones and the other 595 white, even though the call
    // returns false.
    EXPECT_FALSE(rows.ReadPixelRows(0, 8, 4, scratch));
    const std::span<const unsigned char> stored = whole.Sample(0).pixels.subspan(300 * 8, 300 * 2 + 5);
    EXPECT_TRUE(std::equal(stored.begin(), stored.end(), scratch));
    EXPECT_TRUE(std::all_of(scratch + stored.size(), std::end(scratch), [](uint8_t p) { return p == 255; }));
    ASSERT_FALSE(rows.m_problems.empty());
    EXPECT_TRUE(rows.m_problems.back().strWhat.startsWith(QLatin1String("the file now ends here")))
        << rows.m_problems.back().strWhat.toStdString();
}

TEST(PageReader, EveryPageStartIsRecorded)
{
    Opened f(FileOf(12));
    CPageState& r = f.reader;
    r.ReadPage();
    r.ReadPage();
    ASSERT_GE(r.m_pageStart.size(), 3u);
    const uint64_t recordSize = 12 + 2 * 1; // fixed fields and one label unit, pixels apart
    EXPECT_EQ(r.m_pageStart[0], 40u);
    // Page 2 starts after five heads of 14 bytes and (3 + 4 + 5 + 6 + 7) * 2 = 50 pixel bytes: 40
    // + 70 + 50 = 160.
    EXPECT_EQ(r.m_pageStart[1], 40u + 5 * recordSize + (3 + 4 + 5 + 6 + 7) * 2);
}

TEST(PageReader, ManyPagesBeyondTheOldTableSize)
{
    // 10001 pages of one tiny record each would not fit a table of 10000 starts.
    tcs::Writer w;
    // 5 * 10001 + 1 = 50006 records fill 10001 pages and put one record on page 10002. With no
    // label, line or pixel, each record is its fixed fields alone.
    w.Header(36);
    for (int k = 0; k < 5 * 10001 + 1; ++k)
        w.Add(tcs::MakeRecord(0, 0, ""));
    Opened f(w);
    CPageState& r = f.reader;
    while (r.m_nSamples > 0)
        r.ReadPage();
    // The read that ends the loop finds no record and leaves the number at the last page that had
    // one.
    EXPECT_EQ(r.m_nPage, 10002);
    r.ReadPreviousPage();
    EXPECT_EQ(r.m_nPage, 10001);
    EXPECT_EQ(r.m_nSamples, 5);
}

TEST(PageReader, ReadPageWithoutAnOpenFileChangesNothing)
{
    CPageReader r;
    r.m_nSamples = 0;
    r.ReadPage();
    r.ReadPreviousPage();
    EXPECT_EQ(r.m_nSamples, 0);
    EXPECT_EQ(r.m_nPage, 0);

    // After a failed open the previous page stays held.
    Opened f(FileOf(3));
    EXPECT_FALSE(f.reader.OpenTcsFile(f.dir.QPath("missing.tcs")));
    // The failed open has closed the earlier file, so the ReadPage below has nothing to read from
    // and leaves the three samples as they are.
    EXPECT_FALSE(f.reader.m_bFileOpen);
    EXPECT_EQ(f.reader.m_nSamples, 3);
    f.reader.ReadPage();
    EXPECT_EQ(f.reader.m_nSamples, 3);
}

TEST(PageReader, LinesCountsAndCoordinates)
{
    tcs::Writer w;
    w.Header();
    tcs::Record none = tcs::MakeRecord(2, 2);
    tcs::Record negative = tcs::MakeRecord(2, 2);
    // The override writes a count that differs from the number of lines stored, here -1 with no
    // line following.
    negative.overrideLineCount = true;
    negative.lineCount = -1; // stored as FF FF
    tcs::Record twenty = tcs::MakeRecord(2, 2);
    for (int k = 0; k < 20; ++k)
        twenty.lines.push_back({static_cast<uint16_t>(k), 1, 2, 3});
    // The largest 16-bit value in the last line held checks that coordinates are read as unsigned;
    // as signed numbers they would come out as -1.
    twenty.lines.back() = {65535, 65535, 65535, 65535};
    tcs::Record lowest = tcs::MakeRecord(3, 2);
    lowest.overrideLineCount = true;
    lowest.lineCount = -32768; // stored as 00 80: the top bit alone
    w.Add(none).Add(negative).Add(twenty).Add(lowest);
    Opened f(w);
    CPageState& r = f.reader;
    ASSERT_EQ(r.m_nSamples, 4);
    EXPECT_EQ(r.m_nLineCount[3], -32768);
    // A width of 3, unlike the other records' 2, shows that the fields after the lowest possible
    // count were read from the right place.
    EXPECT_EQ(r.m_nWidth[3], 3);
    EXPECT_EQ(r.Sample(3).pProblem, nullptr);
    EXPECT_EQ(r.m_nLineCount[0], 0);
    EXPECT_EQ(r.m_nLineCount[1], -1);
    EXPECT_EQ(r.m_nWidth[1], 2); // the label and size that follow were read as the next fields
    EXPECT_EQ(r.m_nLineCount[2], 20);
    EXPECT_EQ(r.m_line[2][19].x1, 65535);
    EXPECT_EQ(r.m_line[2][19].y2, 65535);
    // A negative count means that no lines follow: a sound record, as with 0.
    EXPECT_TRUE(r.m_problems.empty());
    EXPECT_EQ(r.Sample(1).pProblem, nullptr);
    EXPECT_TRUE(r.Sample(1).lines.empty());
}

TEST(PageReader, LabelSlotAndZeroSizes)
{
    tcs::Writer w;
    w.Header();
    w.Add(tcs::MakeRecord(0, 7, "abc"));
    w.Add(tcs::MakeRecord(6, 0, "1234567890123456789012345"));
    Opened f(w);
    CPageState& r = f.reader;
    ASSERT_EQ(r.m_nSamples, 2);
    // The label "abc" takes three units of two bytes, so everything from byte 6 to the end of the
    // slot has to be zero.
    for (int k = 6; k < CPageReader::kLabelBytes; ++k)
        EXPECT_EQ(r.m_label[0][k], 0) << k;
    EXPECT_EQ(r.m_nWidth[0], 0);
    EXPECT_EQ(r.m_nHeight[0], 7);
    // A sample with no pixels still has a buffer when pixels are read; a null pointer is what a
    // reader that skips pixels holds.
    EXPECT_NE(r.m_pImage[0], nullptr);
    // The longest label allowed, 25 units, takes bytes 0 to 49, and byte 50 is the zero that ends
    // the text.
    EXPECT_EQ(r.m_label[1][49], 0xB5); // 25 units: '5' is A3 B5
    EXPECT_EQ(r.m_label[1][50], 0);
    EXPECT_EQ(r.m_nHeight[1], 0);
    EXPECT_TRUE(r.m_problems.empty());
}

TEST(PageReader, SingleByteUnitsAndGb2312CodesAreSound)
{
    // Every single-byte unit is sound, the space that becomes A3 A0 and two zero bytes included;
    // so is every assigned GB 2312 code, from the first to the last.
    tcs::Record r = tcs::MakeRecord(2, 2);
    // The units are given as raw byte pairs, because a string label could not express the two-byte
    // codes. A1 A1 and F7 FE are the first and last codes.
    r.label = {
        0x20, 0x00, 0x00, 0x00, 0xB5, 0x00, 0x7E, 0x00, 0xFF, 0x00, 0xA1, 0xA1, 0xF7, 0xFE, 0xD7, 0xF9};
    tcs::Writer w;
    w.Header();
    w.Add(r);
    Opened f(w);
    EXPECT_EQ(f.reader.m_label[0][0], 0xA3);
    EXPECT_EQ(f.reader.m_label[0][1], 0xA0);
    // The streamed text is evaluated only when the check fails, so problem 0 is not touched while
    // the list is empty.
    EXPECT_TRUE(f.reader.m_problems.empty()) << f.reader.m_problems[0].strWhat.toStdString();
}

TEST(PageReader, ReopeningReleasesTheOldPageAndRestarts)
{
    Opened f(FileOf(12));
    CPageState& r = f.reader;
    r.ReadPage();
    // The reader is on page 2 when the same file is opened again; the page number and samples have
    // to start over.
    ASSERT_TRUE(r.OpenTcsFile(f.dir.QPath("sample01.tcs")));
    EXPECT_EQ(r.m_nPage, 1);
    EXPECT_EQ(r.m_nSamples, 5);

    // A file with a header and no records opens, but holds no page: the number is 0, and nothing
    // of the earlier file's page remains.
    const QString empty = f.dir.Save(FileOf(0), "empty.tcs");
    ASSERT_TRUE(r.OpenTcsFile(empty));
    EXPECT_EQ(r.m_nSamples, 0);
    EXPECT_EQ(r.m_nPage, 0);
    EXPECT_EQ(r.m_strFileName, QStringLiteral("empty"));
}

// Damaged files: what is kept, and the problem recorded.
struct DamageCase {
    const char* name;
    // A function rather than a finished writer, so a case's bytes are built when its test runs and
    // not while the tests are being registered.
    std::function<tcs::Writer()> make;
    int samples; // on the first page
    const char* problem; // a phrase of the first problem
    // Records count from 1 across the file, and 0 stands for the header.
    int64_t record; // its record number
};

// Takes the writer by value, so the caller's bytes stay whole. dropBytes must not exceed the
// file's size, as the unsigned subtraction would wrap round.
tcs::Writer Cut(tcs::Writer w, size_t dropBytes)
{
    w.bytes.resize(w.bytes.size() - dropBytes);
    return w;
}

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

// Two tests use this fixture, so each damage case is read with its pixels and also compared with a
// reader that skips them.
class Damaged : public ::testing::TestWithParam<DamageCase> { };

TEST_P(Damaged, KeepsWhatIsSoundAndRecordsTheProblem)
{
    const DamageCase& c = GetParam();
    Opened f(c.make());
    CPageState& r = f.reader;
    EXPECT_EQ(r.m_nSamples, c.samples);
    ASSERT_FALSE(r.m_problems.empty());
    EXPECT_TRUE(r.m_problems[0].strWhat.contains(QLatin1String(c.problem)))
        << r.m_problems[0].strWhat.toStdString();
    EXPECT_EQ(r.m_problems[0].nRecord, c.record);
    // Paging on past the damage and back never records the same problem twice.
    const size_t found = r.m_problems.size();
    // No case has more than three records, so these reads go past the end or the stop several
    // times. Going back then reads the damaged record again, which must not list its problem a
    // second time.
    for (int k = 0; k < 4; ++k)
        r.ReadPage();
    r.ReadPreviousPage();
    r.ReadPreviousPage();
    r.ReadPage();
    EXPECT_EQ(r.m_problems.size(), found);
}

// The bad record stands between two sound ones, so its number is 2 and the sample count tells how
// far reading went: 3 when the bad record could be stepped over, 1 when reading stopped at it.
tcs::Writer WithRecord(const tcs::Record& bad)
{
    tcs::Writer w;
    w.Header();
    w.Add(tcs::MakeRecord(4, 4));
    w.Add(bad);
    w.Add(tcs::MakeRecord(4, 4));
    return w;
}

// Too many lines or label units still tell how many bytes to skip, so the samples after them are
// kept. A negative label length, width or height leaves the next record's place unknown, and
// reading stops there. A record cut short by the file's end still counts as a sample.
INSTANTIATE_TEST_SUITE_P(Files, Damaged,
    ::testing::Values(DamageCase{"HeaderTooSmall", [] { return FileOf(3, 30); }, 0, "header size 30", 0},
        DamageCase{"HeaderTooLarge", [] { return FileOf(3, 137); }, 0, "header size 137", 0},
        DamageCase{"CutInHeader", [] { return Cut(FileOf(0), 3); }, 0, "ends inside its header", 0},
        DamageCase{"CutInSizeField",
            [] {
                // Just the two bytes of the size field are written, so the file ends before the
                // rest of the header the field promises.
                tcs::Writer w;
                w.U16(40);
                return w;
            },
            0, "ends inside its header", 0},
        DamageCase{"TooManyLines",
            [] {
                tcs::Record r = tcs::MakeRecord(4, 4);
                r.lines.assign(23, {1, 2, 3, 4});
                return WithRecord(r);
            },
            3, "line count 23 is above 20", 2},
        DamageCase{"LabelTooLong", [] { return WithRecord(tcs::MakeRecord(4, 4, std::string(30, 'x'))); }, 3,
            "label length 30 is above 25", 2},
        DamageCase{"NegativeLabelLength",
            [] {
                tcs::Record r = tcs::MakeRecord(4, 4);
                // The length field says -2 while the label's bytes are still written, so the field
                // alone is what stops the reading.
                r.overrideLabelLength = true;
                r.labelLength = -2;
                return WithRecord(r);
            },
            1, "label length -2 is negative", 2},
        DamageCase{"NegativeWidth",
            [] {
                tcs::Record r = tcs::MakeRecord(4, 4);
                r.width = -4;
                r.pixels.clear();
                return WithRecord(r);
            },
            1, "width -4 is negative", 2},
        DamageCase{"NegativeHeightFirstRecord",
            [] {
                tcs::Writer w;
                w.Header();
                tcs::Record r = tcs::MakeRecord(4, 4);
                r.height = -1;
                w.Add(r);
                return w;
            },
            0, "height -1 is negative", 1},
        DamageCase{
            "CutInPixels", [] { return Cut(FileOf(2), 5); }, 2, "inside the record's pixels (3 of 8", 2},
        DamageCase{"CutInLabel", [] { return Cut(FileOf(1), 6 + 4 + 1); }, 1, "inside the record's label", 1},
        DamageCase{"CutInLines",
            [] {
                tcs::Writer w;
                w.Header();
                w.Add(tcs::MakeRecord(4, 4, "1", {{1, 2, 3, 4}, {5, 6, 7, 8}}));
                // The 26 bytes dropped are 16 pixels, 4 of size, 2 of label, 2 of label length and
                // the last 2 of the second line, so the file ends inside that line.
                return Cut(w, 16 + 4 + 2 + 4);
            },
            1, "inside the record's ground-truth lines", 1},
        DamageCase{"LabelUnitNotGb2312",
            [] {
                tcs::Record r = tcs::MakeRecord(4, 4);
                // Units 1 and 3 are sound (a GB 2312 code and a single byte), so the message has
                // to name unit 2 of 3 and no other.
                r.label = {0xB0, 0xA1, 0xFF, 0xFE, 0x31, 0x00};
                return WithRecord(r);
            },
            3, "label unit 2 of 3 (ff fe) is neither a GB 2312 code nor a single-byte character", 2},
        DamageCase{"LabelUnitEndingTheText",
            [] {
                tcs::Record r = tcs::MakeRecord(4, 4);
                // Unit 2 starts with a zero byte, which ends the text there. Unit 3, AA A1, is no
                // assigned code either and is told as "1 more".
                r.label = {0x31, 0x00, 0x00, 0x01, 0xAA, 0xA1};
                return WithRecord(r);
            },
            3,
            "label unit 2 of 3 (00 01) is neither a GB 2312 code nor a single-byte character, nor are 1 "
            "more; the label's text ends before unit 2",
            2},
        DamageCase{"TrailingBytes",
            [] {
                tcs::Writer w = FileOf(1);
                // Two bytes after the last record begin a second one that ends within its first
                // fields. It still counts as a sample, hence 2 samples from a file of one whole
                // record.
                w.U16(7);
                return w;
            },
            2, "record words", 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Pages through the same damaged file with two readers in step. The reader that skips pixels has
// to reach the same sizes and the same problem texts without holding a single pixel.
TEST_P(Damaged, SkippingPixelsFindsTheSameSizesAndProblems)
{
    ScratchDir dir;
    const QString path = dir.Save(GetParam().make());
    CPageState reading;
    CPageState skipping(CReaderMode{.bSkipPixels = true});
    ASSERT_TRUE(reading.OpenTcsFile(path));
    ASSERT_TRUE(skipping.OpenTcsFile(path));
    for (;;) {
        ASSERT_EQ(skipping.m_nPage, reading.m_nPage);
        ASSERT_EQ(skipping.m_nSamples, reading.m_nSamples);
        for (int k = 0; k < reading.m_nSamples; ++k) {
            EXPECT_EQ(skipping.m_nWidth[k], reading.m_nWidth[k]);
            EXPECT_EQ(skipping.m_nHeight[k], reading.m_nHeight[k]);
            EXPECT_EQ(skipping.m_nLineCount[k], reading.m_nLineCount[k]);
            EXPECT_EQ(skipping.m_pImage[k], nullptr);
        }
        // The end is tested after the page numbers and counts were compared, so the empty last
        // page is compared too.
        if (reading.m_nSamples == 0)
            break;
        reading.ReadPage();
        skipping.ReadPage();
    }
    // Asserted before the loop, because a shorter list in the skipping reader would be indexed
    // past its end.
    ASSERT_EQ(skipping.m_problems.size(), reading.m_problems.size());
    for (size_t k = 0; k < reading.m_problems.size(); ++k)
        EXPECT_EQ(skipping.m_problems[k].strWhat, reading.m_problems[k].strWhat);
}

TEST(PageReader, RecordCutShortHoldsOnlyWhatTheFileHolds)
{
    tcs::Writer w;
    w.Header();
    tcs::Record big = tcs::MakeRecord(10, 1000, "1", {{1, 2, 3, 4}});
    w.Add(big);
    w.bytes.resize(w.bytes.size() - (10 * 1000 - 25)); // 2 full rows and 5 bytes of a third
    Opened f(w);
    CPageState& r = f.reader;
    ASSERT_EQ(r.m_nSamples, 1);
    EXPECT_EQ(r.m_nWidth[0], 10);
    // Of 1000 rows, 3 begin within the 25 bytes left, so 30 bytes are checked: 25 from the file
    // and 5 white ones that complete the third row.
    EXPECT_EQ(r.m_nHeight[0], 3);
    EXPECT_EQ(r.m_nLineCount[0], 1);
    for (int k = 0; k < 25; ++k)
        EXPECT_EQ(r.m_pImage[0][k], big.pixels[k]) << k;
    for (int k = 25; k < 30; ++k)
        EXPECT_EQ(r.m_pImage[0][k], 255) << k;
    EXPECT_TRUE(r.m_bCutShort[0]);
    ASSERT_EQ(r.m_problems.size(), 1u);
    EXPECT_TRUE(r.m_problems[0].strWhat.endsWith(
        QLatin1String("(25 of 10000 bytes); only the 3 of 1000 rows that begin in the file are shown, "
                      "the missing end of the last one white")))
        << r.m_problems[0].strWhat.toStdString();

    // A line cut in half is not held; a half label unit is not kept.
    tcs::Writer lines;
    lines.Header();
    lines.Add(tcs::MakeRecord(4, 4, "1", {{1, 2, 3, 4}, {5, 6, 7, 8}}));
    // Cut works on a copy. The second line has lost its last 2 bytes, so one line is held, and the
    // size fields were never reached, which leaves width and height 0.
    Opened g(Cut(lines, 16 + 4 + 2 + 4));
    EXPECT_EQ(g.reader.m_nLineCount[0], 1);
    EXPECT_EQ(g.reader.m_nWidth[0], 0);
    EXPECT_EQ(g.reader.m_nHeight[0], 0);

    tcs::Writer label;
    label.Header();
    label.Add(tcs::MakeRecord(4, 4, "12"));
    // Dropping the 16 pixels, 4 bytes of size and 1 of the label leaves three label bytes: the
    // whole unit 31 00, held as A3 B1, and half a unit that is left out.
    Opened h(Cut(label, 16 + 4 + 1));
    EXPECT_EQ(h.reader.m_label[0][0], 0xA3);
    EXPECT_EQ(h.reader.m_label[0][1], 0xB1);
    EXPECT_EQ(h.reader.m_label[0][2], 0);
}

TEST(PageReader, SkippedLinesAndLabelUnitsKeepTheRecordsAligned)
{
    // Exceeds both limits in one record, 27 units against 25 and 21 lines against 20, so two
    // separate problems are expected for it.
    tcs::Record many = tcs::MakeRecord(4, 4, std::string(27, 'y'));
    for (int k = 0; k < 21; ++k)
        many.lines.push_back({static_cast<uint16_t>(k), 0, 0, 0});
    Opened f(WithRecord(many));
    CPageState& r = f.reader;
    ASSERT_EQ(r.m_nSamples, 3);
    EXPECT_EQ(r.m_nLineCount[1], 21); // as read; 20 are held
    EXPECT_EQ(r.m_line[1][19].x1, 19);
    EXPECT_EQ(r.m_label[1][48], 0xA3);
    EXPECT_EQ(r.m_label[1][50], 0);
    // The third record has its right width only if the one line and two units not held, 8 + 4
    // bytes, were stepped over in the second.
    EXPECT_EQ(r.m_nWidth[2], 4);
    EXPECT_EQ(r.m_problems.size(), 2u);
}

TEST(PageReader, AHeadTakenFromTheReadAheadIsTheHeadReadFieldByField)
{
    // A head is taken at once out of the bytes read ahead when they hold a sound file's largest
    // head before the file's end; the last records of a file are read field by field. Each kind
    // of record gives the same sample and problems both ways, sound or damaged.
    const auto withLines = [](int lines, int units) {
        tcs::Record r = tcs::MakeRecord(3, 2, std::string(static_cast<size_t>(units), 'z'));
        for (int k = 0; k < lines; ++k)
            r.lines.push_back({static_cast<uint16_t>(k), 1, static_cast<uint16_t>(2 * k), 3});
        return r;
    };
    struct Case {
        const char* name;
        tcs::Record record;
    };
    // With 19 lines and 25 units the record takes 12 + 152 + 50 + 6 = 220 bytes, pixels included.
    // It has to stay below kMaxRecordHead, as the loop below asserts for each case.
    std::vector<Case> cases = {
        {"sound", withLines(2, 3)},
        {"19 lines and 25 units", withLines(19, 25)},
        {"21 lines", withLines(21, 1)},
        {"26 units", withLines(0, 26)},
        {"no pixels", tcs::MakeRecord(0, 0, "")},
    };
    // Starts each case from the same sound record, with one line and two label units, and lets
    // `change` alter just the fields the case is about.
    const auto add = [&cases](const char* name, auto change) {
        tcs::Record r = tcs::MakeRecord(4, 2, "ab", {{1, 2, 3, 4}});
        change(r);
        cases.push_back({name, r});
    };
    add("GB 2312 and single-byte units", [](tcs::Record& r) { r.label = {0xB0, 0xA1, 0x7E, 0x00, 0x31, 0x00}; });
    add("a unit that is no code", [](tcs::Record& r) { r.label = {0xB0, 0xA1, 0xFF, 0xFE, 0x31, 0x00}; });
    add("a unit ending the text", [](tcs::Record& r) { r.label = {0x31, 0x00, 0x00, 0x01, 0xAA, 0xA1}; });
    add("negative line count", [](tcs::Record& r) {
        // The lines are removed as well, since a negative count means that none follow; a line
        // left in would be read as the label length and beyond.
        r.lines.clear();
        r.overrideLineCount = true;
        r.lineCount = -3;
    });
    add("negative label length", [](tcs::Record& r) {
        r.overrideLabelLength = true;
        r.labelLength = -1;
    });
    add("negative height", [](tcs::Record& r) {
        r.height = -2;
        r.pixels.clear();
    });
    add("negative width", [](tcs::Record& r) {
        r.width = -2;
        r.pixels.clear();
    });

    // Copies of everything the reader shows of the first record. The sample's spans refer to the
    // reader's memory, which is gone once firstRecord returns, so they cannot be handed out
    // themselves.
    struct Seen {
        int samples = 0; // 1 when the first record is read
        int lineCount = 0, width = 0, height = 0;
        std::vector<int32_t> lines;
        std::vector<unsigned char> label, units, pixels;
        uint16_t wordA = 0, wordB = 0;
        uint64_t size = 0;
        std::vector<CTcsProblem> problems; // of the first record
        bool operator==(const Seen&) const = default;
    };
    const auto firstRecord = [](const tcs::Writer& w, bool skipPixels) {
        ScratchDir dir;
        CPageState r{CReaderMode{.bSkipPixels = skipPixels}};
        EXPECT_TRUE(r.OpenTcsFile(dir.Save(w)));
        Seen seen;
        seen.samples = std::min(r.m_nSamples, 1); // the first record, or none where reading stops
        // The longer file has a second record, so problems are limited to record 1 to keep the two
        // files comparable.
        for (const CTcsProblem& p : r.m_problems)
            if (p.nRecord == 1)
                seen.problems.push_back(p);
        // A negative label length, width or height in the first record stops the reading with no
        // sample, so just the problems are left to compare.
        if (r.m_nSamples == 0)
            return seen;
        const CSampleRef s = r.Sample(0);
        seen.lineCount = s.nLineCount;
        seen.width = s.nWidth;
        seen.height = s.nHeight;
        for (const CGroundTruthLine& l : s.lines)
            seen.lines.insert(seen.lines.end(), {l.y1, l.x1, l.y2, l.x2});
        seen.label.assign(s.label.begin(), s.label.end());
        seen.units.assign(s.labelUnits.begin(), s.labelUnits.end());
        seen.pixels.assign(s.pixels.begin(), s.pixels.end());
        seen.wordA = s.wRecordA;
        seen.wordB = s.wRecordB;
        seen.size = s.nSize;
        return seen;
    };
    for (const Case& c : cases) {
        for (const bool skipPixels : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (skipPixels ? ", pixels passed over" : ""));
            tcs::Writer alone;
            alone.Header();
            alone.Add(c.record);
            // The premise of the comparison: with fewer bytes after the 40-byte header than the
            // largest head takes, the record cannot be taken at once from the bytes read ahead.
            ASSERT_LT(alone.bytes.size() - 40, tcs::kMaxRecordHead) << "read field by field";
            tcs::Writer followed = alone;
            followed.Add(tcs::MakeRecord(30, 10)); // 316 bytes: the first head is taken at once
            const Seen fieldByField = firstRecord(alone, skipPixels);
            // The record's bytes are the same in both files, so any difference comes from how its
            // head was read.
            EXPECT_EQ(firstRecord(followed, skipPixels), fieldByField);
        }
    }
}

TEST(PageReader, GoingBackFromAStopShowsThePageBefore)
{
    // Five sound records fill page 1 exactly, so the record that stops the reading is the first of
    // page 2.
    tcs::Writer w = FileOf(5);
    tcs::Record bad = tcs::MakeRecord(4, 4);
    bad.height = -3;
    bad.pixels.clear();
    w.Add(bad);
    // A sound record behind the stop shows that the reader does not look for one further on: page
    // 2 stays empty.
    w.Add(tcs::MakeRecord(4, 4));
    Opened f(w);
    CPageState& r = f.reader;
    EXPECT_EQ(r.m_nSamples, 5);
    r.ReadPage();
    EXPECT_EQ(r.m_nSamples, 0);
    // No record of page 2 could be held, so the number stays at 1, and asking again changes
    // nothing.
    EXPECT_EQ(r.m_nPage, 1);
    r.ReadPage();
    EXPECT_EQ(r.m_nPage, 1);
    r.ReadPreviousPage();
    // Going back from the stop shows page 1 with its five samples again, the last page that held
    // any.
    EXPECT_EQ(r.m_nPage, 1);
    EXPECT_EQ(r.m_nSamples, 5);
}

} // namespace
