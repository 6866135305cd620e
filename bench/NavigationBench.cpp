// Measures of going far in a file (Go To, Last Page) and of Find, against the same work done in
// this process by a plain walk over the record heads (and, as reports, against tcstool info on the
// same file): each passes over the pixels as info does, beside the window.
#include "Harness.h"
#include "HeaderWalk.h"
#include "Measures.h"

#include "LabelSearch.h"
#include "LabelText.h"
#include "PageReader.h"
#include "TotalsPass.h"

#include <QString>

#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace bench {

namespace {

void Open(CPageReader& reader, const std::string& path)
{
    if (!reader.OpenTcsFile(QString::fromStdString(path)))
        throw std::runtime_error("cannot open " + path);
}

/// The viewer's steps: the file opened (its first page read, pixels and all), the totals pass
/// started beside it, and page `page` shown once the pass has found its start (0: the last
/// page, once the pass has ended).
void OpenAndGoTo(const std::string& path, int32_t page)
{
    CPageReader view;
    Open(view, path);
    std::mutex mutex;
    std::condition_variable news;
    CTotalsPass totals;
    totals.Start(view.m_file, [&] {
        const std::lock_guard lock(mutex);
        news.notify_all();
    });
    int32_t target = page;
    {
        std::unique_lock lock(mutex);
        news.wait(lock, [&] {
            const CFileTotals t = totals.Totals();
            if (page == 0)
                target = t.nPages;
            return t.bComplete || t.bFailed || (page > 0 && t.nPages >= page);
        });
    }
    view.InstallPageStarts(totals.PageStarts(target));
    if (!view.ReadPageAt(target) || view.m_nSamples == 0)
        throw std::runtime_error("page " + std::to_string(target) + " could not be shown");
    totals.Cancel();
}

/// Find on the open file, from record `first`; returns the hit's record, -1 for none.
int64_t Find(const std::string& path, int64_t first, bool forward, const QString& text)
{
    CPageReader view;
    Open(view, path);
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    int64_t record = -1;
    CLabelSearch search;
    search.Start(
        view.m_file, view.m_pageStart, first, forward, text, [&](std::optional<CSearchHit> hit, std::exception_ptr) {
            const std::lock_guard lock(mutex);
            record = hit ? hit->nRecord : -1;
            done = true;
            ended.notify_all();
        });
    std::unique_lock lock(mutex);
    ended.wait(lock, [&] { return done; });
    return record;
}

/// The label of the file's last record, and that record's number (from 0).
std::pair<QString, int64_t> LastLabel(const std::string& path)
{
    CPageReader reader(CReaderMode{.bSkipPixels = true});
    Open(reader, path);
    QString label;
    int64_t record = -1;
    for (; reader.m_nSamples > 0; reader.ReadPage()) {
        record = static_cast<int64_t>(reader.m_nPage - 1) * reader.m_nSamplesPerPage + reader.m_nSamples - 1;
        const CSampleRef last = reader.Sample(reader.m_nSamples - 1);
        label = LabelToText(last.label.data(), last.label.size());
    }
    return {label, record};
}

/// The plain walk's side: the file opened, its heads walked until onRecord says stop; returns the
/// head it stopped at (the last one when it never says stop) and reads that record's pixels.
template <typename Stop> RecordHead WalkUntil(const std::string& path, Stop&& stop)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0)
        throw std::runtime_error("cannot open " + path);
    RecordHead found;
    int64_t record = 0;
    WalkRecordHeads(fd, static_cast<uint64_t>(st.st_size), [&](const RecordHead& r) {
        found = r;
        return !stop(++record, r);
    });
    std::vector<unsigned char> pixels(static_cast<size_t>(found.width) * static_cast<size_t>(found.height));
    if (::pread(fd, pixels.data(), pixels.size(), static_cast<off_t>(found.offset + found.size - pixels.size())) < 0)
        throw std::runtime_error("cannot read " + path);
    ::close(fd);
    return found;
}

/// Go To page `page` by a walk (0: the last page): the heads walked to the page's first record,
/// or to the end, and a record's pixels read.
void WalkToPage(const std::string& path, int64_t page)
{
    WalkUntil(path, [&](int64_t record, const RecordHead&) { return page > 0 && record == 5 * (page - 1) + 1; });
}

