// tcstool stats FILES... [--json] [--plot OUT.png|OUT.svg]: what a data set holds. Every file is
// read once without its pixels; sizes, line counts, labels and problems are counted as they go.
#include "Commands.h"
#include "FileSetRun.h"
#include "InputFiles.h"
#include "SampleStats.h"
#include "StatsPlot.h"
#include "ToolCommon.h"

#include "FileName.h"
#include "ForwardPass.h"
#include "SafeWrite.h"
#include "Translation.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>
#include <new>
#include <optional>
#include <vector>

namespace tool {

namespace {

/// What one file gave, besides the samples' figures.
struct CFileResult {
    QString failure; ///< why it could not be opened or read to its end, in English; empty when it was
    QString failureShown; ///< the same in the user's language, for the message
    int64_t samples = 0;
    int64_t pages = 0;
    std::vector<CTcsProblem> problems; ///< the first kListedProblems
    int64_t problemCount = 0;
};

void ScanFile(const QString& path, CSampleStats& stats, CFileResult& result, CFileSetProgress& progress)
{
    CForwardPass pass(CForwardPass::Mode::ForwardOnly); // sizes, lines, labels and problems need no pixels
    uint64_t counted = 0;
    const auto takeProblems = [&](const std::vector<CTcsProblem>& problems) {
        KeepProblems(problems, result.problems, result.problemCount);
    };
    try {
        CFileException error;
        if (!pass.Open(path, &error)) {
            result.failure = QStringLiteral("cannot open %1").arg(error.EnglishMessage());
            result.failureShown = Translate("StatsCommand", "cannot open %1").arg(error.ErrorMessage());
            return;
        }
        pass.Run([&](const CPageReader& page) {
            takeProblems(page.m_problems);
            result.pages = page.m_nPage;
            result.samples += page.m_nSamples;
            for (int k = 0; k < page.m_nSamples; ++k) {
                const CSampleRef sample = page.Sample(k);
                stats.AddSample(sample.nWidth, sample.nHeight, sample.nLineCount, sample.label.data(),
                    static_cast<int>(sample.label.size()));
            }
            progress.AddSamples(static_cast<uint64_t>(page.m_nSamples));
            const uint64_t position = page.Position();
            progress.AddBytes(position - counted);
            counted = position;
            return true;
        });
    } catch (const CFileException& e) {
        result.failure = QStringLiteral("cannot read %1").arg(e.EnglishMessage());
        result.failureShown = Translate("StatsCommand", "cannot read %1").arg(e.ErrorMessage());
    } catch (const std::bad_alloc&) {
        result.failure = QStringLiteral("out of memory reading %1").arg(DisplayFileName(path));
        result.failureShown =
            Translate("StatsCommand", "out of memory reading %1").arg(DisplayFileName(path));
    }
    takeProblems(pass.Reader().m_problems);
    const uint64_t length = pass.Reader().m_nFileLength;
    progress.AddBytes(length > counted ? length - counted : 0);
}

QString PercentileName(int percent)
{
    return percent == 50 ? QStringLiteral("median") : QStringLiteral("p%1").arg(percent);
}

QJsonValue DistributionJson(const CDistribution& d)
{
    if (d.Count() == 0)
        return QJsonValue();
    QJsonObject object{{QStringLiteral("min"), d.Percentile(0)}, {QStringLiteral("max"), d.Percentile(100)},
        {QStringLiteral("mean"), d.Mean()}};
    for (const int p : kReportedPercentiles)
        object.insert(PercentileName(p), d.Percentile(p));
    return object;
}

QString DistributionText(const CDistribution& d, const QString& unit)
{
    if (d.Count() == 0)
        return QStringLiteral("no samples");
    QString text = QStringLiteral("min %1").arg(d.Percentile(0));
    for (const int p : kReportedPercentiles)
        text += p == 50 ? QStringLiteral(", median %1").arg(d.Percentile(p))
                        : QStringLiteral(", %1% %2").arg(p).arg(d.Percentile(p));
    return text +
        QStringLiteral(", max %1 %2 (mean %3)").arg(d.Percentile(100)).arg(unit).arg(d.Mean(), 0, 'f', 1);
}

struct CCharacterFigures {
    uint64_t occurrences = 0;
    size_t level1 = 0, level2 = 0, other = 0;
};

CCharacterFigures CountLevels(const std::vector<CCharacterCount>& characters)
{
    CCharacterFigures f;
    for (const CCharacterCount& c : characters) {
        f.occurrences += c.count;
        switch (LevelOf(c.code)) {
        case Gb2312Level::Level1:
            ++f.level1;
            break;
        case Gb2312Level::Level2:
            ++f.level2;
            break;
        case Gb2312Level::Other:
            ++f.other;
            break;
        }
    }
    return f;
}

QString CodeHex(uint16_t code) { return QStringLiteral("%1").arg(code, 4, 16, QLatin1Char('0')); }

} // namespace

int StatsCommand(const QStringList& arguments)
{
    const QString usage = Translate(
        "StatsCommand", "tcstool stats FILES... [--json] [--plot OUT.png|OUT.svg] [--recursive] [--jobs N]");
    QCommandLineParser parser;
    parser.setApplicationDescription(Translate("StatsCommand",
        "What a data set holds: samples, pages and files; the distributions of width, height, line\n"
        "count and label length (smallest, 5th, 25th, 50th, 75th and 95th percentile, largest); the\n"
        "label characters with their counts (the 20 most frequent here, all of them in JSON), how\n"
        "many are distinct and how many of those are in GB 2312 level 1 and level 2; every problem.\n"
        "A folder stands for every .tcs file in it. Each file is read once, without its pixels.\n"
        "Exit status: 0 all files sound, 1 problems found, 2 usage error or a file not readable."));
    const QCommandLineOption json(
        QStringLiteral("json"), Translate("StatsCommand", "Print one JSON object."));
    const QCommandLineOption plot(QStringLiteral("plot"),
        Translate("StatsCommand", "Also draw the figures, 1600 x 1000, into a PNG or SVG file."),
        Translate("StatsCommand", "OUT"));
    const QCommandLineOption recursive(
        QStringLiteral("recursive"), Translate("StatsCommand", "Take the .tcs files of sub-folders too."));
    const QCommandLineOption jobs(QStringLiteral("jobs"),
        Translate("StatsCommand", "Files read at the same time (default: one a core)."), QStringLiteral("N"));
    parser.addOptions({json, plot, recursive, jobs});
    parser.addPositionalArgument(Translate("StatsCommand", "FILES"),
        Translate("StatsCommand", "TCS files and folders."), Translate("StatsCommand", "FILES..."));
    int status = kSound;
    if (!Parse(parser, arguments, kOneOrMore, usage, &status))
        return status;
    long long requestedJobs = 0;
    if (parser.isSet(jobs) && (requestedJobs = PositiveNumber(parser.value(jobs))) == 0) {
        Error(Translate("StatsCommand", "--jobs takes a whole number from 1: %1").arg(parser.value(jobs)) +
            QLatin1Char('\n') + UsageLine(usage));
        return kUsage;
    }
    const QString plotPath = parser.value(plot);
    const bool svg = plotPath.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive);
    if (parser.isSet(plot) && !svg && !plotPath.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) {
        Error(Translate("StatsCommand", "--plot writes a .png or .svg file: %1")
                  .arg(DisplayFileName(plotPath)) +
            QLatin1Char('\n') + UsageLine(usage));
        return kUsage;
    }

