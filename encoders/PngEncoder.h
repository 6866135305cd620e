#pragma once
// PNG encoding into memory, one encoder a thread. A PNG file is a fixed header chunk, the
// image's rows, each behind a filter byte, as one zlib stream, and an end chunk; the encoder
// writes those itself and compresses with libdeflate, whose compressor is made once and used
// for every image. The encoder keeps its buffers from one image to the next, so a run of
// thousands of small images costs no trips to the allocator, and the finished file is one array
// that can be written with one call.
//
// EncodePng is the other way to a PNG file in memory, through Qt's image writer: for a picture
// of any kind (the thumbnail, the statistics plot), whose files stay as Qt writes them. Samples,
// pages and the images of a PDF go through CPngEncoder, which is several times faster.
// Either way the file is then written by CSafeFile, whose every write is checked, so the encoder
// never meets a failing device and never goes on after one.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct libdeflate_compressor;

class CPngEncoder {
public:
    CPngEncoder();
    ~CPngEncoder();
    CPngEncoder(const CPngEncoder&) = delete;
    CPngEncoder& operator=(const CPngEncoder&) = delete;

    /// Encodes 8-bit gray pixels, rows `stride` bytes apart. False when there is no image (a
    /// side of 0), and Data() then holds nothing useful; std::bad_alloc when there is no memory
    /// for it. The same for the others.
    bool EncodeGray(const uint8_t* pixels, int width, int height, size_t stride);
    /// Encodes 8-bit gray pixels as one bit a pixel: 1 (white) for values from 128 up, 0 below.
    bool EncodeTwoLevel(const uint8_t* pixels, int width, int height, size_t stride);
    /// Encodes a gray (Format_Grayscale8) image as gray and any other as 8-bit RGB.
    bool Encode(const QImage& image);

    /// The PNG file of the last successful Encode; valid until the next call.
    const uint8_t* Data() const { return m_out.Data(); }
    size_t Size() const { return m_size; }
    /// The image data of that file: the zlib stream of its filtered rows, as a PDF image with
    /// PNG predictors holds it.
    QByteArray ImageData() const;
    /// Gives back the working memory (the filtered rows, the file) when it holds more than
    /// `bytes`: an encoder kept for reuse then holds no more after one large image than small
    /// images need. Data() holds nothing useful afterwards.
    void ReleaseMemoryAbove(size_t bytes);

private:
    enum class Kind { Gray, TwoLevel, Rgb };
    /// Filters `height` rows of `rowBytes` bytes (`bytesPerPixel` apart for the Sub filter; 0 for
    /// no filter) into m_filtered; `row(y)` gives row y.
    template <typename RowOf>
    void Filter(int height, size_t rowBytes, size_t bytesPerPixel, const RowOf& row);
    void Finish(int width, int height, Kind kind);

    libdeflate_compressor* m_compressor = nullptr;
    /// Working bytes that each use writes over: growing them writes nothing, and keeps nothing.
    class CScratch {
    public:
        uint8_t* Data() { return m_data.get(); }
        const uint8_t* Data() const { return m_data.get(); }
        size_t Size() const { return m_size; }
        size_t Capacity() const { return m_capacity; }
        /// `bytes` bytes of unspecified content.
        void Make(size_t bytes)
        {
            if (bytes > m_capacity) {
                m_data.reset();
                m_data = std::make_unique_for_overwrite<uint8_t[]>(bytes);
                m_capacity = bytes;
            }
            m_size = bytes;
        }
        void Release()
        {
            m_data.reset();
            m_size = m_capacity = 0;
        }

    private:
        std::unique_ptr<uint8_t[]> m_data;
        size_t m_size = 0;
        size_t m_capacity = 0;
    };
    CScratch m_filtered;
    CScratch m_out; // only grows; the file is its first m_size bytes
    size_t m_size = 0;
    size_t m_dataOffset = 0;
    size_t m_dataLength = 0;
};

/// The image as PNG bytes, through Qt's image writer; quality as QImageWriter takes it (-1:
/// zlib's default level). Throws std::runtime_error naming `path` when the writer fails (in
/// practice, out of memory).
QByteArray EncodePng(const QImage& image, const QString& path, int quality = -1);
