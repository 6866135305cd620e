#pragma once
// Zooming out: each screen pixel is the average of the page pixels it stands for, so thin
// strokes fade rather than break up and small labels stay readable. By a whole factor that is a
// block of n by n pixels (a box filter); by any other factor, the area each screen pixel covers,
// a pixel on its edge counted by its share (the area scaler of thumbnails and exports, channel by
// channel). Zooming in keeps sharp pixels and does not come here.

#include <QImage>
#include <QSize>

/// The image made n times smaller on each side, each pixel the rounded mean of an n by n block
/// of source pixels, channel by channel. The source's sides are whole multiples of n; n >= 1.
QImage BoxAverage(const QImage& source, int n);

/// The image scaled to `target` (both sides from 1, neither larger than the source's), each
/// pixel the area average of the source it covers, channel by channel.
QImage AreaAverage(const QImage& source, QSize target);
