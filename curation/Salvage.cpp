#include "Salvage.h"

#include "CurationText.h"
#include "FileName.h"
#include "LabelText.h"
#include "PageReader.h"
#include "RecordRuns.h"
#include "TcsWriter.h"

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <unistd.h>

namespace {

/// The file's bytes through a window that moves forward as they are asked for: a search tries
/// every offset, and each try looks at a few hundred bytes.
class CWindow {
public:
    CWindow(const CFile& file, uint64_t length) : m_file(file), m_length(length), m_buffer(kSize) {}

    /// Bytes [offset, offset + count) when the file holds them all, else null. count is small
    /// (a record's fields before its pixels).
    const unsigned char* At(uint64_t offset, size_t count)
    {
        if (offset > m_length || count > m_length - offset)
            return nullptr;
        if (offset < m_start || offset + count > m_start + m_filled) {
            m_start = offset;
            const size_t want = static_cast<size_t>(std::min<uint64_t>(kSize, m_length - offset));
            m_filled = 0;
            while (m_filled < want) {
                const ssize_t got = pread(m_file.Handle(), m_buffer.data() + m_filled, want - m_filled,
                    static_cast<off_t>(offset + m_filled));
                if (got < 0 && errno == EINTR)
                    continue;
                if (got <= 0)
                    throw CFileException(CFileException::readError, got < 0 ? errno : 0, m_file.GetFilePath());
                m_filled += static_cast<size_t>(got);
            }
        }
        return m_buffer.data() + (offset - m_start);
    }

private:
    static constexpr size_t kSize = 1 << 20;
    const CFile& m_file;
    uint64_t m_length;
    std::vector<unsigned char> m_buffer;
    uint64_t m_start = 0;
    size_t m_filled = 0;
};

int16_t Signed16(const unsigned char* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }

struct CParsed {
    bool bSound = false;
    bool bEmpty = false; ///< no lines, no label, no pixels
    bool bLinesInside = true; ///< every line within the image (x to the width, y to the height)
    uint64_t nSize = 0;
};

/// The record at `offset` as a sound file holds it: 0 to 20 lines (or a negative count: none), 0
/// to 25 label units each a GB 2312 code or a single-byte character, a width and height from 0,
/// and all of it within the file.
CParsed ParseRecord(CWindow& window, uint64_t offset, uint64_t length)
{
    CParsed parsed;
    const unsigned char* head = window.At(offset, 6);
    if (!head)
        return parsed;
    const int lineCount = Signed16(head + 4);
    if (lineCount > CPageReader::kMaxLines)
        return parsed;
    const int lines = lineCount < 0 ? 0 : lineCount;
    const uint64_t labelAt = offset + 6 + 8 * static_cast<uint64_t>(lines);
    int maxX = 0;
    int maxY = 0;
    if (lines > 0) {
        const unsigned char* line = window.At(offset + 6, 8 * static_cast<size_t>(lines));
        if (!line)
            return parsed;
        for (int k = 0; k < lines; ++k, line += 8) {
            // Stored y1, x1, y2, x2.
            maxY = std::max({maxY, line[0] | line[1] << 8, line[4] | line[5] << 8});
            maxX = std::max({maxX, line[2] | line[3] << 8, line[6] | line[7] << 8});
        }
    }
    const unsigned char* label = window.At(labelAt, 2);
    if (!label)
        return parsed;
    const int units = Signed16(label);
    if (units < 0 || units > CPageReader::kMaxLabelUnits)
        return parsed;
    const unsigned char* rest = window.At(labelAt + 2, 2 * static_cast<size_t>(units) + 4);
    if (!rest)
        return parsed;
    const CLabelUnitCheck check = CheckLabelUnits(rest, 2 * units);
    if (check.nBadUnits > 0)
        return parsed;
    const int height = Signed16(rest + 2 * units);
    const int width = Signed16(rest + 2 * units + 2);
    if (height < 0 || width < 0)
        return parsed;
    const uint64_t pixels = static_cast<uint64_t>(height) * static_cast<uint64_t>(width);
    parsed.nSize = 12 + 8 * static_cast<uint64_t>(lines) + 2 * static_cast<uint64_t>(units) + pixels;
    if (parsed.nSize > length - offset)
        return parsed;
    parsed.bSound = true;
    parsed.bEmpty = lines == 0 && units == 0 && pixels == 0;
    parsed.bLinesInside = maxX <= width && maxY <= height;
    return parsed;
}

/// True when reading may go on from `offset`: a sound record that is not empty there, and
/// kSalvageFollowing more after it, or fewer that end exactly at the end of the file.
bool ReadsOnFrom(CWindow& window, uint64_t offset, uint64_t length)
{
    for (int k = 0; k <= kSalvageFollowing; ++k) {
        if (offset == length)
            return k > 0;
        const CParsed parsed = ParseRecord(window, offset, length);
        if (!parsed.bSound || parsed.bEmpty || !parsed.bLinesInside)
            return false;
        offset += parsed.nSize;
    }
    return true;
}

} // namespace

CSalvageResult SalvageFile(const QString& input, const QString& output, const QStringList& inputs,
    const CCurationReport& report)
{
    CPageReader reader(CReaderMode{true, true});
    CFileException error;
    if (!reader.OpenTcsFileHeader(input, &error))
        throw error;
    if (reader.m_nHeaderSize < CPageReader::kMinHeaderSize || reader.m_nHeaderSize > CPageReader::kMaxHeaderSize ||
        reader.ReadLimit() < static_cast<uint64_t>(reader.m_nHeaderSize))
        throw std::runtime_error(
            Translate("Curation", "%1 has no usable TCS header").arg(DisplayFileName(input)).toStdString());
    const CFile& file = reader.m_file;
    CSalvageResult result;
    result.nFileLength = reader.ReadLimit();
    const uint64_t length = result.nFileLength;

    CTcsWriter writer(output, inputs + QStringList{input});
    writer.WriteHeader(TcsHeaderBytes(reader));
    CRecordRuns run(writer);
    CWindow window(file, length);
    uint64_t offset = static_cast<uint64_t>(reader.m_nHeaderSize);
    uint64_t reported = offset;
    int64_t records = 0;
    bool damaged = false;
    while (offset < length) {
        const CParsed parsed = ParseRecord(window, offset, length);
        if (parsed.bSound) {
            run.Add(file, offset, parsed.nSize);
            offset += parsed.nSize;
            ++records;
            if (!damaged)
                ++result.nBeforeDamage;
        } else {
            // Damage: the next place that reads on soundly, one byte at a time.
            damaged = true;
            uint64_t next = offset + 1;
            while (next < length && !ReadsOnFrom(window, next, length))
                ++next;
            result.skipped.push_back({offset, next});
            offset = next;
        }
        if (report.onProgress && offset - reported >= (uint64_t{1} << 24)) {
            report.onProgress(offset - reported, 0);
            reported = offset;
        }
    }
    run.Flush();
    if (report.onProgress && offset > reported)
        report.onProgress(offset - reported, static_cast<uint64_t>(records));
    writer.Commit();
    result.nRecords = records;
    return result;
}
