// Passes over a file beside the window: the forward pass they run on, the totals pass with its
// page starts, reading a page through page starts found by such a pass, and Find's label
// search. Also the zoom arithmetic.
#include "ForwardPass.h"
#include "LabelSearch.h"
#include "LocationText.h"
#include "PageReader.h"
#include "PageTitle.h"
#include "ShownSamples.h"
#include "TotalsPass.h"

#include "support/PageState.h"
#include "support/TcsBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <new>
#include <future>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

/// Records labelled in turn with the labels given, 3 + k pixels wide.
tcs::Writer Labelled(const std::vector<std::string>& labels)
{
    // Each record is one pixel wider than the one before, so the width read back tells which
    // record it is: the first of page 4 is record 16, 3 + 15 = 18 pixels wide. The height is 2
    // throughout.
    tcs::Writer w;
    w.Header(40);
    for (size_t k = 0; k < labels.size(); ++k)
        w.Add(tcs::MakeRecord(static_cast<int16_t>(3 + k), 2, labels[k]));
    return w;
}

// With the one-character label a record takes 12 + 2 + 2 x width bytes, 20 for the first and 2
// more for each one after. A file of 23 records is about a thousand bytes, small enough to be read
// ahead whole.
tcs::Writer FileOfRecords(int records)
{
    return Labelled(std::vector<std::string>(static_cast<size_t>(records), "7"));
}

/// The record offsets of the page held.
std::vector<uint64_t> Offsets(const CPageReader& page)
{
    // Copies the offsets out, since the reader puts the next page in place of this one.
    std::vector<uint64_t> offsets;
    for (int k = 0; k < page.m_nSamples; ++k)
        offsets.push_back(page.Sample(k).nOffset);
    return offsets;
}

/// What a plain reader paging from the start finds: the page start table and the record
/// offsets of every page.
struct Sequential {
    // pageStarts and offsets both have one entry a page, with page 1 at index 0. The tests use
    // them as the measure for passes that run beside the window.
    std::vector<uint64_t> pageStarts;
    std::vector<std::vector<uint64_t>> offsets;
    int64_t samples = 0;
};

// Pages on with ReadPage until a page comes back without samples, which is how the reader tells
// the end. Pixels are skipped, as only places and counts are wanted.
Sequential ReadSequentially(const QString& path)
{
    CPageState reader(CReaderMode{.bSkipPixels = true});
    EXPECT_TRUE(reader.OpenTcsFile(path));
    Sequential s;
    for (; reader.m_nSamples > 0; reader.ReadPage()) {
        s.offsets.emplace_back(reader.m_recordOffset, reader.m_recordOffset + reader.m_nSamples);
        s.samples += reader.m_nSamples;
    }
    // Only the first m_nPage entries are taken. Reading past the end leaves m_nPage at the last
    // page that held samples, so the table has one entry for each page collected above.
    s.pageStarts.assign(reader.m_pageStart.begin(), reader.m_pageStart.begin() + reader.m_nPage);
    return s;
}

TEST(ForwardPass, BeginsAtAKnownPageOrTheLastKnownAndReadsOnToTheEnd)
{
    ScratchDir dir;
    const QString path = dir.Save(FileOfRecords(23)); // pages of 5, 5, 5, 5 and 3
    const Sequential s = ReadSequentially(path);
    ASSERT_EQ(s.pageStarts.size(), 5u);
    struct Case {
        int64_t from;
        size_t installed; // page starts known before the pass
        int32_t firstPage;
    };
    // With two starts known, a pass asked to begin at page 4 begins at page 2, the last it can
    // reach directly. With five known, 0 and -3 are raised to page 1 and 99 is lowered to page 5.
    // With none installed it begins at page 1.
    const Case cases[] = {{1, 0, 1}, {4, 0, 1}, {4, 5, 4}, {4, 2, 2}, {0, 5, 1}, {-3, 5, 1}, {99, 5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.from) + " with " + std::to_string(c.installed) + " known");
        CForwardPass pass(CForwardPass::Mode::KeepPageStarts);
        ASSERT_TRUE(pass.Open(path));
        // Must come after Open and before Run: the pass looks for its first page among the starts
        // it knows when it begins.
        pass.InstallPageStarts(
            std::vector<uint64_t>(s.pageStarts.begin(), s.pageStarts.begin() + c.installed));
        std::vector<int32_t> pages;
        EXPECT_TRUE(pass.Run(
            [&](const CPageReader& page) {
                pages.push_back(page.m_nPage);
                // The offsets are looked up by the page's own number, so a pass that began in the
                // middle must also have numbered its pages rightly. A number outside the table
                // makes at() throw, which fails the test.
                EXPECT_EQ(Offsets(page), s.offsets.at(static_cast<size_t>(page.m_nPage - 1)));
                EXPECT_TRUE(page.Sample(0).pixels.empty()) << "pixels are passed over";
                return true;
            },
            c.from));
        std::vector<int32_t> expected;
        for (int32_t p = c.firstPage; p <= 5; ++p)
            expected.push_back(p);
        EXPECT_EQ(pages, expected);
        // The table ends up complete whichever page the pass began at, as the starts installed
        // cover the pages passed over and the rest are added on the way.
        EXPECT_EQ(pass.Reader().m_pageStart, s.pageStarts);
    }
}

