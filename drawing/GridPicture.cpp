/*
 * Lays samples out as rows of captioned cells and paints them with their lines and marks.
 * SetSamples takes the samples, Lay places as many as the room holds, and the queries and Draw
 * then work from the cells it made, so Lay must be called again after new samples. Cell i belongs
 * to sample i throughout. Scaled images are made when first drawn and kept until the samples or
 * the row height change.
 */
#include "GridPicture.h"

#include "LabelText.h"
#include "PageDrawing.h"
#include "SampleMarks.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr QRgb kSelectionColor = 0xFF0078D7; // the frame of a sample found or gone to

int CaptionHeight(int nLines, const QFont& font) { return nLines * QFontMetrics(font).lineSpacing(); }

/// The width of a sample's image at the row height, at least one pixel for a sample that has
/// any, never wider than the room.
int ScaledWidth(const CTcsSample& sample, int nRowHeight, int nMaxWidth)
{
    if (sample.nWidth <= 0 || sample.nHeight <= 0)
        return 0;
    // A 300 by 60 sample at row height 32 becomes 160 wide. A 1000 by 2 one would be 16000 and is
    // cut to the room's width, losing its proportions.
    const double width = std::round(static_cast<double>(sample.nWidth) * nRowHeight / sample.nHeight);
    return static_cast<int>(std::clamp(width, 1.0, static_cast<double>(std::max(nMaxWidth, 1))));
}

} // namespace

const int CGridPicture::kRowHeights[] = {16, 24, 32, 48, 64, 96, 128, 192, 256};
const int CGridPicture::kRowHeightCount = static_cast<int>(std::size(CGridPicture::kRowHeights));

void CGridPicture::SetSamples(std::vector<CTcsSample> samples)
{
    m_samples = std::move(samples);
    // Cells and scaled images describe the old samples, so both go. m_scaled keeps one entry for
    // each sample because Scaled indexes it without a check.
    m_cells.clear();
    m_scaled.assign(m_samples.size(), QImage());
}

// Counts cells of the least width, using the same spacing as Lay. Wider images take more room, so
// Lay may place fewer than this. Even a room too small for one cell gives 1.
int CGridPicture::Capacity(QSize room, int nRowHeight, int nCaptionLines, const QFont& font)
{
    const int rowHeight = nRowHeight + CaptionHeight(nCaptionLines, font);
    const int rows = std::max(1, (room.height() - kSpacing) / (rowHeight + kSpacing));
    const int columns = std::max(1, (room.width() - kSpacing) / (kMinCellWidth + kSpacing));
    return rows * columns;
}

// Fills rows from left to right and returns how many samples were placed; the rest are left
// without cells.
int CGridPicture::Lay(QSize room, int nRowHeight, int nCaptionLines, const QFont& font)
{
    if (nRowHeight != m_nRowHeight)
        m_scaled.assign(m_samples.size(), QImage());
    m_nRowHeight = nRowHeight;
    m_nCaptionLines = nCaptionLines;
    m_font = font;
    m_cells.clear();
    const int rowHeight = nRowHeight + CaptionHeight(nCaptionLines, font);
    const int maxWidth = room.width() - 2 * kSpacing;
    int x = kSpacing;
    int y = kSpacing;
    for (const CTcsSample& sample : m_samples) {
        const int imageWidth = ScaledWidth(sample, nRowHeight, maxWidth);
        // A narrow image still gets a cell wide enough for some caption; the image stays at the
        // cell's left edge.
        const int width = std::max(imageWidth, kMinCellWidth);
        // The first cell of a row never wraps, even when wider than the room, as a new row would
        // give it no more space.
        if (x > kSpacing && x + width > room.width() - kSpacing) {
            x = kSpacing;
            y += rowHeight + kSpacing;
        }
        // The first sample is placed even when the room is too low for it, so a grid with samples
        // is not empty.
        if (!m_cells.empty() && y + rowHeight > room.height() - kSpacing)
            break;
        m_cells.push_back({QRect(x, y, width, rowHeight), QRect(x, y, imageWidth, nRowHeight)});
        x += width + kSpacing;
    }
    return Shown();
}

