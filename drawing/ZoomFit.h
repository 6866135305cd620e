#pragma once
// Fitting the page to the window: the exact zoom at which the page shown fills the window's
// width (a vertical scroll bar allowed for when the page is then taller than the window), or
// fits whole into the window, held to the zoom list's first and last step. Arithmetic only.

#include "ZoomLevel.h"

#include <QSize>

/// How the page is fitted to the window: not at all (the zoom keys choose), to its width, or
/// whole.
enum class EZoomFit { None, Width, Page };

/// The zoom for the fit: the largest at which the page of this layout extent fits the window
/// (its size with no scroll bars, in device pixels), with nScrollBarExtent the thickness of a
/// scroll bar there. The zoomed page is then as wide as the room it is fitted to (Width), or as
/// wide or as high as the window (Page), unless the list's ends hold it; actual size for an
/// empty page or EZoomFit::None.
CZoomLevel FitZoom(QSize layoutExtent, QSize window, int nScrollBarExtent, EZoomFit fit);
