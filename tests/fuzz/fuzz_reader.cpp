// libFuzzer target: any bytes, read as a TCS file by the viewer's reader, paged through to the
// end and back. Every pixel, label and line held is touched, so the sanitizers see any read
// outside what the reader allocated; and each whole record held is compared with the input's
// own bytes at the record's offset, so a record read from the wrong place, a made-up record or
// a page begun past the end stops the run.
#include "view/LabelText.h"
#include "view/PageReader.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace {

struct Input {
    const uint8_t* data;
    size_t size;

    uint16_t U16(uint64_t at) const { return static_cast<uint16_t>(data[at] | (data[at + 1] << 8)); }
    int16_t I16(uint64_t at) const { return static_cast<int16_t>(U16(at)); }
};

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

/// The record in slot k against the input's bytes at its offset; returns where the record ends.
uint64_t CheckWholeRecord(const CPageReader& r, int k, const Input& in)
{
    const uint64_t offset = r.m_recordOffset[k];
    Check(offset + 12 <= in.size);
    const int16_t lines = in.I16(offset + 4);
    Check(r.m_nLineCount[k] == lines);
    const uint64_t linesAt = offset + 6;
    for (int j = 0; j < std::clamp<int>(lines, 0, CPageReader::kMaxLines); ++j) {
        const CGroundTruthLine& l = r.m_line[k][j];
        const uint64_t at = linesAt + 8u * static_cast<unsigned>(j);
        Check(
            l.y1 == in.U16(at) && l.x1 == in.U16(at + 2) && l.y2 == in.U16(at + 4) && l.x2 == in.U16(at + 6));
    }
    const uint64_t labelLengthAt = linesAt + 8u * static_cast<unsigned>(std::max<int>(lines, 0));
    Check(labelLengthAt + 2 <= in.size);
    const int16_t units = in.I16(labelLengthAt);
    Check(units >= 0);
    const uint64_t sizeAt = labelLengthAt + 2 + 2u * static_cast<unsigned>(units);
    Check(sizeAt + 4 <= in.size);
    const int held = std::min<int>(units, CPageReader::kMaxLabelUnits);
    unsigned char label[CPageReader::kLabelBytes] = {};
    std::memcpy(label, in.data + labelLengthAt + 2, 2u * static_cast<unsigned>(held));
    CPageReader::NormalizeLabel(2 * held, label);
    Check(std::memcmp(label, r.m_label[k], sizeof label) == 0);
    Check(r.m_nHeight[k] == in.I16(sizeAt) && r.m_nWidth[k] == in.I16(sizeAt + 2));
    const uint64_t pixels = static_cast<uint64_t>(r.m_nWidth[k]) * static_cast<uint64_t>(r.m_nHeight[k]);
    Check(sizeAt + 4 + pixels <= in.size);
    if (!r.m_bSkipPixels)
        Check(std::memcmp(r.m_pImage[k].get(), in.data + sizeAt + 4, pixels) == 0);
    return sizeAt + 4 + pixels;
}

void CheckPage(const CPageReader& r, const Input& in)
{
    Check(r.m_nSamples >= 0 && r.m_nSamples <= r.m_nSamplesPerPage);
    // Every page before this one held five whole records of at least 12 bytes after a header
    // of at least 36, so no page is numbered beyond what the file can hold.
    Check(r.m_nPage >= 0 && static_cast<uint64_t>(r.m_nPage) <= in.size / 60 + 1);
    unsigned sum = 0;
    for (int k = 0; k < r.m_nSamples; ++k) {
        Check(r.m_nWidth[k] >= 0 && r.m_nHeight[k] >= 0 && !r.m_pImage[k] == r.m_bSkipPixels);
        Check(r.m_recordOffset[k] < in.size);
        Check(r.m_label[k][CPageReader::kLabelBytes - 1] == 0);
        const size_t bytes =
            r.m_bSkipPixels ? 0 : static_cast<size_t>(r.m_nWidth[k]) * static_cast<size_t>(r.m_nHeight[k]);
        for (size_t b = 0; b < bytes; ++b)
            sum += r.m_pImage[k][b];
        sum += static_cast<unsigned>(LabelToText(r.m_label[k], CPageReader::kLabelBytes).size());
        if (r.m_bCutShort[k]) {
            // Only the last record of a file is cut short, and nothing follows it.
            Check(k == r.m_nSamples - 1);
            continue;
        }
        const uint64_t end = CheckWholeRecord(r, k, in);
        if (k + 1 < r.m_nSamples)
            Check(r.m_recordOffset[k + 1] == end);
    }
    // Keep the sum alive.
    static volatile unsigned sink;
    sink = sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const int fd = memfd_create("tcs", 0);
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        return 0;
    const QString path = QStringLiteral("/proc/self/fd/%1").arg(fd);
    const Input in{data, size};

    // Every other input is read the way tcstool info reads, passing over the pixels.
    CPageReader reader;
    reader.m_bSkipPixels = size % 2 == 1;
    if (!reader.OpenTcsFile(path))
        return 0;
    CheckPage(reader, in);
    // CheckPage bounds the page number, so this ends.
    while (reader.m_nSamples > 0) {
        reader.ReadPage();
        CheckPage(reader, in);
    }
    // The end state stays.
    const int32_t lastPage = reader.m_nPage;
    reader.ReadPage();
    Check(reader.m_nSamples == 0 && reader.m_nPage == lastPage);
    for (int k = 0; k < 3; ++k) {
        reader.ReadPreviousPage();
        CheckPage(reader, in);
    }
    return 0;
}
