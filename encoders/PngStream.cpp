#include "PngStream.h"

#include "PngFormat.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <exception>
#include <new>
#include <stdexcept>
#include <pthread.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// zlib's usual level for pictures of ordinary size, whose files come out as small as Qt's PNG
// writer makes them; a fast level for pictures of gigabytes (a page of samples of the largest
// size), where the usual one would take minutes.
constexpr int kUsualLevel = Z_DEFAULT_COMPRESSION;
// The most gray levels whose places in a palette may hold other colours for the fast way of
// turning pixels into indices.
constexpr size_t kMostLevelsTaken = 8;
/// The colour of a gray level, as kRgbBits of an RGB32 pixel.
constexpr QRgb GrayColour(int level) { return static_cast<QRgb>(level) * 0x010101u; }
constexpr int kFastLevel = 2;
constexpr size_t kChunkBytes = 1 << 20;
// The filtered bytes of a piece compressed on its own.
constexpr size_t kPieceBytes = 1 << 20;
// How the rows are compressed: RGB rows behind the Sub filter as usual; palette indices, whose
// pictures are long runs of one colour, as runs (zlib's run-length strategy), which packs them
// smaller than the usual search and in a fraction of its time.
int Strategy(bool palette) { return palette ? Z_RLE : Z_DEFAULT_STRATEGY; }

/// Filters one RGB32 row into `out`: the Sub filter byte, then each byte less the byte of the
/// pixel to its left.
void FilterRow(const QRgb* from, int width, uint8_t* out)
{
    out[0] = kFilterSub;
    uint8_t left[3] = {0, 0, 0};
    for (int x = 0; x < width; ++x) {
        const uint8_t pixel[3] = {static_cast<uint8_t>(qRed(from[x])), static_cast<uint8_t>(qGreen(from[x])),
            static_cast<uint8_t>(qBlue(from[x]))};
        for (int c = 0; c < 3; ++c) {
            out[1 + 3 * x + c] = static_cast<uint8_t>(pixel[c] - left[c]);
            left[c] = pixel[c];
        }
    }
}

// The memory deflate asks for at the fast level with a window of 32 KiB (about 268 KiB), with
// room to spare.
constexpr size_t kDeflateStateBytes = 512 << 10;
// The helper threads' stacks: compressing needs little, and a process under an address-space
// limit should not give 8 MiB to each.
constexpr size_t kHelperStackBytes = 256 << 10;

/// The memory of one compressing slot, made by the stream's own thread: the threads that
/// compress allocate nothing (each first allocation of a thread would reserve it an arena of its
/// own, 64 MiB of address space).
struct CPieceSlot {
    std::unique_ptr<uint8_t[]> filtered;
    std::unique_ptr<uint8_t[]> compressed;
    std::unique_ptr<uint8_t[]> state;
    size_t stateUsed = 0;
};

/// deflate's allocator over the slot's state memory.
voidpf SlotAlloc(voidpf opaque, uInt items, uInt size)
{
    auto* slot = static_cast<CPieceSlot*>(opaque);
    const size_t bytes = (static_cast<size_t>(items) * size + 15) & ~size_t{15};
    if (bytes > kDeflateStateBytes - slot->stateUsed)
        return Z_NULL;
    void* memory = slot->state.get() + slot->stateUsed;
    slot->stateUsed += bytes;
    return memory;
}
void SlotFree(voidpf, voidpf) { }

/// A piece of a band: its rows, and once compressed their Adler-32 and the size of their raw
/// deflate data in its slot, ending on a byte after a sync flush so that the next piece's data
/// can follow it.
struct CPiece {
    int firstRow = 0;
    int rows = 0;
    unsigned long adler = 0;
    size_t compressedBytes = 0;
    bool failed = false;
    bool colourOutsidePalette = false;
};

size_t CompressedRoom(size_t bytes) { return compressBound(static_cast<uLong>(bytes)) + 64; }

