// tcstool export FILES... -o DIR: every sample (or a range) as a PNG named by its index, plus
// samples.jsonl with one line per sample. One file is exported straight into DIR; several (or a
// folder of them) each into DIR/<file title>/, with one samples.jsonl for all in DIR whose lines
// name their file. Reading stays in this thread, in file order; PNG encoding and writing run on
// worker threads.
#include "Commands.h"
#include "ExportFolder.h"
#include "FileSetRun.h"
#include "InputFiles.h"
#include "Interrupt.h"
#include "SampleExporter.h"
#include "SampleImage.h"
#include "ToolCommon.h"

#include "FileName.h"
#include "SafeWrite.h"
#include "Translation.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <optional>
#include <set>
#include <vector>
#include <sys/stat.h>

namespace tool {

namespace {

struct Range {
    long long from = 1;
    long long to = LLONG_MAX;
};

/// Exports the samples of one opened file within the range. False when interrupted.
bool ExportFile(CPageReader& reader, const Range& range, const CExportTarget& target,
    CSampleExporter& exporter, CFileSetProgress& progress)
{
    uint64_t counted = 0;
    bool pastRange = false;
    while (reader.m_nSamples > 0 && !pastRange && !Interrupted()) {
        std::vector<CSampleRef> taken;
        for (int k = 0; k < reader.m_nSamples && k < CPageReader::kSampleSlots; ++k) {
            const CSampleRef sample = reader.Sample(k);
            if (sample.nRecord > range.to) {
                pastRange = true;
                break;
            }
            // The samples of damaged records are left out (and their problems listed).
            if (sample.nRecord >= range.from && !sample.pProblem)
                taken.push_back(sample);
        }
        exporter.AddPage(taken, target);
        progress.AddSamples(taken.size());
        const uint64_t position = reader.Position();
        progress.AddBytes(position - counted);
        counted = position;
        if (!pastRange)
            reader.ReadPage();
    }
    progress.AddBytes(reader.m_nFileLength > counted ? reader.m_nFileLength - counted : 0);
    return !Interrupted();
}

/// Ends an interrupted export: what is queued is dropped and no samples.jsonl is written, so
/// the folder holds whole PNG files only.
int EndInterrupted(
    CSampleExporter& exporter, CSafeFile& json, CFileSetProgress& progress, const QString& folder)
{
    exporter.Cancel();
    json.Abandon();
    progress.Finish();
    Error(Translate("ExportCommand", "interrupted; %1 holds the samples written so far, and no samples.jsonl")
              .arg(DisplayFileName(folder)));
    return kInterrupted;
}

/// tcstool export FILE -o DIR: the samples straight into DIR.
int ExportOneFile(const QString& path, const QString& folder, const Range& range,
    const CSampleImageOptions& options, bool force, int workers)
{
    CPageReader reader;
    OpenForReading(reader, path);
    const CFileIdentities inputs({path});
    const std::shared_ptr<const CWriteFolder> output = OpenOutputFolder(folder);
    if (!output)
        return kUsage;
    const CExportLock lock(*output);
    if (!lock.Taken() || !PrepareExportFolder(*output, force, inputs))
        return kUsage;
    // The painter that draws the lines needs fonts, and fonts a GUI application.
    std::optional<COffscreenApplication> application;
    if (options.bWithLines)
        application.emplace();
    // Any failure to write ends the export: the exception leaves through here, the workers drop
    // what is queued, and no temporary file and no samples.jsonl stay behind.
    const CInterruptGuard interruptGuard;
    CSafeFile json(*output, QString::fromLatin1(kManifestName), inputs);
    CSampleExporter exporter(workers, options, json, inputs);
    {
        CFileSetProgress progress(QT_TRANSLATE_NOOP("Progress", "export"), 1, reader.m_nFileLength);
        if (!ExportFile(reader, range, CExportTarget{output, QString(), QString()}, exporter, progress)) {
            return EndInterrupted(exporter, json, progress, folder);
        }
        exporter.Finish();
    }
    json.Commit();
    Error(Translate("ExportCommand", "exported %1 sample(s) to %2")
              .arg(QString::number(exporter.Exported()), DisplayFileName(folder)));
    return ReportProblems(reader, path);
}

/// tcstool export FILES... -o DIR: each file into DIR/<title>/, one samples.jsonl in DIR. A file
/// that cannot be opened is named and passed over; the others are still exported.
int ExportDataSet(const QStringList& arguments, bool recursive, const QString& folder, const Range& range,
    const CSampleImageOptions& options, bool force, int workers)
{
    const CInputFiles input = ExpandInputs(arguments, recursive);
    for (const QString& failure : input.failures)
        Error(failure);
    if (input.files.isEmpty())
        return kUsage;
    // Looked up once: every folder and file written is checked against them.
    const CFileIdentities inputs(input.files);
    const std::shared_ptr<const CWriteFolder> output = OpenOutputFolder(folder);
    if (!output)
        return kUsage;
    const CExportLock lock(*output);
    if (!lock.Taken() || !PrepareExportFolder(*output, force, inputs))
        return kUsage;
    // samples.jsonl names each PNG by its path under DIR, and JSON holds only text: a title with
    // bytes that are not UTF-8 names its folder as messages show it (\xHH), so that the path in
    // the manifest is the folder's real name. No folder takes the name of a file of ours in DIR.
    QStringList shownNames;
    for (const QString& file : input.files)
        shownNames << DisplayFileName(file);
    const QStringList titles =
        UniqueTitles(shownNames, {QString::fromLatin1(kManifestName), QString::fromLatin1(kExportLockName)});
    // The painter that draws the lines needs fonts, and fonts a GUI application.
    std::optional<COffscreenApplication> application;
    if (options.bWithLines)
        application.emplace();
    const CInterruptGuard interruptGuard;
    CSafeFile json(*output, QString::fromLatin1(kManifestName), inputs);
    CSampleExporter exporter(workers, options, json, inputs);
    int status = input.failures.isEmpty() ? kSound : kUsage;
    {
        CFileSetProgress progress(QT_TRANSLATE_NOOP("Progress", "export"),
            static_cast<size_t>(input.files.size()), TotalLength(input.files));
        for (qsizetype k = 0; k < input.files.size() && !Interrupted(); ++k) {
            const QString& path = input.files[k];
            CPageReader reader;
            try {
                OpenForReading(reader, path);
            } catch (const CFileWriteException&) {
                throw;
            } catch (const CFileException& e) {
                Error(Translate("ExportCommand", "cannot read %1").arg(e.ErrorMessage()));
                status = kUsage;
                progress.FileDone();
                continue;
            }
            const std::shared_ptr<const CWriteFolder> fileFolder = OpenFileFolder(*output, titles[k]);
            if (!fileFolder || !PrepareExportFolder(*fileFolder, force, inputs)) {
                status = kUsage;
                progress.FileDone();
                continue;
            }
            const CExportTarget target{fileFolder, DisplayFileName(path), titles[k] + QLatin1Char('/')};
            try {
                ExportFile(reader, range, target, exporter, progress);
            } catch (const CFileWriteException&) {
                throw;
            } catch (const CFileException& e) {
                // The file could not be read to its end: what was read is exported.
                Error(Translate("ExportCommand", "cannot read %1").arg(e.ErrorMessage()));
                status = kUsage;
            }
            progress.FileDone();
            status = std::max(status, ReportProblems(reader, path));
        }
        if (Interrupted()) {
            return EndInterrupted(exporter, json, progress, folder);
        }
        exporter.Finish();
    }
    json.Commit();
    Error(Translate("ExportCommand", "exported %1 sample(s) of %2 file(s) to %3")
              .arg(QString::number(exporter.Exported()), QString::number(input.files.size()),
                  DisplayFileName(folder)));
    return status;
}

} // namespace

int ExportCommand(const QStringList& arguments)
{
    const QString usage = Translate("ExportCommand",
        "tcstool export FILES... -o DIR [--from N] [--to M] [--bw] [--with-lines] "
        "[--force] [--jobs N] [--recursive]");
    QCommandLineParser parser;
    parser.setApplicationDescription(Translate("ExportCommand",
        "Write every sample of a TCS file as a PNG of its image, named by its index counted from 1\n"
        "(000001.png, ...), and samples.jsonl with one line per sample. Samples of records the reader\n"
        "finds damaged are left out and listed; the exit status is then 1.\n"
        "Several files, or a folder (every .tcs file in it): each file's samples go into a folder of\n"
        "DIR named after the file (made unique when two files share a name), and one samples.jsonl in\n"
        "DIR describes them all, each line naming its file; --from and --to count within each file.\n"
        "Exit status: 0 all sound, 1 problems found (every file is still exported), 2 usage error, a\n"
        "file that cannot be read (the others are still exported) or a file that cannot be written."));
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
        Translate("ExportCommand", "The folder to write into."), Translate("ExportCommand", "DIR"));
    const QCommandLineOption from(QStringLiteral("from"),
        Translate("ExportCommand", "First sample to export (from 1)."), QStringLiteral("N"));
    const QCommandLineOption to(
        QStringLiteral("to"), Translate("ExportCommand", "Last sample to export."), QStringLiteral("M"));
    const QCommandLineOption bw(
        QStringLiteral("bw"), Translate("ExportCommand", "Export the black-and-white image."));
    const QCommandLineOption withLines(QStringLiteral("with-lines"),
        Translate("ExportCommand", "Draw the ground-truth lines in red, as the viewer does."));
    const QCommandLineOption force(QStringLiteral("force"),
        Translate("ExportCommand",
            "Write into a folder that holds files; what an earlier export left there\n"
            "(its PNG files, samples.jsonl, temporary files) is removed first."));
    const QCommandLineOption jobs(QStringLiteral("jobs"),
        Translate("ExportCommand", "Threads that encode and write PNG (default: one a core)."),
        QStringLiteral("N"));
    const QCommandLineOption recursive(
        QStringLiteral("recursive"), Translate("ExportCommand", "Take the .tcs files of sub-folders too."));
    parser.addOptions({output, from, to, bw, withLines, force, jobs, recursive});
    parser.addPositionalArgument(Translate("ExportCommand", "FILES"),
        Translate("ExportCommand", "TCS files and folders."), Translate("ExportCommand", "FILES..."));
    int status = kSound;
    if (!Parse(parser, arguments, kOneOrMore, usage, &status))
        return status;

