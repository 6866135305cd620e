/*
 * Paints marks over a sample with the caller's QPainter, in that painter's own coordinates. Each
 * function saves the painter's state and restores it before returning, so the pens, brushes and
 * hints set for one mark do not reach the next. Only the line handles go through a
 * CSamplePlacement, which turns sample pixels into surface points.
 */
#include "SampleMarks.h"

#include <QPainter>

namespace {

constexpr QRgb kFlagColor = 0xFFE08000;
constexpr QRgb kPredictionColor = 0xFF606060;
constexpr int kFlagSize = 12;
constexpr QRgb kSelectedLineColor = 0xFF0078D7; // as the frame of a sample selected
constexpr double kHandleRadius = 4;

} // namespace

void DrawDroppedMark(QPainter& painter, const QRect& images)
{
    painter.save();
    // An alpha of 170 out of 255 lets a third of the image through: black turns to gray 170 and
    // white stays white.
    painter.fillRect(images, QColor(255, 255, 255, 170));
    painter.setPen(QPen(QColor(96, 96, 96), 2));
    painter.drawLine(images.topLeft(), images.bottomRight());
    painter.drawLine(images.bottomLeft(), images.topRight());
    painter.restore();
}

void DrawFlagMark(QPainter& painter, QPoint topRight)
{
    painter.save();
    // A right triangle with its right angle at topRight, its legs running 12 to the left and 12
    // down.
    const QPointF flag[] = {QPointF(topRight), QPointF(topRight + QPoint(-kFlagSize, 0)), QPointF(topRight + QPoint(0, kFlagSize))};
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgb(kFlagColor));
    painter.drawPolygon(flag, 3);
    painter.restore();
}

void DrawPrediction(QPainter& painter, QPoint baseline, const QString& prediction, const std::vector<bool>& differs, int nMaxWidth)
{
    painter.save();
    // Widths come from the font the painter already has, so the caller sets the font first.
    const QFontMetrics metrics = painter.fontMetrics();
    // By code point, as the alignment counts characters.
    const std::u32string predicted = prediction.toStdU32String();
    int x = baseline.x();
    for (size_t k = 0; k < predicted.size(); ++k) {
        const QString character = QString::fromUcs4(&predicted[k], 1);
        const int advance = metrics.horizontalAdvance(character);
        // Stops before the first character that would pass the limit, so none is cut: with
        // nMaxWidth 30 and characters 12 wide, two are drawn.
        if (nMaxWidth > 0 && x + advance > baseline.x() + nMaxWidth)
            break;
        // Characters past the end of differs count as unmarked.
        const bool differ = k < differs.size() && differs[k];
        painter.setPen(QColor::fromRgb(differ ? kDifferenceRgb : kPredictionColor));
        painter.drawText(QPoint(x, baseline.y()), character);
        if (differ)
            painter.drawLine(x, baseline.y() + 2, x + advance - 1, baseline.y() + 2);
        x += advance;
    }
    painter.restore();
}

void DrawLineHandles(QPainter& painter, const CSamplePlacement& placement, std::span<const CGroundTruthLine> lines,
    int nSelected)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (size_t k = 0; k < lines.size(); ++k) {
        const bool bSelected = static_cast<int>(k) == nSelected;
        const QColor colour = QColor::fromRgb(bSelected ? kSelectedLineColor : kCorrectionRgb);
        const QPointF a = placement.ToSurface(QPointF(lines[k].x1, lines[k].y1));
        const QPointF b = placement.ToSurface(QPointF(lines[k].x2, lines[k].y2));
        painter.setPen(QPen(colour, bSelected ? 3 : 2));
        painter.drawLine(a, b);
        // White round the handle, so it shows on black strokes and on white paper alike.
        painter.setPen(QPen(Qt::white, 1.5));
        painter.setBrush(colour);
        // Drawn after the line, so the handles cover its ends.
        painter.drawEllipse(a, kHandleRadius, kHandleRadius);
        painter.drawEllipse(b, kHandleRadius, kHandleRadius);
    }
    painter.restore();
}
