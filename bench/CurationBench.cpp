// Curation on the 1 GiB files: cat with its sources file against cat without, cat --checksums
// against sha256sum of the same file, and apply of 10,000 changes spread over a file against cat
// of it. The file of large samples holds fewer than 10,000 records (4,911), so there apply
// changes every record, and its figure is reported beside; the target is taken on the 1 GiB file
// of small samples (272,500 records), where 10,000 changes are spread over the file as a
// review's corrections are.
#include "Harness.h"
#include "Measures.h"

#include "ChangesFile.h"
#include "SourcesFile.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

namespace {

constexpr double kSourcesAgainstNone = 1.1;
constexpr double kChecksumsAgainstSha256sum = 1.5;
constexpr double kApplyAgainstCat = 1.3;
constexpr size_t kChanges = 10000;

void RunFresh(const std::vector<std::string>& arguments, const std::string& output)
{
    // Each run makes its outputs new: replacing a file would add a flush to the disk to one side.
    std::filesystem::remove_all(output);
    std::filesystem::remove_all(output + ".sources.jsonl");
    RunProgram(TCSTOOL_PATH, arguments, "/dev/null");
}

/// Drops and relabels, alternately, of up to kChanges records spread evenly over the file, each
/// with the sha256 its sources line gives.
void WriteSpreadChanges(const std::string& sources, const std::string& big, const std::string& changes)
{
    const std::vector<CSourceLine> lines = ReadSourcesFile(QString::fromStdString(sources));
    std::vector<CChange> made;
    const size_t step = std::max<size_t>(1, lines.size() / kChanges);
    for (size_t k = 0; k < lines.size() && made.size() < kChanges; k += step) {
        CChange change;
        change.op = made.size() % 2 ? CChangeOp::Relabel : CChangeOp::Drop;
        change.file = QString::fromStdString(big);
        change.nRecord = lines[k].nRecord;
        change.sha256 = *lines[k].sha256;
        change.label = QStringLiteral("中文12");
        made.push_back(change);
    }
    WriteChangesFile(QString::fromStdString(changes), made);
    std::printf("%-44s %zu changes, one a %zu records of %zu\n", "apply's changes", made.size(), step, lines.size());
}

} // namespace

int CurationMeasures(const Files& files, int repetitions)
{
    int misses = 0;
    const std::string made = files.dir + "/curated.tcs";
    WarmPageCache(files.big);

    for (const bool small : {false, true}) {
        const std::string& input = small ? files.smallGiB : files.big;
        WarmPageCache(input);
        const auto withSources = [&] { RunFresh({"cat", input, "-o", made}, made); };
        const auto without = [&] { RunFresh({"cat", input, "-o", made, "--no-sources"}, made); };
        misses += !ReportRatio(small ? "tcstool cat, with sources, 272,500 small" : "tcstool cat of the 1 GiB file, with sources",
            "the same --no-sources", TimePair(withSources, without, repetitions), kSourcesAgainstNone);
    }
    WarmPageCache(files.big);

    const auto checksums = [&] { RunFresh({"cat", files.big, "-o", made, "--checksums"}, made); };
    const auto sha256sum = [&] { RunProgram("/usr/bin/sha256sum", {files.big}, "/dev/null"); };
    misses += !ReportRatio("tcstool cat --checksums of the 1 GiB file", "sha256sum of the same file",
        TimePair(checksums, sha256sum, repetitions), kChecksumsAgainstSha256sum);

    // The changes name the records by the digests that a cat --checksums gives them.
    const std::string changes = files.dir + "/changes.jsonl";
    const std::string applied = files.dir + "/applied.tcs";
    for (const bool small : {true, false}) {
        const std::string& input = small ? files.smallGiB : files.big;
        WarmPageCache(input);
        RunFresh({"cat", input, "-o", made, "--checksums"}, made);
        WriteSpreadChanges(made + ".sources.jsonl", input, changes);
        const auto apply = [&] { RunFresh({"apply", input, "--changes", changes, "-o", applied}, applied); };
        const auto cat = [&] { RunFresh({"cat", input, "-o", made}, made); };
        const Pair pair = TimePair(apply, cat, repetitions);
        if (small) {
            misses += !ReportRatio("tcstool apply of 10,000 changes, 1 GiB file", "tcstool cat of the same file", pair,
                kApplyAgainstCat);
        } else {
            char figure[160];
            std::snprintf(figure, sizeof figure, "%.3f s, tcstool cat of it %.3f s, ratio %.2f", pair.subject,
                pair.baseline, pair.baseline > 0 ? pair.subject / pair.baseline : 0.0);
            ReportFigure("tcstool apply changing every large record", figure);
        }
    }

    for (const std::string& path : {made, applied})
        for (const std::string& name : {path, path + ".sources.jsonl"})
            std::filesystem::remove_all(name);
    std::filesystem::remove_all(changes);
    return misses;
}

} // namespace bench
