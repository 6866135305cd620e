// tcstool export FILE -o DIR: every sample (or a range) as a PNG named by its index, plus
// samples.jsonl with one line per sample. Reading stays in this thread, in file order; PNG
// encoding runs on worker threads.
#include "tools/Commands.h"
#include "tools/ExportFolder.h"
#include "tools/PngWriterPool.h"
#include "tools/Progress.h"
#include "tools/SampleImage.h"
#include "tools/SampleJson.h"
#include "tools/ToolCommon.h"

#include "platform/FileName.h"
#include "platform/SafeWrite.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <climits>
#include <csignal>
#include <thread>

namespace tool {

namespace {

std::atomic<bool> g_interrupted{false};

extern "C" void OnInterrupt(int) { g_interrupted = true; }

/// Stops the export cleanly on Ctrl+C or a termination request: what is being written is
/// finished, nothing half-written is left under a final name.
class CInterruptGuard {
public:
    CInterruptGuard()
    {
        g_interrupted = false;
        m_previousInt = std::signal(SIGINT, OnInterrupt);
        m_previousTerm = std::signal(SIGTERM, OnInterrupt);
    }
    ~CInterruptGuard()
    {
        std::signal(SIGINT, m_previousInt);
        std::signal(SIGTERM, m_previousTerm);
    }

private:
    void (*m_previousInt)(int);
    void (*m_previousTerm)(int);
};

QJsonObject SampleLine(const CSampleRef& sample, long long index, bool hasPng)
{
    QJsonObject line = SampleJson(sample);
    line.insert(QStringLiteral("index"), index);
    line.insert(QStringLiteral("page"), static_cast<qint64>(sample.nPage));
    line.insert(QStringLiteral("offset"), static_cast<qint64>(sample.nOffset));
    line.insert(QStringLiteral("png"), hasPng ? QJsonValue(IndexName(index)) : QJsonValue());
    return line;
}

struct Range {
    long long from = 1;
    long long to = LLONG_MAX;
};

} // namespace

int ExportCommand(const QStringList& arguments)
{
    const QString usage = QStringLiteral(
        "tcstool export FILE -o DIR [--from N] [--to M] [--bw] [--with-lines] [--force] [--jobs N]");
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Write every sample of a TCS file as a PNG of its image, named by its index counted from 1\n"
        "(000001.png, ...), and samples.jsonl with one line per sample. Samples of records the reader\n"
        "finds damaged are left out and listed; the exit status is then 1."));
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
        QStringLiteral("The folder to write into."), QStringLiteral("DIR"));
    const QCommandLineOption from(
        QStringLiteral("from"), QStringLiteral("First sample to export (from 1)."), QStringLiteral("N"));
    const QCommandLineOption to(
        QStringLiteral("to"), QStringLiteral("Last sample to export."), QStringLiteral("M"));
    const QCommandLineOption bw(QStringLiteral("bw"), QStringLiteral("Export the black-and-white image."));
    const QCommandLineOption withLines(QStringLiteral("with-lines"),
        QStringLiteral("Draw the ground-truth lines in red, as the viewer does."));
    const QCommandLineOption force(QStringLiteral("force"),
        QStringLiteral("Write into a folder that holds files; what an earlier export left there\n"
                       "(its PNG files, samples.jsonl, temporary files) is removed first."));
    const QCommandLineOption jobs(QStringLiteral("jobs"),
        QStringLiteral("Threads that encode PNG (default: one a core)."), QStringLiteral("N"));
    parser.addOptions({output, from, to, bw, withLines, force, jobs});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The TCS file."));
    int status = kSound;
    if (!Parse(parser, arguments, 1, usage, &status))
        return status;

    const auto number = [&](const QCommandLineOption& option, long long fallback, long long* value) {
        if (!parser.isSet(option)) {
            *value = fallback;
            return true;
        }
        *value = PositiveNumber(parser.value(option));
        if (*value == 0)
            Error(QStringLiteral("--%1 takes a whole number from 1: %2\nusage: %3")
                      .arg(option.names().constFirst(), DisplayFileName(parser.value(option)), usage));
        return *value != 0;
    };
    Range range;
    long long threads = 0;
    if (!number(from, 1, &range.from) || !number(to, LLONG_MAX, &range.to) ||
        !number(jobs, std::max(1u, std::thread::hardware_concurrency()), &threads))
        return kUsage;
    if (parser.value(output).isEmpty()) {
        Error(QStringLiteral("the output folder is missing or empty: -o DIR\nusage: %1").arg(usage));
        return kUsage;
    }
    if (range.to < range.from) {
        Error(QStringLiteral("--to %1 is before --from %2")
                  .arg(QString::number(range.to), QString::number(range.from)));
        return kUsage;
    }
    const QString path = parser.positionalArguments().at(0);
    const QString folder = parser.value(output);
    const CSampleImageOptions options{parser.isSet(bw), parser.isSet(withLines)};

    CPageReader reader;
    OpenForReading(reader, path);
    if (!PrepareExportFolder(folder, parser.isSet(force), path))
        return kUsage;
    const COffscreenApplication application; // the painter draws the lines
    CSafeFile json(InFolder(folder, QStringLiteral("samples.jsonl")), {path});

    const CInterruptGuard interruptGuard;
    // Any failure to write ends the export: the exception leaves through here, the pool drops
    // what is queued, and no temporary file and no samples.jsonl stay behind.
    CPngWriterPool pool(static_cast<int>(std::min<long long>(threads, 64)), {path});
    Progress progress("export", 0, "samples");
    long long exported = 0;
    bool pastRange = false;
    while (reader.m_nSamples > 0 && !pastRange && !g_interrupted) {
        for (int k = 0; k < reader.m_nSamples && !g_interrupted; ++k) {
            const CSampleRef sample = reader.Sample(k);
            const long long index = sample.nRecord;
            if (index > range.to) {
                pastRange = true;
                break;
            }
            if (index < range.from || sample.pProblem)
                continue;
            QImage image = SampleImage(sample, options);
            const bool hasPng = !image.isNull();
            if (hasPng)
                pool.Submit(std::move(image), InFolder(folder, IndexName(index)));
            json.Write(
                QJsonDocument(SampleLine(sample, index, hasPng)).toJson(QJsonDocument::Compact) + '\n');
            ++exported;
        }
        // An estimate of the samples to come, from the share of the file read so far.
        const double read =
            static_cast<double>(reader.Position()) / std::max<uint64_t>(1, reader.m_nFileLength);
        progress.SetTotal(static_cast<uint64_t>(exported / std::max(read, 1e-9)));
        progress.Update(static_cast<uint64_t>(exported));
        if (!pastRange)
            reader.ReadPage();
    }
    progress.Finish();

    if (g_interrupted) {
        pool.Cancel();
        json.Abandon();
        pool.Finish();
        Error(QStringLiteral("interrupted; %1 holds the samples written so far, and no samples.jsonl")
                  .arg(DisplayFileName(folder)));
        return 130;
    }
    pool.Finish();
    json.Commit();
    Error(QStringLiteral("exported %1 sample(s) to %2")
              .arg(QString::number(exported), DisplayFileName(folder)));
    return ReportProblems(reader, path);
}

} // namespace tool
