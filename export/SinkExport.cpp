/*
 * Runs one export into a single container. The output is opened first, then one of two readers
 * feeds the samples to CSampleExporter, whose workers encode them for the sink: one goes through
 * the files page by page, the other gathers addresses, shuffles them and fetches record by record.
 * Both return one result per file, at the file's index in the set, and share the targets by that
 * index. A file that cannot be read costs its own samples, while a failure to write ends the whole
 * export. The order at the end is fixed: Cancel then Abandon after an interrupt, otherwise Finish
 * then Commit.
 */
#include "SinkExport.h"

#include "ExportFolder.h"
#include "FileSetRun.h"
#include "Interrupt.h"
#include "LmdbSink.h"
#include "OffscreenApplication.h"
#include "Progress.h"
#include "ShuffledSamples.h"
#include "TarShardSink.h"

#include "FileName.h"
#include "ForwardPass.h"
#include "SafeWrite.h"
#include "Translation.h"

#include <memory>
#include <optional>
#include <vector>

namespace tool {

namespace {

/// The samples of every file in file order, read page by page.
std::vector<CFileResult> ExportInOrder(const CDataSet& set, const CExportSettings& settings,
    CPageReader* singleReader, const std::vector<CExportTarget>& targets, CSampleExporter& exporter)
{
    // One file at a time, whatever the number of jobs: the exporter numbers samples in the order
    // they are handed in, so they must come from one thread in file order. The jobs go to its
    // encoding workers instead.
    return set.Run(QT_TRANSLATE_NOOP("Progress", "export"), 1, CDataSet::Reporting::AsTheyCome,
        [&](size_t k, int, CFileSetProgress& progress) {
            const QString& path = set.Files()[static_cast<qsizetype>(k)];
            CPageReader fileReader(kExportReading);
            CPageReader& reader = singleReader ? *singleReader : fileReader;
            if (!singleReader)
                OpenForReading(reader, path);
            CProblemList problems(reader, path, !singleReader);
            ExportFile(reader, settings.range, targets[k], exporter, progress, problems);
            return problems.Status();
        });
}

/// The sound samples within the range of every file, in a random order the seed chooses: an
/// index pass over each file (on --jobs threads) finds them, and each is then read on its own.
std::vector<CFileResult> ExportShuffled(const CDataSet& set, const CExportSettings& settings,
    const std::vector<CExportTarget>& targets, CSampleExporter& exporter)
{
    // One list per file, made before the pass starts: each thread appends to its own file's list,
    // so no lock is needed.
    std::vector<std::vector<CSampleAddress>> found(set.Count());
    std::vector<CFileResult> results = set.Run(QT_TRANSLATE_NOOP("Progress", "index"), settings.workers,
        CDataSet::Reporting::AsTheyCome, [&](size_t k, int, CFileSetProgress& progress) {
            const QString& path = set.Files()[static_cast<qsizetype>(k)];
            CFileBytes bytes(progress);
            // The pass keeps nothing of a page once it is past: the addresses are all it leaves.
            CForwardPass pass(CForwardPass::Mode::ForwardOnly);
            CFileException error;
            if (!pass.Open(path, &error))
                throw error;
            bool problems = false;
            const auto listProblems = [&](const CPageReader& reader) {
                for (const CTcsProblem& problem : reader.m_problems)
                    Error(ProblemMessage(path, problem));
                problems = problems || !reader.m_problems.empty();
            };
            const bool whole = pass.Run([&](const CPageReader& page) {
                for (int s = 0; s < page.m_nSamples; ++s) {
                    const CSampleRef sample = page.Sample(s);
                    // Records come in rising order, so the first one past the range ends the pass.
                    // With a range of 5 to 10, records 1 to 4 are read and passed over, 5 to 10
                    // are kept, and 11 stops the reading.
                    if (sample.nRecord > settings.range.to)
                        return false;
                    if (!sample.pProblem && sample.nRecord >= settings.range.from)
                        found[k].emplace_back(k, sample.nRecord, sample.nOffset);
                }
                listProblems(page);
                bytes.At(page.Position());
                return !Interrupted();
            });
            if (Interrupted())
                return int(kExitInterrupted);
            if (whole)
                listProblems(pass.Reader());
            progress.AddSamples(found[k].size());
            return problems ? int(kExitFileProblems) : int(kExitSuccess);
        });
    if (Interrupted())
        return results;

    size_t total = 0;
    for (const std::vector<CSampleAddress>& file : found)
        total += file.size();
    std::vector<CSampleAddress> order;
    order.reserve(total);
    // Joined by file index, not in the order the threads finished: the shuffle starts from the
    // same sequence each time, so a seed gives the same order for any number of jobs.
    for (std::vector<CSampleAddress>& file : found) {
        order.insert(order.end(), file.begin(), file.end());
        // Swapping with an empty vector gives the memory back at once, which clear() would not.
        // Ten million addresses of 16 bytes take 160 MB, and this keeps the second copy shrinking
        // as the joined list fills.
        std::vector<CSampleAddress>().swap(file);
    }
    ShuffleWithSeed(order, settings.seed);

    CFileSetProgress progress(QT_TRANSLATE_NOOP("Progress", "export"), set.Count(), TotalLength(set.Files()));
    CSampleFetcher fetcher(set.Files());
    for (const CSampleAddress& address : order) {
        if (Interrupted())
            break;
        const size_t k = address.File();
        CFileResult& result = results[k];
        // A file that failed in the index pass or at an earlier address gives no more samples, so
        // its failure is reported once. Samples of it handed over before that stay in the export.
        if (result.failure)
            continue;
        const QString name = DisplayFileName(set.Files()[static_cast<qsizetype>(k)]);
        try {
            CSampleRef sample;
            if (!fetcher.Fetch(address, sample)) {
                result.failure = CFileFailure{QStringLiteral("%1: changed while it was exported").arg(name),
                    Translate("SinkExport", "%1: changed while it was exported").arg(name)};
                CDataSet::Report(*result.failure);
                continue;
            }
            // The sample points into the fetcher's reader and holds until the next Fetch; AddPage
            // copies it before returning.
            exporter.AddPage({&sample, 1}, targets[k]);
            progress.AddSamples(1);
            progress.AddBytes(sample.nSize);
        } catch (const CFileWriteException&) {
            // AddPage can throw a failure to write that belongs to an earlier batch. It must not
            // reach the handler below, which would blame this input file and carry on.
            throw;
        } catch (const CFileException& e) {
            result.failure = CFileFailure{
                e.EnglishMessage(), Translate("FileSetRun", "cannot read %1").arg(e.ErrorMessage())};
            CDataSet::Report(*result.failure);
        }
    }
    progress.Finish();
    if (Interrupted())
        for (CFileResult& result : results)
            result.status = kExitInterrupted;
    return results;
}

} // namespace

int ExportToSink(const CDataSet& set, const CExportSettings& settings)
{
    const bool single = set.OneFileNamed();
    // One file is opened before anything is written: when it cannot be read, nothing is made.
    // Read in order, it is read through this reader, and its problems are listed at the end.
    std::unique_ptr<CPageReader> singleReader;
    if (single) {
        singleReader = std::make_unique<CPageReader>(kExportReading);
        OpenForReading(*singleReader, set.Files().front());
        // For a shuffled export the opening was just a check, since the index pass and the fetcher
        // open the file themselves. Without a reader here, the problems that the index pass listed
        // are not listed again at the end.
        if (settings.shuffle)
            singleReader.reset();
    }
    QStringList shownNames;
    for (const QString& file : set.Files())
        shownNames << DisplayFileName(file);
    // Made from all the names together, so that keys from different files differ. For "a/x.v1.tcs"
    // the folder and the extension go and the dot becomes "_"; with the title x_v1, record 7 has
    // the key x_v1-000007 in a tar shard.
    const QStringList titles = KeyTitles(shownNames);
    std::vector<CExportTarget> targets;
    for (size_t k = 0; k < set.Count(); ++k) {
        const auto i = static_cast<qsizetype>(k);
        targets.push_back(CExportTarget{nullptr, single ? QString() : shownNames[i], titles[i]});
    }
    // The painter that draws the lines needs fonts, and fonts a GUI application.
    std::optional<COffscreenApplication> application;
    if (settings.options.bWithLines)
        application.emplace();

    // From here an interrupt only sets a flag: what was written is removed, and nothing is left.
    const CInterruptGuard interruptGuard;
    // The order of these declarations matters, as they are destroyed in reverse: the exporter,
    // which refers to the sink, goes first, then the sink, which may still remove its files, then
    // the lock on the folder. The interrupt guard above outlives them all.
    std::shared_ptr<const CWriteFolder> folder;
    std::optional<CExportLock> lock;
    std::unique_ptr<CSampleSink> sink;
    if (settings.format == ExportFormat::Lmdb) {
        sink = CLmdbSink::Create(settings.output, settings.force, set.Inputs());
    } else {
        folder = OpenOutputFolder(settings.output);
        if (folder) {
            lock.emplace(*folder);
            // The folder is prepared only once the lock is held. If either step fails the sink
            // stays null, which ends the export below.
            if (lock->Taken() && PrepareExportFolder(*folder, settings.force, set.Inputs()))
                sink = std::make_unique<CTarShardSink>(folder, settings.shardSize, set.Inputs());
        }
    }
    if (!sink)
        return kExitUsageOrFileError;
    // Any failure to write ends the export: the exception leaves through here, the workers drop
    // what is queued, and the sink removes what it wrote.
    CSampleExporter exporter(settings.workers, settings.options, *sink);
    const std::vector<CFileResult> results = settings.shuffle
        ? ExportShuffled(set, settings, targets, exporter)
        : ExportInOrder(set, settings, singleReader.get(), targets, exporter);
    if (Interrupted()) {
        // Cancel waits for the work already begun, and the workers call the sink, so it must
        // return before Abandon removes the output.
        exporter.Cancel();
        sink->Abandon();
        Error(Translate("SinkExport", "interrupted; nothing is written to %1")
                  .arg(DisplayFileName(sink->Name())));
        return kExitInterrupted;
    }
    // Finish hands the last batches to the sink, so Commit must follow it; the counts reported
    // below are complete only from here on.
    exporter.Finish();
    sink->Commit();
    if (single)
        Error(Translate("ExportCommand", "exported %1 sample(s) to %2")
                  .arg(QString::number(exporter.Exported()), DisplayFileName(sink->Name())));
    else
        Error(Translate("ExportCommand", "exported %1 sample(s) of %2 file(s) to %3")
                  .arg(QString::number(exporter.Exported()), QString::number(set.Count()),
                      DisplayFileName(sink->Name())));
    if (exporter.WithoutPixels() > 0)
        Error(Translate("SinkExport", "left out %1 sample(s) without pixels: they have no image")
                  .arg(QString::number(exporter.WithoutPixels())));
    if (singleReader)
        ReportProblems(*singleReader, set.Files().front());
    // Files that failed do not hold back the output, which is in place by now; their results go
    // into the exit status.
    return set.ExitStatus(results);
}

} // namespace tool
