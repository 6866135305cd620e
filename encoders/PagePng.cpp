#include "PagePng.h"

#include "PagePalette.h"
#include "PngStream.h"

#include "Dc.h"
#include "PageDrawing.h"
#include "PageLayout.h"
#include "PoolTask.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <exception>
#include <optional>

namespace {

/// Rows [top, top + band.height()) of the page drawn onto white.
void DrawBand(const CPageReader& page, QImage& band, int top)
{
    band.fill(Qt::white);
    QPainter painter(&band);
    painter.translate(0, -top);
    CDC dc(painter);
    DrawPagePass(dc, page);
}

} // namespace

bool WritePagePng(const CPageReader& page, const std::function<void(const char*, size_t)>& write, int threads,
    int64_t largeFrom, int64_t bandBytes)
{
    const QSize extent = PageExtent(page);
    const int pageRows = std::max(1, extent.height());
    int bandRows = static_cast<int>(
        std::clamp<int64_t>(bandBytes / (4 * static_cast<int64_t>(std::max(1, extent.width()))), 1, pageRows));
    // A page of several bands is drawn in two bands of half the size, the next drawn while the
    // last is compressed.
    QImage band;
    QImage next;
    if (bandRows < pageRows) {
        bandRows = std::max(1, bandRows / 2);
        band = QImage(extent.width(), bandRows, QImage::Format_RGB32);
        next = QImage(extent.width(), bandRows, QImage::Format_RGB32);
    }
    if (band.isNull() || next.isNull()) { // one band, or two could not be had
        next = QImage();
        band = QImage(extent.width(), bandRows, QImage::Format_RGB32);
    }
    if (band.isNull())
        return false;
    // A page of gigabytes goes out as palette indices when its colours allow.
    const bool large = 3 * static_cast<int64_t>(extent.width()) * extent.height() > largeFrom;
    CPngStream png(write, extent.width(), extent.height(), threads, largeFrom,
        large ? PagePalette(page) : std::vector<QRgb>());
    DrawBand(page, band, 0);
    for (int top = 0; top < extent.height(); top += bandRows) {
        const int nextTop = top + bandRows;
        std::exception_ptr failure;
        std::optional<CPoolTask> drawing;
        if (nextTop < extent.height() && !next.isNull())
            drawing.emplace([&page, &next, nextTop, &failure] {
                try {
                    DrawBand(page, next, nextTop);
                } catch (...) {
                    failure = std::current_exception();
                }
            });
        png.AddRows(band, std::min(bandRows, extent.height() - top));
        if (drawing) {
            drawing->Finish();
            if (failure)
                std::rethrow_exception(failure);
            band.swap(next);
        } else if (nextTop < extent.height()) {
            DrawBand(page, band, nextTop);
        }
    }
    png.Finish();
    return true;
}
