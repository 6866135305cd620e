#pragma once
// Zooming out by a whole factor: each screen pixel is the average of the block of page pixels
// it stands for (a box filter), so thin strokes fade rather than break up and small labels
// stay readable. Zooming in keeps sharp pixels and does not come here.

#include <QImage>

/// The image made n times smaller on each side, each pixel the rounded mean of an n by n block
/// of source pixels, channel by channel. The source's sides are whole multiples of n; n >= 1.
QImage BoxAverage(const QImage& source, int n);
