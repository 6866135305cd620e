#include "WorkingCopy.h"

#include "TcsFormat.h"

#include <cstring>

int64_t GrayRowStride(int32_t nWidth) { return (static_cast<int64_t>(nWidth) * 8 + 31) / 32 * 4; }

std::unique_ptr<unsigned char[]> MakeWorkingCopy(const unsigned char* pImage, int32_t nWidth, int32_t nHeight)
{
    if (!pImage || nWidth <= 0 || nHeight <= 0)
        return nullptr;
    const auto width = static_cast<size_t>(nWidth);
    const auto stride = static_cast<size_t>(GrayRowStride(nWidth));
    auto copy = std::make_unique_for_overwrite<unsigned char[]>(static_cast<size_t>(nHeight) * stride);
    for (size_t row = 0; row < static_cast<size_t>(nHeight); ++row) {
        unsigned char* target = copy.get() + row * stride;
        std::memcpy(target, pImage + row * width, width);
        std::memset(target + width, 0, stride - width);
    }
    return copy;
}

void ConvertToBlackAndWhite(unsigned char* pCopy, int32_t nWidth, int32_t nHeight)
{
    if (!pCopy || nWidth <= 0 || nHeight <= 0)
        return;
    const auto stride = static_cast<size_t>(GrayRowStride(nWidth));
    const auto width = static_cast<size_t>(nWidth);
    for (size_t row = 0; row < static_cast<size_t>(nHeight); ++row) {
        unsigned char* pixel = pCopy + row * stride;
        // Written as a select, not a conditional store, so the compiler can vectorize it.
        for (size_t x = 0; x < width; ++x)
            pixel[x] = pixel[x] == tcs::kWhitePixel ? tcs::kWhitePixel : tcs::kBlackPixel;
    }
}
