// tcstool export against the strongest Python peer that writes the same files (a process pool over
// every core, OpenCV or PIL at its fastest PNG setting), on large samples and on small ones, with
// the plain one-process script kept as a report; how export scales from one job to every core, and
// its peak memory, which must not grow with the file; the export into an LMDB database against the
// same pool with one writer, and into tar shards; tcstool render --all against tcstool export of
// the same file, and of many small files against one file of the same samples; and how the export
// of a data set grows with the number of files that share one name.
#include "Harness.h"
#include "Measures.h"
#include "HeaderWalk.h"
#include "support/TcsBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bench {

namespace {

constexpr int kLargeSamples = 300;
// The first samples of the 1 GiB file that the speed-up curve exports: about 430 MiB.
constexpr int kCurveSamples = 2000;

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

/// Before each timed run: removes what earlier runs wrote at these names (folders or files) and
/// writes back what the file system still holds of them. Removing the 30000 files of the run
/// before, or waiting on the write-back of its pages, is no part of either side's export.
std::function<void()> Clean(const QStringList& outputs)
{
    return [outputs] {
        for (const QString& output : outputs) {
            if (QFileInfo(output).isDir())
                QDir(output).removeRecursively();
            else
                QFile::remove(output);
        }
        const int fd = ::open(QFileInfo(outputs.first()).absolutePath().toLocal8Bit().constData(),
            O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::syncfs(fd);
            ::close(fd);
        }
    };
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
    /// The process pool over every core this process may use; kind "png" or "lmdb", encoder "cv2"
    /// or "pil".
    void Pool(const QString& kind, const QString& encoder, const QString& file, QStringList options) const
    {
        RunInEmptyFolder(QStringLiteral("/usr/bin/python3"),
            QStringList{QStringLiteral(QUORLIN_SOURCE_DIR "/bench/export_pool.py"), kind, file, theirs} + options +
                QStringList{QStringLiteral("--encoder"), encoder},
            theirs);
    }
    /// Clean ours and theirs, one before each timed run of its side.
    std::function<void()> CleanOurs() const { return Clean({ours}); }
    std::function<void()> CleanTheirs() const { return Clean({theirs}); }
    /// Throws unless both folders hold the same pixels and labels.
    void CheckSameSamples() const
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(QUORLIN_SOURCE_DIR "/bench/export_pool.py"), QStringLiteral("compare"), ours, theirs});
        if (!process.waitForFinished(-1) || process.exitCode() != 0)
            throw std::runtime_error("the pool's export and tcstool's differ");
    }
};

struct PoolEncoder {
    const char* encoder;
    const char* name;
};
const PoolEncoder kPools[] = {{"cv2", "pool, OpenCV PNG level 1"}, {"pil", "pool, PIL PNG level 1"}};

/// tcstool export against the pool with each encoder, side by side; the first pair's outputs are
/// compared. Returns the misses.
int ReportAgainstPools(const std::string& subject, const Exporters& run, const QString& file,
    const QStringList& options, int repetitions)
{
    int misses = 0;
    bool checked = false;
    for (const PoolEncoder& pool : kPools) {
        const QString encoder = QString::fromLatin1(pool.encoder);
        const Pair pair = TimePair([&] { run.Tcstool(file, options); },
            [&] { run.Pool(QStringLiteral("png"), encoder, file, options); }, repetitions, run.CleanOurs(),
            run.CleanTheirs());
        if (!checked) {
            run.CheckSameSamples();
            checked = true;
        }
        misses += !ReportRatio(subject + OnCores(), pool.name, pair, 1.0 / 3);
    }
    return misses;
}

