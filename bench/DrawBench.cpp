// Measures of the drawing pass: a full page against plain QPainter::drawImage of the same
// images, and a whole page turn.
#include "Harness.h"
#include "Measures.h"

#include "Dc.h"
#include "PageDrawing.h"
#include "PageLayout.h"
#include "PageReader.h"

#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace bench {

namespace {

void Open(CPageReader& reader, const std::string& path)
{
    if (!reader.OpenTcsFile(QString::fromStdString(path)) || reader.m_nSamples == 0)
        throw std::runtime_error("cannot open " + path);
}

/// The page's images as plain 8-bit images, for the baselines: Indexed8 with a gray table, or
/// Grayscale8.
std::vector<QImage> PlainImages(const CPageReader& page, QImage::Format format = QImage::Format_Indexed8)
{
    QList<QRgb> gray(256);
    for (int i = 0; i < 256; ++i)
        gray[i] = qRgb(i, i, i);
    std::vector<QImage> images;
    for (int k = 0; k < page.m_nSamples; ++k) {
        const CSampleRef sample = page.Sample(k);
        QImage image(sample.nWidth, sample.nHeight, format);
        if (format == QImage::Format_Indexed8)
            image.setColorTable(gray);
        for (int y = 0; y < sample.nHeight; ++y)
            std::memcpy(image.scanLine(y), sample.pixels.data() + static_cast<size_t>(y) * sample.nWidth,
                static_cast<size_t>(sample.nWidth));
        images.push_back(image);
    }
    return images;
}

} // namespace

int DrawMeasures(const Files& files, int repetitions)
{
    int misses = 0;
    CPageReader page;
    Open(page, files.wide);
    const QSize extent = PageExtent(page);
    QImage target(extent, QImage::Format_RGB32); // what a 24- or 32-bit screen uses
    target.fill(Qt::white);

    const auto pass = [&] {
        QPainter painter(&target);
        CDC dc(painter);
        if (DrawPagePass(dc, page).sizeTotal.isEmpty())
            throw std::runtime_error("the drawing pass drew nothing");
    };
    const auto drawTwice = [&](const std::vector<QImage>& images) {
        return [&target, &images] {
            QPainter painter(&target);
            CPageLayout layout;
            for (const QImage& image : images) {
                const CSampleLayout place = layout.PlaceSample(image.width(), image.height());
                painter.drawImage(place.grayRect.left, place.grayRect.top, image);
                painter.drawImage(place.blackWhiteRect.left, place.blackWhiteRect.top, image);
            }
        };
    };
    const std::vector<QImage> images = PlainImages(page);
    misses += !ReportRatio("drawing pass, 5 samples of 2000x300", "the 5 images drawn twice (drawImage)",
        TimePair(pass, drawTwice(images), repetitions * 4), 1.5);
    const std::vector<QImage> grayImages = PlainImages(page, QImage::Format_Grayscale8);
    misses += !ReportRatio("drawing pass, 5 samples of 2000x300", "the same, Grayscale8 images",
        TimePair(pass, drawTwice(grayImages), repetitions * 4), 1.5);
    // The floor: the bytes of the page as drawn, copied.
    QImage copy(extent, QImage::Format_RGB32);
    ReportPairFigure("drawing pass, 5 samples of 2000x300", "memcpy of the drawn page",
        TimePair(pass, [&] { std::memcpy(copy.bits(), target.constBits(), static_cast<size_t>(target.sizeInBytes())); },
            repetitions * 4));

    // A page turn: the next page read and drawn, as Page Down does in the viewer.
    CPageReader turning;
    Open(turning, files.wide);
    const double turn = TimeMedian(
        [&] {
            turning.ReadPage();
            if (turning.m_nSamples == 0) {
                turning.ReadPreviousPage();
                turning.ReadPreviousPage();
            }
            QPainter painter(&target);
            CDC dc(painter);
            DrawPagePass(dc, turning);
        },
        repetitions * 4);
    char figure[96];
    std::snprintf(figure, sizeof figure, "%8.2f ms (one frame at 60 Hz: 16.7 ms)", turn * 1e3);
    ReportFigure("page turn: ReadPage + drawing pass", figure);

    // The same in a window of 1280 by 1024, at actual size and at zoom 4: the window shows a
    // part of the page, and only that part is drawn.
    QImage window(1280, 1024, QImage::Format_RGB32);
    const auto windowTurn = [&](double zoom) {
        CPageReader reader;
        Open(reader, files.wide);
        return TimeMedian(
            [&] {
                reader.ReadPage();
                if (reader.m_nSamples == 0) {
                    reader.ReadPreviousPage();
                    reader.ReadPreviousPage();
                }
                window.fill(Qt::white);
                QPainter painter(&window);
                painter.scale(zoom, zoom);
                CDC dc(painter);
                DrawPagePass(dc, reader);
            },
            repetitions * 4);
    };
    const double actual = windowTurn(1);
    const double zoomed = windowTurn(4);
    std::snprintf(
        figure, sizeof figure, "%8.2f ms at zoom 4, %8.2f ms at actual size", zoomed * 1e3, actual * 1e3);
    ReportFigure("page turn in a 1280x1024 window", figure);
    return misses;
}

} // namespace bench
