#pragma once
// A small side-by-side timing harness: a measure and its baseline run alternately in the same
// process, the median of each is compared, and one line says whether the ratio meets its
// target. Absolute times on a shared machine mean little; the ratio of two neighbours does.

#include <functional>
#include <string>
#include <vector>

namespace bench {

struct Pair {
    double subject = 0; ///< median seconds
    double baseline = 0; ///< median seconds
};

/// Runs subject and baseline alternately `repetitions` times each (after one warm-up run of
/// each) and returns their medians.
Pair TimePair(const std::function<void()>& subject, const std::function<void()>& baseline, int repetitions);
/// The same with each side's `prepare` run, untimed, before every run of that side (the warm-up
/// runs too): what one run leaves behind (an output to remove, its pages still to be written
/// back) is then no part of the next one's time.
Pair TimePair(const std::function<void()>& subject, const std::function<void()>& baseline, int repetitions,
    const std::function<void()>& prepareSubject, const std::function<void()>& prepareBaseline);

/// Median seconds of `repetitions` runs after one warm-up run.
double TimeMedian(const std::function<void()>& subject, int repetitions);

/// Prints one line: name, both times, the ratio subject / baseline, the target and PASS or MISS.
/// Returns true for PASS.
bool ReportRatio(const std::string& name, const std::string& baselineName, const Pair& pair, double target);

/// The same line with no target: "report" in place of PASS or MISS.
void ReportPairFigure(const std::string& name, const std::string& baselineName, const Pair& pair);

/// Prints a figure with no target.
void ReportFigure(const std::string& name, const std::string& figure);

/// Prints a memory line: peak and limit in MiB, PASS or MISS. Returns true for PASS.
bool ReportMemory(const std::string& name, double peakMiB, double baseMiB, double limitMiB);

/// What one run of a program cost.
struct ProgramCost {
    int status = -1; ///< its exit status; -1 when it could not be run or did not exit
    double seconds = 0;
    double peakMiB = 0; ///< peak resident memory
};

/// Runs a program once under GNU time (/usr/bin/time), its standard output sent to /dev/null,
/// and measures it: the peak is the program's own, not this process's.
ProgramCost MeasureProgram(const std::string& program, const std::vector<std::string>& arguments);

/// The cores this process may run on (its affinity mask): what both sides of a measure get.
int AvailableCores();
/// " on N cores", for the names of measures that use every core.
std::string OnCores();

/// Reads a whole file once so that both sides of a measure find it in the page cache.
void WarmPageCache(const std::string& path);

/// Runs a program with its standard output sent to a file (kept as ours when outputPath is
/// empty); returns its exit status (-1 when it could not be run or did not exit).
int RunProgram(
    const std::string& program, const std::vector<std::string>& arguments, const std::string& outputPath);

/// Runs a measuring script with the given Python on the data folder and this build's tcstool,
/// the package folder (when given) first on its path; the script prints its own lines in the
/// harness's format after ours. Returns its exit status, or 1 (with a MISS line naming `what`)
/// when it could not be run.
int RunMeasuringScript(const char* what, const std::string& python, const std::string& script,
    const std::string& dataDir, const char* packageDir);

/// Sequential read() of the whole file into a 1 MiB buffer: the baseline of reading measures.
void ReadSequentially(const std::string& path);

} // namespace bench
