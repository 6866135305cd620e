/*
 * Finds the line or line end nearest to a point, and makes edited copies of a list of lines.
 * HitLine gives an index that WithLineEndMoved and WithLineRemoved take. The edits leave their
 * input as it is and return a new list, so an index belongs to the list it was found in.
 */
#include "LineEdits.h"

#include "ChangesFile.h"

#include <algorithm>
#include <cmath>

namespace {

/// The largest coordinate a line holds (an unsigned 16-bit field).
constexpr int kMaxCoordinate = 65535;

double Distance(QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

/// The distance from p to the segment a-b.
double DistanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF d = b - a;
    const double length2 = QPointF::dotProduct(d, d);
    // The place along a-b nearest to p, held to the segment: for a (0, 0), b (10, 0) and p (13, 4)
    // it is 1.3, held to 1, and the distance is 5. Where the ends coincide t is 0, which avoids
    // dividing by zero.
    const double t = length2 > 0 ? std::clamp(QPointF::dotProduct(p - a, d) / length2, 0.0, 1.0) : 0.0;
    return Distance(p, a + t * d);
}

} // namespace

QPoint LineEndPoint(const CGroundTruthLine& line, CLineEnd end)
{
    return end == CLineEnd::First ? QPoint(line.x1, line.y1) : QPoint(line.x2, line.y2);
}

std::optional<CLineHit> HitLine(std::span<const CGroundTruthLine> lines, QPointF at, QSizeF scale, double grip)
{
    // Measured on the surface, where the grip is: each axis at its own scale.
    const auto onSurface = [scale](QPointF p) { return QPointF(p.x() * scale.width(), p.y() * scale.height()); };
    const QPointF point = onSurface(at);
    std::optional<CLineHit> nearestEnd;
    std::optional<CLineHit> nearestSegment;
    for (size_t k = 0; k < lines.size(); ++k) {
        for (const CLineEnd end : {CLineEnd::First, CLineEnd::Second}) {
            const double distance = Distance(point, onSurface(LineEndPoint(lines[k], end)));
            // With <= a later line wins a tie, and so does the second end over the first.
            if (distance <= grip && (!nearestEnd || distance <= nearestEnd->distance))
                nearestEnd = CLineHit{k, end, distance};
        }
        const double distance = DistanceToSegment(point, onSurface(LineEndPoint(lines[k], CLineEnd::First)),
            onSurface(LineEndPoint(lines[k], CLineEnd::Second)));
        if (distance <= grip && (!nearestSegment || distance <= nearestSegment->distance))
            nearestSegment = CLineHit{k, std::nullopt, distance};
    }
    return nearestEnd ? nearestEnd : nearestSegment;
}

std::vector<CGroundTruthLine> WithLineEndMoved(
    std::span<const CGroundTruthLine> lines, size_t nLine, CLineEnd end, QPoint to)
{
    std::vector<CGroundTruthLine> moved(lines.begin(), lines.end());
    if (nLine >= moved.size())
        return moved;
    // A point dragged to (-5, 70000) is stored as (0, 65535).
    const int x = std::clamp(to.x(), 0, kMaxCoordinate);
    const int y = std::clamp(to.y(), 0, kMaxCoordinate);
    CGroundTruthLine& line = moved[nLine];
    (end == CLineEnd::First ? line.x1 : line.x2) = x;
    (end == CLineEnd::First ? line.y1 : line.y2) = y;
    return moved;
}

CLinesStep WithLineAdded(std::span<const CGroundTruthLine> lines, const CGroundTruthLine& line)
{
    CLinesStep step{{lines.begin(), lines.end()}, std::nullopt};
    // A full list comes back unchanged, with the problem set.
    if (lines.size() >= static_cast<size_t>(kMaxChangeLines)) {
        step.problem = CCurationText(QT_TRANSLATE_NOOP("Curation", "A record holds at most %1 lines: remove one before adding another."))
                           .Arg(kMaxChangeLines);
        return step;
    }
    const auto held = [](int32_t value) { return std::clamp(value, 0, kMaxCoordinate); };
    step.lines.push_back({held(line.x1), held(line.y1), held(line.x2), held(line.y2)});
    return step;
}

std::vector<CGroundTruthLine> WithLineRemoved(std::span<const CGroundTruthLine> lines, size_t nLine)
{
    std::vector<CGroundTruthLine> kept(lines.begin(), lines.end());
    // Later lines move down by one index; an index past the end removes nothing.
    if (nLine < kept.size())
        kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(nLine));
    return kept;
}
