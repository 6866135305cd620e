/*
 * Shrinks images by averaging, with red, green and blue handled separately and put together again
 * as opaque RGB32 pixels. One path sums whole square blocks in integers directly. The other splits
 * each source row into three planes, feeds them to one single-channel scaler per colour, and
 * merges the three results once the last row is in.
 */
#include "ZoomOutImage.h"

#include "AreaScaler.h"

#include <cstdint>
#include <vector>

QImage BoxAverage(const QImage& source, int n)
{
    // The scan lines are read as QRgb below, which needs 32 bits per pixel; an image already in
    // RGB32 is used without conversion.
    const QImage rgb =
        source.format() == QImage::Format_RGB32 ? source : source.convertToFormat(QImage::Format_RGB32);
    const int width = rgb.width() / n;
    const int height = rgb.height() / n;
    QImage out(width, height, QImage::Format_RGB32);
    // A channel's sum reaches at most 255 * n * n, which with the rounding term fits 32 bits up to
    // n = 4100.
    const uint32_t area = static_cast<uint32_t>(n) * static_cast<uint32_t>(n);
    // The sums of one row of blocks, red, green and blue for each output pixel.
    std::vector<uint32_t> sums(static_cast<size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        // The sums are reused for each output row, so they must start again from zero.
        std::fill(sums.begin(), sums.end(), 0u);
        for (int dy = 0; dy < n; ++dy) {
            // With n = 3, output row 2 gathers source rows 6 to 8.
            const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y * n + dy));
            for (int x = 0; x < width; ++x)
                for (int dx = 0; dx < n; ++dx) {
                    const QRgb pixel = line[x * n + dx];
                    sums[3 * static_cast<size_t>(x)] += static_cast<uint32_t>(qRed(pixel));
                    sums[3 * static_cast<size_t>(x) + 1] += static_cast<uint32_t>(qGreen(pixel));
                    sums[3 * static_cast<size_t>(x) + 2] += static_cast<uint32_t>(qBlue(pixel));
                }
        }
        auto* target = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Adding half the area rounds to nearest: for n = 2, a sum of 42 gives (42 + 2) / 4 =
            // 11, where plain division gives 10.
            const auto mean = [&](size_t k) { return static_cast<int>((sums[k] + area / 2) / area); };
            const size_t at = 3 * static_cast<size_t>(x);
            target[x] = qRgb(mean(at), mean(at + 1), mean(at + 2));
        }
    }
    return out;
}

QImage AreaAverage(const QImage& source, QSize target)
{
    const QImage rgb =
        source.format() == QImage::Format_RGB32 ? source : source.convertToFormat(QImage::Format_RGB32);
    const int width = rgb.width();
    CAreaScaler red(width, rgb.height(), target);
    CAreaScaler green(width, rgb.height(), target);
    CAreaScaler blue(width, rgb.height(), target);
    // One row's worth of three planes, laid end to end and overwritten for each source row.
    std::vector<unsigned char> channels(static_cast<size_t>(width) * 3);
    unsigned char* const r = channels.data();
    unsigned char* const g = r + width;
    unsigned char* const b = g + width;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            r[x] = static_cast<unsigned char>(qRed(line[x]));
            g[x] = static_cast<unsigned char>(qGreen(line[x]));
            b[x] = static_cast<unsigned char>(qBlue(line[x]));
        }
        red.AddRow(r);
        green.AddRow(g);
        blue.AddRow(b);
    }
    // Taken only after every source row has been added to all three scalers.
    const QImage reds = red.Take();
    const QImage greens = green.Take();
    const QImage blues = blue.Take();
    QImage out(target, QImage::Format_RGB32);
    for (int y = 0; y < target.height(); ++y) {
        // Each result is read as one byte per pixel and must be at least the target's size.
        const uchar* rr = reds.constScanLine(y);
        const uchar* gg = greens.constScanLine(y);
        const uchar* bb = blues.constScanLine(y);
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < target.width(); ++x)
            line[x] = qRgb(rr[x], gg[x], bb[x]);
    }
    return out;
}