/// Compresses a piece of rows, each stored by store(from, out) in rowBytes bytes (false for a
/// colour it cannot store: the piece is then not compressed). Throws nothing: it runs on the
/// helper threads.
template <typename StoreRow>
void CompressPiece(const QImage& rgb, size_t rowBytes, int strategy, const StoreRow& store, CPiece& piece, CPieceSlot& slot)
{
    const size_t bytes = rowBytes * static_cast<size_t>(piece.rows);
    for (int y = 0; y < piece.rows; ++y)
        if (!store(reinterpret_cast<const QRgb*>(rgb.constScanLine(piece.firstRow + y)),
                slot.filtered.get() + static_cast<size_t>(y) * rowBytes)) {
            piece.colourOutsidePalette = true;
            return;
        }
    piece.adler = adler32_z(adler32_z(0, nullptr, 0), slot.filtered.get(), bytes);
    slot.stateUsed = 0;
    z_stream z{};
    z.zalloc = SlotAlloc;
    z.zfree = SlotFree;
    z.opaque = &slot;
    if (deflateInit2(&z, kFastLevel, Z_DEFLATED, -15, 8, strategy) != Z_OK) {
        piece.failed = true;
        return;
    }
    const size_t room = CompressedRoom(bytes);
    z.next_in = slot.filtered.get();
    z.avail_in = static_cast<uInt>(bytes);
    z.next_out = slot.compressed.get();
    z.avail_out = static_cast<uInt>(room);
    const int result = deflate(&z, Z_SYNC_FLUSH);
    // Whole only with room left over: all of the flush is out.
    piece.failed = result != Z_OK || z.avail_in != 0 || z.avail_out == 0;
    piece.compressedBytes = room - z.avail_out;
    deflateEnd(&z);
}

/// Runs work(t) for t from 0 to count - 1, each but the last on a helper thread of a small
/// stack; where a thread cannot be started, its share is done in this thread.
template <typename Work> void RunOnThreads(size_t count, const Work& work)
{
    struct CHelper {
        const Work* work;
        size_t t;
        pthread_t thread;
        bool started;
    };
    std::vector<CHelper> helpers(count > 0 ? count - 1 : 0);
    pthread_attr_t attributes;
    const bool small = pthread_attr_init(&attributes) == 0;
    if (small)
        pthread_attr_setstacksize(&attributes, kHelperStackBytes);
    for (size_t t = 0; t < helpers.size(); ++t) {
        helpers[t] = CHelper{&work, t, {}, false};
        helpers[t].started = pthread_create(&helpers[t].thread, small ? &attributes : nullptr,
                                 [](void* helper) -> void* {
                                     auto* h = static_cast<CHelper*>(helper);
                                     (*h->work)(h->t);
                                     return nullptr;
                                 },
                                 &helpers[t]) == 0;
    }
    if (small)
        pthread_attr_destroy(&attributes);
    for (CHelper& h : helpers)
        if (!h.started)
            work(h.t);
    if (count > 0)
        work(count - 1);
    for (CHelper& h : helpers)
        if (h.started)
            pthread_join(h.thread, nullptr);
}

} // namespace

struct CPngStream::Stream {
    z_stream z{};
};

CPngStream::CPngStream(
    CSafeFile& file, int width, int height, int threads, int64_t largeFrom, std::vector<QRgb> palette)
    : CPngStream([&file](const char* data, size_t size) { file.Write(data, size); }, width, height, threads, largeFrom,
          std::move(palette))
{
}

CPngStream::CPngStream(std::function<void(const char*, size_t)> write, int width, int height, int threads,
    int64_t largeFrom, std::vector<QRgb> palette)
    : m_write(std::move(write)), m_width(width), m_height(height), m_stream(std::make_unique<Stream>()),
      m_palette(std::move(palette)), m_out(kChunkBytes), m_threads(std::max(1, threads))
{
    if (m_palette.size() > kPaletteColours)
        throw std::logic_error("a PNG palette holds at most 256 colours");
    if (!m_palette.empty()) {
        m_grayIndex.assign(256, -1);
        for (size_t i = 0; i < m_palette.size(); ++i) {
            const QRgb colour = m_palette[i] & kRgbBits;
            const auto index = static_cast<uint8_t>(i);
            if (colour == GrayColour(qRed(colour))) {
                if (m_grayIndex[static_cast<size_t>(qRed(colour))] < 0)
                    m_grayIndex[static_cast<size_t>(qRed(colour))] = index;
            } else {
                m_otherIndex.emplace_back(colour, index);
            }
        }
        m_levelsAsIndices = m_palette.size() == kPaletteColours && m_otherIndex.size() <= kMostLevelsTaken;
        for (size_t level = 0; m_levelsAsIndices && level < kPaletteColours; ++level) {
            if (m_grayIndex[level] < 0)
                m_levelsTaken.push_back(static_cast<uint8_t>(level));
            else
                m_levelsAsIndices = m_grayIndex[level] == static_cast<int16_t>(level);
        }
        m_levelsAsIndices = m_levelsAsIndices && m_levelsTaken.size() <= kMostLevelsTaken;
    }
    m_row.resize(RowBytes());
    const int64_t bytes = 3 * static_cast<int64_t>(width) * height;
    m_inPieces = bytes > largeFrom && m_threads > 1;
    if (deflateInit2(&m_stream->z, bytes <= largeFrom ? kUsualLevel : kFastLevel, Z_DEFLATED, 15, 8,
            Strategy(!m_palette.empty())) != Z_OK)
        throw std::bad_alloc();
    m_write(reinterpret_cast<const char*>(kPngSignature), sizeof kPngSignature);
    uint8_t header[13];
    PutBigEndian32(header, static_cast<uint32_t>(width));
    PutBigEndian32(header + 4, static_cast<uint32_t>(height));
    header[8] = 8; // bit depth
    header[9] = m_palette.empty() ? kColorRgb : kColorPalette;
    header[10] = 0; // deflate
    header[11] = 0; // a filter byte a row
    header[12] = 0; // not interlaced
    WriteChunk("IHDR", header, sizeof header);
    if (!m_palette.empty()) {
        std::vector<uint8_t> entries;
        for (const QRgb colour : m_palette)
            entries.insert(entries.end(), {static_cast<uint8_t>(qRed(colour)), static_cast<uint8_t>(qGreen(colour)),
                                              static_cast<uint8_t>(qBlue(colour))});
        WriteChunk("PLTE", entries.data(), entries.size());
    }
    m_stream->z.next_out = m_out.data();
    m_stream->z.avail_out = static_cast<uInt>(m_out.size());
}