    const CInputFiles input = ExpandInputs(parser.positionalArguments(), parser.isSet(recursive));
    for (const QString& failure : input.failures)
        Error(failure);
    if (input.files.isEmpty())
        return kUsage;

    const int threads = FileThreads(static_cast<size_t>(input.files.size()), requestedJobs);
    std::vector<std::unique_ptr<CSampleStats>> perWorker;
    for (int t = 0; t < threads; ++t)
        perWorker.push_back(std::make_unique<CSampleStats>());
    std::vector<CFileResult> results(static_cast<size_t>(input.files.size()));
    {
        CFileSetProgress progress(
            QT_TRANSLATE_NOOP("Progress", "stats"), results.size(), TotalLength(input.files));
        ForEachFile(results.size(), threads, [&](size_t k, int worker) {
            ScanFile(input.files[static_cast<qsizetype>(k)], *perWorker[static_cast<size_t>(worker)],
                results[k], progress);
            progress.FileDone();
        });
    }
    CSampleStats& stats = *perWorker.front();
    for (size_t t = 1; t < perWorker.size(); ++t)
        stats.Merge(*perWorker[t]);

    int64_t samples = 0, pages = 0, problems = 0;
    bool unreadable = !input.failures.isEmpty();
    for (const CFileResult& r : results) {
        samples += r.samples;
        pages += r.pages;
        problems += r.problemCount;
        unreadable = unreadable || !r.failure.isEmpty();
    }
    const std::vector<CCharacterCount> characters = stats.Characters();
    const CCharacterFigures figures = CountLevels(characters);

