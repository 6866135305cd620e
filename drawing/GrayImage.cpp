#include "GrayImage.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kGrayBitCount = 8;
constexpr int kGrayLevels = 256;

} // namespace

void DrawGrayImage(
    HDC hDC, const unsigned char* pPixels, int nHeight, int nWidth, int nBitCount, const RECT* pRect)
{
    if (!pRect || !pPixels)
        return;
    // Formed in 64 bits: the sides of an extreme rectangle may differ by more than 32 bits hold.
    const int64_t boxWidth = static_cast<int64_t>(pRect->right) - pRect->left;
    const int64_t boxHeight = static_cast<int64_t>(pRect->bottom) - pRect->top;
    // Only a box of the image's own size is ever asked for; anything else draws nothing.
    if (boxWidth == nWidth && boxHeight == nHeight)
        CopyGrayImage(hDC, CDestinationBox{pRect->left, pRect->top, nWidth, nHeight}, nBitCount, pPixels,
            nHeight, nWidth);
}

int CopyGrayImage(
    HDC hDC, CDestinationBox box, int nBitCount, const unsigned char* pPixels, int nHeight, int nWidth)
{
    BITMAPINFO info;
    FillGrayBitmapInfo(&info, nWidth, nHeight, nBitCount);
    const int copiedWidth = std::max(0, std::min(nWidth, box.width));
    const int copiedHeight = std::max(0, std::min(nHeight, box.height));
    if (copiedWidth == 0 || copiedHeight == 0)
        return 0;
    return SetDIBitsToDevice(hDC, box.x, box.y, static_cast<uint32_t>(copiedWidth),
        static_cast<uint32_t>(copiedHeight), 0, 0, 0, static_cast<uint32_t>(copiedHeight), pPixels, &info,
        DIB_RGB_COLORS);
}

void FillGrayBitmapInfo(BITMAPINFO* pInfo, int nWidth, int nHeight, int nBitCount)
{
    if (!pInfo)
        return;
    BITMAPINFOHEADER& header = pInfo->bmiHeader;
    std::memset(&header, 0, sizeof header);
    header.biSize = sizeof header;
    header.biWidth = nWidth;
    // -|nHeight| without overflow: the most negative height is its own negation here.
    header.biHeight = nHeight > 0 ? -nHeight : nHeight;
    header.biPlanes = 1;
    header.biBitCount = static_cast<uint16_t>(nBitCount);
    header.biCompression = BI_RGB;
    if (nBitCount != kGrayBitCount)
        return;
    for (int i = 0; i < kGrayLevels; ++i) {
        const auto level = static_cast<uint8_t>(i);
        pInfo->bmiColors[i] = RGBQUAD{level, level, level, 0};
    }
}