/// Export's speed-up from one job to every core, on the large samples (the first kCurveSamples):
/// each point against the one-job time measured beside it.
int ReportSpeedUpCurve(const Exporters& run, const QString& file, const QStringList& options, int repetitions)
{
    const int cores = AvailableCores();
    std::vector<int> jobs;
    for (const int j : {2, 4, 8, 12, 15})
        if (j < cores)
            jobs.push_back(j);
    jobs.push_back(cores);
    int misses = 0;
    std::string curve;
    for (const int j : jobs) {
        if (j == 1)
            break;
        const Pair pair = TimePair(
            [&] {
                run.Tcstool(file, options + QStringList{QStringLiteral("--jobs"), QString::number(j)});
            },
            [&] {
                run.Tcstool(file, options + QStringList{QStringLiteral("--jobs"), QStringLiteral("1")});
            },
            repetitions, run.CleanOurs(), run.CleanOurs());
        const double speedUp = pair.subject > 0 ? pair.baseline / pair.subject : 0;
        const double target = 0.8 * j;
        const bool pass = speedUp >= target;
        misses += !pass;
        char line[200];
        std::snprintf(line, sizeof line, "%-44s %7.3f s | --jobs 1 %7.3f s | speed-up %5.2f | target >= %5.2f | %s",
            ("export speed-up, 2000 large samples, --jobs " + std::to_string(j)).c_str(), pair.subject,
            pair.baseline, speedUp, target, pass ? "PASS" : "MISS");
        std::puts(line);
        std::fflush(stdout);
        char point[32];
        std::snprintf(point, sizeof point, "%s%d: %.2f", curve.empty() ? "" : ", ", j, speedUp);
        curve += point;
    }
    ReportFigure("export speed-up curve (jobs: speed-up)", curve + " (" + std::to_string(cores) + " cores)");
    return misses;
}

/// Peak memory of export, which must not grow with the file: the whole 1 GiB file against its
/// first 2000 samples (about 430 MiB, more than the export holds in flight).
int ReportExportMemory(const std::string& big, const std::string& dir)
{
    const std::string out = dir + "/export-memory";
    const auto peak = [&](std::vector<std::string> options) {
        QDir(QString::fromStdString(out)).removeRecursively();
        std::vector<std::string> arguments{"export", big, "-o", out};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const ProgramCost cost = MeasureProgram(TCSTOOL_PATH, arguments);
        QDir(QString::fromStdString(out)).removeRecursively();
        if (cost.status != 0)
            throw std::runtime_error("tcstool export failed on " + big);
        return cost.peakMiB;
    };
    const double first = peak({"--to", std::to_string(kCurveSamples)});
    const double whole = peak({});
    const double limit = first * 1.1 + 16.0;
    const bool pass = whole <= limit;
    std::printf("%-44s peak %8.1f MiB | first 2000 samples %8.1f MiB | limit %8.1f MiB | %s\n",
        ("tcstool export: peak memory, 1 GiB file" + OnCores()).c_str(), whole, first, limit, pass ? "PASS" : "MISS");
    std::fflush(stdout);
    return !pass;
}

/// The small samples as files of three samples each (the file's header and three records copied
/// as they stand), in a folder of their own; made once.
QString SmallFiles(const std::string& smallStrings, const std::string& dir, int files)
{
    const QString root = QString::fromStdString(dir) + QStringLiteral("/small-files-%1").arg(files);
    if (QFileInfo::exists(root + QStringLiteral("/done")))
        return root;
    QDir(root).removeRecursively();
    QDir().mkpath(root);
    std::ifstream in(smallStrings, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const int fd = ::open(smallStrings.c_str(), O_RDONLY | O_CLOEXEC);
    std::vector<std::pair<uint64_t, uint64_t>> records;
    WalkRecordHeads(fd, bytes.size(), [&](const RecordHead& r) {
        records.emplace_back(r.offset, r.size);
        return true;
    });
    ::close(fd);
    if (records.size() < static_cast<size_t>(3 * files))
        throw std::runtime_error(smallStrings + " holds too few samples");
    const uint64_t header = records.front().first;
    for (int k = 0; k < files; ++k) {
        std::ofstream out((root + QStringLiteral("/part-%1.tcs").arg(k, 5, 10, QLatin1Char('0'))).toStdString(),
            std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(header));
        const auto first = records[static_cast<size_t>(3 * k)];
        const auto last = records[static_cast<size_t>(3 * k + 2)];
        out.write(bytes.data() + first.first, static_cast<std::streamsize>(last.first + last.second - first.first));
    }
    std::ofstream(root.toStdString() + "/done");
    return root;
}

void Render(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(TCSTOOL_PATH), QStringList{QStringLiteral("render")} + arguments);
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        throw std::runtime_error("tcstool render " + arguments.join(QLatin1Char(' ')).toStdString() + " failed");
}

/// render --all of 10000 files of three small samples (one PDF each) against the same 30000
/// samples in one file (one PDF).
bool ReportRenderManyFiles(const Files& files, int repetitions)
{
    constexpr int kFiles = 10000;
    const QString folder = SmallFiles(files.smallStrings, files.dir, kFiles);
    const QString many = QString::fromStdString(files.dir + "/render-many");
    const QString one = QString::fromStdString(files.dir + "/render-one.pdf");
    const Pair pair = TimePair(
        [&] {
            Render({folder, QStringLiteral("--all"), QStringLiteral("-o"), many});
        },
        [&] {
            Render({QString::fromStdString(files.smallStrings), QStringLiteral("--all"), QStringLiteral("-o"),
                one});
        },
        repetitions, Clean({many}), Clean({one}));
    QDir(many).removeRecursively();
    QFile::remove(one);
    return ReportRatio("tcstool render --all, 10000 files of 3 samples", "the same samples as one file", pair, 2.0);
}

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

