// tcstool render FILE K -o OUT.png: page K drawn by the viewer's own drawing pass onto a white
// image of the page's drawn extent, saved as PNG. Needs no display.
#include "tools/Commands.h"
#include "tools/ToolCommon.h"

#include "platform/Dc.h"
#include "view/PageDrawing.h"
#include "view/PageLayout.h"

#include <QImage>
#include <QPainter>

namespace tool {

int RenderCommand(const QStringList& arguments)
{
    const QString usage = QStringLiteral("tcstool render FILE K -o OUT.png");
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Draw page K (counted from 1) of a TCS file as the viewer shows it, into a PNG image "
                       "of the page's drawn extent."));
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
        QStringLiteral("The PNG file to write."), QStringLiteral("OUT.png"));
    parser.addOption(output);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The TCS file."));
    parser.addPositionalArgument(QStringLiteral("K"), QStringLiteral("The page number, from 1."));
    int status = kSound;
    if (!Parse(parser, arguments, 2, usage, &status))
        return status;
    const QString path = parser.positionalArguments().at(0);
    const long long page = PositiveNumber(parser.positionalArguments().at(1));
    if (page == 0) {
        Error(QStringLiteral("the page number must be a whole number from 1: %1\nusage: %2")
                  .arg(parser.positionalArguments().at(1), usage));
        return kUsage;
    }
    const QString outputPath = parser.value(output);
    if (outputPath.isEmpty()) {
        Error(QStringLiteral("the output file is missing: -o OUT.png\nusage: %1").arg(usage));
        return kUsage;
    }

    CPageReader reader;
    if (!ReadToPage(reader, path, page))
        return kUsage;
    if (reader.m_nSamples == 0) {
        ReportProblems(reader, path);
        Error(QStringLiteral("%1: page %2 holds no samples (the file has %3 page(s)); nothing written")
                  .arg(path, QString::number(page), QString::number(reader.m_nPage)));
        return kUsage;
    }

    const COffscreenApplication application;
    const QSize extent = PageExtent(reader);
    QImage image(extent, QImage::Format_RGB32);
    if (image.isNull()) {
        Error(QStringLiteral("page %1 is too large to draw: %2 x %3")
                  .arg(page)
                  .arg(extent.width())
                  .arg(extent.height()));
        return kUsage;
    }
    image.fill(Qt::white);
    std::optional<CPagePass> pass;
    {
        QPainter painter(&image);
        CDC dc(painter);
        pass = DrawPagePass(&dc, reader);
    }
    if (!pass) {
        Error(QStringLiteral("out of memory while drawing page %1").arg(page));
        return kUsage;
    }
    if (!image.save(outputPath, "PNG")) {
        Error(QStringLiteral("cannot write %1").arg(outputPath));
        return kUsage;
    }
    Print(QStringLiteral("%1: %2, %3 x %4\n")
              .arg(outputPath, pass->strTitle)
              .arg(extent.width())
              .arg(extent.height()));
    return ReportProblems(reader, path);
}

} // namespace tool
