// tcstool info FILES... [--json]: what each file holds, and every problem the reader meets in it.
#include "CommandLine.h"
#include "Commands.h"
#include "FileScan.h"
#include "FileSetRun.h"
#include "ToolCommon.h"

#include "FileName.h"
#include "Translation.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <climits>
#include <optional>
#include <vector>

namespace tool {

namespace {

/// The sizes of the records of a file, or of several.
struct CSizes {
    int64_t emptyRecords = 0; // whole records with no pixels: a width or height of 0
    // The ranges start inverted, so the first sample sets both ends. Without samples they keep
    // INT_MAX and INT_MIN, which is why the code that prints them checks the record count first.
    int minWidth = INT_MAX, maxWidth = INT_MIN;
    int minHeight = INT_MAX, maxHeight = INT_MIN;

    // Widens the ranges by one sample. After a 0 x 20 and a 64 x 48 record the widths run from 0
    // to 64, the heights from 20 to 48, and emptyRecords is 1.
    void Add(const CSampleRef& sample)
    {
        minWidth = std::min(minWidth, sample.nWidth);
        maxWidth = std::max(maxWidth, sample.nWidth);
        minHeight = std::min(minHeight, sample.nHeight);
        maxHeight = std::max(maxHeight, sample.nHeight);
        // A record cut short still widens the ranges above but is not counted as empty, since the
        // count is of whole records.
        if (!sample.bCutShort && (sample.nWidth == 0 || sample.nHeight == 0))
            ++emptyRecords;
    }
};

// A default QJsonValue is JSON null, so a missing size keeps its key and cannot be mistaken for a
// real 0.
QJsonValue OrNull(int value, bool present) { return present ? QJsonValue(value) : QJsonValue(); }

/// What info tells of one file.
struct FileInfo {
    QString path;
    // Filled in by InfoCommand once all the files have run; when set, the reports leave scan and
    // sizes aside.
    std::optional<CFileFailure> failure;
    CFileScan scan;
    CSizes sizes;
};

/// Reads the file without its pixels; throws CFileException when it cannot be read.
int ReadInfo(FileInfo& info, CFileSetProgress& progress)
{
    // Sizes are gathered while the scan passes over the samples, so the file is not read a second
    // time for them. The status returned becomes this file's result in the data set run.
    ScanFile(info.path, info.scan, progress, [&info](const CSampleRef& sample) { info.sizes.Add(sample); });
    return info.scan.Status();
}

/// The counts and sizes that a file's object and the totals both tell, under the same names.
void PutContents(QJsonObject& object, uint64_t length, int64_t records, int64_t pages, const CSizes& sizes)
{
    const bool any = records > 0;
    // The casts to qint64 pick one QJsonValue constructor; a uint64_t, or an int64_t that is a
    // long, would be ambiguous between the integer, double and bool ones.
    object.insert(QStringLiteral("file_length"), static_cast<qint64>(length));
    object.insert(QStringLiteral("records"), static_cast<qint64>(records));
    object.insert(QStringLiteral("empty_records"), static_cast<qint64>(sizes.emptyRecords));
    object.insert(QStringLiteral("pages"), static_cast<qint64>(pages));
    object.insert(QStringLiteral("min_width"), OrNull(sizes.minWidth, any));
    object.insert(QStringLiteral("max_width"), OrNull(sizes.maxWidth, any));
    object.insert(QStringLiteral("min_height"), OrNull(sizes.minHeight, any));
    object.insert(QStringLiteral("max_height"), OrNull(sizes.maxHeight, any));
}

QJsonObject FileObject(const FileInfo& info)
{
    // An unreadable file gets an object with just its name and "error", so a script can tell it
    // from a sound file by that key instead of reading zero counts.
    if (info.failure)
        return QJsonObject{{QStringLiteral("file"), DisplayFileName(info.path)},
            {QStringLiteral("error"), info.failure->english}};
    const CFileScan& s = info.scan;
    QJsonArray problems;
    for (const CTcsProblem& p : s.problems)
        problems.append(QJsonObject{{QStringLiteral("record"), static_cast<qint64>(p.nRecord)},
            {QStringLiteral("offset"), static_cast<qint64>(p.nOffset)}, {QStringLiteral("what"), p.strWhat}});
    // "problem_count" can exceed the length of "problems", because the scan may count more
    // problems than it lists.
    QJsonObject object{
        {QStringLiteral("file"), DisplayFileName(info.path)},
        {QStringLiteral("header_size"), s.headerSize},
        {QStringLiteral("problems"), problems},
        {QStringLiteral("problem_count"), static_cast<qint64>(s.problemCount)},
    };
    PutContents(object, s.length, s.records, s.pages, info.sizes);
    return object;
}

QString FileText(const FileInfo& info)
{
    const CFileScan& s = info.scan;
    const CSizes& z = info.sizes;
    QString out;
    out += QStringLiteral("File:         %1\n").arg(DisplayFileName(info.path));
    out += QStringLiteral("Header size:  %1 bytes\n").arg(s.headerSize);
    out += QStringLiteral("File length:  %1 bytes\n").arg(s.length);
    out += QStringLiteral("Records:      %1\n").arg(s.records);
    out +=
        QStringLiteral("Empty:        %1 record(s) without pixels (width or height 0)\n").arg(z.emptyRecords);
    out += QStringLiteral("Pages:        %1\n").arg(s.pages);
    // With no records the ranges still hold their starting values, so both lines are left out.
    if (s.records > 0) {
        out += QStringLiteral("Width:        %1 to %2 pixels\n").arg(z.minWidth).arg(z.maxWidth);
        out += QStringLiteral("Height:       %1 to %2 pixels\n").arg(z.minHeight).arg(z.maxHeight);
    }
    out += QStringLiteral("Problems:     %1\n")
               .arg(s.problemCount == 0 ? QStringLiteral("none") : QString::number(s.problemCount));
    for (const CTcsProblem& p : s.problems)
        out += QStringLiteral("  ") + ProblemLine(info.path, p) + QLatin1Char('\n');
    // With 10250 problems counted and 10000 listed, this adds "... and 250 more, not listed".
    if (s.problemCount > static_cast<int64_t>(s.problems.size()))
        out += QStringLiteral("  ... and %1 more, not listed\n")
                   .arg(s.problemCount - static_cast<int64_t>(s.problems.size()));
    return out;
}

/// The sizes of one file or of several, in words.
QString Sizes(int64_t records, const CSizes& s)
{
    // The empty text makes the place in the caller's line vanish: "a.tcs: 0 record(s), 0 page(s),
    // no problems".
    if (records == 0)
        return QString();
    return QStringLiteral(", width %1 to %2, height %3 to %4 pixels")
        .arg(s.minWidth)
        .arg(s.maxWidth)
        .arg(s.minHeight)
        .arg(s.maxHeight);
}

QString ProblemCount(int64_t problems)
{
    return problems == 0 ? QStringLiteral("no problems") : QStringLiteral("%1 problem(s)").arg(problems);
}

/// tcstool info FILES...: a line for each file and one for all of them; the files are read
/// at the same time on a few threads.
int DataSetInfo(const CDataSet& set, const std::vector<FileInfo>& infos,
    const std::vector<CFileResult>& results, bool json)
{
    // Used as a plain accumulator: length, records and pages are summed in it, while problems are
    // counted apart in the variables below.
    CFileScan total;
    CSizes totalSizes;
    int64_t problems = 0;
    size_t troubled = 0, unreadable = 0;
    for (const FileInfo& info : infos) {
        // An unreadable file adds to this count alone; whatever its scan gathered before failing
        // stays out of the totals.
        if (info.failure) {
            ++unreadable;
            continue;
        }
        const CFileScan& s = info.scan;
        const CSizes& z = info.sizes;
        total.length += s.length;
        total.records += s.records;
        totalSizes.emptyRecords += z.emptyRecords;
        total.pages += s.pages;
        // Ranges merge by their outer ends: widths 10 to 40 and 25 to 90 give 10 to 90. A file
        // without records shows no sizes of its own and does not move the totals either.
        if (s.records > 0) {
            totalSizes.minWidth = std::min(totalSizes.minWidth, z.minWidth);
            totalSizes.maxWidth = std::max(totalSizes.maxWidth, z.maxWidth);
            totalSizes.minHeight = std::min(totalSizes.minHeight, z.minHeight);
            totalSizes.maxHeight = std::max(totalSizes.maxHeight, z.maxHeight);
        }
        problems += s.problemCount;
        // Adds 1 for a file with problems, however many it has: files with 0, 3 and 5 problems
        // make troubled 2 and problems 8.
        troubled += s.problemCount > 0;
    }

    if (json) {
        QJsonArray files;
        // Failed files keep their place in the list, so it has as many entries as "files" in the
        // totals, where "unreadable" tells how many of them failed.
        for (const FileInfo& info : infos)
            files.append(FileObject(info));
        QJsonObject totals{
            {QStringLiteral("files"), static_cast<qint64>(infos.size())},
            {QStringLiteral("problems"), static_cast<qint64>(problems)},
            {QStringLiteral("files_with_problems"), static_cast<qint64>(troubled)},
            {QStringLiteral("unreadable"), static_cast<qint64>(unreadable)},
        };
        PutContents(totals, total.length, total.records, total.pages, totalSizes);
        Print(QString::fromUtf8(
            QJsonDocument(QJsonObject{{QStringLiteral("files"), files}, {QStringLiteral("totals"), totals}})
                .toJson(QJsonDocument::Indented)));
    } else {
        QString out;
        for (const FileInfo& info : infos) {
            if (info.failure) {
                out += QStringLiteral("%1: cannot be read (%2)\n")
                           .arg(DisplayFileName(info.path), info.failure->english);
                continue;
            }
            // The arguments go in with one arg call, which replaces all the markers in a single
            // pass; with chained calls, a file name containing "%2" would have text put into it.
            out += QStringLiteral("%1: %2 record(s), %3 page(s)%4, %5\n")
                       .arg(DisplayFileName(info.path), QString::number(info.scan.records),
                           QString::number(info.scan.pages), Sizes(info.scan.records, info.sizes),
                           ProblemCount(info.scan.problemCount));
        }
        out +=
            QStringLiteral("Total: %1 file(s), %2 record(s), %3 page(s)%4, %5")
                .arg(QString::number(infos.size()), QString::number(total.records),
                    QString::number(total.pages), Sizes(total.records, totalSizes), ProblemCount(problems));
        if (troubled)
            out += QStringLiteral(" in %1 file(s)").arg(troubled);
        if (unreadable)
            out += QStringLiteral(", %1 file(s) not readable").arg(unreadable);
        Print(out + QLatin1Char('\n'));
    }
    // The details of each problem, and each failure, on standard error.
    for (const FileInfo& info : infos) {
        // Failures go to standard error in both formats. Problems are repeated there for the text
        // form alone, as its lines give just a count, while the JSON objects already hold them.
        if (info.failure)
            CDataSet::Report(*info.failure);
        else if (!json)
            for (const CTcsProblem& p : info.scan.problems)
                Error(ProblemMessage(info.path, p));
    }
    return set.ExitStatus(results);
}

} // namespace

int InfoCommand(const QStringList& arguments)
{
    CCommandLine command(Translate("InfoCommand", "tcstool info FILES... [--json] [--recursive]"),
        Translate("InfoCommand",
            "Read a whole TCS file and report its size, records, pages, image sizes and problems.\n"
            "Several files, or a folder (every .tcs file in it): a line for each file and a total (with\n"
            "--json, one object whose \"files\" list holds the object of each file, and \"totals\"); the\n"
            "problems are listed on standard error.\n"
            "Exit status: 0 sound, 1 problems found, 2 usage error or a file not readable (the others\n"
            "are still read)."));
    command.AddJson();
    command.AddFiles();
    if (!command.Parse(arguments, kOneOrMore))
        return kExitSuccess;
    const CDataSet set(command.Positional(), command.Recursive());
    // Besides setting the exit status, this guarantees that infos is not empty, which
    // infos.front() below relies on.
    if (set.Files().isEmpty())
        return kExitUsageOrFileError;

    // Sized before the threads start and not resized while they run: each call writes to its own
    // element k, so no lock is needed.
    std::vector<FileInfo> infos(set.Count());
    const std::vector<CFileResult> results = set.Run(QT_TRANSLATE_NOOP("Progress", "info"), WorkerThreads(0),
        CDataSet::Reporting::Later, [&](size_t k, int, CFileSetProgress& progress) {
            // Set before the reading starts, so that a file that fails still has its name in the
            // report.
            infos[k].path = set.Files()[static_cast<qsizetype>(k)];
            return ReadInfo(infos[k], progress);
        });
    // Both lists have the order of set.Files(), so the same index means the same file. This runs
    // after the workers are done.
    for (size_t k = 0; k < infos.size(); ++k)
        infos[k].failure = results[k].failure;
    if (!set.OneFileNamed())
        return DataSetInfo(set, infos, results, command.Json());

    // One file named as such: its whole report, and no totals.
    const FileInfo& info = infos.front();
    // A failure prints nothing on standard output, even with --json; the data set form above would
    // give an object with "error" instead.
    if (info.failure) {
        CDataSet::Report(*info.failure);
        return kExitUsageOrFileError;
    }
    if (command.Json())
        Print(QString::fromUtf8(QJsonDocument(FileObject(info)).toJson(QJsonDocument::Indented)));
    else
        Print(FileText(info));
    return info.scan.Status();
}

} // namespace tool
