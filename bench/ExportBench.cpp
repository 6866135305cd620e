// tcstool export against the plain one-process numpy + PIL script that writes the same files, on
// large samples and on small ones; the export into an LMDB database and into tar shards against
// the plain script that writes those and against the export to PNG files; tcstool render --all against tcstool export of the same
// file; and how the export of a data set grows with the number of files that share one name.
#include "Harness.h"
#include "Measures.h"
#include "support/TcsBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>
#include <stdexcept>
#include <sys/resource.h>

namespace bench {

namespace {

constexpr int kLargeSamples = 300;

/// CPU time (user and system) of the children waited for so far.
double ChildCpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void RunInEmptyFolder(const QString& program, const QStringList& arguments, const QString& folder)
{
    QDir(folder).removeRecursively();
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        throw std::runtime_error(
            "failed: " + (program + QLatin1Char(' ') + arguments.join(QLatin1Char(' '))).toStdString());
}

struct Exporters {
    QString ours;
    QString theirs;

    void Tcstool(const QString& file, QStringList options) const
    {
        RunInEmptyFolder(QStringLiteral(TCSTOOL_PATH),
            QStringList{QStringLiteral("export"), file, QStringLiteral("-o"), ours} + options, ours);
    }
    void Script(const QString& file, QStringList options) const
    {
        RunInEmptyFolder(QStringLiteral("/usr/bin/python3"),
            QStringList{QStringLiteral(QUORLIN_SOURCE_DIR "/bench/export_reference.py"), file, theirs} +
                options,
            theirs);
    }
};

/// CPU time per sample of one run of each, tcstool on one thread, as a figure.
void ReportCpuPerSample(
    const std::string& name, const Exporters& run, const QString& file, QStringList options, int samples)
{
    double start = ChildCpuSeconds();
    run.Tcstool(file, options + QStringList{QStringLiteral("--jobs"), QStringLiteral("1")});
    const double ours = ChildCpuSeconds() - start;
    start = ChildCpuSeconds();
    run.Script(file, options);
    const double theirs = ChildCpuSeconds() - start;
    char figure[160];
    std::snprintf(figure, sizeof figure, "%7.1f us a sample (--jobs 1) | script %7.1f us | ratio %5.2f",
        ours / samples * 1e6, theirs / samples * 1e6, theirs > 0 ? ours / theirs : 0);
    ReportFigure(name, figure);
}

/// A data set of `count` one-sample files, each in a folder of its own: all named data.tcs, or
/// each by a name of its own.
QString MakeDataSet(const std::string& dir, int count, bool sameName)
{
    const QString root = QString::fromStdString(dir) +
        QStringLiteral("/naming-%1-%2")
            .arg(sameName ? QStringLiteral("same") : QStringLiteral("distinct"))
            .arg(count);
    if (QFileInfo::exists(root + QStringLiteral("/done")))
        return root;
    QDir(root).removeRecursively();
    tcs::Writer w;
    w.Header(40);
    w.Add(tcs::MakeRecord(6, 4, "1"));
    for (int k = 0; k < count; ++k) {
        const QString folder = root + QStringLiteral("/%1").arg(k, 5, 10, QLatin1Char('0'));
        QDir().mkpath(folder);
        const QString name = sameName ? QStringLiteral("data.tcs") : QStringLiteral("data%1.tcs").arg(k);
        w.Save((folder + QLatin1Char('/') + name).toStdString());
    }
    QFile done(root + QStringLiteral("/done"));
    if (!done.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + done.fileName().toStdString());
    return root;
}

/// Naming the files' folders must take time in step with the number of files, also when all of
/// them share one name: N and 4N files of one name against N and 4N of distinct names.
bool ReportNamingScales(const std::string& dir, const QString& output, int repetitions)
{
    constexpr int kFiles = 2000;
    double seconds[2][2] = {}; // [same name][4N]
    // Each run into a folder of its own, removed after the timed runs: removing thousands of
    // folders takes longer than naming them, and is no part of the measure.
    int run = 0;
    const auto removeOutputs = [&] {
        for (; run > 0; --run)
            QDir(output + QStringLiteral("-%1").arg(run)).removeRecursively();
    };
    for (const bool same : {true, false})
        for (const int times : {1, 4}) {
            const QString set = MakeDataSet(dir, kFiles * times, same);
            seconds[same][times == 4] = TimeMedian(
                [&] {
                    const QString folder = output + QStringLiteral("-%1").arg(++run);
                    RunInEmptyFolder(QStringLiteral(TCSTOOL_PATH),
                        {QStringLiteral("export"), set, QStringLiteral("--recursive"),
                            QStringLiteral("--jobs"), QStringLiteral("1"), QStringLiteral("-o"), folder},
                        folder);
                },
                repetitions);
            removeOutputs();
        }
    const double sameGrowth = seconds[1][0] > 0 ? seconds[1][1] / seconds[1][0] : 0;
    const double distinctGrowth = seconds[0][0] > 0 ? seconds[0][1] / seconds[0][0] : 0;
    const double ratio = distinctGrowth > 0 ? sameGrowth / distinctGrowth : 0;
    // Linear: both grow about 4 times; naming that compares each file with all before it grows
    // the first about 12 times.
    constexpr double kTarget = 1.5;
    const bool pass = ratio <= kTarget;
    std::printf(
        "%-44s %6.2f s / %6.2f s (x%5.2f) | distinct names %6.2f s / %6.2f s (x%5.2f) | ratio %5.2f | "
        "target <= %4.2f | %s\n",
        "export, 2000 / 8000 files all named data.tcs", seconds[1][0], seconds[1][1], sameGrowth,
        seconds[0][0], seconds[0][1], distinctGrowth, ratio, kTarget, pass ? "PASS" : "MISS");
    std::fflush(stdout);
    return pass;
}

/// export --format lmdb and --format webdataset of the small samples: against the plain script
/// that writes the same database or shards (numpy, PIL, the lmdb module or tarfile), and against
/// today's export of the same samples to PNG files.
int ContainerMeasures(const Exporters& run, const QString& small, int repetitions)
{
    int misses = 0;
    const QString ours = run.ours + QStringLiteral("-container");
    const QString theirs = run.theirs + QStringLiteral("-container");
    for (const char* format : {"lmdb", "webdataset"}) {
        const QString name = QString::fromLatin1(format);
        const auto tcstool = [&] {
            RunInEmptyFolder(QStringLiteral(TCSTOOL_PATH),
                {QStringLiteral("export"), small, QStringLiteral("--format"), name, QStringLiteral("-o"), ours},
                ours);
        };
        const auto script = [&] {
            RunInEmptyFolder(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral(QUORLIN_SOURCE_DIR "/bench/export_formats_reference.py"), name, small, theirs},
                theirs);
        };
        const std::string subject = "tcstool export --format " + name.toStdString() + ", small";
        misses += !ReportRatio(subject, "numpy + PIL + " + std::string(name == QLatin1String("lmdb") ? "lmdb" : "tarfile") +
                " script", TimePair(tcstool, script, repetitions), 1.0 / 3);
        misses += !ReportRatio(subject, "tcstool export (PNG files), the same",
            TimePair(tcstool, [&] { run.Tcstool(small, {}); }, repetitions), 1.3);
    }
    QDir(ours).removeRecursively();
    QDir(theirs).removeRecursively();
    return misses;
}

} // namespace

