/*
 * Draws the statistics of a set of samples as one sheet of four panels and returns it as the bytes
 * of a PNG or an SVG. Both formats go through DrawStatsPlot, which works in fixed pixel
 * coordinates, so they share one layout. In each panel the order matters: Panel draws the heading
 * and returns the plotting rectangle, CountAxis draws the grid and returns the count at its top,
 * and the bars are scaled by that count. The painter's pen, brush and font carry over from one
 * step to the next, so a helper sets what it needs before it draws.
 */
#include "StatsPlot.h"

#include "StatsJson.h"
#include "PngEncoder.h"

#include "Dc.h"
#include "FileName.h"
#include "Translation.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>

namespace tool {

namespace {

const QColor kInk(0x20, 0x20, 0x20);
const QColor kBar(0x3b, 0x6e, 0xa8);
const QColor kMarker(0xc0, 0x39, 0x2b);
const QColor kGrid(0xdd, 0xdd, 0xdd);
const QColor kMuted(0x66, 0x66, 0x66);

constexpr int kMaxBins = 40;

// The size is in pixels, not points, so that text keeps its proportion to the fixed pixel layout
// whatever the resolution of the paint device.
QFont Font(int pixels, bool bold = false)
{
    QFont font(CDC::DefaultFont().family());
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

/// The smallest of 1, 2 and 5 times a power of ten that is at least x (at least 1).
int64_t NiceStep(double x)
{
    // Tries 1, 2, 5, 10, 20, 50 and so on: 9.4 gives 10, 46 gives 50, and anything up to 1 gives
    // 1.
    int64_t power = 1;
    for (;;) {
        for (const int64_t m : {1, 2, 5})
            if (static_cast<double>(m * power) >= x)
                return m * power;
        power *= 10;
    }
}

/// Counts as short text: 950, 12.5k, 3.2M.
QString ShortCount(uint64_t n)
{
    if (n < 10000)
        return QString::number(n);
    // One decimal is kept below 100 thousand and dropped from there on: 12500 becomes 12.5k,
    // 250000 becomes 250k. Millions follow the same pattern.
    if (n < 1000000)
        return QString::number(static_cast<double>(n) / 1e3, 'f', n < 100000 ? 1 : 0) + QLatin1Char('k');
    return QString::number(static_cast<double>(n) / 1e6, 'f', n < 100000000 ? 1 : 0) + QLatin1Char('M');
}

/// The heading of a panel, and the plotting rectangle left inside it for the axes' labels.
QRect Panel(QPainter& p, const QRect& area, const QString& heading, const QString& note)
{
    p.setPen(kInk);
    p.setFont(Font(20, true));
    p.drawText(QRect(area.left(), area.top(), area.width(), 28), Qt::AlignLeft | Qt::AlignVCenter, heading);
    p.setFont(Font(14));
    p.setPen(kMuted);
    p.drawText(QRect(area.left(), area.top() + 28, area.width(), 20), Qt::AlignLeft | Qt::AlignVCenter, note);
    // The margins belong to what is drawn later: 64 on the left for the count labels and the
    // turned axis title, 60 on top for heading and note, 44 at the bottom for value labels and
    // unit, or for the glyphs. Change them together with the offsets used there.
    return QRect(area.left() + 64, area.top() + 60, area.width() - 64 - 10, area.height() - 60 - 44);
}

/// The count axis: its title, grid lines and labels at nice steps from 0 to at least `largest`;
/// the count the top of the plot stands for.
uint64_t CountAxis(QPainter& p, const QRect& plot, uint64_t largest, const QString& title)
{
    // Aims at no more than five steps. For a largest count of 230, 230 / 5 = 46 gives a step of
    // 50, and rounding 230 up to a whole step gives a top of 250, so the highest bar stays inside
    // the plot.
    const int64_t step = NiceStep(std::max<double>(1, static_cast<double>(largest) / 5));
    const uint64_t top = static_cast<uint64_t>((largest + step - 1) / step * step);
    p.save();
    p.setPen(kMuted);
    p.setFont(Font(13));
    // Moves the origin to the left of the plot and turns the axes, so that the title reads
    // upwards. The restore below undoes this before the grid is drawn; it also brings back the old
    // font, which is why the font is set again.
    p.translate(plot.left() - 50, plot.center().y());
    p.rotate(-90);
    p.drawText(QRect(-100, -18, 200, 16), Qt::AlignCenter, title);
    p.restore();
    p.setFont(Font(13));
    for (uint64_t v = 0; v <= top; v += static_cast<uint64_t>(step)) {
        const int y =
            plot.bottom() - static_cast<int>(std::lround(static_cast<double>(v) / top * plot.height()));
        p.setPen(kGrid);
        p.drawLine(plot.left(), y, plot.right(), y);
        p.setPen(kInk);
        p.drawText(QRect(plot.left() - 64, y - 10, 58, 20), Qt::AlignRight | Qt::AlignVCenter, ShortCount(v));
    }
    // Callers divide bar heights by this value, so it is at least 1.
    return std::max<uint64_t>(1, top);
}

void NoSamples(QPainter& p, const QRect& plot)
{
    p.setPen(kMuted);
    p.setFont(Font(16));
    p.drawText(plot, Qt::AlignCenter, QStringLiteral("no samples"));
}

/// A histogram of the distribution in up to kMaxBins bins of a nice width, with the median and
/// the 5th and 95th percentiles marked.
void DrawHistogram(
    QPainter& p, const QRect& area, const QString& heading, const QString& unit, const CDistribution& d)
{
    // The bins below need a lowest and a highest value, so an empty distribution gets only its
    // heading and the message.
    if (d.Count() == 0) {
        NoSamples(p, Panel(p, area, heading, QString()));
        return;
    }
    const int low = d.Percentile(0), high = d.Percentile(100);
    const int median = d.Percentile(50), p5 = d.Percentile(5), p95 = d.Percentile(95);
    // All six texts go in with one arg call, which numbers them in order: the unit is %4 although
    // it stands last in the sentence.
    const QRect plot = Panel(p, area, heading,
        QStringLiteral("median (dashed) %1, middle 90%: %2 to %3, all: %5 to %6 %4")
            .arg(QString::number(median), QString::number(p5), QString::number(p95), unit,
                QString::number(low), QString::number(high)));

    // Example: values from 37 to 412 span 376, and 376 / 40 = 9.4 gives a width of 10. The first
    // bin then starts at 30, and (412 - 30) / 10 + 1 makes 39 bins.
    const int64_t width = NiceStep(static_cast<double>(high - low + 1) / kMaxBins);
    // Starting at a multiple of the width puts the bin edges, and so their labels, on round
    // numbers. It also keeps start at or below low, so the bin index below cannot be negative.
    const int64_t start = static_cast<int64_t>(std::floor(static_cast<double>(low) / width)) * width;
    const int bins = static_cast<int>((high - start) / width + 1);
    std::vector<uint64_t> counts(static_cast<size_t>(bins), 0);
    for (int v = low; v <= high; ++v)
        counts[static_cast<size_t>((v - start) / width)] += d.CountOf(v);
    const uint64_t top =
        CountAxis(p, plot, *std::max_element(counts.begin(), counts.end()), QStringLiteral("samples"));

    const double binPixels = static_cast<double>(plot.width()) / bins;
    const auto xOf = [&](double value) { return plot.left() + (value - start) / width * binPixels; };
    p.setPen(Qt::NoPen);
    p.setBrush(kBar);
    for (int k = 0; k < bins; ++k) {
        const double h = static_cast<double>(counts[static_cast<size_t>(k)]) / top * plot.height();
        // One pixel is left free on each side of a bar, but a bar stays at least one pixel wide
        // when bins are narrow. QRect::bottom() is the last row inside the rectangle, so the base
        // line is at bottom() + 1.
        p.drawRect(
            QRectF(plot.left() + k * binPixels + 1, plot.bottom() + 1 - h, std::max(1.0, binPixels - 2), h));
    }
    p.setBrush(Qt::NoBrush);

    // Value axis: a label every few bins, at bin edges.
    p.setPen(kInk);
    p.drawLine(plot.left(), plot.bottom() + 1, plot.right(), plot.bottom() + 1);
    p.setFont(Font(13));
    const QFontMetrics metrics(p.font());
    // The last bin edge stands in for the widest label, with 16 pixels of space added. If that
    // makes 40 pixels and a bin has 12, a label needs 4 bins, which NiceStep raises to one label
    // every 5 bins.
    const int widest = metrics.horizontalAdvance(QString::number(start + bins * width)) + 16;
    const int every = std::max(1, static_cast<int>(std::ceil(widest / binPixels)));
    const int labelStep = static_cast<int>(NiceStep(every));
    // Bins of one value each are labelled under their middle, wider bins at their edges.
    const double labelShift = width == 1 ? 0.5 : 0.0;
    // With edge labels k may reach bins, which labels the right edge of the last bin. With middle
    // labels the shift of 0.5 stops the loop at the last bin.
    for (int k = 0; k + labelShift <= bins; k += labelStep) {
        const int x = static_cast<int>(std::lround(xOf(static_cast<double>(start + k * width) + labelShift)));
        p.drawLine(x, plot.bottom() + 1, x, plot.bottom() + 6);
        p.drawText(QRect(x - 50, plot.bottom() + 8, 100, 18), Qt::AlignHCenter | Qt::AlignTop,
            QString::number(start + k * width));
    }
    p.drawText(
        QRect(plot.left(), plot.bottom() + 26, plot.width(), 18), Qt::AlignHCenter | Qt::AlignTop, unit);

    // The median as a line through the middle of its value's place.
    QPen marker(kMarker);
    marker.setWidth(2);
    marker.setStyle(Qt::DashLine);
    p.setPen(marker);
    // A value v takes up the axis from v to v + 1. With bins of 10 starting at 30, a median of 37
    // is drawn three quarters of the way through the first bin.
    const double xm = xOf(median + 0.5);
    p.drawLine(QPointF(xm, plot.top()), QPointF(xm, plot.bottom()));
}

/// The most frequent characters as bars, each with its glyph under it and its count over it.
void DrawCharacters(QPainter& p, const QRect& area, const CSampleStats& stats)
{
    // The code below relies on the order of this list: the first entry must have the largest
    // count, because it sets the axis, and the first entries are the ones plotted.
    const std::vector<CCharacterCount> all = stats.Characters();
    uint64_t occurrences = 0;
    for (const CCharacterCount& c : all)
        occurrences += c.count;
    const size_t shown = std::min<size_t>(all.size(), kPlottedCharacters);
    const QString heading = QStringLiteral("The %1 most frequent characters").arg(shown);
    const QRect plot = Panel(p, area, all.empty() ? QStringLiteral("Characters") : heading,
        QStringLiteral("%1 characters in the labels, %2 distinct").arg(occurrences).arg(all.size()));
    if (all.empty()) {
        NoSamples(p, plot);
        return;
    }
    // Lowers the top by 18 pixels, so that the count written over a bar of full height still fits
    // below the panel's note.
    const QRect bars = plot.adjusted(0, 18, 0, 0);
    const uint64_t top = CountAxis(p, bars, all.front().count, QStringLiteral("occurrences"));
    // Divides by the full number of places, not by the number shown, so bars keep the same width
    // and fill from the left when there are few characters.
    const double slot = static_cast<double>(bars.width()) / kPlottedCharacters;
    for (size_t k = 0; k < shown; ++k) {
        const double h = static_cast<double>(all[k].count) / top * bars.height();
        const QRectF bar(bars.left() + k * slot + slot * 0.15, bars.bottom() + 1 - h, slot * 0.7, h);
        p.setPen(Qt::NoPen);
        p.setBrush(kBar);
        p.drawRect(bar);
        p.setBrush(Qt::NoBrush);
        p.setPen(kMuted);
        p.setFont(Font(11));
        p.drawText(QRectF(bar.center().x() - slot / 2, bar.top() - 17, slot, 16), Qt::AlignCenter,
            ShortCount(all[k].count));
        p.setPen(kInk);
        p.setFont(Font(26));
        p.drawText(QRectF(bar.center().x() - slot / 2, bars.bottom() + 4, slot, 36),
            Qt::AlignHCenter | Qt::AlignTop, CSampleStats::CharacterText(all[k].code));
    }
    p.setPen(kInk);
    p.drawLine(bars.left(), bars.bottom() + 1, bars.right(), bars.bottom() + 1);
}

} // namespace

void DrawStatsPlot(QPainter& painter, const CSampleStats& stats, const CStatsPlotText& text)
{
    const QRect sheet(QPoint(0, 0), kStatsPlotSize);
    painter.fillRect(sheet, Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    painter.setPen(kInk);
    painter.setFont(Font(30, true));
    const QRect titleBox(30, 16, sheet.width() - 60, 40);
    // Measured with the painter's current font, so the title font must be set first. Eliding in
    // the middle keeps the start and the end of a long title.
    painter.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(painter.font()).elidedText(text.title, Qt::ElideMiddle, titleBox.width()));
    painter.setFont(Font(18));
    painter.setPen(kMuted);
    painter.drawText(QRect(30, 58, sheet.width() - 60, 26), Qt::AlignLeft | Qt::AlignVCenter, text.subtitle);

    const int top = 110, gap = 40, margin = 30;
    const int halfHeight = (sheet.height() - top - margin - gap) / 2;
    const int halfWidth = (sheet.width() - 2 * margin - gap) / 2;
    const int bottom = top + halfHeight + gap;
    DrawHistogram(painter, QRect(margin, top, halfWidth, halfHeight), QStringLiteral("Width"),
        QStringLiteral("pixels"), stats.Width());
    DrawHistogram(painter, QRect(margin + halfWidth + gap, top, halfWidth, halfHeight),
        QStringLiteral("Height"), QStringLiteral("pixels"), stats.Height());
    // The lower row is split unevenly: label lengths get about a third, and the characters panel
    // takes all the rest, so its right edge lines up with that of the height panel above.
    const int thirdWidth = (sheet.width() - 2 * margin - gap) / 3;
    DrawHistogram(painter, QRect(margin, bottom, thirdWidth, halfHeight), QStringLiteral("Label length"),
        QStringLiteral("characters"), stats.LabelLength());
    DrawCharacters(painter,
        QRect(margin + thirdWidth + gap, bottom, sheet.width() - 2 * margin - gap - thirdWidth, halfHeight),
        stats);
}

QByteArray StatsPlotPng(const CSampleStats& stats, const CStatsPlotText& text, const QString& path)
{
    QImage image(kStatsPlotSize, QImage::Format_RGB32);
    // QImage reports a failed allocation as a null image instead of throwing.
    if (image.isNull())
        throw std::bad_alloc();
    {
        // The inner block ends the painter before the image is encoded.
        QPainter painter(&image);
        DrawStatsPlot(painter, stats, text);
    }
    return EncodePng(image, path);
}

QByteArray StatsPlotSvg(const CSampleStats& stats, const CStatsPlotText& text, const QString& path)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(kStatsPlotSize);
    svg.setViewBox(QRect(QPoint(0, 0), kStatsPlotSize));
    svg.setTitle(text.title);
    svg.setDescription(text.subtitle);
    // The SVG's physical size follows from its pixel size and this resolution: 96 pixels come out
    // as one inch.
    svg.setResolution(96);
    {
        // The generator writes the document out when painting ends, so bytes is complete only
        // after this block has closed.
        QPainter painter;
        if (!painter.begin(&svg))
            throw std::runtime_error(Translate("StatsCommand", "cannot write %1: the plot could not be drawn")
                                         .arg(DisplayFileName(path))
                                         .toStdString());
        DrawStatsPlot(painter, stats, text);
    }
    return bytes;
}

CStatsPlotText StatsPlotText(
    const QStringList& names, const CSampleStats& stats, int64_t samples, int64_t pages, qsizetype files, int64_t problems)
{
    const std::vector<CCharacterCount> characters = stats.Characters();
    const CCharacterFigures figures = CountLevels(characters);
    // The names become the title by joining, not through arg, so a percent sign in a file name
    // cannot be taken for a place marker. What the chained arg calls insert is numbers or the word
    // none.
    return CStatsPlotText{names.join(QStringLiteral(", ")),
        QStringLiteral(
            "%1 samples on %2 pages in %3 file(s); %4 distinct characters: %5 in GB 2312 level 1, "
            "%6 in level 2, %7 other; problems: %8")
            .arg(samples)
            .arg(pages)
            .arg(files)
            .arg(characters.size())
            .arg(figures.level1)
            .arg(figures.level2)
            .arg(figures.other)
            .arg(problems ? QString::number(problems) : QStringLiteral("none"))};
}

} // namespace tool
