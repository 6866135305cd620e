/*
 * Shares standard error between a progress line and messages, and opens, reads and reports on TCS
 * files. One atomic flag tells whether a progress line is shown: ShowProgressLine sets it, Error
 * and ClearProgressLine take it back and erase the line. Failures to open are thrown, while
 * problems found within a file stay in the reader for ReportProblems.
 */
#include "ToolCommon.h"

#include "FileName.h"
#include "Translation.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace tool {

namespace {
std::atomic<bool> g_progressLineShown{false};
}

void ShowProgressLine(const QString& line)
{
    // Drawn from the first column without erasing the old line; the three spaces cover the end of
    // one up to three characters longer.
    std::fprintf(stderr, "\r%s   ", line.toUtf8().constData());
    std::fflush(stderr);
    g_progressLineShown = true;
}

void ClearProgressLine()
{
    // The exchange reads and resets the flag in one step, so of two threads only one sends the
    // erase sequence.
    if (g_progressLineShown.exchange(false)) {
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
    }
}

void Error(const QString& message)
{
    const char* clear = g_progressLineShown.exchange(false) ? "\r\033[K" : "";
    std::fprintf(stderr, "%stcstool: %s\n", clear, message.toUtf8().constData());
}

void Print(const QString& text, FILE* stream)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}

void OpenForReading(CPageReader& reader, const QString& path)
{
    CFileException error;
    if (!reader.OpenTcsFile(path, &error))
        throw error;
}

namespace {

// The pieces of a problem's line; the English ones stay in reports for scripts.
const char kHeaderProblem[] = QT_TRANSLATE_NOOP("ToolCommon", "%1: header: %2");
const char kPlaceProblem[] = QT_TRANSLATE_NOOP("ToolCommon", "%1: at byte %2: %3");
const char kRecordProblem[] = QT_TRANSLATE_NOOP("ToolCommon", "%1: record %2 (offset %3): %4");

QString ProblemText(const QString& file, const CTcsProblem& problem, bool english)
{
    const auto text = [english](const char* source) {
        return english ? QString::fromUtf8(source) : Translate("ToolCommon", source);
    };
    const QString& what = english ? problem.strWhat : problem.strWhatShown;
    // Record 0 at offset 0 stands for the header; record 0 at offset 512 gives "at byte 512".
    if (problem.nRecord == 0 && problem.nOffset == 0)
        return text(kHeaderProblem).arg(DisplayFileName(file), what);
    if (problem.nRecord == 0)
        return text(kPlaceProblem).arg(DisplayFileName(file), QString::number(problem.nOffset), what);
    // All arguments go into one call, so a file name holding %2 is not taken for a place marker.
    return text(kRecordProblem)
        .arg(DisplayFileName(file), QString::number(problem.nRecord), QString::number(problem.nOffset), what);
}

} // namespace

QString ProblemLine(const QString& file, const CTcsProblem& problem)
{
    return ProblemText(file, problem, true);
}

QString ProblemMessage(const QString& file, const CTcsProblem& problem)
{
    return ProblemText(file, problem, false);
}

void ReadToPage(CPageReader& reader, const QString& path, long long page)
{
    CFileException error;
    if (!reader.OpenTcsFileHeader(path, &error))
        throw error;
    // For page 3 this passes over two pages and ReadPage reads the third; for page 1 the loop does
    // not run.
    for (long long k = 1; k < page; ++k) {
        reader.PassOverPage();
        if (reader.m_nSamples == 0)
            return; // the end of the file
    }
    reader.ReadPage();
}

int ReportProblems(const CPageReader& reader, const QString& path)
{
    for (const CTcsProblem& p : reader.m_problems)
        Error(ProblemMessage(path, p));
    return reader.m_problems.empty() ? kExitSuccess : kExitFileProblems;
}

} // namespace tool