/// Find Previous from the first record by a walk: every head compared with these stored label
/// units, to the end; the last record that holds them (0 for none).
int64_t WalkToLastLabel(const std::string& path, const std::vector<unsigned char>& units)
{
    int64_t hit = 0;
    WalkUntil(path, [&](int64_t record, const RecordHead& r) {
        if (static_cast<size_t>(2 * r.labelUnits) == units.size() &&
            std::memcmp(r.label, units.data(), units.size()) == 0)
            hit = record;
        return false;
    });
    return hit;
}

/// The stored label units of the file's last record.
std::vector<unsigned char> LastLabelUnits(const std::string& path)
{
    const RecordHead last = WalkUntil(path, [](int64_t, const RecordHead&) { return false; });
    // The walk's head buffer is gone with it: read the units again.
    std::vector<unsigned char> units(2 * static_cast<size_t>(last.labelUnits));
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const off_t at = static_cast<off_t>(last.offset + 6 + 8 * static_cast<uint64_t>(std::max<int16_t>(last.lineCount, 0)) + 2);
    if (fd < 0 || ::pread(fd, units.data(), units.size(), at) != static_cast<ssize_t>(units.size()))
        throw std::runtime_error("cannot read " + path);
    ::close(fd);
    return units;
}

void Info(const std::string& path)
{
    if (RunProgram(TCSTOOL_PATH, {"info", path}, "/dev/null") != 0)
        throw std::runtime_error("tcstool info failed on " + path);
}

} // namespace

int NavigationMeasures(const Files& files, int repetitions)
{
    int misses = 0;
    WarmPageCache(files.big);
    WarmPageCache(files.pages);
    const std::string walk = "walk of the heads, in process";

    const auto goTo = [&] { OpenAndGoTo(files.pages, 9990); };
    misses += !ReportRatio("Go To page 9990 (open, count, show)", walk,
        TimePair(goTo, [&] { WalkToPage(files.pages, 9990); }, repetitions), 2.0);
    ReportPairFigure("Go To page 9990 (open, count, show)", "tcstool info on the same file",
        TimePair(goTo, [&] { Info(files.pages); }, repetitions));

    const auto last = [&] { OpenAndGoTo(files.big, 0); };
    misses += !ReportRatio("Ctrl+End on the 1 GiB file (open, count, show)", walk,
        TimePair(last, [&] { WalkToPage(files.big, 0); }, repetitions), 2.0);
    ReportPairFigure("Ctrl+End on the 1 GiB file (open, count, show)", "tcstool info on the same file",
        TimePair(last, [&] { Info(files.big); }, repetitions));

    // Find Previous from the first record wraps to the end of the file and back to the last
    // record that holds the text: the last record's own label, so it is the last record.
    const auto [label, lastRecord] = LastLabel(files.big);
    const std::vector<unsigned char> lastUnits = LastLabelUnits(files.big);
    const auto findLast = [&] {
        if (Find(files.big, 0, false, label) != lastRecord)
            throw std::runtime_error("Find did not reach the last record");
    };
    misses += !ReportRatio("Find to the last record of the 1 GiB file", walk + ", comparing labels",
        TimePair(findLast,
            [&] {
                if (WalkToLastLabel(files.big, lastUnits) != lastRecord + 1)
                    throw std::runtime_error("the walk did not find the last label");
            },
            repetitions),
        2.0);
    ReportPairFigure("Find to the last record of the 1 GiB file", "tcstool info on the same file",
        TimePair(findLast, [&] { Info(files.big); }, repetitions));
    const auto findNone = [&] {
        if (Find(files.big, 0, true, QStringLiteral("\u2603 no such label")) != -1)
            throw std::runtime_error("an unexpected hit");
    };
    misses += !ReportRatio("Find with no hit in the 1 GiB file (wraps once)", walk + ", comparing labels",
        TimePair(findNone,
            [&] {
                if (WalkToLastLabel(files.big, {0xA1, 0xA1, 0xA1, 0xA1}) != 0)
                    throw std::runtime_error("the walk found a label it should not");
            },
            repetitions),
        2.0);
    ReportPairFigure("Find with no hit in the 1 GiB file (wraps once)", "tcstool info on the same file",
        TimePair(findNone, [&] { Info(files.big); }, repetitions));
    return misses;
}

} // namespace bench
