#pragma once
// A PNG file written a band of rows at a time, for a picture too large to hold whole (a page of
// samples of the largest size is gigabytes as RGB): 8-bit RGB, each row behind the Sub filter,
// one zlib stream cut into IDAT chunks as it is made, straight into a CSafeFile. Memory stays at
// one band and the compressor's window, however tall the picture.

#include "SafeWrite.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CPngStream {
public:
    /// Writes the signature and the header of a width x height picture. Throws std::bad_alloc
    /// when the compressor cannot be made.
    CPngStream(CSafeFile& file, int width, int height);
    /// The same into any destination of bytes (a served picture is made in memory).
    CPngStream(std::function<void(const char* data, size_t size)> write, int width, int height);
    ~CPngStream();
    CPngStream(const CPngStream&) = delete;
    CPngStream& operator=(const CPngStream&) = delete;

    /// The next `rows` rows: the first rows of `band`, which is as wide as the picture.
    void AddRows(const QImage& band, int rows);
    /// Ends the picture once every row has been added (std::logic_error before).
    void Finish();

private:
    /// Compresses `size` bytes (flush: a zlib flush mode) and writes whatever output is ready.
    void Deflate(const uint8_t* data, size_t size, int flush);
    void WriteChunk(const char* type, const uint8_t* data, size_t size);

    std::function<void(const char*, size_t)> m_write;
    int m_width;
    int m_height;
    int m_rowsAdded = 0;
    struct Stream;
    std::unique_ptr<Stream> m_stream;
    std::vector<uint8_t> m_row; // a filtered row: the filter byte and the RGB bytes
    std::vector<uint8_t> m_out; // compressed bytes not written yet, one IDAT chunk's worth
};
