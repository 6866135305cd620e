#pragma once
// Samples as a picture: the one drawing pass onto white, at their drawn extent, with no window.
// What a notebook shows for a sample or a page, and what the served page's drawn sample is.

#include "PageReader.h"

#include <QImage>
#include <QString>

#include <span>

/// The samples drawn by the drawing pass onto white, the picture as large as their drawn extent.
/// A null picture for samples that draw nothing; throws std::bad_alloc when the picture cannot be
/// made. Needs the offscreen GUI application (the labels' font).
QImage DrawnOnWhite(std::span<const CSampleRef> samples, const QString& title = QString());
