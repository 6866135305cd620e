#pragma once
// The picture of `tcstool stats --plot`: one figure with histograms of width, height and label
// length and a bar chart of the most frequent label characters, each under its glyph, drawn in
// the viewer's CJK font. Needs a GUI application (fonts); no display.

#include "SampleStats.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>

class QPainter;

namespace tool {

/// The figure's size in pixels (PNG) or user units (SVG).
inline constexpr QSize kStatsPlotSize(1600, 1000);
/// The characters the bar chart shows at most.
inline constexpr int kPlottedCharacters = 30;

struct CStatsPlotText {
    QString title; ///< the first line, large: what data set this is
    QString subtitle; ///< the second line: its main figures
};

/// The title (the data set's names, joined) and the subtitle (its main figures) that tcstool
/// stats gives its plot.
CStatsPlotText StatsPlotText(
    const QStringList& names, const CSampleStats& stats, int64_t samples, int64_t pages, qsizetype files, int64_t problems);

/// Draws the figure on a painter whose device is kStatsPlotSize large, onto a white sheet.
void DrawStatsPlot(QPainter& painter, const CSampleStats& stats, const CStatsPlotText& text);

/// The figure as the bytes of a PNG or an SVG file to be written at `path` (named in messages).
/// Throws std::bad_alloc, or std::runtime_error when it cannot be drawn.
QByteArray StatsPlotPng(const CSampleStats& stats, const CStatsPlotText& text, const QString& path);
QByteArray StatsPlotSvg(const CSampleStats& stats, const CStatsPlotText& text, const QString& path);

} // namespace tool
