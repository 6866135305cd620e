// Measures of the grid: a page turn of 100 samples (the samples read from where the last page
// ended, laid out and drawn in a window of 1920 by 1200) against one frame at 60 Hz, and its
// drawing against the plain steps an expert would write for it (each image scaled with Qt's
// smooth scaling and drawn with drawImage).
#include "Harness.h"
#include "Measures.h"

#include "Dc.h"
#include "GridPicture.h"
#include "GridSamples.h"
#include "PageReader.h"

#include <QImage>
#include <QPainter>

#include <cstdio>
#include <stdexcept>

namespace bench {

int GridMeasures(const Files& files, int repetitions)
{
    constexpr int kSamples = 100;
    const QSize room(1920, 1200);
    QFont font = CDC::DefaultFont();
    font.setPixelSize(13);
    CPageReader reader;
    if (!reader.OpenTcsFileHeader(QString::fromStdString(files.smallStrings)))
        throw std::runtime_error("cannot open " + files.smallStrings);
    QImage window(room, QImage::Format_RGB32);
    CGridPicture picture;
    int64_t first = 1;
    const auto turn = [&] {
        std::vector<CTcsSample> samples = ReadGridSamples(reader, {}, first, kSamples);
        if (samples.size() < static_cast<size_t>(kSamples)) {
            first = 1;
            samples = ReadGridSamples(reader, {}, first, kSamples);
        }
        picture.SetSamples(std::move(samples));
        if (const int shown = picture.Lay(room, CGridPicture::kDefaultRowHeight, 2, font); shown != kSamples)
            throw std::runtime_error("the grid holds " + std::to_string(shown) + " of " +
                std::to_string(picture.Samples().size()) + " samples, not 100");
        first += kSamples;
        window.fill(Qt::white);
        QPainter painter(&window);
        picture.Draw(painter, {});
    };
    const double seconds = TimeMedian(turn, repetitions * 20);
    int misses = !ReportRatio("grid page turn, 100 samples read, laid out and drawn", "one frame at 60 Hz (16.7 ms)",
        Pair{seconds, 1.0 / 60}, 1.0);

    // The drawing alone, the samples in memory, against scaling and drawing the same images.
    std::vector<CTcsSample> samples = ReadGridSamples(reader, {}, 1, kSamples);
    std::vector<QImage> images;
    for (const CTcsSample& sample : samples)
        images.emplace_back(sample.pixels.data(), sample.nWidth, sample.nHeight, sample.nWidth, QImage::Format_Grayscale8);
    picture.SetSamples(samples);
    picture.Lay(room, CGridPicture::kDefaultRowHeight, 2, font);
    const Pair pair = TimePair(
        [&] {
            picture.SetSamples(samples); // the scaled images made again, as on a page turn
            picture.Lay(room, CGridPicture::kDefaultRowHeight, 2, font);
            window.fill(Qt::white);
            QPainter painter(&window);
            picture.Draw(painter, {});
        },
        [&] {
            window.fill(Qt::white);
            QPainter painter(&window);
            painter.setFont(font);
            for (size_t i = 0; i < images.size(); ++i) {
                const QRect cell = picture.ImageRect(static_cast<int>(i));
                painter.drawImage(cell.topLeft(), images[i].scaled(cell.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
                painter.drawText(cell.bottomLeft() + QPoint(0, 14), QString::number(i + 1));
            }
        },
        repetitions * 20);
    misses += !ReportRatio("grid drawing, 100 samples", "each image scaled (smooth) and drawn, a number under it", pair, 1.5);
    return misses;
}

} // namespace bench
