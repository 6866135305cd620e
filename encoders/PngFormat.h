#pragma once
// What every PNG file we write shares, whether it is made in memory (CPngEncoder) or streamed
// a band at a time (CPngStream): the signature and the big-endian numbers of its chunks.

#include <cstddef>
#include <cstdint>

inline constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The colour types of the header chunk and the row filters that our encoders use.
inline constexpr uint8_t kColorGray = 0;
inline constexpr uint8_t kColorRgb = 2;
inline constexpr uint8_t kColorPalette = 3;
/// The most colours a palette holds.
inline constexpr size_t kPaletteColours = 256;
/// The colour bits of a Qt RGB32 pixel: its alpha byte is unused.
inline constexpr uint32_t kRgbBits = 0x00FFFFFF;
inline constexpr uint8_t kFilterNone = 0;
inline constexpr uint8_t kFilterSub = 1;

/// Writes value at `at` in network byte order, as chunk lengths, sizes and CRCs are stored.
inline void PutBigEndian32(uint8_t* at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value >> 24);
    at[1] = static_cast<uint8_t>(value >> 16);
    at[2] = static_cast<uint8_t>(value >> 8);
    at[3] = static_cast<uint8_t>(value);
}