TEST(ForwardPass, StopsWhenToldAndHandsOnTheProblemsOfEachPageOnce)
{
    // Record 8 (page 2) holds too many lines; record 11, the first of page 3, has a negative
    // width, so reading stops before it and page 3 holds nothing.
    tcs::Writer w;
    w.Header(40);
    for (int k = 1; k <= 10; ++k)
        w.Add(tcs::MakeRecord(4, 2, "7", k == 8 ? std::vector<tcs::Line>(22) : std::vector<tcs::Line>{}));
    // The length of the file before record 11 is added, and so the offset at which that record
    // begins. The problem reported for it must carry this place.
    const size_t stop = w.bytes.size();
    tcs::Record negative = tcs::MakeRecord(4, 2, "7");
    negative.width = -2;
    // A negative width allows no pixels, so the file ends with the record's fixed fields.
    negative.pixels.clear();
    w.Add(negative);
    ScratchDir dir;
    const QString path = dir.Save(w);
    for (const auto mode : {CForwardPass::Mode::KeepPageStarts, CForwardPass::Mode::ForwardOnly}) {
        CForwardPass pass(mode);
        ASSERT_TRUE(pass.Open(path));
        std::vector<std::vector<int64_t>> problems; // the records named, a page at a time
        // An empty list is added for each page handed over, so a page without problems still
        // shows. The result {{}, {8}} says that page 1 had none, page 2 had record 8, and record 8
        // was not told again.
        EXPECT_TRUE(pass.Run([&](const CPageReader& page) {
            problems.emplace_back();
            for (const CTcsProblem& p : page.m_problems)
                problems.back().push_back(p.nRecord);
            return true;
        }));
        EXPECT_EQ(problems, (std::vector<std::vector<int64_t>>{{}, {8}}));
        // Page 3 holds no samples, so the function is not called for it. Its problem stays with
        // the reader, and a caller has to look there after Run to get it.
        ASSERT_EQ(pass.Reader().m_problems.size(), 1u) << "met after the last page";
        EXPECT_EQ(pass.Reader().m_problems[0].nOffset, stop);

        // Running the same pass a second time goes back to page 1, and that is only tried in the
        // mode that keeps page starts.
        if (mode == CForwardPass::Mode::ForwardOnly)
            continue;
        int calls = 0;
        // The function answers false at its first call, as 1 < 1 does not hold. Run then returns
        // false, which sets a pass that was stopped apart from one that reached the end.
        EXPECT_FALSE(pass.Run([&](const CPageReader&) { return ++calls < 1; }));
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(pass.Reader().m_nPage, 1) << "begun again at the first page, and stopped there";
    }
}