CPngStream::~CPngStream() { deflateEnd(&m_stream->z); }

size_t CPngStream::RowBytes() const
{
    return 1 + (m_palette.empty() ? 3 : 1) * static_cast<size_t>(std::max(0, m_width));
}

bool CPngStream::StoreRow(const QRgb* from, uint8_t* out) const
{
    if (m_palette.empty()) {
        FilterRow(from, m_width, out);
        return true;
    }
    out[0] = kFilterNone;
    int x = 0;
#if defined(__SSE2__)
    if (m_levelsAsIndices) {
        __m128i taken[kMostLevelsTaken];
        const size_t takenCount = m_levelsTaken.size();
        for (size_t i = 0; i < takenCount; ++i)
            taken[i] = _mm_set1_epi8(static_cast<char>(m_levelsTaken[i]));
        const __m128i rgbBits = _mm_set1_epi32(static_cast<int>(kRgbBits));
        const __m128i blueBits = _mm_set1_epi32(0xFF);
        for (; x + 16 <= m_width; x += 16) {
            // Sixteen pixels: gray when each equals its blue byte spread over red, green and blue.
            __m128i levels[4];
            int gray = 0xFFFF;
            for (int k = 0; k < 4; ++k) {
                const __m128i pixels = _mm_and_si128(
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x + 4 * k)), rgbBits);
                levels[k] = _mm_and_si128(pixels, blueBits);
                const __m128i spread = _mm_or_si128(
                    levels[k], _mm_or_si128(_mm_slli_epi32(levels[k], 8), _mm_slli_epi32(levels[k], 16)));
                gray &= _mm_movemask_epi8(_mm_cmpeq_epi32(pixels, spread));
            }
            const __m128i indices = _mm_packus_epi16(
                _mm_packs_epi32(levels[0], levels[1]), _mm_packs_epi32(levels[2], levels[3]));
            __m128i elsewhere = _mm_setzero_si128();
            for (size_t i = 0; i < takenCount; ++i)
                elsewhere = _mm_or_si128(elsewhere, _mm_cmpeq_epi8(indices, taken[i]));
            if (gray == 0xFFFF && _mm_movemask_epi8(elsewhere) == 0)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 1 + x), indices);
            else if (!StoreIndices(from, x, x + 16, out))
                return false;
        }
    }
#endif
    return StoreIndices(from, x, m_width, out);
}

