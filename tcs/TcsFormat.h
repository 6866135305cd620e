#pragma once
// The TCS format in one place: its sizes and limits, its little-endian numbers and the
// normalization of a label's single-byte units. The page reader, the record encoder and the
// writer all take them from here; CPageReader keeps its own members of the same names, equal
// to these, for the code that reads a page.

#include <cstddef>
#include <cstdint>

namespace tcs {

// The header: its own size H (32-bit), an 8-byte block, an (H - 36)-byte block of at most 100
// bytes, a 20-byte block and two 16-bit words.
inline constexpr int kHeaderFixedBytes = 36;
inline constexpr int kHeaderVarBytes = 100;
inline constexpr int kMinHeaderSize = kHeaderFixedBytes;
inline constexpr int kMaxHeaderSize = kHeaderFixedBytes + kHeaderVarBytes;

// A record: at most 20 ground-truth lines and 25 two-byte label units; the label as a reader
// keeps it is those units and a terminating zero.
inline constexpr int kMaxLines = 20;
inline constexpr int kMaxLabelUnits = 25;
inline constexpr int kLabelBytes = 2 * kMaxLabelUnits + 1;
/// The largest width and height (signed 16-bit) and line coordinate (unsigned 16-bit) stored.
inline constexpr int32_t kMaxSide = 0x7FFF;
inline constexpr int32_t kMaxCoordinate = 0xFFFF;
/// The smallest line count stored: a negative count (top bit set) means that no lines follow.
inline constexpr int32_t kMinLineCount = -0x8000;
/// The most bytes a record holds before its pixels: record words, line count, the lines,
/// label length, the units, height and width.
inline constexpr size_t kMaxRecordHead = 4 + 2 + 8 * kMaxLines + 2 + 2 * kMaxLabelUnits + 4;

// The pixels: 8-bit gray, rows top first, 0 black to 255 white.
inline constexpr int kPixelBitCount = 8;
inline constexpr unsigned char kBlackPixel = 0;
inline constexpr unsigned char kWhitePixel = 255;

// The viewer shows a file five records to a page.
inline constexpr int kSamplesPerPage = 5;

/// A signed 16-bit number as stored at p.
inline int16_t ReadLittleEndian16(const unsigned char* p)
{
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

/// An unsigned 16-bit number as stored at p.
inline uint16_t ReadLittleEndianU16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

/// A signed 32-bit number as stored at p.
inline int32_t ReadLittleEndian32(const unsigned char* p)
{
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
        (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

/// Stores the low 16 bits of value at out as the file keeps them; returns where they end.
inline unsigned char* PutLittleEndian16(unsigned char* out, uint32_t value)
{
    out[0] = static_cast<unsigned char>(value & 0xFF);
    out[1] = static_cast<unsigned char>((value >> 8) & 0xFF);
    return out + 2;
}

/// Stores value at out as the file keeps it; returns where it ends.
inline unsigned char* PutLittleEndian32(unsigned char* out, uint32_t value)
{
    return PutLittleEndian16(PutLittleEndian16(out, value & 0xFFFF), value >> 16);
}

/// Rewrites the single-byte units of a label into two-byte GB 2312 codes, in place: a unit whose
/// second byte is zero becomes the full-width form of its character (the tilde the GB 2312
/// full-width tilde). nLength is the label's length in bytes (even); bytes from nLength on are
/// not touched.
void NormalizeLabel(int nLength, unsigned char* pLabel);

/// One unit as NormalizeLabel rewrites it.
inline void NormalizeLabelUnit(unsigned char& first, unsigned char& second)
{
    unsigned char unit[2] = {first, second};
    NormalizeLabel(2, unit);
    first = unit[0];
    second = unit[1];
}

} // namespace tcs
