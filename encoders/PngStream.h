#pragma once
// A PNG file written a band of rows at a time, for a picture too large to hold whole (a page of
// samples of the largest size is gigabytes as RGB): 8-bit RGB, each row behind the Sub filter,
// one zlib stream cut into IDAT chunks as it is made, straight into a CSafeFile. Memory stays at
// one band and the compressor's window, however tall the picture. A picture of gigabytes is
// compressed on several threads: each band is cut into pieces of rows compressed side by side,
// each piece's deflate data ending on a byte (a sync flush), joined in order into the one
// stream; the pieces keep no window across them, which costs little on pieces of megabytes.
// A picture of at most 256 colours can be written as indices into a palette of them instead: a
// third of the bytes, each row unfiltered and compressed as runs, which such a picture (a page
// of gray samples with red lines) packs smaller and several times faster than filtered RGB.

#include "SafeWrite.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class CPngStream {
public:
    /// A picture of more than this many bytes as RGB is compressed at a fast level, on threads.
    static constexpr int64_t kLargePictureBytes = int64_t{256} << 20;

    /// Writes the signature and the header of a width x height picture, which, when it is larger
    /// than `largeFrom` bytes as RGB, is compressed fast on up to `threads` threads. With a
    /// `palette` (1 to 256 colours, every colour of the picture among them) the rows are written
    /// as indices into it; without one as RGB. Throws std::bad_alloc when the compressor cannot be
    /// made.
    CPngStream(CSafeFile& file, int width, int height, int threads = 1, int64_t largeFrom = kLargePictureBytes,
        std::vector<QRgb> palette = {});
    /// The same into any destination of bytes (a served picture is made in memory).
    CPngStream(std::function<void(const char* data, size_t size)> write, int width, int height, int threads = 1,
        int64_t largeFrom = kLargePictureBytes, std::vector<QRgb> palette = {});
    ~CPngStream();
    CPngStream(const CPngStream&) = delete;
    CPngStream& operator=(const CPngStream&) = delete;

    /// The next `rows` rows: the first rows of `band`, which is as wide as the picture. With a
    /// palette, std::logic_error for a pixel whose colour it does not hold.
    void AddRows(const QImage& band, int rows);
    /// Ends the picture once every row has been added (std::logic_error before).
    void Finish();

private:
    /// Compresses `size` bytes (flush: a zlib flush mode) and writes whatever output is ready.
    void Deflate(const uint8_t* data, size_t size, int flush);
    /// The large picture's way: the band's rows filtered and compressed in pieces on threads.
    void AddRowsInPieces(const QImage& rgb, int rows);
    /// Puts compressed bytes into the IDAT chunks, writing each chunk once it is full.
    void Emit(const uint8_t* data, size_t size);
    void WriteChunk(const char* type, const uint8_t* data, size_t size);

    /// The bytes of one row as stored: the filter byte and the RGB bytes or the indices.
    size_t RowBytes() const;
    /// Turns one RGB32 row into those bytes; false for a colour the palette does not hold.
    bool StoreRow(const QRgb* from, uint8_t* out) const;
    /// Pixels [begin, end) of a row as palette indices, one by one.
    bool StoreIndices(const QRgb* from, int begin, int end, uint8_t* out) const;

    std::function<void(const char*, size_t)> m_write;
    int m_width;
    int m_height;
    int m_rowsAdded = 0;
    struct Stream;
    std::unique_ptr<Stream> m_stream;
    std::vector<QRgb> m_palette; // empty for RGB
    // For a palette: the index of each gray level (-1 when it has none), and the other colours.
    std::vector<int16_t> m_grayIndex;
    std::vector<std::pair<QRgb, uint8_t>> m_otherIndex;
    // Whether each gray level is at its own index but for a few (m_levelsTaken, whose places
    // hold other colours): then a gray pixel's level is its index, sixteen pixels at a time.
    bool m_levelsAsIndices = false;
    std::vector<uint8_t> m_levelsTaken;
    std::vector<uint8_t> m_row; // a row as stored
    std::vector<uint8_t> m_out; // compressed bytes not written yet, one IDAT chunk's worth
    // For a large picture: its threads, the compressed bytes held in m_out, and the Adler-32 of
    // what was compressed so far (0 while nothing is: the zlib header is still to come).
    int m_threads = 1;
    bool m_inPieces = false;
    std::vector<std::shared_ptr<void>> m_slots; // the memory of each thread's piece
    size_t m_held = 0;
    unsigned long m_adler = 0;
};
