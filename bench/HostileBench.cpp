// What one sample of the largest size the format allows (32767 x 32767, a gigabyte) costs each
// tcstool command: its time and its peak memory, each against a limit. A file manager runs the
// thumbnailer on every file it lists, so a file like this must not cost gigabytes.
#include "Harness.h"
#include "Measures.h"

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace bench {

namespace {

constexpr double kSampleMiB = 1024.0; // the sample's pixels
// What the program needs of its own (Qt, fonts, buffers) beside the pixels.
constexpr double kProgramMiB = 256.0;

/// tcstool's time and peak resident memory for one run.
ProgramCost RunTcstool(const std::vector<std::string>& arguments) { return MeasureProgram(TCSTOOL_PATH, arguments); }

bool Report(const std::string& name, const ProgramCost& cost, double limitMiB)
{
    const bool pass = cost.status == 0 && cost.peakMiB <= limitMiB;
    std::printf("%-44s %9.2f s | peak %8.1f MiB | limit %8.1f MiB | exit %d | %s\n", name.c_str(),
        cost.seconds, cost.peakMiB, limitMiB, cost.status, pass ? "PASS" : "MISS");
    std::fflush(stdout);
    return pass;
}

} // namespace

int HostileMeasures(const Files& files)
{
    WarmPageCache(files.hostile);
    const std::string out = files.dir + "/hostile-out";
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    int misses = 0;
    misses += !Report("hostile sample: thumbnail -s 256",
        RunTcstool({"thumbnail", files.hostile, "-s", "256", "-o", out + "/thumb.png"}), kProgramMiB);
    misses += !Report("hostile sample: page 1", RunTcstool({"page", files.hostile, "1"}), kProgramMiB);
    // The sample as read and its working copy, and a band of the page.
    const ProgramCost render = RunTcstool({"render", files.hostile, "1", "-o", out + "/page.png"});
    misses += !Report("hostile sample: render 1 (PNG)", render, 3 * kSampleMiB + kProgramMiB);
    // The sample as read, the copy handed to a worker, and what its encoding holds (the working
    // copy, the filtered rows, the compressed image): a few copies, never the page as RGB.
    misses += !Report("hostile sample: render --all (PDF)",
        RunTcstool({"render", files.hostile, "--all", "-o", out + "/all.pdf"}), 5 * kSampleMiB + kProgramMiB);
    const ProgramCost exported = RunTcstool({"export", files.hostile, "-o", out + "/export"});
    misses += !Report("hostile sample: export", exported, 4 * kSampleMiB + kProgramMiB);
    // A page of one sample costs a few times its export, not a pass over the sample a band.
    misses += !ReportRatio("hostile sample: render 1 (PNG)" + OnCores(), "its export (one run each)",
        Pair{render.seconds, exported.seconds}, 2.0);
    std::filesystem::remove_all(out);
    return misses;
}

} // namespace bench
