// tcstool info FILES... [--json]: what each file holds, and every problem the reader meets in it.
#include "Commands.h"
#include "FileSetRun.h"
#include "InputFiles.h"
#include "Progress.h"
#include "ToolCommon.h"

#include "FileName.h"
#include "ForwardPass.h"
#include "Translation.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <climits>
#include <functional>
#include <new>
#include <vector>

namespace tool {

namespace {

struct FileSummary {
    int64_t records = 0;
    int64_t emptyRecords = 0; // whole records with no pixels: a width or height of 0
    int64_t pages = 0;
    int minWidth = INT_MAX, maxWidth = INT_MIN;
    int minHeight = INT_MAX, maxHeight = INT_MIN;
    std::vector<CTcsProblem> problems; // the first kListedProblems
    int64_t problemCount = 0;
};

/// Adds the samples and problems of one page of the pass.
void AddPage(FileSummary& s, const CPageReader& page)
{
    s.pages = page.m_nPage;
    s.records += page.m_nSamples;
    for (int k = 0; k < page.m_nSamples; ++k) {
        const CSampleRef sample = page.Sample(k);
        s.minWidth = std::min(s.minWidth, sample.nWidth);
        s.maxWidth = std::max(s.maxWidth, sample.nWidth);
        s.minHeight = std::min(s.minHeight, sample.nHeight);
        s.maxHeight = std::max(s.maxHeight, sample.nHeight);
        if (!sample.bCutShort && (sample.nWidth == 0 || sample.nHeight == 0))
            ++s.emptyRecords;
    }
}

void AddProblems(FileSummary& s, const std::vector<CTcsProblem>& problems)
{
    KeepProblems(problems, s.problems, s.problemCount);
}

QJsonValue OrNull(int value, bool present) { return present ? QJsonValue(value) : QJsonValue(); }

/// What info tells of one file; `failure` says why it could not be read, when it could not.
struct FileInfo {
    QString path;
    QString failure; // in English, as the report and JSON keep it
    QString failureShown; // the same in the user's language, for the message
    int32_t headerSize = 0;
    uint64_t length = 0;
    FileSummary s;
};

/// Reads the file without its pixels. Opening errors are thrown (CFileException).
/// progress(position, length) is called after each page.
FileInfo ReadInfo(const QString& path, const std::function<void(uint64_t, uint64_t)>& progress)
{
    FileInfo info;
    info.path = path;
    CForwardPass pass(CForwardPass::Mode::ForwardOnly); // sizes and problems need no pixels
    CFileException error;
    if (!pass.Open(path, &error))
        throw error;
    pass.Run([&](const CPageReader& page) {
        AddProblems(info.s, page.m_problems);
        AddPage(info.s, page);
        progress(page.Position(), page.m_nFileLength);
        return true;
    });
    AddProblems(info.s, pass.Reader().m_problems);
    info.headerSize = pass.Reader().m_nHeaderSize;
    info.length = pass.Reader().m_nFileLength;
    return info;
}

QJsonObject FileObject(const FileInfo& info)
{
    if (!info.failure.isEmpty())
        return QJsonObject{
            {QStringLiteral("file"), DisplayFileName(info.path)}, {QStringLiteral("error"), info.failure}};
    const FileSummary& s = info.s;
    const bool any = s.records > 0;
    QJsonArray problems;
    for (const CTcsProblem& p : s.problems)
        problems.append(QJsonObject{{QStringLiteral("record"), static_cast<qint64>(p.nRecord)},
            {QStringLiteral("offset"), static_cast<qint64>(p.nOffset)}, {QStringLiteral("what"), p.strWhat}});
    return QJsonObject{
        {QStringLiteral("file"), DisplayFileName(info.path)},
        {QStringLiteral("header_size"), info.headerSize},
        {QStringLiteral("file_length"), static_cast<qint64>(info.length)},
        {QStringLiteral("records"), static_cast<qint64>(s.records)},
        {QStringLiteral("empty_records"), static_cast<qint64>(s.emptyRecords)},
        {QStringLiteral("pages"), static_cast<qint64>(s.pages)},
        {QStringLiteral("min_width"), OrNull(s.minWidth, any)},
        {QStringLiteral("max_width"), OrNull(s.maxWidth, any)},
        {QStringLiteral("min_height"), OrNull(s.minHeight, any)},
        {QStringLiteral("max_height"), OrNull(s.maxHeight, any)},
        {QStringLiteral("problems"), problems},
        {QStringLiteral("problem_count"), static_cast<qint64>(s.problemCount)},
    };
}

QString FileText(const FileInfo& info)
{
    const FileSummary& s = info.s;
    QString out;
    out += QStringLiteral("File:         %1\n").arg(DisplayFileName(info.path));
    out += QStringLiteral("Header size:  %1 bytes\n").arg(info.headerSize);
    out += QStringLiteral("File length:  %1 bytes\n").arg(info.length);
    out += QStringLiteral("Records:      %1\n").arg(s.records);
    out +=
        QStringLiteral("Empty:        %1 record(s) without pixels (width or height 0)\n").arg(s.emptyRecords);
    out += QStringLiteral("Pages:        %1\n").arg(s.pages);
    if (s.records > 0) {
        out += QStringLiteral("Width:        %1 to %2 pixels\n").arg(s.minWidth).arg(s.maxWidth);
        out += QStringLiteral("Height:       %1 to %2 pixels\n").arg(s.minHeight).arg(s.maxHeight);
    }
    out += QStringLiteral("Problems:     %1\n")
               .arg(s.problemCount == 0 ? QStringLiteral("none") : QString::number(s.problemCount));
    for (const CTcsProblem& p : s.problems)
        out += QStringLiteral("  ") + ProblemLine(info.path, p) + QLatin1Char('\n');
    if (s.problemCount > static_cast<int64_t>(s.problems.size()))
        out += QStringLiteral("  ... and %1 more, not listed\n")
                   .arg(s.problemCount - static_cast<int64_t>(s.problems.size()));
    return out;
}

/// The sizes of one file or of several, in words.
QString Sizes(const FileSummary& s)
{
    if (s.records == 0)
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
int DataSetInfo(const QStringList& arguments, bool recursive, bool json)
{
    const CInputFiles input = ExpandInputs(arguments, recursive);
    for (const QString& failure : input.failures)
        Error(failure);
    if (input.files.isEmpty())
        return kUsage;

    std::vector<FileInfo> infos(static_cast<size_t>(input.files.size()));
    {
        CFileSetProgress progress(
            QT_TRANSLATE_NOOP("Progress", "info"), infos.size(), TotalLength(input.files));
        ForEachFile(infos.size(), FileThreads(infos.size(), 0), [&](size_t k, int) {
            const QString& path = input.files[static_cast<qsizetype>(k)];
            uint64_t counted = 0;
            const auto read = [&](uint64_t position, uint64_t) {
                progress.AddBytes(position - counted);
                counted = position;
            };
            try {
                infos[k] = ReadInfo(path, read);
                progress.AddSamples(static_cast<uint64_t>(infos[k].s.records));
            } catch (const CFileException& e) {
                infos[k].path = path;
                infos[k].failure = e.EnglishMessage();
                infos[k].failureShown = e.ErrorMessage();
            } catch (const std::bad_alloc&) {
                infos[k].path = path;
                infos[k].failure = QStringLiteral("%1: out of memory").arg(DisplayFileName(path));
                infos[k].failureShown =
                    Translate("InfoCommand", "%1: out of memory").arg(DisplayFileName(path));
            }
            progress.FileDone();
        });
    }

    FileSummary total;
    uint64_t length = 0;
    int64_t problems = 0;
    size_t troubled = 0, unreadable = 0;
    for (const FileInfo& info : infos) {
        if (!info.failure.isEmpty()) {
            ++unreadable;
            continue;
        }
        const FileSummary& s = info.s;
        length += info.length;
        total.records += s.records;
        total.emptyRecords += s.emptyRecords;
        total.pages += s.pages;
        if (s.records > 0) {
            total.minWidth = std::min(total.minWidth, s.minWidth);
            total.maxWidth = std::max(total.maxWidth, s.maxWidth);
            total.minHeight = std::min(total.minHeight, s.minHeight);
            total.maxHeight = std::max(total.maxHeight, s.maxHeight);
        }
        problems += s.problemCount;
        troubled += s.problemCount > 0;
    }

    if (json) {
        QJsonArray files;
        for (const FileInfo& info : infos)
            files.append(FileObject(info));
        const bool any = total.records > 0;
        const QJsonObject totals{
            {QStringLiteral("files"), static_cast<qint64>(infos.size())},
            {QStringLiteral("file_length"), static_cast<qint64>(length)},
            {QStringLiteral("records"), static_cast<qint64>(total.records)},
            {QStringLiteral("empty_records"), static_cast<qint64>(total.emptyRecords)},
            {QStringLiteral("pages"), static_cast<qint64>(total.pages)},
            {QStringLiteral("min_width"), OrNull(total.minWidth, any)},
            {QStringLiteral("max_width"), OrNull(total.maxWidth, any)},
            {QStringLiteral("min_height"), OrNull(total.minHeight, any)},
            {QStringLiteral("max_height"), OrNull(total.maxHeight, any)},
            {QStringLiteral("problems"), static_cast<qint64>(problems)},
            {QStringLiteral("files_with_problems"), static_cast<qint64>(troubled)},
            {QStringLiteral("unreadable"), static_cast<qint64>(unreadable)},
        };
        Print(QString::fromUtf8(
            QJsonDocument(QJsonObject{{QStringLiteral("files"), files}, {QStringLiteral("totals"), totals}})
                .toJson(QJsonDocument::Indented)));
    } else {
        QString out;
        for (const FileInfo& info : infos) {
            if (!info.failure.isEmpty()) {
                out +=
                    QStringLiteral("%1: cannot be read (%2)\n").arg(DisplayFileName(info.path), info.failure);
                continue;
            }
            out += QStringLiteral("%1: %2 record(s), %3 page(s)%4, %5\n")
                       .arg(DisplayFileName(info.path), QString::number(info.s.records),
                           QString::number(info.s.pages), Sizes(info.s), ProblemCount(info.s.problemCount));
        }
        out += QStringLiteral("Total: %1 file(s), %2 record(s), %3 page(s)%4, %5")
                   .arg(QString::number(infos.size()), QString::number(total.records),
                       QString::number(total.pages), Sizes(total), ProblemCount(problems));
        if (troubled)
            out += QStringLiteral(" in %1 file(s)").arg(troubled);
        if (unreadable)
            out += QStringLiteral(", %1 file(s) not readable").arg(unreadable);
        Print(out + QLatin1Char('\n'));
    }
    // The details of each problem, and each failure, on standard error.
    for (const FileInfo& info : infos) {
        if (!info.failure.isEmpty())
            Error(Translate("InfoCommand", "cannot read %1").arg(info.failureShown));
        else if (!json)
            for (const CTcsProblem& p : info.s.problems)
                Error(ProblemMessage(info.path, p));
    }
    if (unreadable || !input.failures.isEmpty())
        return kUsage;
    return problems ? kProblems : kSound;
}

} // namespace

int InfoCommand(const QStringList& arguments)
{
    const QString usage = Translate("InfoCommand", "tcstool info FILES... [--json] [--recursive]");
    QCommandLineParser parser;
    parser.setApplicationDescription(Translate("InfoCommand",
        "Read a whole TCS file and report its size, records, pages, image sizes and problems.\n"
        "Several files, or a folder (every .tcs file in it): a line for each file and a total (with\n"
        "--json, one object whose \"files\" list holds the object of each file, and \"totals\"); the\n"
        "problems are listed on standard error.\n"
        "Exit status: 0 sound, 1 problems found, 2 usage error or a file not readable (the others\n"
        "are still read)."));
    const QCommandLineOption json(QStringLiteral("json"), Translate("InfoCommand", "Print one JSON object."));
    const QCommandLineOption recursive(
        QStringLiteral("recursive"), Translate("InfoCommand", "Take the .tcs files of sub-folders too."));
    parser.addOptions({json, recursive});
    parser.addPositionalArgument(Translate("InfoCommand", "FILES"),
        Translate("InfoCommand", "TCS files and folders."), Translate("InfoCommand", "FILES..."));
    int status = kSound;
    if (!Parse(parser, arguments, kOneOrMore, usage, &status))
        return status;
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1 || IsFolder(positional.front()))
        return DataSetInfo(positional, parser.isSet(recursive), parser.isSet(json));

    const QString path = positional.front();
    Progress progress(QT_TRANSLATE_NOOP("Progress", "reading"), 0, "MiB");
    const FileInfo info = ReadInfo(path, [&](uint64_t position, uint64_t length) {
        progress.SetTotal(length);
        progress.Update(position);
    });
    progress.Finish();
    if (parser.isSet(json))
        Print(QString::fromUtf8(QJsonDocument(FileObject(info)).toJson(QJsonDocument::Indented)));
    else
        Print(FileText(info));
    return info.s.problemCount == 0 ? kSound : kProblems;
}

} // namespace tool
