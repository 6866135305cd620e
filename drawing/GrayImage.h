#pragma once
// Gray image output: puts an 8-bit gray image held in memory on a device, one image pixel to
// one device pixel.
//
// The gray image buffer: one byte per pixel, 0 black to 255 white (shown as red = green =
// blue = the byte), rows top first, each row padded to GrayRowStride(width) bytes (the width
// rounded up to a multiple of 4). The pad bytes are never shown. The buffer is only read and
// not kept after a call.

#include "Gdi.h"
#include "GdiTypes.h"

#include <cstdint>

/// Where an image goes, in logical units.
struct CDestinationBox {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

/// Draws the image with its top-left pixel at the rectangle's top-left corner, when the
/// rectangle has exactly the image's size. A null rectangle or null pixels draw nothing and
/// leave the device untouched.
void DrawGrayImage(
    HDC hDC, const unsigned char* pPixels, int nHeight, int nWidth, int nBitCount, const RECT* pRect);

/// Copies the part of the image that fits the box (the smaller of the two sizes) onto the device
/// at the box's top-left corner. Returns the number of rows drawn, 0 when nothing was drawn.
int CopyGrayImage(
    HDC hDC, CDestinationBox box, int nBitCount, const unsigned char* pPixels, int nHeight, int nWidth);

/// Describes a top-down image of the given size: the header (its height always -|nHeight|)
/// and, for 8 bits a pixel, the 256-entry gray table (entry i is red = green = blue = i).
void FillGrayBitmapInfo(BITMAPINFO* pInfo, int nWidth, int nHeight, int nBitCount);
