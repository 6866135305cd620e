// tcstool export FILES... -o DIR: every sample (or a range) as a PNG named by its index, plus
// samples.jsonl with one line per sample. One file is exported straight into DIR; several (or a
// folder of them) each into DIR/<file title>/, with one samples.jsonl for all in DIR whose lines
// name their file. Either way the export is set up once and the files are a data set (of one). Reading stays
// in this thread, in file order; PNG encoding and writing run on worker threads.
#include "CommandLine.h"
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

#include <memory>
#include <optional>
#include <vector>

namespace tool {

namespace {

/// Lists a file's problems on standard error as the pages that hold them are read, so that those
/// met before a read error are listed too; or, for a single file, leaves them to the end, after
/// the count of what was exported.
class CProblemList {
public:
    CProblemList(const CPageReader& reader, const QString& path, bool asTheyCome)
        : m_reader(reader), m_path(path), m_asTheyCome(asTheyCome)
    {
    }
    /// Lists the problems met since the last call.
    void ListNew()
    {
        for (; m_asTheyCome && m_listed < m_reader.m_problems.size(); ++m_listed)
            Error(ProblemMessage(m_path, m_reader.m_problems[m_listed]));
    }
    int Status() const { return m_reader.m_problems.empty() ? kSound : kProblems; }

private:
    const CPageReader& m_reader;
    const QString& m_path;
    const bool m_asTheyCome;
    size_t m_listed = 0;
};

/// Exports the samples of one opened file within the range. False when interrupted.
bool ExportFile(CPageReader& reader, const CRecordRange& range, const CExportTarget& target,
    CSampleExporter& exporter, CFileSetProgress& progress, CProblemList& problems)
{
    CFileBytes bytes(progress);
    bool pastRange = false;
    while (reader.m_nSamples > 0 && !pastRange && !Interrupted()) {
        problems.ListNew();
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
        bytes.At(reader.Position());
        if (!pastRange)
            reader.ReadPage();
    }
    problems.ListNew();
    bytes.At(reader.m_nFileLength);
    return !Interrupted();
}

struct CExportSettings {
    QString folder;
    CRecordRange range;
    CSampleImageOptions options;
    bool force = false;
    int workers = 1;
};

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
        singleReader = std::make_unique<CPageReader>();
        OpenForReading(*singleReader, set.Files().front());
    }
    const CFileIdentities& inputs = set.Inputs();
    const std::shared_ptr<const CWriteFolder> output = OpenOutputFolder(settings.folder);
    if (!output)
        return kUsage;
    const CExportLock lock(*output);
    if (!lock.Taken() || !PrepareExportFolder(*output, settings.force, inputs))
        return kUsage;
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
    CSafeFile json(*output, QString::fromLatin1(kManifestName), inputs);
    CSampleExporter exporter(settings.workers, settings.options, json, inputs);
    // Reading stays in this thread, in file order.
    const std::vector<CFileResult> results = set.Run(QT_TRANSLATE_NOOP("Progress", "export"), 1,
        CDataSet::Reporting::AsTheyCome, [&](size_t k, int, CFileSetProgress& progress) {
            const QString& path = set.Files()[static_cast<qsizetype>(k)];
            CPageReader fileReader;
            CPageReader& reader = singleReader ? *singleReader : fileReader;
            if (!singleReader)
                OpenForReading(reader, path);
            CExportTarget target{output, QString(), QString()};
            if (!single) {
                const std::shared_ptr<const CWriteFolder> fileFolder = OpenFileFolder(*output, titles[k]);
                if (!fileFolder || !PrepareExportFolder(*fileFolder, settings.force, inputs))
                    return int(kUsage);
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
        json.Abandon();
        Error(Translate(
            "ExportCommand", "interrupted; %1 holds the samples written so far, and no samples.jsonl")
                  .arg(DisplayFileName(settings.folder)));
        return kInterrupted;
    }
    exporter.Finish();
    json.Commit();
    if (single) {
        Error(Translate("ExportCommand", "exported %1 sample(s) to %2")
                  .arg(QString::number(exporter.Exported()), DisplayFileName(settings.folder)));
        ReportProblems(*singleReader, set.Files().front());
    } else {
        Error(Translate("ExportCommand", "exported %1 sample(s) of %2 file(s) to %3")
                  .arg(QString::number(exporter.Exported()), QString::number(set.Count()),
                      DisplayFileName(settings.folder)));
    }
    return set.ExitStatus(results);
}

} // namespace

int ExportCommand(const QStringList& arguments)
{
    CCommandLine command(Translate("ExportCommand",
                             "tcstool export FILES... -o DIR [--from N] [--to M] [--bw] [--with-lines] "
                             "[--force] [--jobs N] [--recursive]"),
        Translate("ExportCommand",
            "Write every sample of a TCS file as a PNG of its image, named by its index counted from 1\n"
            "(000001.png, ...), and samples.jsonl with one line per sample. Samples of records the reader\n"
            "finds damaged are left out and listed; the exit status is then 1.\n"
            "Several files, or a folder (every .tcs file in it): each file's samples go into a folder of\n"
            "DIR named after the file (made unique when two files share a name), and one samples.jsonl in\n"
            "DIR describes them all, each line naming its file; --from and --to count within each file.\n"
            "Exit status: 0 all sound, 1 problems found (every file is still exported), 2 usage error, a\n"
            "file that cannot be read (the others are still exported) or a file that cannot be written."));
    command.AddOutput(
        Translate("ExportCommand", "The folder to write into."), Translate("ExportCommand", "DIR"));
    command.AddRecordRange(Translate("ExportCommand", "First sample to export (from 1)."),
        Translate("ExportCommand", "Last sample to export."));
    const QCommandLineOption bw(
        QStringLiteral("bw"), Translate("ExportCommand", "Export the black-and-white image."));
    const QCommandLineOption withLines(QStringLiteral("with-lines"),
        Translate("ExportCommand", "Draw the ground-truth lines in red, as the viewer does."));
    const QCommandLineOption force(QStringLiteral("force"),
        Translate("ExportCommand",
            "Write into a folder that holds files; what an earlier export left there\n"
            "(its PNG files, samples.jsonl, temporary files) is removed first."));
    command.AddOption(bw);
    command.AddOption(withLines);
    command.AddOption(force);
    command.AddJobs(Translate("ExportCommand", "Threads that encode and write PNG (default: one a core)."));
    command.AddFiles();
    if (!command.Parse(arguments, kOneOrMore))
        return kSound;

    CExportSettings settings;
    settings.range = command.RecordRange();
    settings.workers = command.Jobs();
    settings.folder = command.Output();
    settings.options = CSampleImageOptions{command.IsSet(bw), command.IsSet(withLines)};
    settings.force = command.IsSet(force);

    const CDataSet set(command.Positional(), command.Recursive());
    if (set.Files().isEmpty())
        return kUsage;
    return Export(set, settings);
}

} // namespace tool
