#pragma once
// Fitting the page to the window: the largest zoom step at which the page shown fits the
// window's width (a vertical scroll bar allowed for when the page is then taller than the
// window), or fits whole into the window. The steps are the zoom list's own, so a fitted page
// keeps sharp pixels zoomed in and averaged blocks zoomed out. Arithmetic only.

#include <QSize>

/// How the page is fitted to the window: not at all (the zoom keys choose), to its width, or
/// whole.
enum class EZoomFit { None, Width, Page };

/// The zoom step (an index into CZoomLevel::kFactors) for the fit: the largest at which the
/// page of this layout extent fits the window (its size with no scroll bars, in device
/// pixels), with nScrollBarExtent the thickness of a scroll bar there. The smallest step when
/// none fits; actual size for an empty page or EZoomFit::None.
int FitZoomStep(QSize layoutExtent, QSize window, int nScrollBarExtent, EZoomFit fit);
