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

constexpr double kMiB = 1024.0 * 1024.0;
constexpr double kSampleMiB = 1024.0; // the sample's pixels
// What the program needs of its own (Qt, fonts, buffers) beside the pixels.
constexpr double kProgramMiB = 256.0;

struct Cost {
    int status = -1;
    double seconds = 0;
    double peakMiB = 0;
};

/// Runs tcstool once (output to /dev/null) and measures its time and peak resident memory.
Cost RunTcstool(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv{const_cast<char*>(TCSTOOL_PATH)};
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    Cost cost;
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    const int error = posix_spawn(&pid, TCSTOOL_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return cost;
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    cost.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cost.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    cost.peakMiB = static_cast<double>(usage.ru_maxrss) * 1024.0 / kMiB; // ru_maxrss is in KiB
    return cost;
}

bool Report(const std::string& name, const Cost& cost, double limitMiB)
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
    misses += !Report("hostile sample: render 1 (PNG)",
        RunTcstool({"render", files.hostile, "1", "-o", out + "/page.png"}), 3 * kSampleMiB + kProgramMiB);
    // The sample as read, the copy handed to a worker, and what its encoding holds (the working
    // copy, the filtered rows, the compressed image): a few copies, never the page as RGB.
    misses += !Report("hostile sample: render --all (PDF)",
        RunTcstool({"render", files.hostile, "--all", "-o", out + "/all.pdf"}), 5 * kSampleMiB + kProgramMiB);
    misses += !Report("hostile sample: export", RunTcstool({"export", files.hostile, "-o", out + "/export"}),
        4 * kSampleMiB + kProgramMiB);
    std::filesystem::remove_all(out);
    return misses;
}

} // namespace bench