// The gaps between cells belong to none and give -1.
int CGridPicture::CellAt(QPoint point) const
{
    for (size_t i = 0; i < m_cells.size(); ++i)
        if (m_cells[i].cell.contains(point))
            return static_cast<int>(i);
    return -1;
}

QRect CGridPicture::CellRect(int i) const
{
    return i >= 0 && i < Shown() ? m_cells[static_cast<size_t>(i)].cell : QRect();
}

QRect CGridPicture::ImageRect(int i) const
{
    return i >= 0 && i < Shown() ? m_cells[static_cast<size_t>(i)].image : QRect();
}

CSamplePlacement CGridPicture::Placement(int i) const
{
    const QRect image = ImageRect(i);
    // Samples without a width or height have an empty image rectangle, so this return also keeps
    // the divisions below from dividing by zero.
    if (image.isEmpty())
        return {};
    const CTcsSample& sample = m_samples[static_cast<size_t>(i)];
    // The two scales can differ because the width is rounded and may be cut: a 1000 by 50 sample
    // drawn 500 by 32 has 0.5 across and 0.64 down.
    return {QPointF(image.topLeft()),
        QSizeF(static_cast<double>(image.width()) / sample.nWidth, static_cast<double>(image.height()) / sample.nHeight),
        QSize(sample.nWidth, sample.nHeight)};
}

// Sideways steps follow the sample order, so right from the end of a row leads to the start of the
// next. A sideways step takes precedence over dy. The result is -1 when there is nowhere to go.
int CGridPicture::Neighbour(int i, int dx, int dy) const
{
    if (i < 0 || i >= Shown())
        return -1;
    if (dx != 0) {
        const int next = i + (dx > 0 ? 1 : -1);
        return next >= 0 && next < Shown() ? next : -1;
    }
    const QRect from = CellRect(i);
    // The row next to it, then the cell of that row whose middle is nearest this one's.
    int row = -1;
    // Cells of one row share their top. The first different top met is the neighbouring row, and
    // the walk ends once a further row begins.
    for (int k = i + (dy > 0 ? 1 : -1); k >= 0 && k < Shown(); k += dy > 0 ? 1 : -1) {
        const int top = CellRect(k).top();
        if (top == from.top())
            continue;
        if (row < 0)
            row = top;
        if (top != row)
            break;
    }
    if (row < 0)
        return -1;
    int best = -1;
    // The strict comparison lets the earlier cell win a tie: from a middle at 100, cells centred
    // on 50 and 150 give the one at 50.
    for (int k = 0; k < Shown(); ++k)
        if (CellRect(k).top() == row &&
            (best < 0 || std::abs(CellRect(k).center().x() - from.center().x()) <
                    std::abs(CellRect(best).center().x() - from.center().x())))
            best = k;
    return best;
}

const QImage& CGridPicture::Scaled(int i) const
{
    QImage& scaled = m_scaled[static_cast<size_t>(i)];
    const CTcsSample& sample = m_samples[static_cast<size_t>(i)];
    const QSize size = ImageRect(i).size();
    // The kept image is reused only if its size still matches, since another room width can change
    // a cut image without a new row height. A pixel buffer too short for the sample's size is
    // never read.
    if (scaled.size() == size || size.isEmpty() ||
        sample.pixels.size() < static_cast<size_t>(sample.nWidth) * static_cast<size_t>(sample.nHeight))
        return scaled;
    const QImage image(sample.pixels.data(), sample.nWidth, sample.nHeight, sample.nWidth, QImage::Format_Grayscale8);
    // Enlarging repeats pixels and keeps them sharp; reducing averages them. A sample 64 high
    // takes the first way at row height 96 and the second at 32.
    scaled = image.scaled(size, Qt::IgnoreAspectRatio,
        size.height() >= sample.nHeight ? Qt::FastTransformation : Qt::SmoothTransformation);
    return scaled;
}

