// tcstool stats FILES... [--json] [--plot OUT.png|OUT.svg]: what a data set holds. Every file is
// read once without its pixels; sizes, line counts, labels and problems are counted as they go.
#include "CommandLine.h"
#include "Commands.h"
#include "FileScan.h"
#include "FileSetRun.h"
#include "OffscreenApplication.h"
#include "SampleStats.h"
#include "StatsJson.h"
#include "StatsPlot.h"
#include "ToolCommon.h"

#include "FileName.h"
#include "SafeWrite.h"
#include "Translation.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>
#include <vector>

namespace tool {

namespace {

// Gathers the figures of a set of TCS files and gives them as text or JSON, with a picture on
// request. StatsCommand checks the options, then ReadDataSet scans the files on several threads
// and merges what the workers counted into one CDataSetFigures. StatsText, StatsJson and WritePlot
// only read that struct, so their numbers agree. Its scans and results are looked up with the
// index of the set's file list, so the three must keep the same order and length.
QString DistributionText(const CDistribution& d, const QString& unit)
{
    // Without samples there is no smallest, median or mean to ask for, so this test has to come
    // before the calls below.
    if (d.Count() == 0)
        return QStringLiteral("no samples");
    QString text = QStringLiteral("min %1").arg(d.Percentile(0));
    // The 50th percentile is worded as the median, the others by their number, as in "5% 48". The
    // unit is named once, after the largest value.
    for (const int p : kReportedPercentiles)
        text += p == 50 ? QStringLiteral(", median %1").arg(d.Percentile(p))
                        : QStringLiteral(", %1% %2").arg(p).arg(d.Percentile(p));
    return text +
        QStringLiteral(", max %1 %2 (mean %3)").arg(d.Percentile(100)).arg(unit).arg(d.Mean(), 0, 'f', 1);
}

/// What stats found in a data set: each file's scan and result, and the figures of them all.
struct CDataSetFigures {
    std::vector<CFileScan> scans;
    std::vector<CFileResult> results;
    // Owned here after the merge; StatsText, StatsJson and WritePlot dereference it without a
    // check, so it must be set before the struct is handed on.
    std::unique_ptr<CSampleStats> stats;
    // The problems figure adds up what the scans counted, which can be more than the problems they
    // kept in their lists.
    int64_t samples = 0, pages = 0, problems = 0;
    std::vector<CCharacterCount> characters;
    CCharacterFigures levels;
};

/// Reads every file once without its pixels, on `threads` threads, each counting into its own
/// figures; merged afterwards.
CDataSetFigures ReadDataSet(const CDataSet& set, int threads)
{
    // One object for each worker lets AddSample run without a lock, as no two threads count into
    // the same figures.
    std::vector<std::unique_ptr<CSampleStats>> perWorker;
    for (int t = 0; t < threads; ++t)
        perWorker.push_back(std::make_unique<CSampleStats>());
    CDataSetFigures figures;
    // Sized before the threads start: each call writes only scans[k], and a vector growing
    // meanwhile would move the elements under the other workers.
    figures.scans.resize(set.Count());
    // Failures are kept in the results instead of being shown during the run; StatsCommand reports
    // them once the figures are printed.
    figures.results = set.Run(QT_TRANSLATE_NOOP("Progress", "stats"), threads, CDataSet::Reporting::Later,
        [&](size_t k, int worker, CFileSetProgress& progress) {
            CSampleStats& stats = *perWorker[static_cast<size_t>(worker)];
            // The callback hands each sample's size, line count and label straight to this
            // worker's figures, so no list of samples builds up in memory here.
            ScanFile(set.Files()[static_cast<qsizetype>(k)], figures.scans[k], progress,
                [&stats](const CSampleRef& sample) {
                    stats.AddSample(sample.nWidth, sample.nHeight, sample.nLineCount, sample.label.data(),
                        static_cast<int>(sample.label.size()));
                });
            return figures.scans[k].Status();
        });
    // Needs at least one thread, or there is no front element. Taking it leaves a null pointer at
    // index 0, so merging starts at 1: with 4 threads, the figures of workers 1 to 3 are added to
    // those of worker 0.
    figures.stats = std::move(perWorker.front());
    for (size_t t = 1; t < perWorker.size(); ++t)
        figures.stats->Merge(*perWorker[t]);

    // Summed after the run has ended, on one thread, so the totals need no atomics.
    for (const CFileScan& scan : figures.scans) {
        figures.samples += scan.records;
        figures.pages += scan.pages;
        figures.problems += scan.problemCount;
    }
    figures.characters = figures.stats->Characters();
    figures.levels = CountLevels(figures.characters);
    return figures;
}

QJsonObject StatsJson(const QStringList& files, const CDataSetFigures& f)
{
    QJsonArray fileList, problemList;
    for (qsizetype k = 0; k < files.size(); ++k) {
        const CFileScan& r = f.scans[static_cast<size_t>(k)];
        // The counts are cast because int64_t is long on some platforms, and QJsonValue takes int,
        // qint64 or double, which would make the call ambiguous.
        QJsonObject file{{QStringLiteral("file"), DisplayFileName(files[k])},
            {QStringLiteral("samples"), static_cast<qint64>(r.records)},
            {QStringLiteral("pages"), static_cast<qint64>(r.pages)},
            {QStringLiteral("problems"), static_cast<qint64>(r.problemCount)}};
        // The "error" key is there only for a file that failed, and its text stays English
        // whatever the user's language. The entry keeps its counts beside it.
        if (const auto& failure = f.results[static_cast<size_t>(k)].failure)
            file.insert(QStringLiteral("error"), failure->english);
        fileList.append(file);
        for (const CTcsProblem& p : r.problems)
            problemList.append(QJsonObject{{QStringLiteral("file"), DisplayFileName(files[k])},
                {QStringLiteral("record"), static_cast<qint64>(p.nRecord)},
                {QStringLiteral("offset"), static_cast<qint64>(p.nOffset)},
                {QStringLiteral("what"), p.strWhat}});
    }
    // The figures of the samples are the ones every report of them gives (StatsJson.h).
    QJsonObject object = FiguresJson(*f.stats);
    // Inserted after FiguresJson has built the object: a key of the same name would be replaced by
    // the value given here.
    object.insert(QStringLiteral("files"), fileList);
    object.insert(QStringLiteral("samples"), static_cast<qint64>(f.samples));
    object.insert(QStringLiteral("pages"), static_cast<qint64>(f.pages));
    object.insert(QStringLiteral("problems"), problemList);
    // Can be larger than the length of "problems": a scan that counts 250 problems but keeps 100
    // adds 250 here and 100 entries there.
    object.insert(QStringLiteral("problem_count"), static_cast<qint64>(f.problems));
    return object;
}

QString StatsText(const QStringList& files, const CDataSetFigures& f)
{
    const CSampleStats& stats = *f.stats;
    QString out;
    out += QStringLiteral("Files:        %1\n").arg(files.size());
    out += QStringLiteral("Samples:      %1\n").arg(f.samples);
    out += QStringLiteral("Pages:        %1\n").arg(f.pages);
    out +=
        QStringLiteral("Width:        %1\n").arg(DistributionText(stats.Width(), QStringLiteral("pixels")));
    out +=
        QStringLiteral("Height:       %1\n").arg(DistributionText(stats.Height(), QStringLiteral("pixels")));
    out += QStringLiteral("Line count:   %1\n")
               .arg(DistributionText(stats.LineCount(), QStringLiteral("lines")));
    out += QStringLiteral("Label length: %1\n")
               .arg(DistributionText(stats.LabelLength(), QStringLiteral("characters")));
    out +=
        QStringLiteral("Characters:   %1 in the labels, %2 distinct: %3 in GB 2312 level 1, %4 in level 2, "
                       "%5 other\n")
            .arg(f.levels.occurrences)
            .arg(f.characters.size())
            .arg(f.levels.level1)
            .arg(f.levels.level2)
            .arg(f.levels.other);
    constexpr size_t kTopInText = 20;
    if (!f.characters.empty())
        out += QStringLiteral("Most frequent:\n");
    // Takes the front of the list without sorting, so it relies on Characters() giving the highest
    // counts first. With fewer than 20 distinct characters it stops at the last one.
    for (size_t k = 0; k < std::min(f.characters.size(), kTopInText); ++k)
        out += QStringLiteral("  %1. %2 (%3) %4\n")
                   .arg(k + 1, 2)
                   .arg(CSampleStats::CharacterText(f.characters[k].code), CodeHex(f.characters[k].code))
                   .arg(f.characters[k].count);
    out += QStringLiteral("Problems:     %1\n")
               .arg(f.problems ? QString::number(f.problems) : QStringLiteral("none"));
    for (qsizetype k = 0; k < files.size(); ++k) {
        const CFileScan& r = f.scans[static_cast<size_t>(k)];
        for (const CTcsProblem& p : r.problems)
            out += QStringLiteral("  ") + ProblemLine(files[k], p) + QLatin1Char('\n');
        // Says how many problems were counted but not kept: 250 counted and 100 kept gives "and
        // 150 more".
        if (r.problemCount > static_cast<int64_t>(r.problems.size()))
            out += QStringLiteral("  %1: ... and %2 more, not listed\n")
                       .arg(DisplayFileName(files[k]))
                       .arg(r.problemCount - static_cast<int64_t>(r.problems.size()));
    }
    return out;
}

/// Draws the figures into a PNG or SVG file, the named files and folders as its title.
void WritePlot(
    const CDataSet& set, const QStringList& named, const CDataSetFigures& f, const QString& path, bool svg)
{
    // Declared first so that it outlives the drawing below.
    const COffscreenApplication application; // fonts and painting
    QStringList names;
    // The title uses the arguments as given, so a folder of a thousand files adds one name, not a
    // thousand.
    for (const QString& argument : named)
        names << DisplayFileName(argument);
    const CStatsPlotText text = StatsPlotText(names, *f.stats, f.samples, f.pages, set.Files().size(), f.problems);
    const QByteArray picture = svg ? StatsPlotSvg(*f.stats, text, path) : StatsPlotPng(*f.stats, text, path);
    // Opened only once the picture is complete, so a failure while drawing comes before the output
    // is touched. The inputs are passed along so that none of them is overwritten by the plot.
    CSafeFile file(path, set.Inputs());
    file.Write(picture);
    file.Commit();
}

} // namespace

int StatsCommand(const QStringList& arguments)
{
    CCommandLine command(
        Translate("StatsCommand",
            "tcstool stats FILES... [--json] [--plot OUT.png|OUT.svg] [--recursive] [--jobs N]"),
        Translate("StatsCommand",
            "What a data set holds: samples, pages and files; the distributions of width, height, line\n"
            "count and label length (smallest, 5th, 25th, 50th, 75th and 95th percentile, largest); the\n"
            "label characters with their counts (the 20 most frequent here, all of them in JSON), how\n"
            "many are distinct and how many of those are in GB 2312 level 1 and level 2; every problem.\n"
            "A folder stands for every .tcs file in it. Each file is read once, without its pixels.\n"
            "Exit status: 0 all files sound, 1 problems found, 2 usage error or a file not readable."));
    command.AddJson();
    const QCommandLineOption plot(QStringLiteral("plot"),
        Translate("StatsCommand", "Also draw the figures, 1600 x 1000, into a PNG or SVG file."),
        Translate("StatsCommand", "OUT"));
    command.AddOption(plot);
    command.AddFiles();
    command.AddJobs(Translate("StatsCommand", "Files read at the same time (default: one a core)."));
    if (!command.Parse(arguments, kOneOrMore))
        return kExitSuccess;
    const int jobs = command.Jobs();
    const QString plotPath = command.Value(plot);
    const bool svg = plotPath.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive);
    // Checked before the files are read, so a wrong ending is reported without waiting for the
    // scan. Case does not matter: OUT.SVG is accepted, OUT.jpg is not.
    if (command.IsSet(plot) && !svg && !plotPath.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        command.Fail(Translate("StatsCommand", "--plot writes a .png or .svg file: %1")
                         .arg(DisplayFileName(plotPath)));

    const CDataSet set(command.Positional(), command.Recursive());
    if (set.Files().isEmpty())
        return kExitUsageOrFileError;

    // Threads() turns the requested jobs into the number that sizes both the worker figures and
    // the run; ReadDataSet needs it to be at least 1.
    const CDataSetFigures figures = ReadDataSet(set, set.Threads(jobs));
    if (command.Json())
        Print(QString::fromUtf8(
            QJsonDocument(StatsJson(set.Files(), figures)).toJson(QJsonDocument::Indented)));
    else
        Print(StatsText(set.Files(), figures));
    // In text output this is the only place where a file's failure is named; the JSON also carries
    // it in the file's entry.
    for (const CFileResult& r : figures.results)
        if (r.failure)
            CDataSet::Report(*r.failure);
    // Drawn last, so the figures are already printed if the picture cannot be written.
    if (command.IsSet(plot))
        WritePlot(set, command.Positional(), figures, plotPath, svg);
    return set.ExitStatus(figures.results);
}

} // namespace tool
