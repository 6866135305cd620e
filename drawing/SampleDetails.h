#pragma once
// One sample of the page held, as the user points at it or the viewer marks it: where it lies
// on the page, and what the status bar says about it. Arithmetic on the page state only.

#include "PageReader.h"

#include <QPointF>
#include <QRect>
#include <QString>

/// The slot of the sample whose band holds the layout point: from the left edge of its gray
/// copy to the right edge of its black-and-white copy, from its top down to the top of the
/// next sample (its label included). -1 when the point is over no sample.
int SampleAt(const CPageReader& page, QPointF layoutPoint);

/// The frame around both copies of the sample in slot i, in layout units, as QPainter strokes
/// it with a thin pen: on the columns and rows just outside the images, so it covers none of
/// their pixels.
QRect SampleFrame(const CPageReader& page, int i);

/// "Record 12, at byte 4096: 48 × 24 pixels, 3 lines, label “８５”".
QString SampleDetailsText(const CPageReader& page, int i);
/// The same for any sample read (one of the grid's).
QString SampleDetailsText(const CSampleRef& sample);