int ExportMeasures(const Files& files, int repetitions)
{
    int misses = 0;
    const Exporters run{QString::fromStdString(files.dir + "/export-tcstool"),
        QString::fromStdString(files.dir + "/export-python")};

    const QString big = QString::fromStdString(files.big);
    const QStringList first = {QStringLiteral("--to"), QString::number(kLargeSamples)};
    misses += !ReportRatio("tcstool export, first 300 large samples", "numpy + PIL script, the same",
        TimePair([&] { run.Tcstool(big, first); }, [&] { run.Script(big, first); }, repetitions), 1.0 / 3);
    ReportCpuPerSample("CPU, first 300 large samples", run, big, first, kLargeSamples);

    const QString small = QString::fromStdString(files.smallStrings);
    const int smallSamples = files.smallSamples;
    misses += !ReportRatio("tcstool export, small samples (80 x 50)", "numpy + PIL script, the same",
        TimePair([&] { run.Tcstool(small, {}); }, [&] { run.Script(small, {}); }, repetitions), 1.0 / 3);
    ReportCpuPerSample("CPU, small samples (80 x 50)", run, small, {}, smallSamples);

    misses += ContainerMeasures(run, small, repetitions);

    // Every page of a file of more than 100 pages, against exporting the same file.
    const QString pages = QString::fromStdString(files.render);
    const QString pdf = QString::fromStdString(files.dir + "/render-all.pdf");
    misses += !ReportRatio("tcstool render --all, 120 pages", "tcstool export of the same file",
        TimePair(
            [&] {
                QProcess process;
                process.start(QStringLiteral(TCSTOOL_PATH),
                    {QStringLiteral("render"), pages, QStringLiteral("--all"), QStringLiteral("-o"), pdf});
                if (!process.waitForFinished(-1) || process.exitCode() != 0)
                    throw std::runtime_error("tcstool render --all failed");
            },
            [&] { run.Tcstool(pages, {}); }, repetitions),
        2.0);

    misses += !ReportNamingScales(files.dir, run.ours, 3);

    QDir(run.ours).removeRecursively();
    QDir(run.theirs).removeRecursively();
    QFile::remove(pdf);
    return misses;
}

} // namespace bench
