/*
 * Turns pixels into a complete PNG file held in memory. Each encoding method fills m_rows with one
 * pointer a row, into the caller's pixels or into m_converted, and EncodeRows then runs libpng
 * over those rows, with Append collecting the output in m_out. libpng takes its memory from the
 * block pool through two callbacks, and its errors jump back into EncodeRows, which returns false.
 * The buffers and the pool are reused from call to call without a lock, so an encoder serves one
 * call at a time. ImageData goes the other way and takes the compressed data out of a finished
 * file.
 */
#include "tools/PngEncoder.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <new>

namespace {

// The Sub filter on every row, then zlib with run-length matches only (Z_RLE). Measured on
// handwriting images against zlib level 4 after libpng's adaptive choice among all five filters:
// files 2% smaller on small samples and 8% smaller on large ones, in a third to a half of the
// time. The filter search and the search for long matches cost more than they saved.
constexpr int kCompressionLevel = 3;

// Each block carries its capacity in front of it, in a header that keeps the alignment malloc gives.
constexpr size_t kHeader = alignof(std::max_align_t);
// More kept blocks than one image needs only hold memory.
constexpr size_t kMaxKeptBlocks = 64;

} // namespace

// Holds only the blocks that are free at the moment; one handed out is known to libpng alone until
// Release. A request for 100 bytes with a 16-byte header allocates 116: the capacity 100 is stored
// at offset 0 and the caller gets offset 16.
class CPngEncoder::CBlockPool {
public:
    ~CBlockPool()
    {
        for (void* block : m_free)
            std::free(block);
    }

    void* Allocate(size_t bytes)
    {
        // The smallest kept block that is large enough.
        size_t best = m_free.size();
        // best equal to m_free.size() means that none fits yet. With blocks of 100, 400 and 250
        // kept, a request for 200 takes the 250 and leaves the 400 for a larger one.
        for (size_t k = 0; k < m_free.size(); ++k)
            if (Capacity(m_free[k]) >= bytes &&
                (best == m_free.size() || Capacity(m_free[k]) < Capacity(m_free[best])))
                best = k;
        void* block = nullptr;
        if (best < m_free.size()) {
            block = m_free[best];
            // The order of the list has no meaning, so the last entry fills the gap and nothing is
            // shifted.
            m_free[best] = m_free.back();
            m_free.pop_back();
        } else {
            // The capacity is written only here. A block reused for a smaller request keeps its
            // full capacity on record and can serve a large request again later.
            block = std::malloc(bytes + kHeader);
            if (!block)
                return nullptr;
            *static_cast<size_t*>(block) = bytes;
        }
        return static_cast<char*>(block) + kHeader;
    }

    void Release(void* pointer)
    {
        if (!pointer)
            return;
        // Steps back over the header to the address malloc returned, the only one that free
        // accepts and the place where Capacity reads.
        void* block = static_cast<char*>(pointer) - kHeader;
        if (m_free.size() < kMaxKeptBlocks)
            m_free.push_back(block);
        else
            std::free(block);
    }

private:
    static size_t Capacity(void* block) { return *static_cast<size_t*>(block); }
    std::vector<void*> m_free;
};

