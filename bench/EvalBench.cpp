// Judging predictions: tcstool eval of a million predictions on two cores against its budget,
// and against a plain Python script that aligns each pair (bench/eval_reference.py), side by side
// on the first 100,000 of them and a file of those samples alone (make-tcs writes the same
// samples first into both files).
#include "Harness.h"
#include "Measures.h"

#include "ForwardPass.h"
#include "LabelText.h"

#include <sched.h>

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace bench {

namespace {

constexpr double kBudgetSeconds = 5.0;
constexpr double kAgainstPython = 0.1; // at least ten times as fast
constexpr long kPythonPredictions = 100000;

/// Writes predictions for every sample of the file, each its label with an edit now and then
/// (a substitution, a deletion or an insertion in one sample of five), and a second file of the
/// first `subset` of them.
void WritePredictions(const std::string& tcs, const std::string& all, const std::string& some, long subset)
{
    CForwardPass pass(CForwardPass::Mode::ForwardOnly);
    if (!pass.Open(QString::fromStdString(tcs)))
        throw std::runtime_error("cannot open " + tcs);
    std::ofstream out(all, std::ios::trunc), part(some, std::ios::trunc);
    std::mt19937 rng(29);
    std::uniform_real_distribution<double> draw(0, 1);
    long written = 0;
    pass.Run([&](const CPageReader& page) {
        for (int k = 0; k < page.m_nSamples; ++k) {
            const CSampleRef s = page.Sample(k);
            std::u32string text = LabelToText(s.label.data(), s.label.size()).toStdU32String();
            const double x = draw(rng);
            const size_t at = text.empty() ? 0 : static_cast<size_t>(rng() % text.size());
            if (x < 0.1 && !text.empty())
                text[at] = U'口';
            else if (x < 0.15 && !text.empty())
                text.erase(at, 1);
            else if (x < 0.2)
                text = text.substr(0, at) + U'1' + text.substr(at);
            const std::string line = "{\"record\": " + std::to_string(s.nRecord) + ", \"text\": \"" +
                QString::fromStdU32String(text).toStdString() +
                "\", \"score\": " + std::to_string(draw(rng)) + "}\n";
            out << line;
            if (written++ < subset)
                part << line;
        }
        return true;
    });
    if (!out || !part)
        throw std::runtime_error("cannot write " + all);
}

/// taskset's list of two of the processors this process may run on.
std::string TwoProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    std::string list;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        for (int cpu = 0, found = 0; cpu < CPU_SETSIZE && found < 2; ++cpu)
            if (CPU_ISSET(cpu, &set)) {
                if (found++)
                    list += ',';
                list += std::to_string(cpu);
            }
    return list.empty() ? "0,1" : list;
}

} // namespace

int EvalMeasures(const Files& files, int repetitions)
{
    int misses = 0;
    const std::string& tcs = files.labels;
    const std::string& tcsSome = files.labelsSome;
    const std::string all = files.dir + "/labels.predictions.jsonl";
    const std::string some = files.dir + "/labels.predictions-100k.jsonl";
    if (!std::filesystem::exists(all) || !std::filesystem::exists(some))
        WritePredictions(tcs, all, some, kPythonPredictions);
    WarmPageCache(tcs);
    WarmPageCache(all);
    const std::string cpus = TwoProcessors();
    const auto eval = [&](const std::string& file, const std::string& predictions) {
        RunProgram("/usr/bin/taskset",
            {"-c", cpus, TCSTOOL_PATH, "eval", file, "--predictions", predictions, "--jobs", "2"},
            "/dev/null");
    };
    const double seconds = TimeMedian([&] { eval(tcs, all); }, std::min(repetitions, 3));
    misses += !ReportRatio(
        "tcstool eval, 1,000,000 predictions, 2 cores", "the budget", Pair{seconds, kBudgetSeconds}, 1.0);
#ifdef QUORLIN_PYTHON
    setenv("PYTHONPATH", QUORLIN_PYTHON_PACKAGE_DIR, 1);
    const std::string script = QUORLIN_SOURCE_DIR "/bench/eval_reference.py";
    const auto python = [&] {
        RunProgram("/usr/bin/taskset", {"-c", cpus, QUORLIN_PYTHON, script, tcsSome, some}, "/dev/null");
    };
    misses += !ReportRatio("tcstool eval, 100,000 predictions, 2 cores", "plain Python aligning each pair",
        TimePair([&] { eval(tcsSome, some); }, python, 3), kAgainstPython);
#endif
    return misses;
}

} // namespace bench
