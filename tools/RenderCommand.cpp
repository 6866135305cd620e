// tcstool render: page K drawn by the viewer's own drawing pass onto a white image of the page's
// drawn extent, saved as PNG; or every page into a PDF file. Needs no display.
#include "tools/Commands.h"
#include "tools/PngBytes.h"
#include "tools/Progress.h"
#include "tools/ToolCommon.h"

#include "platform/Dc.h"
#include "platform/FileName.h"
#include "platform/SafeWrite.h"
#include "view/PageDrawing.h"
#include "view/PageLayout.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace tool {

namespace {

// The sheets of `render --all`.
constexpr double kMarginMm = 10;
constexpr int kPdfDpi = 300;
constexpr int kScreenDpi = 96;
constexpr double kHeaderPoints = 9;

/// Page K as a PNG of its drawn extent.
int RenderPage(CPageReader& reader, const QString& path, long long page, const QString& outputPath)
{
    ReadToPage(reader, path, page);
    if (reader.m_nSamples == 0) {
        ReportProblems(reader, path);
        Error(QStringLiteral("%1: page %2 holds no samples (the file has %3 page(s)); nothing written")
                  .arg(DisplayFileName(path), QString::number(page), QString::number(reader.m_nPage)));
        return kUsage;
    }
    // Refused here, before any drawing, when the output may not be written.
    CSafeFile file(outputPath, {path});

    const COffscreenApplication application;
    const QSize extent = PageExtent(reader);
    QImage image(extent, QImage::Format_RGB32);
    if (image.isNull()) {
        Error(QStringLiteral("page %1 is too large to draw: %2 x %3")
                  .arg(QString::number(page), QString::number(extent.width()),
                      QString::number(extent.height())));
        return kUsage;
    }
    image.fill(Qt::white);
    CPagePass pass;
    {
        QPainter painter(&image);
        CDC dc(painter);
        pass = DrawPagePass(dc, reader);
    }
    file.Write(EncodePng(image, outputPath));
    file.Commit();
    Print(QStringLiteral("%1: %2, %3 x %4\n")
              .arg(DisplayFileName(outputPath), DisplayFileName(pass.strTitle),
                  QString::number(extent.width()), QString::number(extent.height())));
    return ReportProblems(reader, path);
}

/// Every page of the file, one PDF page each: the page title as a header line, under it the
/// page as the viewer draws it, scaled to fit the sheet.
int RenderAllPages(CPageReader& reader, const QString& path, const QString& outputPath)
{
    OpenForReading(reader, path);
    if (reader.m_nSamples == 0) {
        ReportProblems(reader, path);
        Error(QStringLiteral("%1 holds no samples; nothing written").arg(DisplayFileName(path)));
        return kUsage;
    }

    CSafeFile file(outputPath, {path});
    CSafeFileDevice device(file);
    const COffscreenApplication application;
    QPdfWriter pdf(&device);
    pdf.setTitle(DisplayFileName(reader.m_strFileName));
    pdf.setCreator(QStringLiteral("tcstool " QUORLIN_VERSION));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
    pdf.setResolution(kPdfDpi);

    QPainter painter(&pdf);
    QFont headerFont = CDC::DefaultFont();
    headerFont.setPointSizeF(kHeaderPoints);
    const QFontMetrics metrics(headerFont, &pdf);
    const int headerHeight = 2 * metrics.height();
    const QSizeF area(pdf.width(), pdf.height() - headerHeight);
    // Never larger than a screen would show the page (96 layout units an inch).
    const double largest = static_cast<double>(kPdfDpi) / kScreenDpi;

    Progress progress("render", reader.m_nFileLength, "MiB");
    int64_t pages = 0;
    while (reader.m_nSamples > 0) {
        if (pages > 0)
            pdf.newPage();
        const QSize extent = PageExtent(reader);
        const double scale = std::min({largest, area.width() / std::max(1, extent.width()),
            area.height() / std::max(1, extent.height())});
        painter.setFont(headerFont);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(0, metrics.ascent()), DisplayFileName(PageTitle(reader)));
        painter.save();
        painter.translate(0, headerHeight);
        painter.scale(scale, scale);
        {
            CDC dc(painter);
            DrawPagePass(dc, reader);
        }
        painter.restore();
        ++pages;
        device.ThrowIfFailed(); // the first failed write ends the work
        progress.Update(reader.Position());
        reader.ReadPage();
    }
    progress.Finish();
    const bool ended = painter.end();
    device.ThrowIfFailed();
    if (!ended) {
        Error(QStringLiteral("cannot write %1: the PDF could not be finished")
                  .arg(DisplayFileName(outputPath)));
        return kUsage;
    }
    file.Commit();
    Print(QStringLiteral("%1: %2 page(s)\n").arg(DisplayFileName(outputPath), QString::number(pages)));
    return ReportProblems(reader, path);
}

} // namespace

int RenderCommand(const QStringList& arguments)
{
    const QString usage =
        QStringLiteral("tcstool render FILE K -o OUT.png | tcstool render FILE --all -o OUT.pdf");
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Draw page K (counted from 1) of a TCS file as the viewer shows it, into a PNG image\n"
                       "of the page's drawn extent; or, with --all, every page into a PDF file, one sheet a\n"
                       "page, each under its title."));
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
        QStringLiteral("The file to write."), QStringLiteral("OUT"));
    const QCommandLineOption all(QStringLiteral("all"), QStringLiteral("Every page, into a PDF file."));
    parser.addOptions({output, all});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The TCS file."));
    parser.addPositionalArgument(
        QStringLiteral("K"), QStringLiteral("The page number, from 1 (not with --all)."));
    int status = kSound;
    if (!Parse(parser, arguments, arguments.contains(QStringLiteral("--all")) ? 1 : 2, usage, &status))
        return status;
    const QString path = parser.positionalArguments().at(0);
    const QString outputPath = parser.value(output);
    if (outputPath.isEmpty()) {
        Error(QStringLiteral("the output file is missing or empty: -o OUT\nusage: %1").arg(usage));
        return kUsage;
    }
    CPageReader reader;
    if (parser.isSet(all))
        return RenderAllPages(reader, path, outputPath);

    const long long page = PositiveNumber(parser.positionalArguments().at(1));
    if (page == 0) {
        Error(QStringLiteral("the page number must be a whole number from 1: %1\nusage: %2")
                  .arg(DisplayFileName(parser.positionalArguments().at(1)), usage));
        return kUsage;
    }
    return RenderPage(reader, path, page, outputPath);
}

} // namespace tool