    if (parser.isSet(json)) {
        QJsonArray files, problemList, characterList;
        for (qsizetype k = 0; k < input.files.size(); ++k) {
            const CFileResult& r = results[static_cast<size_t>(k)];
            QJsonObject file{{QStringLiteral("file"), DisplayFileName(input.files[k])},
                {QStringLiteral("samples"), static_cast<qint64>(r.samples)},
                {QStringLiteral("pages"), static_cast<qint64>(r.pages)},
                {QStringLiteral("problems"), static_cast<qint64>(r.problemCount)}};
            if (!r.failure.isEmpty())
                file.insert(QStringLiteral("error"), r.failure);
            files.append(file);
            for (const CTcsProblem& p : r.problems)
                problemList.append(QJsonObject{{QStringLiteral("file"), DisplayFileName(input.files[k])},
                    {QStringLiteral("record"), static_cast<qint64>(p.nRecord)},
                    {QStringLiteral("offset"), static_cast<qint64>(p.nOffset)},
                    {QStringLiteral("what"), p.strWhat}});
        }
        for (const CCharacterCount& c : characters)
            characterList.append(QJsonObject{{QStringLiteral("code"), CodeHex(c.code)},
                {QStringLiteral("text"), CSampleStats::CharacterText(c.code)},
                {QStringLiteral("count"), static_cast<qint64>(c.count)}});
        const QJsonObject object{
            {QStringLiteral("files"), files},
            {QStringLiteral("samples"), static_cast<qint64>(samples)},
            {QStringLiteral("pages"), static_cast<qint64>(pages)},
            {QStringLiteral("width"), DistributionJson(stats.Width())},
            {QStringLiteral("height"), DistributionJson(stats.Height())},
            {QStringLiteral("line_count"), DistributionJson(stats.LineCount())},
            {QStringLiteral("label_length"), DistributionJson(stats.LabelLength())},
            {QStringLiteral("character_count"), static_cast<qint64>(figures.occurrences)},
            {QStringLiteral("distinct_characters"), static_cast<qint64>(characters.size())},
            {QStringLiteral("gb2312_level1"), static_cast<qint64>(figures.level1)},
            {QStringLiteral("gb2312_level2"), static_cast<qint64>(figures.level2)},
            {QStringLiteral("other_characters"), static_cast<qint64>(figures.other)},
            {QStringLiteral("characters"), characterList},
            {QStringLiteral("problems"), problemList},
            {QStringLiteral("problem_count"), static_cast<qint64>(problems)},
        };
        Print(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented)));
    } else {
        QString out;
        out += QStringLiteral("Files:        %1\n").arg(input.files.size());
        out += QStringLiteral("Samples:      %1\n").arg(samples);
        out += QStringLiteral("Pages:        %1\n").arg(pages);
        out += QStringLiteral("Width:        %1\n")
                   .arg(DistributionText(stats.Width(), QStringLiteral("pixels")));
        out += QStringLiteral("Height:       %1\n")
                   .arg(DistributionText(stats.Height(), QStringLiteral("pixels")));
        out += QStringLiteral("Line count:   %1\n")
                   .arg(DistributionText(stats.LineCount(), QStringLiteral("lines")));
        out += QStringLiteral("Label length: %1\n")
                   .arg(DistributionText(stats.LabelLength(), QStringLiteral("characters")));
        out += QStringLiteral(
            "Characters:   %1 in the labels, %2 distinct: %3 in GB 2312 level 1, %4 in level 2, "
            "%5 other\n")
                   .arg(figures.occurrences)
                   .arg(characters.size())
                   .arg(figures.level1)
                   .arg(figures.level2)
                   .arg(figures.other);
        constexpr size_t kTopInText = 20;
        if (!characters.empty())
            out += QStringLiteral("Most frequent:\n");
        for (size_t k = 0; k < std::min(characters.size(), kTopInText); ++k)
            out += QStringLiteral("  %1. %2 (%3) %4\n")
                       .arg(k + 1, 2)
                       .arg(CSampleStats::CharacterText(characters[k].code), CodeHex(characters[k].code))
                       .arg(characters[k].count);
        out += QStringLiteral("Problems:     %1\n")
                   .arg(problems ? QString::number(problems) : QStringLiteral("none"));
        for (qsizetype k = 0; k < input.files.size(); ++k) {
            const CFileResult& r = results[static_cast<size_t>(k)];
            for (const CTcsProblem& p : r.problems)
                out += QStringLiteral("  ") + ProblemLine(input.files[k], p) + QLatin1Char('\n');
            if (r.problemCount > static_cast<int64_t>(r.problems.size()))
                out += QStringLiteral("  %1: ... and %2 more, not listed\n")
                           .arg(DisplayFileName(input.files[k]))
                           .arg(r.problemCount - static_cast<int64_t>(r.problems.size()));
        }
        Print(out);
    }
    for (const CFileResult& r : results)
        if (!r.failure.isEmpty())
            Error(r.failureShown);

    if (parser.isSet(plot)) {
        const COffscreenApplication application; // fonts and painting
        QStringList names;
        for (const QString& argument : parser.positionalArguments())
            names << DisplayFileName(argument);
        const CStatsPlotText text{names.join(QStringLiteral(", ")),
            QStringLiteral(
                "%1 samples on %2 pages in %3 file(s); %4 distinct characters: %5 in GB 2312 level 1, "
                "%6 in level 2, %7 other; problems: %8")
                .arg(samples)
                .arg(pages)
                .arg(input.files.size())
                .arg(characters.size())
                .arg(figures.level1)
                .arg(figures.level2)
                .arg(figures.other)
                .arg(problems ? QString::number(problems) : QStringLiteral("none"))};
        const QByteArray picture = svg ? StatsPlotSvg(stats, text) : StatsPlotPng(stats, text);
        if (picture.isEmpty()) {
            Error(Translate("StatsCommand", "cannot write %1: the plot could not be drawn")
                      .arg(DisplayFileName(plotPath)));
            return kUsage;
        }
        WriteWholeFile(plotPath, picture, input.files);
    }
    if (unreadable)
        return kUsage;
    return problems ? kProblems : kSound;
}

} // namespace tool
