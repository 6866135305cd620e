// tcstool export FILES... -o DIR: every sample (or a range) as a PNG named by its index, plus
// samples.jsonl with one line per sample. One file is exported straight into DIR; several (or a
// folder of them) each into DIR/<file title>/, with one samples.jsonl for all in DIR whose lines
// name their file. Either way the export is set up once and the files are a data set (of one). Reading stays
// in this thread, in file order; PNG encoding and writing run on worker threads.
#include "CommandLine.h"
#include "Commands.h"
#include "ExportFolder.h"
#include "ExportPages.h"
#include "FileSetRun.h"
#include "InputFiles.h"
#include "Interrupt.h"
#include "OffscreenApplication.h"
#include "PngFolderSink.h"
#include "SampleExporter.h"
#include "SampleImage.h"
#include "SinkExport.h"
#include "ToolCommon.h"

#include "FileName.h"
#include "SafeWrite.h"
#include "Translation.h"

#include <memory>
#include <optional>
#include <vector>

namespace tool {

namespace {

/// Exports the files of the set: one file named as such straight into the folder, several each
/// into a folder of its own with one samples.jsonl for all. A file that cannot be read is named
/// and passed over; the others are still exported.
int Export(const CDataSet& set, const CExportSettings& settings)
{
    // One file named as such keeps the layout of a single export; folders and several files
    // make a data set export.
    const bool single = set.OneFileNamed();
    // One file is opened before anything is written: when it cannot be read, no folder is made.
    std::unique_ptr<CPageReader> singleReader;
    if (single) {
        singleReader = std::make_unique<CPageReader>(kExportReading);
        OpenForReading(*singleReader, set.Files().front());
    }
    const CFileIdentities& inputs = set.Inputs();
    const std::shared_ptr<const CWriteFolder> output = OpenOutputFolder(settings.output);
    if (!output)
        return kExitUsageOrFileError;
    const CExportLock lock(*output);
    if (!lock.Taken() || !PrepareExportFolder(*output, settings.force, inputs))
        return kExitUsageOrFileError;
    // samples.jsonl names each PNG by its path under DIR, and JSON holds only text: a title with
    // bytes that are not UTF-8 names its folder as messages show it (\xHH), so that the path in
    // the manifest is the folder's real name. No folder takes the name of a file of ours in DIR.
    QStringList titles;
    if (!single) {
        QStringList shownNames;
        for (const QString& file : set.Files())
            shownNames << DisplayFileName(file);
        titles = UniqueTitles(
            shownNames, {QString::fromLatin1(kManifestName), QString::fromLatin1(kExportLockName)});
    }
    // The painter that draws the lines needs fonts, and fonts a GUI application.
    std::optional<COffscreenApplication> application;
    if (settings.options.bWithLines)
        application.emplace();
    // Any failure to write ends the export: the exception leaves through here, the workers drop
    // what is queued, and no temporary file and no samples.jsonl stay behind.
    const CInterruptGuard interruptGuard;
    CPngFolderSink sink(*output, inputs);
    CSampleExporter exporter(settings.workers, settings.options, sink);
    // Reading stays in this thread, in file order.
    const std::vector<CFileResult> results = set.Run(QT_TRANSLATE_NOOP("Progress", "export"), 1,
        CDataSet::Reporting::AsTheyCome, [&](size_t k, int, CFileSetProgress& progress) {
            const QString& path = set.Files()[static_cast<qsizetype>(k)];
            CPageReader fileReader(kExportReading);
            CPageReader& reader = singleReader ? *singleReader : fileReader;
            if (!singleReader)
                OpenForReading(reader, path);
            CExportTarget target{output, QString(), QString()};
            if (!single) {
                const std::shared_ptr<const CWriteFolder> fileFolder = OpenFileFolder(*output, titles[k]);
                if (!fileFolder || !PrepareExportFolder(*fileFolder, settings.force, inputs))
                    return int(kExitUsageOrFileError);
                target = CExportTarget{fileFolder, DisplayFileName(path), titles[k] + QLatin1Char('/')};
            }
            CProblemList problems(reader, path, !single);
            ExportFile(reader, settings.range, target, exporter, progress, problems);
            return problems.Status();
        });
    if (Interrupted()) {
        // What is queued is dropped and no samples.jsonl is written, so the folder holds whole
        // PNG files only.
        exporter.Cancel();
        sink.Abandon();
        Error(Translate(
            "ExportCommand", "interrupted; %1 holds the samples written so far, and no samples.jsonl")
                  .arg(DisplayFileName(settings.output)));
        return kExitInterrupted;
    }
    exporter.Finish();
    sink.Commit();
    if (single) {
        Error(Translate("ExportCommand", "exported %1 sample(s) to %2")
                  .arg(QString::number(exporter.Exported()), DisplayFileName(settings.output)));
        ReportProblems(*singleReader, set.Files().front());
    } else {
        Error(Translate("ExportCommand", "exported %1 sample(s) of %2 file(s) to %3")
                  .arg(QString::number(exporter.Exported()), QString::number(set.Count()),
                      DisplayFileName(settings.output)));
    }
    return set.ExitStatus(results);
}

} // namespace

int ExportCommand(const QStringList& arguments)
{
    CCommandLine command(Translate("ExportCommand",
                             "tcstool export FILES... -o DIR [--from N] [--to M] [--bw] [--with-lines] "
                             "[--force] [--jobs N] [--recursive] [--format png|lmdb|webdataset] "
                             "[--shard-size N] [--shuffle [--seed N]]"),
        Translate("ExportCommand",
            "Write every sample of a TCS file as a PNG of its image, named by its index counted from 1\n"
            "(000001.png, ...), and samples.jsonl with one line per sample. Samples of records the reader\n"
            "finds damaged are left out and listed; the exit status is then 1.\n"
            "Several files, or a folder (every .tcs file in it): each file's samples go into a folder of\n"
            "DIR named after the file (made unique when two files share a name), and one samples.jsonl in\n"
            "DIR describes them all, each line naming its file; --from and --to count within each file.\n"
            "--format lmdb writes one LMDB database DIR instead: image-000000001 (the PNG), label-000000001\n"
            "(the label in UTF-8) and meta-000000001 (the sample's line of samples.jsonl) for each sample,\n"
            "counted from 1 in the order of export, and num-samples. --format webdataset writes tar shards\n"
            "DIR/shard-000000.tar, ... with KEY.png, KEY.txt and KEY.json for each sample (KEY: the file's\n"
            "title and the record number), and DIR/shards.txt with each shard's number of samples. Either\n"
            "is in place only when whole: an export that is interrupted or fails leaves neither.\n"
            "Exit status: 0 all sound, 1 problems found (every file is still exported), 2 usage error, a\n"
            "file that cannot be read (the others are still exported) or a file that cannot be written."));
    command.AddOutput(
        Translate("ExportCommand", "The folder to write into (with --format lmdb: the database)."),
        Translate("ExportCommand", "DIR"));
    command.AddRecordRange(Translate("ExportCommand", "First sample to export (from 1)."),
        Translate("ExportCommand", "Last sample to export."));
    const QCommandLineOption bw(
        QStringLiteral("bw"), Translate("ExportCommand", "Export the black-and-white image."));
    const QCommandLineOption withLines(QStringLiteral("with-lines"),
        Translate("ExportCommand", "Draw the ground-truth lines in red, as the viewer does."));
    const QCommandLineOption force(QStringLiteral("force"),
        Translate("ExportCommand",
            "Write into a folder that holds files; what an earlier export left there\n"
            "(its PNG files, samples.jsonl, shards, temporary files) is removed first.\n"
            "With --format lmdb: replace an earlier database."));
    const QCommandLineOption format(QStringLiteral("format"),
        Translate("ExportCommand", "What to write: png (default), lmdb or webdataset."),
        Translate("ExportCommand", "FORMAT"), QStringLiteral("png"));
    const QCommandLineOption shardSize(QStringLiteral("shard-size"),
        Translate("ExportCommand", "Samples a shard holds, with --format webdataset (default: 10000)."),
        Translate("ExportCommand", "N"));
    const QCommandLineOption shuffle(QStringLiteral("shuffle"),
        Translate("ExportCommand",
            "Write the samples in a random order across all files (lmdb and webdataset),\n"
            "the same order for the same seed on any machine."));
    const QCommandLineOption seed(QStringLiteral("seed"),
        Translate("ExportCommand", "The seed of --shuffle, a whole number from 0 (default: 0)."),
        Translate("ExportCommand", "N"));
    command.AddOption(bw);
    command.AddOption(withLines);
    command.AddOption(force);
    command.AddOption(format);
    command.AddOption(shardSize);
    command.AddOption(shuffle);
    command.AddOption(seed);
    command.AddJobs(Translate("ExportCommand", "Threads that encode and write PNG (default: one a core)."));
    command.AddFiles();
    if (!command.Parse(arguments, kOneOrMore))
        return kExitSuccess;

    CExportSettings settings;
    settings.range = command.RecordRange();
    settings.workers = command.Jobs();
    settings.output = command.Output();
    settings.options = CSampleImageOptions{command.IsSet(bw), command.IsSet(withLines)};
    settings.force = command.IsSet(force);
    const std::optional<ExportFormat> chosen = ParseExportFormat(command.Value(format));
    if (!chosen)
        command.Fail(Translate("ExportCommand", "unknown format '%1': png, lmdb or webdataset")
                         .arg(command.Value(format)));
    settings.format = *chosen;
    if (command.IsSet(shardSize)) {
        if (settings.format != ExportFormat::WebDataset)
            command.Fail(Translate("ExportCommand", "--shard-size goes with --format webdataset"));
        settings.shardSize = PositiveNumber(command.Value(shardSize));
        if (settings.shardSize == 0)
            command.Fail(Translate("ExportCommand", "--shard-size takes a whole number from 1"));
    }
    settings.shuffle = command.IsSet(shuffle);
    // A folder of PNG files named by record has no order to shuffle.
    if (settings.shuffle && settings.format == ExportFormat::Png)
        command.Fail(Translate("ExportCommand", "--shuffle goes with --format lmdb or webdataset"));
    if (command.IsSet(seed)) {
        if (!settings.shuffle)
            command.Fail(Translate("ExportCommand", "--seed goes with --shuffle"));
        bool number = false;
        const QString text = command.Value(seed);
        settings.seed = text.toULongLong(&number);
        if (!number || text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-')))
            command.Fail(Translate("ExportCommand", "--seed takes a whole number from 0"));
    }

    const CDataSet set(command.Positional(), command.Recursive());
    if (set.Files().isEmpty())
        return kExitUsageOrFileError;
    if (settings.format != ExportFormat::Png)
        return ExportToSink(set, settings);
    return Export(set, settings);
}

} // namespace tool
