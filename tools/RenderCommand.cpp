// tcstool render: page K drawn by the viewer's own drawing pass onto a white image of the page's
// drawn extent, saved as PNG; or every page into a PDF file. Needs no display.
#include "Commands.h"
#include "FileSetRun.h"
#include "InputFiles.h"
#include "PngStream.h"
#include "RenderAllPages.h"
#include "ToolCommon.h"

#include "Dc.h"
#include "FileName.h"
#include "PageDrawing.h"
#include "PageLayout.h"
#include "SafeWrite.h"
#include "Translation.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace tool {

namespace {

// The largest band of the page drawn at a time, in bytes of RGB32.
constexpr int64_t kBandBytes = int64_t{256} << 20;

/// Page K as a PNG of its drawn extent.
int RenderPage(CPageReader& reader, const QString& path, long long page, const QString& outputPath)
{
    ReadToPage(reader, path, page);
    if (reader.m_nSamples == 0) {
        ReportProblems(reader, path);
        Error(Translate(
            "RenderCommand", "%1: page %2 holds no samples (the file has %3 page(s)); nothing written")
                  .arg(DisplayFileName(path), QString::number(page), QString::number(reader.m_nPage)));
        return kUsage;
    }
    // Refused here, before any drawing, when the output may not be written.
    CSafeFile file(outputPath, {path});

    const COffscreenApplication application;
    const QSize extent = PageExtent(reader);
    // The page is drawn a band of rows at a time, each band compressed into the file before the
    // next is drawn: a page of samples of the largest size is gigabytes as RGB. A page of
    // ordinary samples is one band.
    const int bandRows = static_cast<int>(
        std::clamp<int64_t>(kBandBytes / (4 * static_cast<int64_t>(std::max(1, extent.width()))), 1,
            std::max(1, extent.height())));
    QImage band(extent.width(), bandRows, QImage::Format_RGB32);
    if (band.isNull()) {
        Error(Translate("RenderCommand", "page %1 is too large to draw: %2 x %3")
                  .arg(QString::number(page), QString::number(extent.width()),
                      QString::number(extent.height())));
        return kUsage;
    }
    CPngStream png(file, extent.width(), extent.height());
    for (int top = 0; top < extent.height(); top += bandRows) {
        band.fill(Qt::white);
        {
            QPainter painter(&band);
            painter.translate(0, -top);
            CDC dc(painter);
            DrawPagePass(dc, reader);
        }
        png.AddRows(band, std::min(bandRows, extent.height() - top));
    }
    png.Finish();
    file.Commit();
    Print(QStringLiteral("%1: %2, %3 x %4\n")
              .arg(DisplayFileName(outputPath), DisplayFileName(EnglishPageTitle(reader)),
                  QString::number(extent.width()), QString::number(extent.height())));
    return ReportProblems(reader, path);
}

} // namespace

int RenderCommand(const QStringList& arguments)
{
    const QString usage = Translate("RenderCommand",
        "tcstool render FILE K -o OUT.png | tcstool render FILE --all -o OUT.pdf | "
        "tcstool render FILES... --all -o DIR");
    QCommandLineParser parser;
    parser.setApplicationDescription(Translate("RenderCommand",
        "Draw page K (counted from 1) of a TCS file as the viewer shows it, into a PNG image\n"
        "of the page's drawn extent; or, with --all, every page into a PDF file, one sheet a\n"
        "page, each under its title. With --all, several files or a folder (every .tcs file in\n"
        "it) go into the folder DIR, one PDF file each, named after the file (made unique when\n"
        "two files share a name); a file that cannot be read is named and passed over."));
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
        Translate("RenderCommand", "The file to write (the folder, for several files)."),
        Translate("RenderCommand", "OUT"));
    const QCommandLineOption all(
        QStringLiteral("all"), Translate("RenderCommand", "Every page, into a PDF file."));
    const QCommandLineOption jobs(QStringLiteral("jobs"),
        Translate("RenderCommand", "With --all: threads that draw pages (default: one a core)."),
        QStringLiteral("N"));
    const QCommandLineOption recursive(QStringLiteral("recursive"),
        Translate("RenderCommand", "With --all: take the .tcs files of sub-folders too."));
    parser.addOptions({output, all, jobs, recursive});
    parser.addPositionalArgument(Translate("RenderCommand", "FILE"),
        Translate("RenderCommand", "The TCS file (with --all: files and folders)."));
    parser.addPositionalArgument(
        QStringLiteral("K"), Translate("RenderCommand", "The page number, from 1 (not with --all)."));
    int status = kSound;
    if (!Parse(
            parser, arguments, arguments.contains(QStringLiteral("--all")) ? kOneOrMore : 2, usage, &status))
        return status;
    const QString path = parser.positionalArguments().at(0);
    const QString outputPath = parser.value(output);
    if (outputPath.isEmpty()) {
        Error(Translate("RenderCommand", "the output file is missing or empty: -o OUT") + QLatin1Char('\n') +
            UsageLine(usage));
        return kUsage;
    }
    long long threads = 0;
    if (parser.isSet(jobs) && (threads = PositiveNumber(parser.value(jobs))) == 0) {
        Error(Translate("RenderCommand", "--jobs takes a whole number from 1: %1")
                  .arg(DisplayFileName(parser.value(jobs))) +
            QLatin1Char('\n') + UsageLine(usage));
        return kUsage;
    }
    const int workers = WorkerThreads(threads);
    if (parser.isSet(all)) {
        const QStringList files = parser.positionalArguments();
        if (files.size() > 1 || IsFolder(path))
            return RenderDataSet(files, parser.isSet(recursive), outputPath, workers);
        return RenderAllPages(path, outputPath, workers, CFileIdentities({path}));
    }
    CPageReader reader;

    const long long page = PositiveNumber(parser.positionalArguments().at(1));
    if (page == 0) {
        Error(Translate("RenderCommand", "the page number must be a whole number from 1: %1")
                  .arg(DisplayFileName(parser.positionalArguments().at(1))) +
            QLatin1Char('\n') + UsageLine(usage));
        return kUsage;
    }
    return RenderPage(reader, path, page, outputPath);
}

} // namespace tool