TEST(ForwardPass, AFileCutWhileThePassWaitsEndsAsPagingFindsIt)
{
    // Records so small that the first page's read takes in the whole file: only the length,
    // asked before a page that begins with bytes read ahead a while ago, tells that the file
    // has become shorter since.
    ScratchDir dir;
    const tcs::Writer w = FileOfRecords(23);
    // Two copies of one file, as each reader needs its own to be cut at the same point, after page
    // 1 has been read.
    const QString forPass = dir.Save(w, "pass.tcs");
    const QString forPaging = dir.Save(w, "paging.tcs");
    const Sequential s = ReadSequentially(forPass);
    ASSERT_EQ(s.pageStarts.size(), 5u);
    // A record begins with two words of 2 bytes, then the line count at bytes 4 and 5. Five bytes
    // past its start the count's first byte is kept and its second is gone.
    const uint64_t cut = s.pageStarts[2] + 5; // inside the line count of record 11, page 3's first
    const auto truncate = [cut](const QString& path) {
        ASSERT_EQ(::truncate(path.toLocal8Bit().constData(), static_cast<off_t>(cut)), 0);
    };

    // The viewer's paging: the file cut after page 1 is shown.
    CPageState paging(CReaderMode{.bSkipPixels = true});
    ASSERT_TRUE(paging.OpenTcsFile(forPaging));
    truncate(forPaging);
    // Page 1 is noted before ReadPage is called again. Opening the file has already read it, and
    // the loop only adds the pages that follow.
    std::vector<std::pair<int32_t, int32_t>> pagedPages{{paging.m_nPage, paging.m_nSamples}};
    for (paging.ReadPage(); paging.m_nSamples > 0; paging.ReadPage())
        pagedPages.emplace_back(paging.m_nPage, paging.m_nSamples);

    CForwardPass pass(CForwardPass::Mode::KeepPageStarts);
    ASSERT_TRUE(pass.Open(forPass));
    std::vector<std::pair<int32_t, int32_t>> passPages;
    std::vector<CTcsProblem> passProblems;
    pass.Run([&](const CPageReader& page) {
        passPages.emplace_back(page.m_nPage, page.m_nSamples);
        passProblems.insert(passProblems.end(), page.m_problems.begin(), page.m_problems.end());
        // The file is cut from inside the call for page 1, when the pass has read ahead but not
        // yet gone on to page 2. The wait is three times the span for which bytes read ahead count
        // as fresh, so that the pass has to ask for the length again.
        if (page.m_nPage == 1) {
            truncate(forPass);
            // What was read ahead is no longer as fresh as the length asked now would be.
            std::this_thread::sleep_for(3 * CReaderMode::kFreshReadAhead);
        }
        return true;
    });
    // Problems met after the last page are not handed to the function, so they are added here.
    // Without them the list could fall short of the one kept by paging.
    passProblems.insert(passProblems.end(), pass.Reader().m_problems.begin(), pass.Reader().m_problems.end());

    EXPECT_EQ(passPages, pagedPages);
    // Record 11 still counts as a sample although only five of its bytes are left, so page 3 holds
    // one. Records 12 to 23 lie beyond the cut.
    EXPECT_EQ(passPages, (std::vector<std::pair<int32_t, int32_t>>{{1, 5}, {2, 5}, {3, 1}}));
    EXPECT_EQ(passProblems, paging.m_problems);
    // Where the file now ends, told once the end is found, and record 11 cut short by it.
    ASSERT_EQ(passProblems.size(), 2u);
    EXPECT_EQ(passProblems[0].nOffset, cut);
    EXPECT_TRUE(passProblems[0].strWhat.startsWith(QLatin1String("the file now ends here")));
    EXPECT_EQ(passProblems[1].nRecord, 11);
    EXPECT_TRUE(passProblems[1].strWhat.contains(QStringLiteral("now ends at byte %1").arg(cut)))
        << passProblems[1].strWhat.toStdString();
}

