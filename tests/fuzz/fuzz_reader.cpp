// libFuzzer target: any bytes, read as a TCS file by the viewer's reader, paged through to the
// end and back, then indexed and read a record at a time. Every pixel, label and line held is
// touched, so the sanitizers see any read outside what the reader allocated; and each whole
// record held is compared with the input's own bytes at the record's offset, so a record read
// from the wrong place, a made-up record or a page begun past the end stops the run.
#include "LabelText.h"
#include "PageReader.h"
#include "RecordIndex.h"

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

/// A whole record held against the input's bytes at its offset; returns where the record ends.
uint64_t CheckWholeRecord(const CSampleRef& sample, bool skipPixels, const Input& in)
{
    const uint64_t offset = sample.nOffset;
    Check(offset + 12 <= in.size);
    const int16_t lines = in.I16(offset + 4);
    Check(sample.nLineCount == lines);
    Check(sample.lines.size() == static_cast<size_t>(std::clamp<int>(lines, 0, CPageReader::kMaxLines)));
    const uint64_t linesAt = offset + 6;
    for (size_t j = 0; j < sample.lines.size(); ++j) {
        const CGroundTruthLine& l = sample.lines[j];
        const uint64_t at = linesAt + 8 * j;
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
    const size_t labelLength = strnlen(reinterpret_cast<const char*>(label), sizeof label);
    Check(sample.label.size() == labelLength && std::memcmp(label, sample.label.data(), labelLength) == 0);
    Check(sample.nHeight == in.I16(sizeAt) && sample.nWidth == in.I16(sizeAt + 2));
    const uint64_t pixels = static_cast<uint64_t>(sample.nWidth) * static_cast<uint64_t>(sample.nHeight);
    Check(sizeAt + 4 + pixels <= in.size);
    Check(sample.pixels.size() == (skipPixels ? 0 : pixels));
    if (!sample.pixels.empty())
        Check(std::memcmp(sample.pixels.data(), in.data + sizeAt + 4, pixels) == 0);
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
        const CSampleRef s = r.Sample(k);
        Check(s.nWidth >= 0 && s.nHeight >= 0 && s.nOffset < in.size);
        Check(s.nRecord == static_cast<int64_t>(r.m_nPage - 1) * r.m_nSamplesPerPage + k + 1);
        Check(s.label.size() < CPageReader::kLabelBytes); // a zero byte always ends it
        for (unsigned char p : s.pixels)
            sum += p;
        sum += static_cast<unsigned>(LabelToText(s.label.data(), s.label.size()).size());
        if (s.bCutShort) {
            // Only the last record of a file is cut short, nothing follows it, and it says so.
            Check(k == r.m_nSamples - 1 && s.pProblem);
            continue;
        }
        const uint64_t end = CheckWholeRecord(s, r.Mode().bSkipPixels, in);
        if (k + 1 < r.m_nSamples)
            Check(r.Sample(k + 1).nOffset == end);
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
    CPageReader reader(CReaderMode{.bSkipPixels = size % 2 == 1});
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

    // The record index lists exactly the sound records, and each one read on its own is the
    // record the input holds there.
    CRecordIndex index;
    index.Build(path);
    Check(index.Records() <= static_cast<int64_t>(in.size / 12 + 1));
    for (const CRecordIndex::CEntry& entry : index.Entries()) {
        Check(reader.ReadRecordAt(entry.nOffset, entry.nRecord));
        const CSampleRef s = reader.Sample(0);
        Check(!s.pProblem && s.nRecord == entry.nRecord);
        CheckWholeRecord(s, reader.Mode().bSkipPixels, in);
    }
    return 0;
}
