#pragma once
// An image of a PDF page, compressed as the page is drawn: Flate data with PNG predictors (the
// same bytes a PNG file holds), gray images as gray and two-level images as one bit a pixel.

#include "PdfPageRecorder.h"

#include <QImage>

class CPngEncoder;

/// The image as gray when every colour is a gray (two-level gray as one bit a pixel), as RGB
/// otherwise, compressed by `encoder`. The image is not empty. Throws std::bad_alloc when there
/// is no memory for it.
CPdfImage CompressPdfImage(const QImage& image, CPngEncoder& encoder);