/// Runs the totals pass on the file to its end.
CFileTotals Count(const QString& path, std::vector<uint64_t>* pageStarts = nullptr)
{
    // The pass is started on the file this reader has opened. The reader stays in scope until the
    // pass is gone.
    CPageReader opened;
    EXPECT_TRUE(opened.OpenTcsFile(path));
    // Before the pass, so they outlive its thread.
    std::promise<void> ended;
    // The function may be called again once the totals are complete, and a second set_value on a
    // promise throws, so only the first such call sets it. A failed pass counts as ended too;
    // otherwise the wait would run its full time.
    bool once = false;
    CTotalsPass pass;
    EXPECT_TRUE(pass.Start(opened.m_file, [&] {
        const CFileTotals t = pass.Totals();
        if ((t.bComplete || t.bFailed) && !once) {
            once = true;
            ended.set_value();
        }
    }));
    // The wait is limited so that a pass that does not report its end shows up as a failed
    // expectation.
    EXPECT_EQ(ended.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
    if (pageStarts)
        *pageStarts = pass.PageStarts(INT32_MAX);
    // Read after the end was signalled, so these are the final totals and not a count still under
    // way.
    return pass.Totals();
}

TEST(TotalsPass, CountsPagesAndSamplesAsPagingDoes)
{
    // A record whose file ends inside its pixels is shown, and counted, as a sample.
    tcs::Writer cut = FileOfRecords(12);
    // Record 12 is 14 pixels wide and 2 high. Taking 3 bytes off the end leaves 25 of its 28
    // pixels, while its fields, label and sizes stay whole.
    cut.bytes.resize(cut.bytes.size() - 3);
    tcs::Writer badHeader;
    // The file is only these four bytes, giving a header size of 7 where a valid one is at least
    // 36. The pass must still end as complete, with no pages and the damage noted, and not as
    // failed.
    badHeader.U32(7);
    struct Case {
        const char* name;
        tcs::Writer file;
        int32_t pages;
        int64_t samples;
        bool damaged;
    };
    // The ten records fill two pages exactly and must not give an empty third page. The file
    // without records gives zero pages and is not damaged.
    const Case cases[] = {
        {"sound", FileOfRecords(23), 5, 23, false},
        {"full pages", FileOfRecords(10), 2, 10, false},
        {"cut short", cut, 3, 12, true},
        {"no records", FileOfRecords(0), 0, 0, false},
        {"unusable header", badHeader, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const QString path = dir.Save(c.file);
        std::vector<uint64_t> starts;
        const CFileTotals totals = Count(path, &starts);
        EXPECT_TRUE(totals.bComplete);
        EXPECT_FALSE(totals.bFailed);
        EXPECT_EQ(totals.nPages, c.pages);
        EXPECT_EQ(totals.nSamples, c.samples);
        EXPECT_EQ(totals.bDamaged, c.damaged);
        // The figures in the table were worked out by hand; this compares the same file with plain
        // paging as well, so that the pass and the viewer cannot come to differ.
        const Sequential s = ReadSequentially(path);
        EXPECT_EQ(starts, s.pageStarts);
        EXPECT_EQ(totals.nSamples, s.samples);
    }
}

// What a job throws is not lost with its thread: it reaches `ended` as it was thrown.
TEST(BackgroundPass, HandsWhatTheJobThrowsToEnded)
{
    ScratchDir dir;
    CPageReader opened;
    ASSERT_TRUE(opened.OpenTcsFile(dir.Save(FileOfRecords(3))));
    // Made outside the job and thrown from inside it, with an error number and a file name of its
    // own. Finding both again at the end shows that the exception itself arrived and not just the
    // news of a failure.
    const CFileException thrown(CFileException::readError, 5, QStringLiteral("/data/a.tcs"));
    struct Case {
        const char* name;
        std::function<void()> work;
        bool fails;
    };
    const Case cases[] = {
        {"returns", [] {}, false},
        {"read error", [&] { throw thrown; }, true},
        {"no memory", [] { throw std::bad_alloc(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::promise<std::exception_ptr> ended; // outlives the pass's thread
        CBackgroundPass pass;
        // The first function is the job and the second is called when the job is over, whether it
        // returned or threw. The job reads the whole file before it throws, so the reader should
        // stand at page 1, where the three records fit.
        ASSERT_TRUE(pass.Start(
            opened.m_file, {},
            [&](CForwardPass& forward, const std::atomic<bool>&) {
                forward.Run([](const CPageReader&) { return true; });
                c.work();
            },
            [&](const CForwardPass& forward, std::exception_ptr failure) {
                EXPECT_EQ(forward.Reader().m_nPage, 1) << "the pass is handed over as the job left it";
                ended.set_value(std::move(failure));
            }));
        std::future<std::exception_ptr> future = ended.get_future();
        ASSERT_EQ(future.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        const std::exception_ptr failure = future.get();
        // A null pointer means that the job returned normally. Rethrowing a null exception pointer
        // is not allowed, so that case goes on to the next before the rethrow.
        ASSERT_EQ(failure != nullptr, c.fails);
        if (!failure)
            continue;
        try {
            // Throwing it again in this thread brings back its type. An exception of a type not
            // caught here leaves the test body and fails it.
            std::rethrow_exception(failure);
        } catch (const CFileException& e) {
            EXPECT_EQ(e.m_lOsError, 5);
            EXPECT_EQ(e.m_strFileName, QStringLiteral("/data/a.tcs"));
        } catch (const std::bad_alloc&) {
            EXPECT_STREQ(c.name, "no memory");
        }
    }
}

TEST(TotalsPass, CancelStopsAndForgets)
{
    ScratchDir dir;
    CPageReader opened;
    // Two thousand records make 400 pages, which gives the pass work to do when Cancel comes. The
    // result must be the same however far it has got.
    ASSERT_TRUE(opened.OpenTcsFile(dir.Save(FileOfRecords(2000))));
    CTotalsPass pass;
    ASSERT_TRUE(pass.Start(opened.m_file, [] {}));
    pass.Cancel();
    // Cancel clears what was counted as well as stopping the count, so totals of a file no longer
    // wanted cannot be shown for the next one.
    EXPECT_EQ(pass.Totals().nPages, 0);
    EXPECT_TRUE(pass.PageStarts(10).empty());
}

TEST(PageReader, ReadPageAtGoesThroughStartsFoundByAPassAndPagingGoesOnFromThere)
{
    ScratchDir dir;
    const QString path = dir.Save(FileOfRecords(23)); // pages of 5, 5, 5, 5 and 3
    std::vector<uint64_t> starts;
    Count(path, &starts);
    const Sequential s = ReadSequentially(path);

    CPageState reader;
    ASSERT_TRUE(reader.OpenTcsFile(path));
    EXPECT_FALSE(reader.ReadPageAt(4)) << "only page 1's start is known yet";
    reader.InstallPageStarts(starts);
    // Checks the page held against plain paging. The first width gives the page away: page 4 must
    // show 3 + 5 x 3 = 18, so pixels and sizes from another page would be noticed even if the
    // number were right.
    const auto expectPage = [&](int32_t page, int samples) {
        ASSERT_EQ(reader.m_nPage, page);
        ASSERT_EQ(reader.m_nSamples, samples);
        EXPECT_EQ(std::vector<uint64_t>(reader.m_recordOffset, reader.m_recordOffset + samples),
            s.offsets[static_cast<size_t>(page - 1)]);
        ASSERT_NE(reader.m_pImage[0], nullptr);
        EXPECT_EQ(reader.m_nWidth[0], 3 + 5 * (page - 1)) << "the pixels and sizes are read";
    };
    ASSERT_TRUE(reader.ReadPageAt(4));
    expectPage(4, 5);
    reader.ReadPage();
    expectPage(5, 3);
    // Reading on from the last page gives no samples but leaves the number at 5. Going back from
    // there must lead to page 4, not to page 5 again.
    reader.ReadPage();
    EXPECT_EQ(reader.m_nSamples, 0);
    EXPECT_EQ(reader.m_nPage, 5);
    reader.ReadPreviousPage();
    expectPage(4, 5);
    reader.ReadPreviousPage();
    expectPage(3, 5);
    ASSERT_TRUE(reader.ReadPageAt(1));
    expectPage(1, 5);
    // Page 6 is past the end and page 0 is before the start. Both are refused, and the page held
    // before, page 1, must still be there whole.
    EXPECT_FALSE(reader.ReadPageAt(6));
    EXPECT_FALSE(reader.ReadPageAt(0));
    expectPage(1, 5);
}

TEST(PageReader, ProblemsOfRecordsPassedOverAreStillReportedWhenRead)
{
    // Record 8 (page 2) holds too many lines; the reader jumps from page 1 to page 3.
    tcs::Writer w;
    w.Header(40);
    // Record 8 has 22 lines, which is over the limit, but its bytes are all there. Reading can go
    // on behind it, so the file still has three full pages.
    for (int k = 1; k <= 15; ++k)
        w.Add(tcs::MakeRecord(4, 2, "7", k == 8 ? std::vector<tcs::Line>(22) : std::vector<tcs::Line>{}));
    ScratchDir dir;
    const QString path = dir.Save(w);
    std::vector<uint64_t> starts;
    Count(path, &starts);

    CPageReader reader;
    ASSERT_TRUE(reader.OpenTcsFile(path));
    reader.InstallPageStarts(starts);
    // The jump leads straight to records 11 to 15 by their known start, without a look at page 2,
    // so nothing can be reported yet.
    ASSERT_TRUE(reader.ReadPageAt(3));
    EXPECT_TRUE(reader.m_problems.empty());
    reader.ReadPreviousPage();
    ASSERT_EQ(reader.m_nPage, 2);
    ASSERT_EQ(reader.m_problems.size(), 1u) << "page 2 was passed over, not checked";
    EXPECT_EQ(reader.m_problems[0].nRecord, 8);
    // Back to page 1 and on to page 2 reads record 8 a second time. The list must still have one
    // entry, so problems are not added anew at each visit.
    reader.ReadPreviousPage();
    reader.ReadPage();
    EXPECT_EQ(reader.m_problems.size(), 1u) << "once checked, not reported again";
}

TEST(LabelSearch, FullWidthAndHalfWidthFormsAreEqualAndCaseIsIgnored)
{
    // The labels as the reader holds them: single-byte units become full-width GB 2312 codes.
    const auto label = [](std::vector<uint8_t> bytes) {
        // Filled up with zeros to the length the reader keeps for a label, so the search is also
        // tested on the unused bytes behind the text.
        bytes.resize(CPageReader::kLabelBytes, 0);
        return bytes;
    };
    const std::vector<uint8_t> fullWidth = label({0xA3, 0xC1, 0xA3, 0xB8}); // Ａ８
    const std::vector<uint8_t> chinese = label({0xB0, 0xA1, 0xA3, 0xB1}); // 啊１
    struct Case {
        const std::vector<uint8_t>& label;
        QString text;
        bool holds;
    };
    // Text matches anywhere in the label, so "8" is found behind the A, but the order counts and
    // "8A" is not. An empty text is held by no label, so an empty search finds nothing rather than
    // the first record.
    const Case cases[] = {
        {fullWidth, QStringLiteral("A8"), true},
        {fullWidth, QStringLiteral("a"), true},
        {fullWidth, QStringLiteral("8"), true},
        {fullWidth, QStringLiteral("\uFF21\uFF18"), true}, // typed full-width
        {fullWidth, QStringLiteral("8A"), false},
        {fullWidth, QStringLiteral("B"), false},
        {chinese, QStringLiteral("\u554A1"), true},
        {chinese, QStringLiteral("\u554A\uFF11"), true},
        {chinese, QStringLiteral("\u554A2"), false},
        {fullWidth, QString(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LabelHolds(c.label.data(), c.label.size(), SearchForm(c.text)), c.holds)
            << c.text.toStdString();
}

// Tells a search that found nothing from one that broke off: both leave hit empty, but only the
// second sets failed.
struct Found {
    std::optional<CSearchHit> hit;
    bool failed = false;
};

// Runs one search to its end and waits for the answer. Records are counted from 0 here, and first
// may lie outside the file on either side.
Found Search(const QString& path, int64_t first, bool forward, const QString& text)
{
    CPageReader opened;
    EXPECT_TRUE(opened.OpenTcsFile(path));
    std::promise<Found> result; // outlives the search's thread
    CLabelSearch search;
    // Only the page starts known to a reader just opened are given, so the search has to find the
    // later pages by itself, even when it goes backward.
    EXPECT_TRUE(search.Start(opened.m_file, opened.m_pageStart, first, forward, text,
        [&](std::optional<CSearchHit> hit, std::exception_ptr failure) {
            result.set_value(Found{std::move(hit), failure != nullptr});
        }));
    std::future<Found> future = result.get_future();
    EXPECT_EQ(future.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    return future.get();
}

TEST(LabelSearch, ForwardAndBackwardWithWrapping)
{
    // Records 0 to 11 on pages of 5, 5 and 2; "AB" at records 1 and 8 (page 2, slot 3).
    ScratchDir dir;
    // Record 2 is stored as single-byte C and 8, which the reader holds in full-width form. The
    // lower-case search for "c8" must find it all the same.
    const QString path = dir.Save(Labelled({"12", "AB", "C8", "x", "y", "z", "q", "r", "AB", "s", "t", "u"}));
    const std::vector<uint64_t> pageStarts = ReadSequentially(path).pageStarts;
    struct Case {
        int64_t first;
        bool forward;
        const char* text;
        int64_t record; // -1: no hit
        bool wrapped;
    };
    // Going forward from 9 meets the end, goes on at 0 and finds record 1, marked as wrapped.
    // Going back from 0 finds record 8 in the same way. The search for "zz" has to stop after one
    // round instead of going on for ever.
    const Case cases[] = {
        {0, true, "ab", 1, false},
        {1, true, "ab", 1, false}, // the first record searched may be the hit
        {2, true, "AB", 8, false},
        {9, true, "AB", 1, true}, // on from the start after the end
        {12, true, "AB", 1, true}, // from past the last record
        {7, false, "ab", 1, false},
        {8, false, "ab", 8, false},
        {0, false, "AB", 8, true}, // on from the end after the start
        {-1, false, "AB", 8, true},
        {0, true, "c8", 2, false}, // the label holds Ｃ８
        {0, true, "zz", -1, false},
        {5, false, "zz", -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            std::string(c.text) + " from " + std::to_string(c.first) + (c.forward ? " on" : " back"));
        const Found found = Search(path, c.first, c.forward, QString::fromLatin1(c.text));
        EXPECT_FALSE(found.failed);
        if (c.record < 0) {
            EXPECT_FALSE(found.hit.has_value());
            continue;
        }
        ASSERT_TRUE(found.hit.has_value());
        EXPECT_EQ(found.hit->nRecord, c.record);
        // Record 8 gives page 8 / 5 + 1 = 2 and slot 8 % 5 = 3: pages count from 1, slots from 0.
        EXPECT_EQ(found.hit->nPage, c.record / 5 + 1);
        EXPECT_EQ(found.hit->nSlot, c.record % 5);
        EXPECT_EQ(found.hit->bWrapped, c.wrapped);
        // The hit brings the starts of the pages up to its own and no more, even if the search
        // went further before it wrapped. With them a reader can go to the page directly.
        EXPECT_EQ(found.hit->pageStarts,
            std::vector<uint64_t>(pageStarts.begin(), pageStarts.begin() + found.hit->nPage));
    }
}

} // namespace

namespace {

// The samples shown when only some are: the places of those a test keeps, found beside the
// window as paging finds them, where each record stands among them, and the pane's text.
TEST(ShownSamples, FindsThePlacesOfTheSamplesKeptAndWhereEachRecordStands)
{
    ScratchDir dir;
    std::vector<std::string> labels;
    // Record 13 is not divisible by 3, so its label alone can bring it in.
    for (int k = 1; k <= 23; ++k)
        labels.push_back(k == 13 ? "x" : "7");
    const QString path = dir.Save(Labelled(labels));
    CPageReader opened;
    ASSERT_TRUE(opened.OpenTcsFile(path));
    CShownSamples shown;
    // Before a pass the answer must be that it is not known yet, which is different from saying
    // that the record is not shown.
    EXPECT_EQ(shown.Lookup(1).kind, CShownLookup::NotYet) << "before any pass";
    // Every third record and the one labelled "x", judged without pixels.
    std::promise<void> ended;
    bool once = false;
    // Written by the test function on the pass's thread and read here, hence atomic.
    std::atomic<int> withPixels{0};
    // The label arrives in full-width form, so the x stored as one byte is compared as A3 F8. A
    // comparison with a plain 'x' would not find it.
    const auto keeps = [&](const CSampleRef& sample) {
        withPixels += !sample.pixels.empty();
        return sample.nRecord % 3 == 0 || (sample.label.size() == 2 && sample.label[0] == 0xA3 && sample.label[1] == 0xF8);
    };
    ASSERT_TRUE(shown.Start(opened.m_file, keeps, [&] {
        if (shown.Found().bComplete && !once) {
            once = true;
            ended.set_value();
        }
    }));
    ASSERT_EQ(ended.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(withPixels, 0);

    // The expected places are built by ordinary paging, with record 13 picked by its number and
    // not by its label. A mistake in the label test above would therefore show as a difference.
    std::vector<CRecordPlace> expected;
    CPageReader paging;
    ASSERT_TRUE(paging.OpenTcsFile(path));
    for (; paging.m_nSamples > 0; paging.ReadPage())
        for (int k = 0; k < paging.m_nSamples; ++k)
            if (const CSampleRef s = paging.Sample(k); s.nRecord % 3 == 0 || s.nRecord == 13)
                expected.push_back({s.nRecord, s.nOffset, s.nSize});
    const CShownFound found = shown.Found();
    EXPECT_TRUE(found.bComplete);
    EXPECT_EQ(found.nShown, 8); // 3, 6, 9, 12, 13, 15, 18, 21
    EXPECT_EQ(found.nPassedTo, 23);
    const std::vector<CRecordPlace> places = shown.Places(0, 100);
    ASSERT_EQ(places.size(), expected.size());
    for (size_t i = 0; i < places.size(); ++i) {
        EXPECT_EQ(places[i].nRecord, expected[i].nRecord);
        EXPECT_EQ(places[i].nOffset, expected[i].nOffset);
        EXPECT_EQ(places[i].nSize, expected[i].nSize);
    }
    // The arguments are the index of the first place and how many are wanted. From index 5 there
    // are only records 15, 18 and 21, and the answer is shortened to them; an index past the end
    // or below 0 gives nothing.
    EXPECT_EQ(shown.Places(5, 5).size(), 3u) << "the second page of five holds three";
    EXPECT_TRUE(shown.Places(8, 5).empty());
    EXPECT_TRUE(shown.Places(-1, 5).empty());
    EXPECT_EQ(ShownPageCount(found.nShown, 5), 2);

    struct Case {
        int64_t record;
        CShownLookup::Kind kind;
        int64_t index;
    };
    // For a record that is shown, the index is its place in the list, from 0. For one that is not,
    // it is the number of shown records before it: five come before 14, namely 3, 6, 9, 12 and 13.
    // Past the last shown record it is 8, even for 500, which the file does not have.
    const Case cases[] = {
        {3, CShownLookup::Shown, 0},
        {13, CShownLookup::Shown, 4},
        {21, CShownLookup::Shown, 7},
        {1, CShownLookup::NotShown, 0},
        {14, CShownLookup::NotShown, 5},
        {22, CShownLookup::NotShown, 8},
        {500, CShownLookup::NotShown, 8},
    };
    for (const Case& c : cases) {
        const CShownLookup at = shown.Lookup(c.record);
        EXPECT_EQ(at.kind, c.kind) << c.record;
        EXPECT_EQ(at.nIndex, c.index) << c.record;
    }

    // The pane, for the second shown page read from those places.
    CPageReader page;
    ASSERT_TRUE(page.OpenTcsFile(path));
    // Reads records 15, 18 and 21, which do not follow one another. The text therefore gives their
    // number and the span, "3 samples of 15–21", where a plain range would claim the records
    // between them too.
    page.ReadRecordsAt(shown.Places(5, 5));
    CFileTotals totals;
    totals.bComplete = true;
    totals.nSamples = 23;
    EXPECT_EQ(ShownLocationText(page, 2, found, totals), QStringLiteral("Shown page 2 of 2 \u00b7 3 samples of 15\u201321 of 23"));
    // Records 12 and 13 are neighbours, so the plain range is right here. The totals passed are
    // not complete, and the dots stand for the unknown number of samples.
    page.ReadRecordsAt(shown.Places(3, 2));
    EXPECT_EQ(ShownLocationText(page, 2, found, CFileTotals{}), QStringLiteral("Shown page 2 of 2 \u00b7 samples 12\u201313 of \u2026"));
    page.ReadRecordsAt(shown.Places(7, 1));
    CShownFound counting = found;
    // While the pass is still running the number of shown pages is not settled, so dots take its
    // place, although the total of samples is known.
    counting.bComplete = false;
    EXPECT_EQ(ShownLocationText(page, 9, counting, totals), QStringLiteral("Shown page 9 of \u2026 \u00b7 sample 21 of 23"));
    // With no records held, the text depends on whether the pass is complete: until then it says
    // that samples are being found, and only afterwards that there are none.
    page.ReadRecordsAt({});
    EXPECT_EQ(ShownLocationText(page, 0, counting, totals), QStringLiteral("Finding the samples shown\u2026"));
    EXPECT_EQ(ShownLocationText(page, 0, CShownFound{0, 23, true, false, nullptr}, totals), QStringLiteral("No samples shown"));
    // The name itself contains %1. It must come through as it is, with the page number put only in
    // its own place.
    EXPECT_EQ(ShownPageTitle(QStringLiteral("a%1b"), 3), QStringLiteral("a%1b--Shown page 3"));
}

} // namespace
