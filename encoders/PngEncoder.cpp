#include "PngEncoder.h"

#include "PngFormat.h"

#include "FileName.h"
#include "Translation.h"

#include <QBuffer>
#include <QImageWriter>

#include <libdeflate.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <stdexcept>

namespace {

// libdeflate level 2 after the Sub filter on every row. Measured on handwriting images against
// zlib level 4 after libpng's adaptive choice among all five filters: files as small on small
// samples and 4% smaller on large ones, in a fifth to a third of the time. The filter search
// cost more than the compression it saved.
constexpr int kCompressionLevel = 2;

constexpr size_t kHeaderChunk = 4 + 4 + 13 + 4;
constexpr size_t kChunkFrame = 4 + 4 + 4; // length, type, CRC

/// Length, type and CRC around the `length` data bytes that follow the type at `chunk`.
void FrameChunk(uint8_t* chunk, const char* type, size_t length)
{
    PutBigEndian32(chunk, static_cast<uint32_t>(length));
    std::memcpy(chunk + 4, type, 4);
    PutBigEndian32(chunk + 8 + length, libdeflate_crc32(0, chunk + 4, 4 + length));
}

/// The top bits of eight levels as one byte, the first level's in the highest bit.
uint8_t TopBitsOfEight(const uint8_t* levels)
{
    if constexpr (std::endian::native == std::endian::little) {
        // Each top bit moved to the lowest bit of its byte, then all eight gathered into the
        // highest byte by one multiply: level i's bit lands on bit 63 - i and no two products
        // meet, so nothing carries.
        uint64_t eight;
        std::memcpy(&eight, levels, sizeof eight);
        return static_cast<uint8_t>((((eight >> 7) & 0x0101010101010101u) * 0x8040201008040201u) >> 56);
    } else {
        unsigned bits = 0;
        for (int i = 0; i < 8; ++i)
            bits = (bits << 1) | (levels[i] >> 7);
        return static_cast<uint8_t>(bits);
    }
}

} // namespace

CPngEncoder::CPngEncoder() : m_compressor(libdeflate_alloc_compressor(kCompressionLevel)) { }

CPngEncoder::~CPngEncoder()
{
    if (m_compressor)
        libdeflate_free_compressor(m_compressor);
}

template <typename RowOf>
void CPngEncoder::Filter(int height, size_t rowBytes, size_t bytesPerPixel, const RowOf& row)
{
    const size_t stride = rowBytes + 1;
    m_filtered.Make(stride * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = row(y);
        uint8_t* out = m_filtered.Data() + static_cast<size_t>(y) * stride;
        if (bytesPerPixel == 0) {
            out[0] = kFilterNone;
            std::memcpy(out + 1, in, rowBytes);
            continue;
        }
        // Sub: each byte less the byte of the pixel to its left.
        out[0] = kFilterSub;
        const size_t first = std::min(bytesPerPixel, rowBytes);
        std::memcpy(out + 1, in, first);
        for (size_t i = first; i < rowBytes; ++i)
            out[1 + i] = static_cast<uint8_t>(in[i] - in[i - bytesPerPixel]);
    }
}

void CPngEncoder::Finish(int width, int height, Kind kind)
{
    if (!m_compressor)
        throw std::bad_alloc(); // libdeflate could not allocate its compressor
    const size_t bound = libdeflate_zlib_compress_bound(m_compressor, m_filtered.Size());
    const size_t largest = sizeof kPngSignature + kHeaderChunk + kChunkFrame + bound + kChunkFrame;
    if (m_out.Size() < largest)
        m_out.Make(largest);
    uint8_t* out = m_out.Data();
    std::memcpy(out, kPngSignature, sizeof kPngSignature);

    uint8_t* header = out + sizeof kPngSignature;
    PutBigEndian32(header + 8, static_cast<uint32_t>(width));
    PutBigEndian32(header + 12, static_cast<uint32_t>(height));
    header[16] = kind == Kind::TwoLevel ? 1 : 8; // bit depth
    header[17] = kind == Kind::Rgb ? kColorRgb : kColorGray;
    header[18] = 0; // deflate
    header[19] = 0; // adaptive filtering, a filter byte a row
    header[20] = 0; // not interlaced
    FrameChunk(header, "IHDR", 13);

    uint8_t* data = header + kHeaderChunk;
    m_dataOffset = static_cast<size_t>(data + 8 - out);
    m_dataLength =
        libdeflate_zlib_compress(m_compressor, m_filtered.Data(), m_filtered.Size(), data + 8, bound);
    if (m_dataLength == 0) // the bound leaves room for any input: never reached
        throw std::logic_error("libdeflate output larger than its bound");
    FrameChunk(data, "IDAT", m_dataLength);

    uint8_t* end = data + kChunkFrame + m_dataLength;
    FrameChunk(end, "IEND", 0);
    m_size = static_cast<size_t>(end + kChunkFrame - out);
}

