#include "PngStream.h"

#include "PngFormat.h"

#include <zlib.h>

#include <climits>
#include <cstring>
#include <new>
#include <stdexcept>

namespace {

// zlib's usual level for pictures of ordinary size, whose files come out as small as Qt's PNG
// writer makes them; a fast level for pictures of gigabytes (a page of samples of the largest
// size), where the usual one would take minutes.
constexpr int kUsualLevel = Z_DEFAULT_COMPRESSION;
constexpr int kFastLevel = 2;
constexpr int64_t kUsualLevelUpTo = int64_t{256} << 20;
constexpr size_t kChunkBytes = 1 << 20;

} // namespace

struct CPngStream::Stream {
    z_stream z{};
};

CPngStream::CPngStream(CSafeFile& file, int width, int height)
    : CPngStream([&file](const char* data, size_t size) { file.Write(data, size); }, width, height)
{
}

CPngStream::CPngStream(std::function<void(const char*, size_t)> write, int width, int height)
    : m_write(std::move(write)), m_width(width), m_height(height), m_stream(std::make_unique<Stream>()),
      m_row(1 + 3 * static_cast<size_t>(width)), m_out(kChunkBytes)
{
    const int64_t bytes = 3 * static_cast<int64_t>(width) * height;
    if (deflateInit(&m_stream->z, bytes <= kUsualLevelUpTo ? kUsualLevel : kFastLevel) != Z_OK)
        throw std::bad_alloc();
    m_write(reinterpret_cast<const char*>(kPngSignature), sizeof kPngSignature);
    uint8_t header[13];
    PutBigEndian32(header, static_cast<uint32_t>(width));
    PutBigEndian32(header + 4, static_cast<uint32_t>(height));
    header[8] = 8; // bit depth
    header[9] = kColorRgb;
    header[10] = 0; // deflate
    header[11] = 0; // a filter byte a row
    header[12] = 0; // not interlaced
    WriteChunk("IHDR", header, sizeof header);
    m_stream->z.next_out = m_out.data();
    m_stream->z.avail_out = static_cast<uInt>(m_out.size());
}

CPngStream::~CPngStream() { deflateEnd(&m_stream->z); }

void CPngStream::WriteChunk(const char* type, const uint8_t* data, size_t size)
{
    uint8_t head[8];
    PutBigEndian32(head, static_cast<uint32_t>(size));
    std::memcpy(head + 4, type, 4);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    if (size > 0)
        crc = crc32(crc, data, static_cast<uInt>(size));
    uint8_t tail[4];
    PutBigEndian32(tail, static_cast<uint32_t>(crc));
    m_write(reinterpret_cast<const char*>(head), sizeof head);
    m_write(reinterpret_cast<const char*>(data), size);
    m_write(reinterpret_cast<const char*>(tail), sizeof tail);
}

void CPngStream::Deflate(const uint8_t* data, size_t size, int flush)
{
    z_stream& z = m_stream->z;
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    for (;;) {
        const int result = deflate(&z, flush);
        if (result == Z_STREAM_ERROR) // only for a stream used wrongly
            throw std::logic_error("the PNG compressor was used out of order");
        if (z.avail_out == 0 || (result == Z_STREAM_END && z.avail_out < m_out.size())) {
            WriteChunk("IDAT", m_out.data(), m_out.size() - z.avail_out);
            z.next_out = m_out.data();
            z.avail_out = static_cast<uInt>(m_out.size());
        }
        if (result == Z_STREAM_END || (flush == Z_NO_FLUSH && z.avail_in == 0 && z.avail_out > 0))
            return;
    }
}

void CPngStream::AddRows(const QImage& band, int rows)
{
    const QImage rgb =
        band.format() == QImage::Format_RGB32 ? band : band.convertToFormat(QImage::Format_RGB32);
    if (rgb.isNull())
        throw std::bad_alloc();
    for (int y = 0; y < rows && m_rowsAdded < m_height; ++y, ++m_rowsAdded) {
        const auto* from = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uint8_t* out = m_row.data();
        out[0] = kFilterSub;
        // Sub: each byte less the byte of the pixel to its left.
        uint8_t left[3] = {0, 0, 0};
        for (int x = 0; x < m_width; ++x) {
            const uint8_t pixel[3] = {static_cast<uint8_t>(qRed(from[x])),
                static_cast<uint8_t>(qGreen(from[x])), static_cast<uint8_t>(qBlue(from[x]))};
            for (int c = 0; c < 3; ++c) {
                out[1 + 3 * x + c] = static_cast<uint8_t>(pixel[c] - left[c]);
                left[c] = pixel[c];
            }
        }
        Deflate(m_row.data(), m_row.size(), Z_NO_FLUSH);
    }
}

void CPngStream::Finish()
{
    if (m_rowsAdded != m_height)
        throw std::logic_error("a PNG picture ended before its last row");
    Deflate(nullptr, 0, Z_FINISH);
    WriteChunk("IEND", nullptr, 0);
}
