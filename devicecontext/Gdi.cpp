#include "Gdi.h"

#include <QImage>
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

namespace {

constexpr int kTableEntries = 256;

/// The part of the logical plane that can still reach the device: its area, cut by the clip.
/// Nothing when the painter's transform cannot be inverted (then everything is drawn).
std::optional<QRectF> ReachableArea(QPainter& painter)
{
    const QPaintDevice* device = painter.device();
    bool invertible = false;
    const QTransform toLogical = painter.combinedTransform().inverted(&invertible);
    if (!device || !invertible)
        return std::nullopt;
    // The transform ends in device pixels, while a widget gives its size in window pixels,
    // fewer on a high-DPI screen. (An image gives pixels already: its area comes out too large,
    // which only draws a little more than needed.)
    const qreal ratio = device->devicePixelRatio();
    QRectF area = toLogical.mapRect(QRectF(0, 0, device->width() * ratio, device->height() * ratio));
    if (painter.hasClipping())
        area &= painter.clipBoundingRect();
    return area;
}

/// Rounds a bound outwards and keeps it within [low, high].
int64_t BoundBelow(double value, int64_t low, int64_t high)
{
    return std::clamp(static_cast<int64_t>(std::floor(std::clamp(value, -1e18, 1e18))), low, high);
}
int64_t BoundAbove(double value, int64_t low, int64_t high)
{
    return std::clamp(static_cast<int64_t>(std::ceil(std::clamp(value, -1e18, 1e18))), low, high);
}

} // namespace

int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, uint32_t cx, uint32_t cy, int xSrc, int ySrc,
    uint32_t uStartScan, uint32_t cLines, const void* lpvBits, const BITMAPINFO* lpbmi, uint32_t fuColorUse)
{
    if (!hdc || !hdc->isActive() || !lpvBits || !lpbmi)
        return 0;
    const BITMAPINFOHEADER& header = lpbmi->bmiHeader;
    if (header.biBitCount != 8 || header.biCompression != BI_RGB || header.biHeight > 0 ||
        header.biWidth <= 0 || uStartScan != 0 || fuColorUse != DIB_RGB_COLORS)
        return 0;

    // The bitmap as far as the bits go, and the requested part of it.
    const int64_t width = header.biWidth;
    const int64_t rows = std::min<int64_t>(cLines, -static_cast<int64_t>(header.biHeight));
    const int64_t stride = (width * 8 + 31) / 32 * 4;
    int64_t left = std::max<int64_t>(xSrc, 0);
    int64_t top = std::max<int64_t>(ySrc, 0);
    int64_t right = std::min<int64_t>(static_cast<int64_t>(xSrc) + cx, width);
    int64_t bottom = std::min<int64_t>(static_cast<int64_t>(ySrc) + cy, rows);
    if (left >= right || top >= bottom)
        return 0;
    const int linesDrawn = static_cast<int>(std::min<int64_t>(bottom - top, INT_MAX));

    // Bitmap pixel (sx, sy) lands on the logical point (xDest + sx - xSrc, yDest + sy - ySrc).
    // Only the pixels that can reach the device are handed to the painter, which converts what
    // it is given: a large image scrolled mostly out of view costs only its visible part.
    const int64_t shiftX = static_cast<int64_t>(xDest) - xSrc;
    const int64_t shiftY = static_cast<int64_t>(yDest) - ySrc;
    if (const std::optional<QRectF> area = ReachableArea(*hdc)) {
        const QRectF reachable = area->translated(static_cast<double>(-shiftX), static_cast<double>(-shiftY));
        left = BoundBelow(reachable.left(), left, right);
        top = BoundBelow(reachable.top(), top, bottom);
        right = BoundAbove(reachable.right(), left, right);
        bottom = BoundAbove(reachable.bottom(), top, bottom);
        if (left >= right || top >= bottom)
            return linesDrawn;
    }

    QList<QRgb> table(kTableEntries);
    const int entries = header.biClrUsed == 0
        ? kTableEntries
        : static_cast<int>(std::min<uint32_t>(header.biClrUsed, kTableEntries));
    for (int i = 0; i < entries; ++i) {
        const RGBQUAD& entry = lpbmi->bmiColors[i];
        table[i] = qRgb(entry.rgbRed, entry.rgbGreen, entry.rgbBlue);
    }
    table.resize(entries);

    // A view over the caller's rows: nothing is copied here. The gray table on a raster device
    // (an image, a window) is a Grayscale8 image, which the raster engine draws a few times
    // faster than an indexed one, to the same pixels; other devices (printers, PDF files) get the
    // indexed image with its table, as they always have.
    bool grayRamp = entries == kTableEntries && hdc->paintEngine() &&
        hdc->paintEngine()->type() == QPaintEngine::Raster;
    for (int i = 0; grayRamp && i < kTableEntries; ++i)
        grayRamp = table[i] == qRgb(i, i, i);
    const uchar* first = static_cast<const uchar*>(lpvBits) + top * stride + left;
    QImage part(first, static_cast<int>(std::min<int64_t>(right - left, INT_MAX)),
        static_cast<int>(std::min<int64_t>(bottom - top, INT_MAX)), static_cast<qsizetype>(stride),
        grayRamp ? QImage::Format_Grayscale8 : QImage::Format_Indexed8);
    if (part.isNull())
        return 0;
    if (!grayRamp)
        part.setColorTable(table);
    hdc->drawImage(QPointF(static_cast<double>(shiftX + left), static_cast<double>(shiftY + top)), part);
    return linesDrawn;
}

CScanLines ReachableScanLines(HDC hdc, int yDest, int rows)
{
    if (rows <= 0)
        return {};
    if (!hdc || !hdc->isActive())
        return {0, rows};
    const std::optional<QRectF> area = ReachableArea(*hdc);
    if (!area)
        return {0, rows};
    // As SetDIBitsToDevice bounds the lines it hands to the painter.
    const QRectF reachable = area->translated(0, -static_cast<double>(yDest));
    const int64_t first = BoundBelow(reachable.top(), 0, rows);
    const int64_t end = BoundAbove(reachable.bottom(), first, rows);
    return {static_cast<int>(first), static_cast<int>(end)};
}
