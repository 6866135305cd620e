#include "ZoomFit.h"

#include <algorithm>
#include <cstdint>

namespace {

/// Whether a page side of `length` is longer than `room` at the factor numerator / denominator,
/// rounded up as CZoomLevel::Extent rounds it.
bool Exceeds(int length, int numerator, int denominator, int room)
{
    const int64_t zoomed = (static_cast<int64_t>(length) * numerator + denominator - 1) / denominator;
    return zoomed > room;
}

} // namespace

CZoomLevel FitZoom(QSize layoutExtent, QSize window, int nScrollBarExtent, EZoomFit fit)
{
    CZoomLevel level;
    const int width = layoutExtent.width();
    const int height = layoutExtent.height();
    if (fit == EZoomFit::None || width <= 0 || height <= 0)
        return level;
    const int roomWidth = std::max(window.width(), 0);
    const int roomHeight = std::max(window.height(), 0);
    // The smaller of the two factors that fill the width and the height.
    const bool bWidthDecides =
        static_cast<int64_t>(roomWidth) * height <= static_cast<int64_t>(roomHeight) * width;
    if (fit == EZoomFit::Page) {
        if (bWidthDecides)
            level.SetExactFactor(roomWidth, width);
        else
            level.SetExactFactor(roomHeight, height);
        return level;
    }
    if (!Exceeds(height, roomWidth, width, roomHeight)) {
        level.SetExactFactor(roomWidth, width);
        return level;
    }
    // Taller than the window: the width left beside a vertical scroll bar, unless the page is
    // then no longer taller, when it is fitted to the window's height with no scroll bar.
    const int besideBar = roomWidth - std::max(nScrollBarExtent, 0);
    if (besideBar > 0 && !Exceeds(height, besideBar, width, roomHeight))
        level.SetExactFactor(roomHeight, height);
    else
        level.SetExactFactor(besideBar, width);
    return level;
}
