// Measures of the page reader against plain sequential reading of the same files.
#include "Harness.h"
#include "Measures.h"

#include "PageReader.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

namespace {

void Open(CPageReader& reader, const std::string& path)
{
    if (!reader.OpenTcsFile(QString::fromStdString(path)))
        throw std::runtime_error("cannot open " + path);
}

// Opening already reads the first page, so the loop starts with samples at hand and ends when a
// ReadPage leaves none.
void PageThrough(const std::string& path)
{
    CPageReader reader;
    Open(reader, path);
    while (reader.m_nSamples > 0)
        reader.ReadPage();
}

/// Opens the file and pages forward until page `page` is shown.
void OpenAtPage(CPageReader& reader, const std::string& path, int page)
{
    Open(reader, path);
    while (reader.m_nPage < page && reader.m_nSamples > 0)
        reader.ReadPage();
    // The loop also ends when the file runs out of pages, and this check tells that from success.
    if (reader.m_nPage != page)
        throw std::runtime_error(path + " has fewer pages than the measure needs");
}

// Scans this process's status for the line that starts with the field and a colon, and returns its
// number, or -1 when there is no such line. The colon keeps a field from matching a longer name;
// strtol skips the blanks before the number and stops at the unit.
long StatusKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::strtol(line.c_str() + key.size(), nullptr, 10);
    return -1;
}

} // namespace

// Runs in a process of its own, since VmHWM is a high-water mark for the whole process and would
// otherwise include what earlier measures used.
int MemoryProbe(const std::string& path)
{
    CPageReader reader;
    Open(reader, path);
    // Read before any further page, so it is the base that paging's growth is judged against.
    const long afterOpen = StatusKiB("VmRSS");
    uint64_t largestPage = 0;
    while (reader.m_nSamples > 0) {
        uint64_t page = 0;
        for (int k = 0; k < reader.m_nSamples; ++k)
            page += reader.Sample(k).pixels.size();
        // The page's pixels are summed before ReadPage moves on to the next page.
        largestPage = std::max(largestPage, page);
        reader.ReadPage();
    }
    // ReaderMeasures reads these three numbers back in this order: KiB, KiB, bytes.
    std::printf(
        "%ld %ld %llu\n", afterOpen, StatusKiB("VmHWM"), static_cast<unsigned long long>(largestPage));
    return 0;
}

int ReaderMeasures(const Files& files, int repetitions)
{
    int misses = 0;
    WarmPageCache(files.big);
    WarmPageCache(files.small);
    WarmPageCache(files.pages);

    misses += !ReportRatio("paging the 1 GiB file with ReadPage", "read() 1 MiB blocks",
        TimePair([&] { PageThrough(files.big); }, [&] { ReadSequentially(files.big); }, repetitions), 1.3);

    {
        // Both readers are positioned first; only the step back is timed.
        CPageReader far, near;
        OpenAtPage(far, files.pages, 9990);
        OpenAtPage(near, files.pages, 2);
        // Each run steps back and forward again, 9990 to 9989 to 9990 and 2 to 1 to 2, so every
        // repetition starts from the same page.
        const Pair pair = TimePair(
            [&] {
                far.ReadPreviousPage();
                far.ReadPage();
            },
            [&] {
                near.ReadPreviousPage();
                near.ReadPage();
            },
            repetitions * 20);
        misses += !ReportRatio("ReadPreviousPage (+ReadPage) at page 9990", "the same at page 2", pair, 1.1);
    }

    // The files differ in size about a thousandfold, so an open whose cost grew with the file
    // would exceed the limit of 1.5.
    misses += !ReportRatio("open the 1 GiB file and read its first page", "the same on a 1 MiB file",
        TimePair(
            [&] {
                CPageReader r;
                Open(r, files.big);
            },
            [&] {
                CPageReader r;
                Open(r, files.small);
            },
            repetitions * 20),
        1.5);

    // info reads no pixels: its floor is a plain program that walks the record heads.
    const auto info = [&] {
        if (RunProgram(TCSTOOL_PATH, {"info", files.big}, "/dev/null") != 0)
            throw std::runtime_error("tcstool info failed");
    };
    // Both sides are separate programs with their output discarded, so each pays for starting a
    // process.
    misses += !ReportRatio("tcstool info on the 1 GiB file", "header-walk (pread of each head)",
        TimePair(info,
            [&] {
                if (RunProgram(HEADER_WALK_PATH, {files.big}, "/dev/null") != 0)
                    throw std::runtime_error("header-walk failed");
            },
            repetitions * 4),
        1.5);
    // A figure only: it has no limit and does not count towards misses.
    ReportPairFigure("tcstool info on the 1 GiB file", "read() 1 MiB blocks",
        TimePair(info, [&] { ReadSequentially(files.big); }, repetitions));

    const std::string probeOut = files.dir + "/memory-probe.txt";
    // Starts this same executable again as the memory probe, with its output sent to a file.
    if (RunProgram("/proc/self/exe", {"--memory-probe", files.big}, probeOut) != 0)
        throw std::runtime_error("memory probe failed");
    long afterOpen = 0, peak = 0;
    unsigned long long largestPage = 0;
    std::ifstream probe(probeOut);
    probe >> afterOpen >> peak >> largestPage;
    const double mib = 1024.0;
    // The limit is the memory after opening plus three times the largest page's pixels, all in
    // MiB. With 20480 KiB after opening and a largest page of 3145728 bytes, that is 20 + 3 x 3 =
    // 29 MiB.
    misses += !ReportMemory("peak memory paging the 1 GiB file", peak / mib, afterOpen / mib,
        afterOpen / mib + 3.0 * largestPage / (1024.0 * 1024.0));
    return misses;
}

} // namespace bench