/// export --format lmdb against the process pool with one writer (OpenCV and PIL), and both
/// containers against the plain one-process script that writes the same database or shards
/// (numpy, PIL, the lmdb module or tarfile, as reports) and against today's export of the same
/// samples to PNG files.
int ContainerMeasures(const Exporters& run, const QString& small, int repetitions)
{
    int misses = 0;
    const QString ours = run.ours + QStringLiteral("-container");
    const QString theirs = run.theirs + QStringLiteral("-container");
    const Exporters intoContainers{ours, theirs};
    for (const char* format : {"lmdb", "webdataset"}) {
        const QString name = QString::fromLatin1(format);
        const bool lmdb = name == QLatin1String("lmdb");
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
        if (lmdb)
            for (const PoolEncoder& pool : kPools)
                misses += !ReportRatio(subject + OnCores(), std::string(pool.name) + ", one writer",
                    TimePair(
                        tcstool,
                        [&] { intoContainers.Pool(name, QString::fromLatin1(pool.encoder), small, {}); },
                        repetitions, intoContainers.CleanOurs(), intoContainers.CleanTheirs()),
                    1.0 / 4);
        ReportPairFigure(subject, "numpy + PIL + " + std::string(lmdb ? "lmdb" : "tarfile") + " script",
            TimePair(tcstool, script, 3, intoContainers.CleanOurs(), intoContainers.CleanTheirs()));
        misses += !ReportRatio(subject, "tcstool export (PNG files), the same",
            TimePair(
                tcstool, [&] { run.Tcstool(small, {}); }, repetitions, Clean({ours}), run.CleanOurs()),
            1.3);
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
    constexpr int kReportRepetitions = 3; // the one-process script's lines: reports only

    const QString big = QString::fromStdString(files.big);
    const QStringList first = {QStringLiteral("--to"), QString::number(kLargeSamples)};
    misses += ReportAgainstPools("tcstool export, first 300 large samples", run, big, first, repetitions);
    ReportPairFigure("tcstool export, first 300 large samples", "numpy + PIL script, one process",
        TimePair([&] { run.Tcstool(big, first); }, [&] { run.Script(big, first); }, kReportRepetitions,
            run.CleanOurs(), run.CleanTheirs()));
    ReportCpuPerSample("CPU, first 300 large samples", run, big, first, kLargeSamples);
    misses += ReportSpeedUpCurve(run, big, {QStringLiteral("--to"), QString::number(kCurveSamples)}, 3);
    misses += ReportExportMemory(files.big, files.dir);

    const QString small = QString::fromStdString(files.smallStrings);
    const int smallSamples = files.smallSamples;
    misses += ReportAgainstPools("tcstool export, small samples (80 x 50)", run, small, {}, repetitions);
    ReportPairFigure("tcstool export, small samples (80 x 50)", "numpy + PIL script, one process",
        TimePair([&] { run.Tcstool(small, {}); }, [&] { run.Script(small, {}); }, kReportRepetitions,
            run.CleanOurs(), run.CleanTheirs()));
    ReportCpuPerSample("CPU, small samples (80 x 50)", run, small, {}, smallSamples);

    misses += ContainerMeasures(run, small, repetitions);

    // Every page of a file of more than 100 pages, against exporting the same file.
    const QString pages = QString::fromStdString(files.render);
    const QString pdf = QString::fromStdString(files.dir + "/render-all.pdf");
    misses += !ReportRatio("tcstool render --all, 120 pages", "tcstool export of the same file",
        TimePair(
            [&] {
                Render({pages, QStringLiteral("--all"), QStringLiteral("-o"), pdf});
            },
            [&] { run.Tcstool(pages, {}); }, repetitions, Clean({pdf}), run.CleanOurs()),
        2.0);
    misses += !ReportRenderManyFiles(files, 3);

    misses += !ReportNamingScales(files.dir, run.ours, 3);

    QDir(run.ours).removeRecursively();
    QDir(run.theirs).removeRecursively();
    QFile::remove(pdf);
    return misses;
}

} // namespace bench
