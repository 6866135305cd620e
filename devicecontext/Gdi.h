#pragma once
// Putting a device-independent bitmap on a device: the one bitmap operation the gray image
// output needs, on a Qt painter.

#include "GdiTypes.h"

#include <cstdint>

class QPainter;

/// The native handle of a device context: the painter that draws on its device.
using HDC = QPainter*;

/// Copies a cx by cy part of a bitmap, starting at (xSrc, ySrc), onto the device with its
/// top-left corner at the logical point (xDest, yDest): one bitmap pixel to one logical unit,
/// never smoothed. The bits hold cLines scan lines from uStartScan, each padded to 4 bytes;
/// they are read in place and not kept. Returns the number of scan lines drawn, 0 when nothing
/// was drawn.
///
/// Only what the gray image output passes is supported: 8 bits a pixel, uncompressed, top row
/// first (a height of 0 or below), all scan lines from the first, literal colours. Anything
/// else draws nothing and returns 0.
int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, uint32_t cx, uint32_t cy, int xSrc, int ySrc,
    uint32_t uStartScan, uint32_t cLines, const void* lpvBits, const BITMAPINFO* lpbmi, uint32_t fuColorUse);

/// The scan lines [first, end) of a `rows`-line bitmap put on the device at the logical y
/// `yDest` that SetDIBitsToDevice can draw: those that reach the device's area, cut by the clip.
/// All of them when that cannot be told. A caller that makes a large bitmap's lines before they
/// are drawn (a band of a page drawn at a time) makes only these: the others are never drawn.
struct CScanLines {
    int first = 0;
    int end = 0;
};
CScanLines ReachableScanLines(HDC hdc, int yDest, int rows);
