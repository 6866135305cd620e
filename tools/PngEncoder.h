#pragma once
// PNG encoding into memory with libpng, one encoder a thread. The encoder keeps every block of
// memory libpng and zlib ask for and hands the same blocks out again for the next image, so a
// run of thousands of small images costs no trips to the system allocator, and the finished
// file is one array that can be written with one call.

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CPngEncoder {
public:
    CPngEncoder();
    ~CPngEncoder();
    CPngEncoder(const CPngEncoder&) = delete;
    CPngEncoder& operator=(const CPngEncoder&) = delete;

    /// Encodes 8-bit gray pixels, rows `stride` bytes apart. False when libpng fails (or the
    /// sizes are not those of an image); Bytes() then holds nothing useful.
    bool EncodeGray(const uint8_t* pixels, int width, int height, size_t stride);
    /// Encodes 8-bit gray pixels as one bit a pixel: 1 (white) for values from 128 up, 0 below.
    bool EncodeTwoLevel(const uint8_t* pixels, int width, int height, size_t stride);
    /// Encodes a gray (Format_Grayscale8) image as gray and any other as 8-bit RGB.
    bool Encode(const QImage& image);

    /// The image data of a PNG file: its IDAT chunks' contents, one zlib stream of filtered rows.
    static QByteArray ImageData(const std::vector<uint8_t>& png);

    /// The PNG file of the last successful Encode; valid until the next call.
    const std::vector<uint8_t>& Bytes() const { return m_out; }

    class CBlockPool; // the kept memory

private:
    bool EncodeRows(int width, int height, int colorType, int bitDepth);

    std::unique_ptr<CBlockPool> m_pool;
    std::vector<uint8_t> m_out;
    std::vector<uint8_t*> m_rows;
    std::vector<uint8_t> m_converted; // rows made for libpng: RGB from RGB32, or packed bits
};
