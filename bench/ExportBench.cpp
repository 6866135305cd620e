// tcstool export against the plain one-process numpy + PIL script that writes the same files.
#include "bench/Harness.h"
#include "bench/Measures.h"

#include <QDir>
#include <QProcess>

#include <stdexcept>

namespace bench {

namespace {

constexpr int kSamples = 300;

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

} // namespace

int ExportMeasures(const Files& files, int repetitions)
{
    const QString big = QString::fromStdString(files.big);
    const QString ours = QString::fromStdString(files.dir + "/export-tcstool");
    const QString theirs = QString::fromStdString(files.dir + "/export-python");
    const QString count = QString::number(kSamples);
    const Pair pair = TimePair(
        [&] {
            RunInEmptyFolder(QStringLiteral(TCSTOOL_PATH),
                {QStringLiteral("export"), big, QStringLiteral("-o"), ours, QStringLiteral("--to"), count},
                ours);
        },
        [&] {
            RunInEmptyFolder(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral(QUORLIN_SOURCE_DIR "/bench/export_reference.py"), big, theirs,
                    QStringLiteral("--to"), count},
                theirs);
        },
        repetitions);
    QDir(ours).removeRecursively();
    QDir(theirs).removeRecursively();
    return !ReportRatio("tcstool export, first 300 samples", "numpy + PIL script, the same", pair, 0.5);
}

} // namespace bench
