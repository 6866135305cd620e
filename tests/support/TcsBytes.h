#pragma once
// Builds TCS files byte by byte for tests, fuzz seeds, the demo and the benchmarks: on its own,
// apart from the product's writer (tcs/TcsWriter), so that each is checked against the other.

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tcs {

/// Records on one page of the viewer.
constexpr int kRecordsPerPage = 5;

struct Line {
    uint16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

/// One record as stored. Label units are the raw two-byte units (first byte, second byte);
/// the counts written may be overridden to make damaged records.
struct Record {
    uint16_t wordA = 0, wordB = 0;
    std::vector<Line> lines;
    std::vector<uint8_t> label; // 2 bytes a unit, as stored
    int16_t width = 0, height = 0;
    std::vector<uint8_t> pixels; // width x height, rows not padded
    // Overrides of the stored counts, for damaged files.
    bool overrideLineCount = false;
    int16_t lineCount = 0;
    bool overrideLabelLength = false;
    int16_t labelLength = 0;
};

class Writer {
public:
    std::vector<uint8_t> bytes;

    void U8(uint8_t v) { bytes.push_back(v); }
    void U16(uint16_t v)
    {
        U8(static_cast<uint8_t>(v & 0xFF));
        U8(static_cast<uint8_t>(v >> 8));
    }
    void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
    void U32(uint32_t v)
    {
        U16(static_cast<uint16_t>(v & 0xFFFF));
        U16(static_cast<uint16_t>(v >> 16));
    }
    void Raw(const std::vector<uint8_t>& v) { bytes.insert(bytes.end(), v.begin(), v.end()); }

    /// A header of size headerSize (36..136 for a valid file); the blocks hold a recognisable
    /// pattern so tests can check they were kept.
    Writer& Header(int32_t headerSize = 40)
    {
        U32(static_cast<uint32_t>(headerSize));
        for (int k = 0; k < 8; ++k)
            U8(static_cast<uint8_t>(0x10 + k));
        for (int k = 0; k < headerSize - 36; ++k)
            U8(static_cast<uint8_t>(0x40 + k % 64));
        for (int k = 0; k < 20; ++k)
            U8(static_cast<uint8_t>(0x80 + k));
        U16(0xA1A2);
        U16(0xB1B2);
        return *this;
    }

    Writer& Add(const Record& r)
    {
        U16(r.wordA);
        U16(r.wordB);
        I16(r.overrideLineCount ? r.lineCount : static_cast<int16_t>(r.lines.size()));
        for (const Line& l : r.lines) {
            U16(l.y1);
            U16(l.x1);
            U16(l.y2);
            U16(l.x2);
        }
        I16(r.overrideLabelLength ? r.labelLength : static_cast<int16_t>(r.label.size() / 2));
        Raw(r.label);
        I16(r.height);
        I16(r.width);
        Raw(r.pixels);
        return *this;
    }

    void Save(const std::string& path) const
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            throw std::runtime_error("cannot write " + path);
    }
};

/// A label of ASCII characters stored as single-byte units (c, 0).
inline std::vector<uint8_t> AsciiLabel(const std::string& text)
{
    std::vector<uint8_t> units;
    for (unsigned char c : text) {
        units.push_back(c);
        units.push_back(0);
    }
    return units;
}

/// A simple record: w x h pixels with value (x + y) % 256 unless given, one label, some lines.
inline Record MakeRecord(
    int16_t width, int16_t height, const std::string& label = "12", std::vector<Line> lines = {})
{
    Record r;
    r.width = width;
    r.height = height;
    r.label = AsciiLabel(label);
    r.lines = std::move(lines);
    r.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            r.pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>((x + 3 * y) % 256);
    return r;
}

} // namespace tcs
