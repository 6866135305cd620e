#pragma once
// The working copy a drawing pass makes of each sample: its pixels in the gray image buffer
// layout (rows top first, each padded to a multiple of 4 bytes), which the pass draws as the
// gray copy, turns black and white in place and draws again. The page state's own pixels are
// never changed, so every pass starts from the gray levels as read.

#include <cstdint>
#include <memory>

/// Bytes a row takes in a gray image buffer: the width rounded up to a multiple of 4, from
/// ((width x 8 + 31) / 32) x 4 in signed arithmetic (so 0 or less for a negative width).
int64_t GrayRowStride(int32_t nWidth);

/// A copy of a width x height image (rows not padded) in the gray image buffer layout, with
/// the pad bytes at the end of each row zero. Null when there is nothing to show: a width or
/// height of 0 or less, or no image. Throws std::bad_alloc when the copy cannot be allocated.
std::unique_ptr<unsigned char[]> MakeWorkingCopy(
    const unsigned char* pImage, int32_t nWidth, int32_t nHeight);

/// The memory of a working copy of a width x height image, not written yet: made before any
/// pixel is read, so that a copy that cannot be had ends the work before anything is drawn of
/// it. Null for a width or height of 0 or less. Throws std::bad_alloc.
std::unique_ptr<unsigned char[]> AllocateWorkingCopy(int32_t nWidth, int32_t nHeight);

/// Writes the image's rows into an allocated working copy, the pad bytes zero.
void FillWorkingCopy(unsigned char* pCopy, const unsigned char* pImage, int32_t nWidth, int32_t nHeight);

/// Writes the image's rows into an allocated working copy already black and white, the pad
/// bytes zero: what FillWorkingCopy and then ConvertToBlackAndWhite leave, in one pass.
void FillBlackAndWhiteCopy(unsigned char* pCopy, const unsigned char* pImage, int32_t nWidth, int32_t nHeight);

/// Turns every pixel of a working copy that is not white (255) black (0), in place. The pad
/// bytes are not touched. Does nothing for a null copy.
void ConvertToBlackAndWhite(unsigned char* pCopy, int32_t nWidth, int32_t nHeight);