void CPngEncoder::ReleaseMemoryAbove(size_t bytes)
{
    if (m_filtered.Capacity() + m_out.Capacity() <= bytes)
        return;
    m_filtered.Release();
    m_out.Release();
    m_size = m_dataOffset = m_dataLength = 0;
}

bool CPngEncoder::EncodeGray(const uint8_t* pixels, int width, int height, size_t stride)
{
    if (!pixels || width <= 0 || height <= 0)
        return false;
    Filter(height, static_cast<size_t>(width), 1,
        [&](int y) { return pixels + static_cast<size_t>(y) * stride; });
    Finish(width, height, Kind::Gray);
    return true;
}

bool CPngEncoder::EncodeTwoLevel(const uint8_t* pixels, int width, int height, size_t stride)
{
    if (!pixels || width <= 0 || height <= 0)
        return false;
    const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
    std::vector<uint8_t> packed(rowBytes);
    Filter(height, rowBytes, 0, [&](int y) {
        const uint8_t* from = pixels + static_cast<size_t>(y) * stride;
        // Eight pixels a byte, the first in the highest bit; the top bit of a level
        // is its bit.
        const int whole = width & ~7;
        for (int x = 0; x < whole; x += 8)
            packed[static_cast<size_t>(x >> 3)] = TopBitsOfEight(from + x);
        if (whole < width) {
            unsigned bits = 0;
            for (int x = whole; x < whole + 8; ++x)
                bits = (bits << 1) | (x < width ? from[x] >> 7 : 0u);
            packed[static_cast<size_t>(whole >> 3)] = static_cast<uint8_t>(bits);
        }
        return packed.data();
    });
    Finish(width, height, Kind::TwoLevel);
    return true;
}

bool CPngEncoder::Encode(const QImage& image)
{
    if (image.isNull())
        return false;
    if (image.format() == QImage::Format_Grayscale8)
        return EncodeGray(
            image.constBits(), image.width(), image.height(), static_cast<size_t>(image.bytesPerLine()));
    const QImage rgb = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
        ? image
        : image.convertToFormat(QImage::Format_RGB32);
    const size_t width = static_cast<size_t>(rgb.width());
    std::vector<uint8_t> row(width * 3);
    if (rgb.isNull())
        throw std::bad_alloc(); // the conversion could not allocate its image
    Filter(rgb.height(), width * 3, 3, [&](int y) {
        const QRgb* from = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (size_t x = 0; x < width; ++x) {
            row[3 * x] = static_cast<uint8_t>(qRed(from[x]));
            row[3 * x + 1] = static_cast<uint8_t>(qGreen(from[x]));
            row[3 * x + 2] = static_cast<uint8_t>(qBlue(from[x]));
        }
        return row.data();
    });
    Finish(rgb.width(), rgb.height(), Kind::Rgb);
    return true;
}

QByteArray CPngEncoder::ImageData() const
{
    return QByteArray(
        reinterpret_cast<const char*>(m_out.Data() + m_dataOffset), static_cast<qsizetype>(m_dataLength));
}

QByteArray EncodePng(const QImage& image, const QString& path, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(quality);
    if (!writer.write(image))
        throw std::runtime_error(Translate("PngEncoder", "cannot write %1: the PNG encoder failed: %2")
                                     .arg(DisplayFileName(path), writer.errorString())
                                     .toStdString());
    return bytes;
}
