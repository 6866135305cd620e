#include "PagePng.h"

#include "PngStream.h"

#include "Dc.h"
#include "PageDrawing.h"
#include "PageLayout.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace {

// The largest band of the page drawn at a time, in bytes of RGB32.
constexpr int64_t kBandBytes = int64_t{256} << 20;

} // namespace

bool WritePagePng(const CPageReader& page, const std::function<void(const char*, size_t)>& write, int threads)
{
    const QSize extent = PageExtent(page);
    const int bandRows = static_cast<int>(
        std::clamp<int64_t>(kBandBytes / (4 * static_cast<int64_t>(std::max(1, extent.width()))), 1,
            std::max(1, extent.height())));
    QImage band(extent.width(), bandRows, QImage::Format_RGB32);
    if (band.isNull())
        return false;
    CPngStream png(write, extent.width(), extent.height(), threads);
    for (int top = 0; top < extent.height(); top += bandRows) {
        band.fill(Qt::white);
        {
            QPainter painter(&band);
            painter.translate(0, -top);
            CDC dc(painter);
            DrawPagePass(dc, page);
        }
        png.AddRows(band, std::min(bandRows, extent.height() - top));
    }
    png.Finish();
    return true;
}