// markOf is asked once for each cell shown; without it the cells get a default mark.
void CGridPicture::Draw(QPainter& painter, const std::function<CGridMark(const CTcsSample&)>& markOf) const
{
    painter.save();
    painter.setFont(m_font);
    const QFontMetrics metrics(m_font);
    for (int i = 0; i < Shown(); ++i) {
        const CTcsSample& sample = m_samples[static_cast<size_t>(i)];
        const CGridMark mark = markOf ? markOf(sample) : CGridMark{};
        const QRect cell = CellRect(i);
        const QRect image = ImageRect(i);
        if (!image.isEmpty()) {
            painter.drawImage(image.topLeft(), Scaled(i));
            // The lines as the image is scaled, one pixel wide at any height.
            const CSamplePlacement placement = Placement(i);
            const auto drawLine = [&](const CGroundTruthLine& line) {
                painter.drawLine(placement.ToSurface(QPointF(line.x1, line.y1)), placement.ToSurface(QPointF(line.x2, line.y2)));
            };
            painter.setPen(QPen(QColor(GetRValue(kLineColor), GetGValue(kLineColor), GetBValue(kLineColor)), 0));
            // Bounded both by the lines stored and by the sample's own count, with a negative
            // count taken as none.
            const size_t lines = std::min<size_t>(sample.lines.size(), static_cast<size_t>(std::max(sample.nLineCount, 0)));
            for (size_t j = 0; j < lines; ++j)
                drawLine(sample.lines[j]);
            // The corrected lines go over the original ones, which stay visible where they differ.
            if (mark.correctedLines) {
                painter.setPen(QPen(QColor::fromRgb(kCorrectionRgb), 0));
                for (const CGroundTruthLine& line : *mark.correctedLines)
                    drawLine(line);
            }
        }
        // With no image to cross, the mark covers the part of the cell where the image would be.
        if (mark.bDropped)
            DrawDroppedMark(painter, image.isEmpty() ? QRect(cell.topLeft(), QSize(cell.width(), m_nRowHeight)) : image);
        // QRect::topRight() is the last pixel inside the rectangle, so one is added to reach its
        // outer edge.
        if (mark.bFlagged)
            DrawFlagMark(painter, (image.isEmpty() ? cell : image).topRight() + QPoint(1, 0));

        // The caption: the record number, the label, and the prediction when there is one.
        int y = cell.top() + m_nRowHeight;
        const int width = cell.width();
        // Each call moves y down a line, so the order of the calls is the order of the caption.
        // Text too long for the cell ends in an ellipsis.
        const auto writeLine = [&](const QString& text, QRgb color) {
            painter.setPen(QColor::fromRgb(color));
            painter.drawText(QRect(cell.left(), y, width, metrics.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter,
                metrics.elidedText(text, Qt::ElideRight, width));
            y += metrics.lineSpacing();
        };
        writeLine(QString::number(sample.nRecord), mark.bDropped ? 0xFF808080 : 0xFF404040);
        const QString label = LabelToText(sample.label.data(), sample.label.size());
        // Lay reserved height for m_nCaptionLines lines only; writing more would run into the row
        // below.
        if (m_nCaptionLines >= 2)
            writeLine(mark.correctedLabel.value_or(label), mark.correctedLabel ? kCorrectionRgb : 0xFF000000);
        // y is the top of the line; adding the ascent gives the baseline.
        if (m_nCaptionLines >= 3 && mark.prediction)
            DrawPrediction(painter, QPoint(cell.left(), y + metrics.ascent()), *mark.prediction, mark.predictionDiffers, width);
        if (mark.bSelected) {
            painter.setPen(QPen(QColor::fromRgb(kSelectionColor), 2));
            // Without this a brush left set on the painter would fill the frame and hide the cell.
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(cell.adjusted(-4, -4, 4, 4));
        }
    }
    painter.restore();
}
