#include "support/WrittenStrings.h"

#include "LabelText.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace tcs {

namespace {

int Uniform(std::mt19937& rng, int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(rng);
}

/// One label unit: a GB 2312 level-1 hanzi, or (one time in four) a digit stored as a
/// single-byte unit, which the viewer shows as its full-width form.
void AddCharacter(std::mt19937& rng, std::vector<uint8_t>& label)
{
    if (Uniform(rng, 0, 3) == 0) {
        label.push_back(static_cast<uint8_t>('0' + Uniform(rng, 0, 9)));
        label.push_back(0);
        return;
    }
    const int row = Uniform(rng, 16, 55);
    label.push_back(static_cast<uint8_t>(0xA0 + row));
    label.push_back(static_cast<uint8_t>(0xA0 + Uniform(rng, 1, row == 55 ? 89 : 94)));
}

} // namespace

Record MakeWrittenString(std::mt19937& rng, int chars, int height)
{
    Record r;
    for (int c = 0; c < chars; ++c)
        AddCharacter(rng, r.label);
    // What the label shows, one character a unit (digits as they are written, not full-width).
    std::vector<QString> glyphs;
    for (size_t u = 0; u < r.label.size(); u += 2) {
        const unsigned char unit[3] = {r.label[u], r.label[u + 1], 0};
        glyphs.push_back(unit[1] == 0 ? QString(QChar(unit[0])) : LabelToText(unit, 3));
    }

    QFont font(QStringLiteral("WenQuanYi Zen Hei"));
    font.setPixelSize(height * 8 / 10);
    font.setWeight(QFont::Medium);
    const QFontMetrics metrics(font);
    std::vector<int> left;
    int x = Uniform(rng, 2, 8);
    for (const QString& g : glyphs) {
        left.push_back(x);
        // Closer than the font sets them, so neighbours touch.
        x += metrics.horizontalAdvance(g) * Uniform(rng, 74, 86) / 100;
    }
    const int width = x + metrics.horizontalAdvance(glyphs.back()) / 4 + Uniform(rng, 2, 8);

    QImage image(width, height, QImage::Format_Grayscale8);
    image.fill(255);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font);
        for (size_t c = 0; c < glyphs.size(); ++c) {
            const int ink = Uniform(rng, 10, 70);
            painter.save();
            painter.translate(left[c] + metrics.horizontalAdvance(glyphs[c]) / 2.0,
                height / 2.0 + Uniform(rng, -height / 14, height / 14));
            painter.rotate(Uniform(rng, -60, 60) / 10.0);
            painter.setPen(QColor(ink, ink, ink));
            painter.drawText(
                QPointF(-metrics.horizontalAdvance(glyphs[c]) / 2.0, metrics.ascent() / 2.0 - 2), glyphs[c]);
            painter.restore();
        }
    }
    r.width = static_cast<int16_t>(width);
    r.height = static_cast<int16_t>(height);
    r.pixels.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        std::copy_n(image.constScanLine(y), width, r.pixels.begin() + static_cast<ptrdiff_t>(y) * width);
    // Paper is never quite white: a few near-white specks that the black-and-white copy shows.
    for (int k = 0; k < width * height / 300; ++k)
        r.pixels[static_cast<size_t>(Uniform(rng, 0, width * height - 1))] =
            static_cast<uint8_t>(Uniform(rng, 232, 254));

    for (size_t c = 1; c < left.size(); ++c) {
        const int boundary = (left[c] + left[c - 1] + metrics.horizontalAdvance(glyphs[c - 1])) / 2;
        r.lines.push_back({static_cast<uint16_t>(std::max(0, boundary + Uniform(rng, -3, 3))), 0,
            static_cast<uint16_t>(std::max(0, boundary + Uniform(rng, -3, 3))),
            static_cast<uint16_t>(height - 1)});
    }
    return r;
}

} // namespace tcs
