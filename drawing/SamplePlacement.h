#pragma once
// Where a sample's image shows on a surface (a window at some zoom and scroll position, an
// image): the corner of the image and how many surface pixels an image pixel takes across and
// down. It maps the sample's own pixel coordinates, those of its ground-truth lines, to the
// surface and back, for the page at any zoom and for the grid, whose images are scaled to its
// row height.

#include "PageReader.h"

#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <vector>

struct CSamplePlacement {
    QPointF origin; ///< the image's top-left corner on the surface
    QSizeF scale{1, 1}; ///< surface pixels an image pixel, across and down
    QSize imageSize; ///< the sample's own width and height

    QPointF ToSurface(QPointF samplePoint) const;
    QPointF ToSample(QPointF surfacePoint) const;
    /// The sample coordinates nearest a surface point, held to the image (0 to width - 1, 0 to
    /// height - 1). A line's end is drawn at the corner of its pixel, so the nearest corner is
    /// the end a point of the surface shows.
    QPoint SamplePointAt(QPointF surfacePoint) const;
    /// The image on the surface.
    QRectF ImageRect() const;
    bool IsEmpty() const { return imageSize.isEmpty(); }
};

/// The two copies of slot `slot` of the page held, gray then black-and-white, on a surface that
/// shows layout point p at p * zoomScale - scrollPosition (a window showing the page at a zoom,
/// scrolled: both in the surface's pixels). None for a slot the page does not draw.
std::vector<CSamplePlacement> PageSamplePlacements(
    const CPageReader& page, int slot, double zoomScale, QPointF scrollPosition);
