/*
 * Copies tightly packed pixel rows into a buffer whose rows are padded to 4 bytes, either as they
 * are or reduced to black and white. Both fill functions share FillRows, which walks the two
 * strides and clears the padding, while ConvertToBlackAndWhite works on a copy already filled.
 * GrayRowStride sizes the buffer and steps through it, so allocation and filling must agree on the
 * width.
 */
#include "WorkingCopy.h"

#include "TcsFormat.h"

#include <cstring>

// Width 5 gives 71 / 32 = 2 and so 8 bytes; width 4 gives 63 / 32 = 1 and so 4. The 64-bit product
// cannot overflow for any int32_t width.
int64_t GrayRowStride(int32_t nWidth) { return (static_cast<int64_t>(nWidth) * 8 + 31) / 32 * 4; }

namespace {

/// Every pixel that is not white (255) black (0); written as a select, not a conditional store,
/// so that the compiler vectorizes it (a compare of 16 or 32 bytes at once gives exactly this).
inline unsigned char BlackOrWhite(unsigned char pixel)
{
    return pixel == tcs::kWhitePixel ? tcs::kWhitePixel : tcs::kBlackPixel;
}

/// Runs write(target, source, width) for each row, then zeroes the row's pad bytes.
template <typename WriteRow>
void FillRows(unsigned char* pCopy, const unsigned char* pImage, int32_t nWidth, int32_t nHeight, const WriteRow& write)
{
    if (!pCopy || !pImage || nWidth <= 0 || nHeight <= 0)
        return;
    const auto width = static_cast<size_t>(nWidth);
    const auto stride = static_cast<size_t>(GrayRowStride(nWidth));
    for (size_t row = 0; row < static_cast<size_t>(nHeight); ++row) {
        unsigned char* target = pCopy + row * stride;
        // Source rows lie width bytes apart, target rows stride bytes apart.
        write(target, pImage + row * width, width);
        // Clears 0 to 3 bytes.
        std::memset(target + width, 0, stride - width);
    }
}

} // namespace

std::unique_ptr<unsigned char[]> AllocateWorkingCopy(int32_t nWidth, int32_t nHeight)
{
    if (nWidth <= 0 || nHeight <= 0)
        return nullptr;
    // The memory is left uninitialized; FillRows later writes each byte of it, pixels and padding.
    return std::make_unique_for_overwrite<unsigned char[]>(
        static_cast<size_t>(nHeight) * static_cast<size_t>(GrayRowStride(nWidth)));
}

void FillWorkingCopy(unsigned char* pCopy, const unsigned char* pImage, int32_t nWidth, int32_t nHeight)
{
    FillRows(pCopy, pImage, nWidth, nHeight,
        [](unsigned char* target, const unsigned char* source, size_t width) { std::memcpy(target, source, width); });
}

void FillBlackAndWhiteCopy(unsigned char* pCopy, const unsigned char* pImage, int32_t nWidth, int32_t nHeight)
{
    FillRows(pCopy, pImage, nWidth, nHeight, [](unsigned char* target, const unsigned char* source, size_t width) {
        for (size_t x = 0; x < width; ++x)
            target[x] = BlackOrWhite(source[x]);
    });
}

std::unique_ptr<unsigned char[]> MakeWorkingCopy(const unsigned char* pImage, int32_t nWidth, int32_t nHeight)
{
    if (!pImage)
        return nullptr;
    auto copy = AllocateWorkingCopy(nWidth, nHeight);
    // For an empty size the copy is null, which FillRows passes over, so null is returned.
    FillWorkingCopy(copy.get(), pImage, nWidth, nHeight);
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
        // Stops at width, not stride, so the zero padding stays as it was filled.
        for (size_t x = 0; x < width; ++x)
            pixel[x] = BlackOrWhite(pixel[x]);
    }
}