namespace {

// The memory pointer is the pool that EncodeRows passed at creation. A null result is passed on,
// and libpng treats it as being out of memory.
png_voidp PoolAllocate(png_structp png, png_alloc_size_t bytes)
{
    return static_cast<CPngEncoder::CBlockPool*>(png_get_mem_ptr(png))->Allocate(bytes);
}

void PoolRelease(png_structp png, png_voidp pointer)
{
    static_cast<CPngEncoder::CBlockPool*>(png_get_mem_ptr(png))->Release(pointer);
}

// A C++ exception must not pass through libpng's C frames, so running out of memory becomes a
// libpng error. png_error is called after the handler has ended, because its longjmp must not
// leave a catch block with the exception still being handled.
void Append(png_structp png, png_bytep data, size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    bool full = false;
    try {
        out->insert(out->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        full = true;
    }
    if (full)
        png_error(png, "out of memory");
}

// Memory needs no flushing, but the function must be there: given null, libpng would use its
// default flush, which takes the output pointer for a FILE.
void NoFlush(png_structp) { }

// libpng requires that an error handler does not return. This one jumps to the setjmp in
// EncodeRows; the message is dropped, and callers learn only that encoding failed.
void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void Ignore(png_structp, png_const_charp) { }

} // namespace

CPngEncoder::CPngEncoder() : m_pool(std::make_unique<CBlockPool>()) { }

// Defined here because the unique_ptr can delete a CBlockPool only where that class is complete.
CPngEncoder::~CPngEncoder() = default;

// Copies no pixels: the rows point into the caller's buffer, which must stay valid during the
// call. The const_cast is there for libpng's row type; writing an image only reads the rows.
bool CPngEncoder::EncodeGray(const uint8_t* pixels, int width, int height, size_t stride)
{
    if (!pixels || width <= 0 || height <= 0)
        return false;
    m_rows.resize(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        m_rows[static_cast<size_t>(y)] = const_cast<uint8_t*>(pixels) + static_cast<size_t>(y) * stride;
    return EncodeRows(width, height, PNG_COLOR_TYPE_GRAY, 8);
}

bool CPngEncoder::EncodeTwoLevel(const uint8_t* pixels, int width, int height, size_t stride)
{
    if (!pixels || width <= 0 || height <= 0)
        return false;
    const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
    // Cleared, not just resized: the loop below only sets bits, so bits of the previous image
    // would otherwise show through.
    m_converted.assign(rowBytes * static_cast<size_t>(height), 0);
    m_rows.resize(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        const uint8_t* from = pixels + static_cast<size_t>(y) * stride;
        uint8_t* to = m_converted.data() + static_cast<size_t>(y) * rowBytes;
        m_rows[static_cast<size_t>(y)] = to;
        // The leftmost pixel goes into the highest bit, as PNG packs them. Pixel 10 lands in byte
        // 1 with mask 0x80 >> 2, that is 0x20.
        for (int x = 0; x < width; ++x)
            if (from[x] >= 128)
                to[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
    }
    return EncodeRows(width, height, PNG_COLOR_TYPE_GRAY, 1);
}

QByteArray CPngEncoder::ImageData(const std::vector<uint8_t>& png)
{
    QByteArray data;
    size_t at = 8; // the signature
    // A chunk is a 4-byte big-endian length, a 4-byte type, the data and a 4-byte checksum: 12
    // bytes besides its data.
    while (at + 12 <= png.size()) {
        const size_t length = (static_cast<size_t>(png[at]) << 24) |
            (static_cast<size_t>(png[at + 1]) << 16) | (static_cast<size_t>(png[at + 2]) << 8) | png[at + 3];
        // The loop condition guarantees at + 12 <= size, so this subtraction cannot wrap. A chunk
        // that claims more than is left gives an empty result, even if earlier IDAT data was
        // collected.
        if (length > png.size() - at - 12)
            return QByteArray();
        if (std::equal(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                png.begin() + static_cast<std::ptrdiff_t>(at + 8), "IDAT"))
            data.append(reinterpret_cast<const char*>(png.data() + at + 8), static_cast<qsizetype>(length));
        at += 12 + length;
    }
    return data;
}

bool CPngEncoder::Encode(const QImage& image)
{
    if (image.isNull())
        return false;
    if (image.format() == QImage::Format_Grayscale8)
        return EncodeGray(
            image.constBits(), image.width(), image.height(), static_cast<size_t>(image.bytesPerLine()));
    // Both formats named here store a pixel as one QRgb, so they are read without conversion.
    // Alpha is left out of the output.
    const QImage rgb = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
        ? image
        : image.convertToFormat(QImage::Format_RGB32);
    const size_t width = static_cast<size_t>(rgb.width());
    // Takes its full size before any row pointer is taken; resizing it later could leave m_rows
    // pointing into freed memory.
    m_converted.resize(width * 3 * static_cast<size_t>(rgb.height()));
    m_rows.resize(static_cast<size_t>(rgb.height()));
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* from = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uint8_t* to = m_converted.data() + static_cast<size_t>(y) * width * 3;
        m_rows[static_cast<size_t>(y)] = to;
        for (size_t x = 0; x < width; ++x) {
            to[3 * x] = static_cast<uint8_t>(qRed(from[x]));
            to[3 * x + 1] = static_cast<uint8_t>(qGreen(from[x]));
            to[3 * x + 2] = static_cast<uint8_t>(qBlue(from[x]));
        }
    }
    return EncodeRows(rgb.width(), rgb.height(), PNG_COLOR_TYPE_RGB, 8);
}

// Only plain values live in this function's frame: libpng reports errors with longjmp.
bool CPngEncoder::EncodeRows(int width, int height, int colorType, int bitDepth)
{
    m_out.clear();
    png_structp png = png_create_write_struct_2(
        PNG_LIBPNG_VER_STRING, nullptr, Fail, Ignore, m_pool.get(), PoolAllocate, PoolRelease);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    // setjmp returns 0 at first; an error in any libpng call below brings control back here with
    // 1. png and info are not changed after this point, so they still hold their values for the
    // cleanup.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &m_out, Append, NoFlush);
    png_set_compression_level(png, kCompressionLevel);
    png_set_compression_strategy(png, Z_RLE);
    // Sub predicts a byte from the pixel to its left, which suits whole-byte samples; in 1-bit
    // rows a byte holds eight pixels, so they go unfiltered.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, bitDepth == 8 ? PNG_FILTER_SUB : PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), bitDepth,
        colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, m_rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}
