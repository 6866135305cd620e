#pragma once
// Looking at rendered pixels in the drawing tests.
#include "support/TcsBytes.h"

#include <QImage>
#include <QPainter>

#include <string>

inline QImage WhiteImage(int width, int height, QColor fill = Qt::white)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

inline QRgb Gray(int level) { return qRgb(level, level, level); }

constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kWhite = 0xFFFFFFFF;

/// Whether a pixel within `reach` of (x, y) has this colour.
inline bool ColourNear(const QImage& image, int x, int y, QRgb colour, int reach = 1)
{
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if (image.valid(x + dx, y + dy) && image.pixel(x + dx, y + dy) == colour)
                return true;
    return false;
}

/// Pixels in the rectangle darker than mid-gray (text, black pixels), red lines not counted.
inline int DarkPixels(const QImage& image, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.valid(x, y) && image.pixel(x, y) != kRed && qGray(image.pixel(x, y)) < 128)
                ++count;
    return count;
}

/// The first pixel where the two images differ, as "(x, y): got vs expected", or "" if none.
inline std::string FirstDifference(const QImage& got, const QImage& expected)
{
    if (got.size() != expected.size())
        return "sizes differ";
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x)
            if (got.pixel(x, y) != expected.pixel(x, y))
                return QStringLiteral("(%1, %2): %3 vs %4")
                    .arg(QString::number(x), QString::number(y), QString::number(got.pixel(x, y), 16),
                        QString::number(expected.pixel(x, y), 16))
                    .toStdString();
    return "";
}

/// The first pixel of the record's image that the gray copy, with its top-left corner at
/// `corner` in the shown image, does not show as the file holds it; "" when every pixel that
/// falls inside the shown image is exact (and at least one does).
inline std::string GrayCopyDifference(const QImage& shown, QPoint corner, const tcs::Record& r)
{
    int compared = 0;
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
            const QPoint at = corner + QPoint(x, y);
            if (!shown.valid(at))
                continue;
            ++compared;
            const int level = r.pixels[static_cast<size_t>(y) * r.width + x];
            if (shown.pixel(at) != Gray(level))
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") shows " +
                    std::to_string(qGray(shown.pixel(at))) + ", the file holds " + std::to_string(level);
        }
    return compared > 0 ? "" : "the gray copy is not in sight";
}
