// tcstool render: page K drawn by the viewer's own drawing pass onto a white image of the page's
// drawn extent, saved as PNG; or every page into a PDF file. Needs no display.
#include "CommandLine.h"
#include "Commands.h"
#include "OffscreenApplication.h"
#include "PagePng.h"
#include "RenderAllPages.h"
#include "ToolCommon.h"

#include "Dc.h"
#include "FileName.h"
#include "PageDrawing.h"
#include "PageLayout.h"
#include "PageTitle.h"
#include "SafeWrite.h"
#include "Translation.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace tool {

namespace {

/// Page K as a PNG of its drawn extent.
int RenderPage(CPageReader& reader, const QString& path, long long page, const QString& outputPath)
{
    ReadToPage(reader, path, page);
    // No samples after ReadToPage means that the file has no page K to draw; the reader's page
    // number then serves as the file's page count in the message.
    if (reader.m_nSamples == 0) {
        // The status returned here is not used: the absent page decides the exit status, whatever
        // problems the file has.
        ReportProblems(reader, path);
        Error(Translate(
            "RenderCommand", "%1: page %2 holds no samples (the file has %3 page(s)); nothing written")
                  .arg(DisplayFileName(path), QString::number(page), QString::number(reader.m_nPage)));
        return kExitUsageOrFileError;
    }
    // Refused here, before any drawing, when the output may not be written.
    CSafeFile file(outputPath, {path});

    // Qt needs an application object for work with fonts, so it is created before the page is
    // measured and lives until the function returns.
    const COffscreenApplication application;
    const QSize extent = PageExtent(reader);
    // A page of gigabytes is compressed on every core this process may use.
    if (!WritePagePng(reader, [&file](const char* data, size_t size) { file.Write(data, size); }, WorkerThreads(0))) {
        // Returning from here skips Commit, so whatever was already written does not take the
        // output's name.
        Error(Translate("RenderCommand", "page %1 is too large to draw: %2 x %3")
                  .arg(QString::number(page), QString::number(extent.width()),
                      QString::number(extent.height())));
        return kExitUsageOrFileError;
    }
    // The PNG gets its final name only now, after its last byte has been handed over. The line
    // that names it is printed afterwards, so a commit that throws is not announced as a written
    // file.
    file.Commit();
    Print(QStringLiteral("%1: %2, %3 x %4\n")
              .arg(DisplayFileName(outputPath), DisplayFileName(EnglishPageTitle(reader)),
                  QString::number(extent.width()), QString::number(extent.height())));
    // Problems in the file can still set the exit status, but the PNG stays.
    return ReportProblems(reader, path);
}

} // namespace

// Serves both forms of the command from one set of options: with --all the positional arguments
// are files and folders for RenderAll, without it they are FILE and K for RenderPage.
int RenderCommand(const QStringList& arguments)
{
    CCommandLine command(Translate("RenderCommand",
                             "tcstool render FILE K -o OUT.png | tcstool render FILE --all -o OUT.pdf | "
                             "tcstool render FILES... --all -o DIR"),
        Translate("RenderCommand",
            "Draw page K (counted from 1) of a TCS file as the viewer shows it, into a PNG image\n"
            "of the page's drawn extent; or, with --all, every page into a PDF file, one sheet a\n"
            "page, each under its title. With --all, several files or a folder (every .tcs file in\n"
            "it) go into the folder DIR, one PDF file each, named after the file (made unique when\n"
            "two files share a name); a file that cannot be read is named and passed over."));
    command.AddOutput(Translate("RenderCommand", "The file to write (the folder, for several files)."),
        Translate("RenderCommand", "OUT"));
    const QCommandLineOption all(
        QStringLiteral("all"), Translate("RenderCommand", "Every page, into a PDF file."));
    command.AddOption(all);
    command.AddJobs(Translate("RenderCommand", "With --all: threads that draw pages (default: one a core)."));
    command.AddRecursive(Translate("RenderCommand", "With --all: take the .tcs files of sub-folders too."));
    command.AddPositional(Translate("RenderCommand", "FILE"),
        Translate("RenderCommand", "The TCS file (with --all: files and folders)."));
    command.AddPositional(
        QStringLiteral("K"), Translate("RenderCommand", "The page number, from 1 (not with --all)."));
    // The number of positional arguments depends on --all, which the parser knows only after
    // parsing, so the raw arguments are searched first. "FILE 3 -o OUT.png" must have two; with
    // --all, one FILE is enough and more are accepted.
    if (!command.Parse(arguments, arguments.contains(QStringLiteral("--all")) ? kOneOrMore : 2))
        return kExitSuccess;
    const QString outputPath = command.Output();
    // Used only by the --all form; a single page takes its thread count from WorkerThreads(0).
    const int workers = command.Jobs();
    if (command.IsSet(all))
        return RenderAll(command.Positional(), command.Recursive(), outputPath, workers);
    // Read only after the --all branch has returned, since with --all the second positional
    // argument, if there is one, is a file and not a number.
    const long long page = command.PageNumber(1);
    CPageReader reader;
    return RenderPage(reader, command.Positional().at(0), page, outputPath);
}

} // namespace tool
