#pragma once
// The plain drawing types our gray image output and page layout are written against: a
// rectangle, an 8-bit bitmap description with its colour table, a colour value, and the few
// constants we pass. Plain data with fixed field widths, usable without any device.

#include <cstdint>

/// A colour as 0x00bbggrr.
using COLORREF = uint32_t;

constexpr COLORREF RGB(uint8_t red, uint8_t green, uint8_t blue)
{
    return static_cast<COLORREF>(red) | (static_cast<COLORREF>(green) << 8) |
        (static_cast<COLORREF>(blue) << 16);
}
constexpr uint8_t GetRValue(COLORREF color) { return static_cast<uint8_t>(color & 0xFF); }
constexpr uint8_t GetGValue(COLORREF color) { return static_cast<uint8_t>((color >> 8) & 0xFF); }
constexpr uint8_t GetBValue(COLORREF color) { return static_cast<uint8_t>((color >> 16) & 0xFF); }

/// Left and top are inside the rectangle, right and bottom just outside it.
struct RECT {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

/// The 40-byte header of a device-independent bitmap. A negative height marks rows stored top
/// row first.
struct BITMAPINFOHEADER {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

/// One colour table entry, in this byte order.
struct RGBQUAD {
    uint8_t rgbBlue;
    uint8_t rgbGreen;
    uint8_t rgbRed;
    uint8_t rgbReserved;
};
static_assert(sizeof(RGBQUAD) == 4);

/// A bitmap header followed by room for the full table of an 8-bit image, so a description
/// lives in one local object.
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[256];
};
static_assert(sizeof(BITMAPINFO) == 40 + 256 * 4);

/// Uncompressed pixels.
constexpr uint32_t BI_RGB = 0;
/// The colour table holds literal colours.
constexpr uint32_t DIB_RGB_COLORS = 0;
/// A solid pen.
constexpr int PS_SOLID = 0;
/// One logical unit is one device pixel, y grows downwards.
constexpr int MM_TEXT = 1;
