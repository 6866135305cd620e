// Making TCS files: tcstool cat against cp of the same file, select against cat, and the peak
// memory of cat, split and select on the 1 GiB file, which must not grow with the file.
#include "Harness.h"
#include "Measures.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

namespace {

constexpr double kCatAgainstCp = 1.5; // goal 1.2
constexpr double kPeakMiB = 64.0;

void RunRemovingFirst(const std::string& program, const std::vector<std::string>& arguments,
    const std::string& output)
{
    // Each run makes its output new: replacing a file would add a flush to the disk to one side.
    std::filesystem::remove_all(output);
    RunProgram(program, arguments, "/dev/null");
}

} // namespace

int MakingMeasures(const Files& files, int repetitions)
{
    int misses = 0;
    const std::string made = files.dir + "/made.tcs";
    const std::string copied = files.dir + "/copied.tcs";
    const std::string parts = files.dir + "/parts";
    WarmPageCache(files.big);

    const auto cat = [&] { RunRemovingFirst(TCSTOOL_PATH, {"cat", files.big, "-o", made}, made); };
    const auto cp = [&] { RunRemovingFirst("/bin/cp", {files.big, copied}, copied); };
    misses += !ReportRatio("tcstool cat of the 1 GiB file", "cp of the same file", TimePair(cat, cp, repetitions),
        kCatAgainstCp);

    // Samples of widths between the first quartile and the median: about a quarter of them,
    // spread over the whole file, so the copy is broken into many runs.
    const std::vector<std::string> select = {"select", files.big, "-o", made, "--width", "783..1038"};
    const auto selectRun = [&] { RunRemovingFirst(TCSTOOL_PATH, select, made); };
    misses += !ReportRatio("tcstool select keeping about a quarter", "tcstool cat of the same file",
        TimePair(selectRun, cat, repetitions), 1.0);

    const struct {
        const char* name;
        std::vector<std::string> arguments;
    } runs[] = {
        {"tcstool cat: peak memory, 1 GiB file", {"cat", files.big, "-o", made}},
        {"tcstool split: peak memory, 1 GiB file",
            {"split", files.big, "-o", parts, "--parts", "train=0.8,val=0.1,test=0.1"}},
        {"tcstool select: peak memory, 1 GiB file", select},
    };
    for (const auto& run : runs) {
        std::filesystem::remove_all(made);
        std::filesystem::remove_all(parts);
        const ProgramCost cost = MeasureProgram(TCSTOOL_PATH, run.arguments);
        const bool pass = cost.status == 0 && cost.peakMiB <= kPeakMiB;
        std::printf("%-44s peak %8.1f MiB | limit %8.1f MiB | exit %d | %s\n", run.name, cost.peakMiB, kPeakMiB,
            cost.status, pass ? "PASS" : "MISS");
        std::fflush(stdout);
        misses += !pass;
    }
    std::filesystem::remove_all(made);
    std::filesystem::remove_all(parts);
    std::filesystem::remove_all(copied);
    return misses;
}

} // namespace bench
