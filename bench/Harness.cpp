/*
 * Times pairs of functions, prints one aligned line per result, and runs outside programs to get
 * their exit status, time and peak memory. Timed runs pass through one steady-clock helper, their
 * medians land in a Pair, and the report functions turn that Pair into a ratio and a verdict.
 * Programs are started with posix_spawn and waited for, so the calls block until the child has
 * ended. Lines go through stdio and are flushed as they are printed, which keeps them in order
 * with what child processes write to the same standard output.
 */
#include "Harness.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sched.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Handed to both spawns, so a variable set here with setenv reaches the programs started
// afterwards.
extern char** environ;

namespace bench {

namespace {

const char kGnuTime[] = "/usr/bin/time";

double Seconds(const std::function<void()>& f)
{
    // The steady clock is used because an adjustment of the system time cannot make an interval
    // jump or go negative.
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Takes its own copy, so sorting leaves the caller's order alone. The vector must hold at least
// one value.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    // An odd count gives the middle value, an even one the mean of the two middle ones: 1, 2, 4, 9
    // gives (2 + 4) / 2 = 3.
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string Time(double seconds)
{
    char text[32];
    if (seconds >= 1)
        std::snprintf(text, sizeof text, "%.3f s", seconds);
    else if (seconds >= 1e-3)
        std::snprintf(text, sizeof text, "%.3f ms", seconds * 1e3);
    else
        std::snprintf(text, sizeof text, "%.1f us", seconds * 1e6);
    return text;
}

} // namespace

Pair TimePair(const std::function<void()>& subject, const std::function<void()>& baseline, int repetitions)
{
    return TimePair(subject, baseline, repetitions, {}, {});
}

Pair TimePair(const std::function<void()>& subject, const std::function<void()>& baseline, int repetitions,
    const std::function<void()>& prepareSubject, const std::function<void()>& prepareBaseline)
{
    const auto run = [](const std::function<void()>& prepare, const std::function<void()>& f) {
        // An empty function means no preparation; calling it would throw std::bad_function_call.
        if (prepare)
            prepare();
        return Seconds(f);
    };
    // The warm-up results are dropped, so first-run costs such as cold caches stay out of the
    // medians.
    run(prepareSubject, subject);
    run(prepareBaseline, baseline);
    std::vector<double> a, b;
    // Taking turns spreads a slow change in the machine's load over both sides instead of charging
    // it to one.
    for (int k = 0; k < repetitions; ++k) {
        a.push_back(run(prepareSubject, subject));
        b.push_back(run(prepareBaseline, baseline));
    }
    return {Median(a), Median(b)};
}

double TimeMedian(const std::function<void()>& subject, int repetitions)
{
    subject();
    std::vector<double> a;
    for (int k = 0; k < repetitions; ++k)
        a.push_back(Seconds(subject));
    return Median(a);
}

namespace {

/// One line of a pair: with a target, PASS or MISS after it; without one (target 0), "report".
void PrintRatio(const std::string& name, const std::string& baselineName, const Pair& pair, double target)
{
    const double ratio = pair.baseline > 0 ? pair.subject / pair.baseline : 0;
    char verdict[48] = "report";
    if (target > 0)
        std::snprintf(
            verdict, sizeof verdict, "target <= %4.2f | %s", target, ratio <= target ? "PASS" : "MISS");
    std::printf("%-44s %11s | %-34s %11s | ratio %5.2f | %s\n", name.c_str(), Time(pair.subject).c_str(),
        baselineName.c_str(), Time(pair.baseline).c_str(), ratio, verdict);
    std::fflush(stdout);
}

} // namespace

bool ReportRatio(const std::string& name, const std::string& baselineName, const Pair& pair, double target)
{
    PrintRatio(name, baselineName, pair, target);
    return pair.baseline > 0 && pair.subject / pair.baseline <= target;
}

void ReportPairFigure(const std::string& name, const std::string& baselineName, const Pair& pair)
{
    PrintRatio(name, baselineName, pair, 0);
}

int AvailableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    // Never below 1, the same value a failed query gives.
    return std::max(1, CPU_COUNT(&set));
}

std::string OnCores() { return " on " + std::to_string(AvailableCores()) + " cores"; }

void ReportFigure(const std::string& name, const std::string& figure)
{
    std::printf("%-44s %s | report\n", name.c_str(), figure.c_str());
    std::fflush(stdout);
}

bool ReportMemory(const std::string& name, double peakMiB, double baseMiB, double limitMiB)
{
    // The limit itself still passes. The base figure is only printed and plays no part in the
    // verdict.
    const bool pass = peakMiB <= limitMiB;
    std::printf("%-44s peak %8.1f MiB | after open %8.1f MiB | limit %8.1f MiB | %s\n", name.c_str(), peakMiB,
        baseMiB, limitMiB, pass ? "PASS" : "MISS");
    std::fflush(stdout);
    return pass;
}

ProgramCost MeasureProgram(const std::string& program, const std::vector<std::string>& arguments)
{
    // The peak comes from GNU time, which starts the program from its own small process: the
    // peak that wait4 gives for a child spawned from here would carry ours across the exec.
    char report[] = "/tmp/quorlin-bench-peak.XXXXXX";
    // mkstemp writes the unique name into the array, so it has to be writable. Only the name is
    // needed after this; GNU time opens the file itself.
    const int reportFd = ::mkstemp(report);
    if (reportFd < 0)
        return {};
    ::close(reportFd);
    const std::string output = std::string("--output=") + report;
    // The array borrows the strings' own buffers, so output, program and arguments must outlive
    // the spawn.
    std::vector<char*> argv{const_cast<char*>(kGnuTime), const_cast<char*>("--format=%M"),
        const_cast<char*>(output.c_str()), const_cast<char*>(program.c_str())};
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    ProgramCost cost;
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    const int error = posix_spawn(&pid, kGnuTime, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        ::unlink(report);
        std::fprintf(stderr, "cannot start %s (Debian package time)\n", kGnuTime);
        return cost;
    }
    // This is the status of GNU time, which passes on the exit status of the program it ran.
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The interval includes the start of GNU time as well as the program's own run.
    cost.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The report's last line is the peak in KiB; a line before it tells of a program that ended
    // with a status other than 0 or by a signal, or could not be started.
    std::string text;
    if (FILE* in = std::fopen(report, "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, in))
            text += line;
        std::fclose(in);
    }
    ::unlink(report);
    // The search starts before the closing newline, so it finds the one that ends the previous
    // line. With "Command exited with non-zero status 3\n5120\n" the peak is "5120"; with "5120\n"
    // alone nothing is found and the whole text is taken.
    const size_t last = text.find_last_of('\n', text.empty() ? 0 : text.size() - 2);
    const std::string peak = last == std::string::npos ? text : text.substr(last + 1);
    char* end = nullptr;
    const long kib = std::strtol(peak.c_str(), &end, 10);
    const bool measured = end != peak.c_str() && kib > 0;
    // GNU time exits normally even when its program was killed, so a signal shows only in the
    // report's text.
    const bool exited = WIFEXITED(status) && text.find("Command terminated by signal") == std::string::npos;
    // In the example above the status is 3 and the peak 5120 / 1024 = 5 MiB. After a signal the
    // status is -1, while the time and any measured peak are kept.
    cost.status = measured && exited ? WEXITSTATUS(status) : -1;
    cost.peakMiB = measured ? static_cast<double>(kib) / 1024.0 : 0;
    return cost;
}

void WarmPageCache(const std::string& path) { ReadSequentially(path); }

void ReadSequentially(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("cannot open " + path);
    constexpr size_t kBlock = 1 << 20;
    // Left uninitialised, so a timed read does not also pay for clearing 1 MiB.
    auto buffer = std::make_unique_for_overwrite<char[]>(kBlock);
    volatile char sink = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.get(), kBlock);
        if (n <= 0)
            break;
        // The volatile sink forces one byte of each block to be loaded; n - 1 stays within what
        // was read when the last block is short.
        sink = sink + buffer[static_cast<size_t>(n) - 1];
    }
    ::close(fd);
}

int RunMeasuringScript(const char* what, const std::string& python, const std::string& script,
    const std::string& dataDir, const char* packageDir)
{
    // Replaces any earlier value in this process and stays set for programs run later. With a null
    // folder the inherited value is left as it is.
    if (packageDir)
        setenv("PYTHONPATH", packageDir, 1);
    std::fflush(stdout); // the script's lines come after ours
    const int status = RunProgram(python, {script, dataDir, TCSTOOL_PATH}, {});
    if (status < 0) {
        std::printf("%s: %s could not be run or did not exit | MISS\n", what, python.c_str());
        return 1;
    }
    return status;
}

int RunProgram(
    const std::string& program, const std::vector<std::string>& arguments, const std::string& outputPath)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The file is opened in the child only, so this process's own standard output is untouched. An
    // existing file is emptied first.
    if (!outputPath.empty())
        posix_spawn_file_actions_addopen(
            &actions, STDOUT_FILENO, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    // The program is taken as a path; PATH is not searched.
    const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal has no exit status and gives -1, like one that could not be
    // started.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace bench