bool CPngStream::StoreIndices(const QRgb* from, int begin, int end, uint8_t* out) const
{
    // Held locally: the stores through `out` could otherwise be taken to change the tables.
    const int16_t* grayIndex = m_grayIndex.data();
    const auto* others = m_otherIndex.data();
    const size_t otherCount = m_otherIndex.size();
    for (int x = begin; x < end; ++x) {
        const QRgb colour = from[x] & kRgbBits;
        const int level = static_cast<int>(colour & 0xFF);
        int index = grayIndex[level];
        if (colour != GrayColour(level) || index < 0) [[unlikely]] {
            index = -1;
            for (size_t i = 0; i < otherCount && index < 0; ++i)
                if (others[i].first == colour)
                    index = others[i].second;
            if (index < 0)
                return false;
        }
        out[1 + x] = static_cast<uint8_t>(index);
    }
    return true;
}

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
    if (m_inPieces) {
        AddRowsInPieces(rgb, std::min(rows, m_height - m_rowsAdded));
        return;
    }
    for (int y = 0; y < rows && m_rowsAdded < m_height; ++y, ++m_rowsAdded) {
        if (!StoreRow(reinterpret_cast<const QRgb*>(rgb.constScanLine(y)), m_row.data()))
            throw std::logic_error("a colour of the PNG picture is not in its palette");
        Deflate(m_row.data(), m_row.size(), Z_NO_FLUSH);
    }
}

void CPngStream::Emit(const uint8_t* data, size_t size)
{
    while (size > 0) {
        const size_t taken = std::min(size, m_out.size() - m_held);
        std::memcpy(m_out.data() + m_held, data, taken);
        m_held += taken;
        data += taken;
        size -= taken;
        if (m_held == m_out.size()) {
            WriteChunk("IDAT", m_out.data(), m_held);
            m_held = 0;
        }
    }
}

void CPngStream::AddRowsInPieces(const QImage& rgb, int rows)
{
    if (rows <= 0)
        return;
    const size_t rowBytes = RowBytes();
    const int rowsAPiece = static_cast<int>(std::max<size_t>(kPieceBytes / rowBytes, 1));
    if (m_slots.empty()) {
        // The zlib header of a fast level: deflate, a window of 32 KiB, no dictionary.
        const uint8_t header[2] = {0x78, 0x5E};
        Emit(header, sizeof header);
        m_adler = adler32_z(0, nullptr, 0);
        const size_t pieceBytes = rowBytes * static_cast<size_t>(rowsAPiece);
        for (int t = 0; t < m_threads; ++t) {
            auto slot = std::make_shared<CPieceSlot>();
            slot->filtered = std::make_unique_for_overwrite<uint8_t[]>(pieceBytes);
            slot->compressed = std::make_unique_for_overwrite<uint8_t[]>(CompressedRoom(pieceBytes));
            slot->state = std::make_unique_for_overwrite<uint8_t[]>(kDeflateStateBytes);
            m_slots.push_back(std::move(slot));
        }
    }
    // A wave of pieces, one a slot, compressed side by side and then put out in order.
    for (int first = 0; first < rows;) {
        std::vector<CPiece> wave;
        for (; first < rows && wave.size() < m_slots.size(); first += rowsAPiece)
            wave.push_back(CPiece{first, std::min(rowsAPiece, rows - first), 0, 0, false});
        const auto store = [this](const QRgb* from, uint8_t* out) { return StoreRow(from, out); };
        RunOnThreads(wave.size(), [&](size_t t) {
            CompressPiece(rgb, rowBytes, Strategy(!m_palette.empty()), store, wave[t],
                *static_cast<CPieceSlot*>(m_slots[t].get()));
        });
        for (size_t t = 0; t < wave.size(); ++t) {
            if (wave[t].colourOutsidePalette)
                throw std::logic_error("a colour of the PNG picture is not in its palette");
            if (wave[t].failed) // deflate's state fits its memory: never reached
                throw std::logic_error("a piece of the PNG picture could not be compressed");
            Emit(static_cast<CPieceSlot*>(m_slots[t].get())->compressed.get(), wave[t].compressedBytes);
            m_adler = adler32_combine(
                m_adler, wave[t].adler, static_cast<z_off_t>(rowBytes * static_cast<size_t>(wave[t].rows)));
        }
    }
    m_rowsAdded += rows;
}

void CPngStream::Finish()
{
    if (m_rowsAdded != m_height)
        throw std::logic_error("a PNG picture ended before its last row");
    if (m_inPieces) {
        // An empty last block ends the deflate data; the Adler-32 of all rows ends the stream.
        uint8_t end[6] = {0x03, 0x00};
        PutBigEndian32(end + 2, static_cast<uint32_t>(m_adler));
        Emit(end, sizeof end);
        if (m_held > 0)
            WriteChunk("IDAT", m_out.data(), m_held);
        m_held = 0;
        WriteChunk("IEND", nullptr, 0);
        return;
    }
    Deflate(nullptr, 0, Z_FINISH);
    WriteChunk("IEND", nullptr, 0);
}