    const auto number = [&](const QCommandLineOption& option, long long fallback, long long* value) {
        if (!parser.isSet(option)) {
            *value = fallback;
            return true;
        }
        *value = PositiveNumber(parser.value(option));
        if (*value == 0)
            Error(Translate("ExportCommand", "--%1 takes a whole number from 1: %2")
                      .arg(option.names().constFirst(), DisplayFileName(parser.value(option))) +
                QLatin1Char('\n') + UsageLine(usage));
        return *value != 0;
    };
    Range range;
    long long threads = 0;
    if (!number(from, 1, &range.from) || !number(to, LLONG_MAX, &range.to) || !number(jobs, 0, &threads))
        return kUsage;
    if (parser.value(output).isEmpty()) {
        Error(Translate("ExportCommand", "the output folder is missing or empty: -o DIR") +
            QLatin1Char('\n') + UsageLine(usage));
        return kUsage;
    }
    if (range.to < range.from) {
        Error(Translate("ExportCommand", "--to %1 is before --from %2")
                  .arg(QString::number(range.to), QString::number(range.from)));
        return kUsage;
    }
    const QString folder = parser.value(output);
    const CSampleImageOptions options{parser.isSet(bw), parser.isSet(withLines)};
    const int workers = WorkerThreads(threads);

    // One file named as such keeps the layout of a single export; folders and several files
    // make a data set export.
    const QStringList positional = parser.positionalArguments();
    const bool single = positional.size() == 1 && !IsFolder(positional.front());
    if (single)
        return ExportOneFile(positional.front(), folder, range, options, parser.isSet(force), workers);
    return ExportDataSet(
        positional, parser.isSet(recursive), folder, range, options, parser.isSet(force), workers);
}

} // namespace tool
