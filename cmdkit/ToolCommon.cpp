#include "ToolCommon.h"

#include "FileName.h"
#include "PaintHelperThreads.h"
#include "Translation.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace tool {

namespace {

QtMessageHandler g_handlerBeforeStart = nullptr;

/// Qt's note that XDG_RUNTIME_DIR is not set (a root shell, cron, a container) says nothing the
/// user of a drawing command needs: the offscreen platform keeps nothing there. Every other
/// message goes on as before.
void WithoutRuntimeFolderNote(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    if (g_handlerBeforeStart)
        g_handlerBeforeStart(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

COffscreenApplication::COffscreenApplication()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    g_handlerBeforeStart = qInstallMessageHandler(WithoutRuntimeFolderNote);
    m_app = std::make_unique<QGuiApplication>(m_argc, m_argv);
    qInstallMessageHandler(g_handlerBeforeStart);
    // The viewer's drawing code translates through the application, like the viewer itself.
    if (const CTranslation* translation = CTranslation::Current())
        translation->Install();
    StartPaintHelperThreads();
}

namespace {
std::atomic<bool> g_progressLineShown{false};
}

void ShowProgressLine(const QString& line)
{
    std::fprintf(stderr, "\r%s   ", line.toUtf8().constData());
    std::fflush(stderr);
    g_progressLineShown = true;
}

void ClearProgressLine()
{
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
    if (problem.nRecord == 0 && problem.nOffset == 0)
        return text(kHeaderProblem).arg(DisplayFileName(file), what);
    if (problem.nRecord == 0)
        return text(kPlaceProblem).arg(DisplayFileName(file), QString::number(problem.nOffset), what);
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
