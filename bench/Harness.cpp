/*
 * Times callables in this process and programs started as children, then prints one line per
 * result. Callables run through Seconds, and TimePair or TimeMedian reduces the samples to
 * medians, which ReportRatio judges against a target. MeasureProgram and RunProgram both spawn a
 * child and wait for it, but only the former collects its time and peak memory. The report
 * functions that judge return the verdict, so callers can count misses.
 */
#include "Harness.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <sys/resource.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace bench {

namespace {

// The steady clock never steps back, so a change of the system time cannot distort a sample.
double Seconds(const std::function<void()>& f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Takes a copy, so sorting leaves the caller's samples in order. It needs at least one value, so
// repetitions must be 1 or more. An even count averages the middle two: 1, 2, 3, 10 gives 2.5.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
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
    // These untimed runs let caches fill before the first sample counts.
    subject();
    baseline();
    std::vector<double> a, b;
    // Alternating the two spreads a slow spell of the machine over both sides instead of charging
    // it to one.
    for (int k = 0; k < repetitions; ++k) {
        a.push_back(Seconds(subject));
        b.push_back(Seconds(baseline));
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

bool ReportRatio(const std::string& name, const std::string& baselineName, const Pair& pair, double target)
{
    const double ratio = pair.baseline > 0 ? pair.subject / pair.baseline : 0;
    // The unrounded ratio is judged: 0.334 against a target of 1/3 prints as 0.33 on both sides,
    // yet is a MISS.
    const bool pass = ratio <= target;
    std::printf("%-44s %11s | %-34s %11s | ratio %5.2f | target <= %4.2f | %s\n", name.c_str(),
        Time(pair.subject).c_str(), baselineName.c_str(), Time(pair.baseline).c_str(), ratio, target,
        pass ? "PASS" : "MISS");
    // Child processes may write to the same output; flushing now keeps this line ahead of theirs
    // when stdout is buffered.
    std::fflush(stdout);
    return pass;
}

void ReportFigure(const std::string& name, const std::string& figure)
{
    std::printf("%-44s %s | report\n", name.c_str(), figure.c_str());
    std::fflush(stdout);
}

bool ReportMemory(const std::string& name, double peakMiB, double baseMiB, double limitMiB)
{
    // Only the peak decides; baseMiB is printed for comparison.
    const bool pass = peakMiB <= limitMiB;
    std::printf("%-44s peak %8.1f MiB | after open %8.1f MiB | limit %8.1f MiB | %s\n", name.c_str(), peakMiB,
        baseMiB, limitMiB, pass ? "PASS" : "MISS");
    std::fflush(stdout);
    return pass;
}

ProgramCost MeasureProgram(const std::string& program, const std::vector<std::string>& arguments)
{
    // The pointers refer to the caller's strings, which must stay alive until the spawn returns;
    // the list must end in a null pointer.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    ProgramCost cost;
    pid_t pid = 0;
    // Started before the spawn, so the time includes process creation and program loading.
    const auto start = std::chrono::steady_clock::now();
    const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number directly. The untouched cost still holds status -1.
    if (error != 0)
        return cost;
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    cost.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A child ended by a signal has no exit code and is reported as -1.
    cost.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    cost.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB
    return cost;
}

void WarmPageCache(const std::string& path) { ReadSequentially(path); }

void ReadSequentially(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("cannot open " + path);
    constexpr size_t kBlock = 1 << 20;
    auto buffer = std::make_unique_for_overwrite<char[]>(kBlock);
    // Volatile accesses must be carried out, so the bytes read count as used.
    volatile char sink = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.get(), kBlock);
        if (n <= 0)
            break;
        sink = sink + buffer[static_cast<size_t>(n) - 1];
    }
    ::close(fd);
}

int RunProgram(
    const std::string& program, const std::vector<std::string>& arguments, const std::string& outputPath)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Without this action the child inherits our standard output.
    if (!outputPath.empty())
        posix_spawn_file_actions_addopen(
            &actions, STDOUT_FILENO, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace bench
