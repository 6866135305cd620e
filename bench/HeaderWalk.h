#pragma once
// The floor of every pass that reads no pixels: a walk over a TCS file's record heads (their
// words, lines, label and sizes) that reads nothing else it can pass over. After a small record
// each head is read with one pread of a window that starts at it, and the heads of the records
// that follow it inside that window are taken from it; after a large one, only the head is read.
// Small records so cost no call each, and large ones no read of their pixels.
// Plain C and POSIX, as an expert would write it for a sound file; a record that does not fit
// ends it.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unistd.h>

namespace bench {

/// One record's head as the walk read it.
struct RecordHead {
    uint64_t offset = 0;
    uint64_t size = 0; ///< the bytes the record takes
    int16_t lineCount = 0;
    int16_t labelUnits = 0;
    const unsigned char* label = nullptr; ///< 2 x labelUnits bytes, as stored
    int16_t height = 0;
    int16_t width = 0;
};

namespace walk_detail {

inline int16_t I16(const unsigned char* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }

} // namespace walk_detail

/// Calls onRecord(const RecordHead&) for each record of the file open at fd, `length` bytes
/// long; onRecord returns false to stop. Returns the number of records walked.
template <typename OnRecord> int64_t WalkRecordHeads(int fd, uint64_t length, OnRecord&& onRecord)
{
    using walk_detail::I16;
    // The largest sound head: words and count, 20 lines, the label length, 25 units, the sizes.
    constexpr size_t kHead = 6 + 8 * 20 + 2 + 2 * 25 + 4;
    unsigned char first[4];
    if (::pread(fd, first, 4, 0) != 4)
        return 0;
    uint64_t pos = static_cast<uint32_t>(first[0] | first[1] << 8 | first[2] << 16 | first[3] << 24);
    constexpr size_t kWindow = 64 << 10;
    static thread_local unsigned char window[kWindow];
    uint64_t windowStart = 0;
    size_t windowBytes = 0;
    uint64_t lastSize = 0;
    int64_t records = 0;
    while (pos + 6 <= length) {
        // A head wholly inside the window, or one that the window holds up to the file's end.
        const bool inside = pos >= windowStart && pos - windowStart < windowBytes &&
            (windowBytes - (pos - windowStart) >= kHead || windowStart + windowBytes >= length);
        if (!inside) {
            const size_t want = lastSize > kWindow / 8 ? kHead : kWindow;
            const ssize_t n = ::pread(fd, window, want, static_cast<off_t>(pos));
            if (n < 6)
                break;
            windowStart = pos;
            windowBytes = static_cast<size_t>(n);
        }
        const unsigned char* head = window + (pos - windowStart);
        const ssize_t got = static_cast<ssize_t>(windowBytes - (pos - windowStart));
        if (got < 6)
            break;
        RecordHead r;
        r.offset = pos;
        r.lineCount = I16(head + 4);
        const size_t labelAt = 6 + 8 * static_cast<size_t>(std::max<int16_t>(r.lineCount, 0));
        if (labelAt + 2 > static_cast<size_t>(got))
            break;
        r.labelUnits = I16(head + labelAt);
        const size_t sizesAt = labelAt + 2 + 2 * static_cast<size_t>(std::max<int16_t>(r.labelUnits, 0));
        if (r.labelUnits < 0 || sizesAt + 4 > static_cast<size_t>(got))
            break;
        r.label = head + labelAt + 2;
        r.height = I16(head + sizesAt);
        r.width = I16(head + sizesAt + 2);
        if (r.height < 0 || r.width < 0)
            break;
        r.size = sizesAt + 4 + static_cast<uint64_t>(r.height) * static_cast<uint64_t>(r.width);
        if (pos + r.size > length)
            break;
        ++records;
        lastSize = r.size;
        if (!onRecord(static_cast<const RecordHead&>(r)))
            break;
        pos += r.size;
    }
    return records;
}

} // namespace bench
