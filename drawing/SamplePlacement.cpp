/*
 * Converts between a sample's pixels and the surface with a scale and an offset: ToSurface scales
 * and then adds the origin, ToSample undoes this in reverse order. PageSamplePlacements builds
 * placements for a slot by running the page layout up to it.
 */
#include "SamplePlacement.h"

#include "PageLayout.h"

#include <algorithm>
#include <cmath>

QPointF CSamplePlacement::ToSurface(QPointF samplePoint) const
{
    return origin + QPointF(samplePoint.x() * scale.width(), samplePoint.y() * scale.height());
}

QPointF CSamplePlacement::ToSample(QPointF surfacePoint) const
{
    const QPointF d = surfacePoint - origin;
    // A scale of 0 or less gives coordinate 0 instead of a division by zero.
    return QPointF(scale.width() > 0 ? d.x() / scale.width() : 0, scale.height() > 0 ? d.y() / scale.height() : 0);
}

QPoint CSamplePlacement::SamplePointAt(QPointF surfacePoint) const
{
    const QPointF at = ToSample(surfacePoint);
    const auto held = [](double value, int size) {
        // At width 48, a value of 47.6 rounds to 48 and is held to 47. For size 0 the upper bound
        // stays 0, since std::clamp needs it no lower than the lower bound.
        return static_cast<int>(std::clamp(std::round(value), 0.0, static_cast<double>(std::max(size - 1, 0))));
    };
    return QPoint(held(at.x(), imageSize.width()), held(at.y(), imageSize.height()));
}

QRectF CSamplePlacement::ImageRect() const
{
    return QRectF(origin, QSizeF(imageSize.width() * scale.width(), imageSize.height() * scale.height()));
}

std::vector<CSamplePlacement> PageSamplePlacements(
    const CPageReader& page, int slot, double zoomScale, QPointF scrollPosition)
{
    if (slot < 0 || slot >= SamplesToDraw(page))
        return {};
    CPageLayout layout;
    CSampleLayout place{};
    // Samples are placed in order from slot 0; the place left after the loop is the slot's own.
    for (int k = 0; k <= slot; ++k) {
        const CSampleRef sample = page.Sample(k);
        place = layout.PlaceSample(sample.nWidth, sample.nHeight);
    }
    const CSampleRef sample = page.Sample(slot);
    const QSize size(std::max(sample.nWidth, 0), std::max(sample.nHeight, 0));
    std::vector<CSamplePlacement> placements;
    for (const RECT& copy : {place.grayRect, place.blackWhiteRect})
        placements.push_back({QPointF(copy.left, copy.top) * zoomScale - scrollPosition, QSizeF(zoomScale, zoomScale), size});
    return placements;
}
