// Measures of going far in a file (Go To, Last Page) and of Find, against tcstool info on the
// same file: each passes over the pixels as info does, beside the window.
#include "Harness.h"
#include "Measures.h"

#include "LabelSearch.h"
#include "LabelText.h"
#include "PageReader.h"
#include "TotalsPass.h"

#include <QString>

#include <condition_variable>
#include <mutex>
#include <stdexcept>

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

    misses += !ReportRatio("Go To page 9990 (open, count, show)", "tcstool info on the same file",
        TimePair([&] { OpenAndGoTo(files.pages, 9990); }, [&] { Info(files.pages); }, repetitions), 2.0);

    misses += !ReportRatio("Ctrl+End on the 1 GiB file (open, count, show)", "tcstool info on the same file",
        TimePair([&] { OpenAndGoTo(files.big, 0); }, [&] { Info(files.big); }, repetitions), 2.0);

    // Find Previous from the first record wraps to the end of the file and back to the last
    // record that holds the text: the last record's own label, so it is the last record.
    const auto [label, last] = LastLabel(files.big);
    misses += !ReportRatio("Find to the last record of the 1 GiB file", "tcstool info on the same file",
        TimePair(
            [&] {
                if (Find(files.big, 0, false, label) != last)
                    throw std::runtime_error("Find did not reach the last record");
            },
            [&] { Info(files.big); }, repetitions),
        2.0);
    misses += !ReportRatio("Find with no hit in the 1 GiB file (wraps once)", "tcstool info on the same file",
        TimePair(
            [&] {
                if (Find(files.big, 0, true, QStringLiteral("\u2603 no such label")) != -1)
                    throw std::runtime_error("an unexpected hit");
            },
            [&] { Info(files.big); }, repetitions),
        2.0);
    return misses;
}

} // namespace bench
