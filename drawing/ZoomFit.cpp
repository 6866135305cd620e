/*
 * Tries the zoom steps from the largest down and returns the first that fits, so step 0 is the
 * untested fallback.
 */
#include "ZoomFit.h"

#include "ZoomLevel.h"

int FitZoomStep(QSize layoutExtent, QSize window, int nScrollBarExtent, EZoomFit fit)
{
    if (fit == EZoomFit::None || layoutExtent.width() <= 0 || layoutExtent.height() <= 0)
        return CZoomLevel::kActualSizeStep;
    for (int step = CZoomLevel::kSteps - 1; step > 0; --step) {
        CZoomLevel level;
        level.SetStep(step);
        const QSize zoomed = level.Extent(layoutExtent);
        const bool bTaller = zoomed.height() > window.height();
        // With a 16-pixel bar, a 1000-wide page fits a 1010-wide window only if it isn't taller.
        if (fit == EZoomFit::Page ? zoomed.width() <= window.width() && !bTaller
                                  : zoomed.width() <= window.width() - (bTaller ? nScrollBarExtent : 0))
            return step;
    }
    return 0;
}
