// tcstool info FILE [--json]: what the file holds, and every problem the reader meets in it.
#include "tools/Commands.h"
#include "tools/Progress.h"
#include "tools/ToolCommon.h"

#include "platform/FileName.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <climits>
#include <vector>

namespace tool {

namespace {

// The problems a report lists in full; any more are counted. Memory stays bounded on a file
// that is damaged in every record.
constexpr size_t kListedProblems = 10000;

struct FileSummary {
    int64_t records = 0;
    int64_t emptyRecords = 0; // whole records with no pixels: a width or height of 0
    int64_t pages = 0;
    int minWidth = INT_MAX, maxWidth = INT_MIN;
    int minHeight = INT_MAX, maxHeight = INT_MIN;
    std::vector<CTcsProblem> problems; // the first kListedProblems
    int64_t problemCount = 0;
};

FileSummary Scan(CPageReader& reader)
{
    FileSummary s;
    Progress progress("reading", reader.m_nFileLength, "MiB");
    const auto takeProblems = [&] {
        for (CTcsProblem& p : reader.m_problems) {
            if (s.problems.size() < kListedProblems)
                s.problems.push_back(std::move(p));
            ++s.problemCount;
        }
        reader.m_problems.clear();
    };
    while (reader.m_nSamples > 0) {
        takeProblems();
        s.pages = reader.m_nPage;
        s.records += reader.m_nSamples;
        for (int k = 0; k < reader.m_nSamples; ++k) {
            const CSampleRef sample = reader.Sample(k);
            s.minWidth = std::min(s.minWidth, sample.nWidth);
            s.maxWidth = std::max(s.maxWidth, sample.nWidth);
            s.minHeight = std::min(s.minHeight, sample.nHeight);
            s.maxHeight = std::max(s.maxHeight, sample.nHeight);
            if (!sample.bCutShort && (sample.nWidth == 0 || sample.nHeight == 0))
                ++s.emptyRecords;
        }
        progress.Update(reader.Position());
        reader.ReadPage();
    }
    takeProblems();
    return s;
}

QJsonValue OrNull(int value, bool present) { return present ? QJsonValue(value) : QJsonValue(); }

} // namespace

int InfoCommand(const QStringList& arguments)
{
    const QString usage = QStringLiteral("tcstool info FILE [--json]");
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Read a whole TCS file and report its size, records, pages, image sizes and problems.\n"
        "Exit status: 0 sound, 1 problems found, 2 usage error or file not readable."));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print one JSON object."));
    parser.addOption(json);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The TCS file."));
    int status = kSound;
    if (!Parse(parser, arguments, 1, usage, &status))
        return status;
    const QString path = parser.positionalArguments().at(0);

    CPageReader reader;
    reader.m_bSkipPixels = true; // sizes and problems need no pixels
    reader.m_bForwardOnly = true;
    OpenForReading(reader, path);
    const FileSummary s = Scan(reader);
    const bool any = s.records > 0;

    if (parser.isSet(json)) {
        QJsonArray problems;
        for (const CTcsProblem& p : s.problems)
            problems.append(QJsonObject{{QStringLiteral("record"), static_cast<qint64>(p.nRecord)},
                {QStringLiteral("offset"), static_cast<qint64>(p.nOffset)},
                {QStringLiteral("what"), p.strWhat}});
        const QJsonObject object{
            {QStringLiteral("file"), DisplayFileName(path)},
            {QStringLiteral("header_size"), reader.m_nHeaderSize},
            {QStringLiteral("file_length"), static_cast<qint64>(reader.m_nFileLength)},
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
        Print(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented)));
    } else {
        QString out;
        out += QStringLiteral("File:         %1\n").arg(DisplayFileName(path));
        out += QStringLiteral("Header size:  %1 bytes\n").arg(reader.m_nHeaderSize);
        out += QStringLiteral("File length:  %1 bytes\n").arg(reader.m_nFileLength);
        out += QStringLiteral("Records:      %1\n").arg(s.records);
        out += QStringLiteral("Empty:        %1 record(s) without pixels (width or height 0)\n")
                   .arg(s.emptyRecords);
        out += QStringLiteral("Pages:        %1\n").arg(s.pages);
        if (any) {
            out += QStringLiteral("Width:        %1 to %2 pixels\n").arg(s.minWidth).arg(s.maxWidth);
            out += QStringLiteral("Height:       %1 to %2 pixels\n").arg(s.minHeight).arg(s.maxHeight);
        }
        out += QStringLiteral("Problems:     %1\n")
                   .arg(s.problemCount == 0 ? QStringLiteral("none") : QString::number(s.problemCount));
        for (const CTcsProblem& p : s.problems)
            out += QStringLiteral("  ") + ProblemLine(path, p) + QLatin1Char('\n');
        if (s.problemCount > static_cast<int64_t>(s.problems.size()))
            out += QStringLiteral("  ... and %1 more, not listed\n")
                       .arg(s.problemCount - static_cast<int64_t>(s.problems.size()));
        Print(out);
    }
    return s.problemCount == 0 ? kSound : kProblems;
}

} // namespace tool
