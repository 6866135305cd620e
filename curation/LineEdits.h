#pragma once
// A sample's ground-truth lines edited one step at a time, as the viewer edits them where the
// sample is drawn and in its lines dialog: which line or end a point is on, and the whole new
// list after an end moved, a line added or a line taken out, which one lines change then holds.
// Everything is in the sample's own pixel coordinates.

#include "CurationText.h"
#include "TcsSample.h"

#include <QPoint>
#include <QPointF>
#include <QSizeF>

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

/// One end of a line: its first point (x1, y1) or its second (x2, y2).
enum class CLineEnd { First, Second };

/// The point at one end of a line.
QPoint LineEndPoint(const CGroundTruthLine& line, CLineEnd end);

/// What a point is on: an end of a line, or the segment between its ends.
struct CLineHit {
    size_t nLine = 0;
    std::optional<CLineEnd> end; ///< none: the segment
    double distance = 0; ///< from the point, in surface pixels
};

/// Surface pixels round an end or a segment that take a point.
constexpr double kLineGrip = 6;

/// The end nearest the sample point `at` within `grip` surface pixels, the later line's on a tie
/// (it is drawn over the earlier one); failing that, the segment nearest within grip. Distances
/// are measured as a surface shows them, at `scale` surface pixels an image pixel across and
/// down. None when nothing is that near.
std::optional<CLineHit> HitLine(std::span<const CGroundTruthLine> lines, QPointF at, QSizeF scale, double grip = kLineGrip);

/// The lines with one end of line nLine at `to` (coordinates held to 0..65535, what a line
/// holds); the lines as they are when there is no line nLine.
std::vector<CGroundTruthLine> WithLineEndMoved(
    std::span<const CGroundTruthLine> lines, size_t nLine, CLineEnd end, QPoint to);

/// The new list of a step that the format may refuse.
struct CLinesStep {
    std::vector<CGroundTruthLine> lines;
    std::optional<CCurationText> problem; ///< why the step is not taken (lines then as they were)
};

/// The lines with `line` after them; refused, with the reason, when they hold as many as a
/// record can (kMaxChangeLines).
CLinesStep WithLineAdded(std::span<const CGroundTruthLine> lines, const CGroundTruthLine& line);

/// The lines without line nLine; the lines as they are when there is no line nLine.
std::vector<CGroundTruthLine> WithLineRemoved(std::span<const CGroundTruthLine> lines, size_t nLine);
