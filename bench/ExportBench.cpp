// tcstool export against the plain one-process numpy + PIL script that writes the same files, on
// large samples and on small ones; and tcstool render --all against tcstool export of the same
// file.
#include "Harness.h"
#include "Measures.h"

#include <QDir>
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

    QDir(run.ours).removeRecursively();
    QDir(run.theirs).removeRecursively();
    QFile::remove(pdf);
    return misses;
}

} // namespace bench
