#pragma once
// One sample's image as an exported picture: the gray image as stored, or its black-and-white
// copy, each optionally with the ground-truth lines in red, made by the viewer's own pixel code
// (working copy, black-and-white conversion, line pen).

#include "PageReader.h"

#include <QImage>

struct CSampleImageOptions {
    bool bBlackAndWhite = false; ///< every pixel that is not pure white turned black
    bool bWithLines = false; ///< the ground-truth lines drawn in red (the image becomes RGB)
};

/// The sample's image, owning its pixels (nothing refers to the page after). A null image when
/// the sample has no pixels (width or height 0).
QImage SampleImage(const CSampleRef& sample, const CSampleImageOptions& options);
