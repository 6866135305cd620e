/*
 * Checks that a record's values fit the stored form, then turns everything before the pixels into
 * bytes. The check throws at the first value that does not fit. The encoder repeats none of these
 * tests and returns no error, so the check has to come first: the fixed output buffer and the
 * 16-bit fields have room only for what it lets through. Neither function keeps state or copies
 * the pixels.
 */
#include "TcsRecord.h"

#include "LabelText.h"

#include <cstring>

namespace {

// Never returns, and the checks lean on that: each may assume that the ones before it held.
[[noreturn]] void Refuse(int64_t sample, const QString& what)
{
    throw CTcsValueError(QStringLiteral("sample %1: %2").arg(sample).arg(what).toStdString());
}

} // namespace

void CheckTcsRecord(const CTcsRecordValues& record, int64_t sample)
{
    // Zero means "count the lines given", so a positive number is refused even when it equals
    // lines.size().
    if (record.nNegativeLineCount > 0 || record.nNegativeLineCount < tcs::kMinLineCount)
        Refuse(sample,
            QStringLiteral("a stored line count of %1; only a negative one (%2 to -1) is given apart "
                           "from the lines")
                .arg(record.nNegativeLineCount)
                .arg(tcs::kMinLineCount));
    // The encoder would store the negative count and still write these lines, and a reader would
    // then take the first of them for the label length.
    if (record.nNegativeLineCount < 0 && !record.lines.empty())
        Refuse(sample,
            QStringLiteral("the line count %1 says that no lines follow, but %2 are given")
                .arg(record.nNegativeLineCount)
                .arg(record.lines.size()));
    if (record.lines.size() > static_cast<size_t>(tcs::kMaxLines))
        Refuse(sample,
            QStringLiteral("%1 ground-truth lines; a record holds at most %2")
                .arg(record.lines.size())
                .arg(tcs::kMaxLines));
    // Coordinates are 32-bit here but stored in 16 bits without a sign: 65535 fits, 65536 and -1
    // do not.
    for (size_t j = 0; j < record.lines.size(); ++j) {
        const CGroundTruthLine& line = record.lines[j];
        const std::pair<const char*, int32_t> values[] = {
            {"x1", line.x1}, {"y1", line.y1}, {"x2", line.x2}, {"y2", line.y2}};
        for (const auto& [name, value] : values)
            if (value < 0 || value > tcs::kMaxCoordinate)
                Refuse(sample,
                    QStringLiteral("line %1 has %2 = %3, outside 0 to %4")
                        .arg(j + 1)
                        .arg(QLatin1StringView(name))
                        .arg(value)
                        .arg(tcs::kMaxCoordinate));
    }

    const size_t labelBytes = record.labelUnits.size();
    // The encoder stores the byte count halved but copies every byte. Five bytes would be
    // announced as two units, and the fifth would be read as the start of the height.
    if (labelBytes % 2 != 0)
        Refuse(sample, QStringLiteral("the label has %1 bytes; units are two bytes each").arg(labelBytes));
    if (labelBytes / 2 > static_cast<size_t>(tcs::kMaxLabelUnits))
        Refuse(sample,
            QStringLiteral("the label has %1 units; a record holds at most %2")
                .arg(labelBytes / 2)
                .arg(tcs::kMaxLabelUnits));
    for (size_t u = 0; u < labelBytes / 2; ++u) {
        // What the reader finds sound: a unit whose second byte is zero holds a single-byte
        // character whatever its first byte (a space, 7F, A0, FF), and reads back as it was.
        const unsigned char first = record.labelUnits[2 * u];
        const unsigned char second = record.labelUnits[2 * u + 1];
        if (second != 0 && !IsGb2312Code(first, second))
            Refuse(sample,
                QStringLiteral("label unit %1 (bytes %2 %3) is no GB 2312 character")
                    .arg(u + 1)
                    .arg(record.labelUnits[2 * u], 2, 16, QLatin1Char('0'))
                    .arg(record.labelUnits[2 * u + 1], 2, 16, QLatin1Char('0')));
    }

    if (record.nWidth < 0 || record.nWidth > tcs::kMaxSide)
        Refuse(sample, QStringLiteral("width %1 is outside 0 to %2").arg(record.nWidth).arg(tcs::kMaxSide));
    if (record.nHeight < 0 || record.nHeight > tcs::kMaxSide)
        Refuse(sample, QStringLiteral("height %1 is outside 0 to %2").arg(record.nHeight).arg(tcs::kMaxSide));
    // Both sides are known to be 0 to 32767 by now, so no negative number turns into a huge
    // unsigned one; the largest product is 1,073,676,289. A side of zero is accepted and calls for
    // an empty pixel span.
    const uint64_t expected = static_cast<uint64_t>(record.nWidth) * static_cast<uint64_t>(record.nHeight);
    if (record.pixels.size() != expected)
        Refuse(sample,
            QStringLiteral("%1 pixels given for a %2 x %3 image, which has %4")
                .arg(record.pixels.size())
                .arg(record.nWidth)
                .arg(record.nHeight)
                .arg(expected));
}

// The length is 6 bytes for the words and line count, 8 for each line, 2 for the label length, the
// label itself and 4 for the sides. Two lines and three label units give 6 + 16 + 2 + 6 + 4 = 34.
// Bytes of `out` beyond the returned length are left as they were.
size_t EncodeTcsRecordHead(const CTcsRecordValues& record, unsigned char (&out)[kMaxTcsRecordHead])
{
    unsigned char* at = out;
    at = tcs::PutLittleEndian16(at, record.wRecordA);
    at = tcs::PutLittleEndian16(at, record.wRecordB);
    // A negative count keeps its two's complement form, so -1 is stored as FF FF and reads back as
    // -1.
    at = tcs::PutLittleEndian16(at,
        record.nNegativeLineCount < 0 ? static_cast<uint32_t>(record.nNegativeLineCount)
                                      : static_cast<uint32_t>(record.lines.size()));
    for (const CGroundTruthLine& line : record.lines) {
        // The file keeps each end point's vertical coordinate first.
        at = tcs::PutLittleEndian16(at, static_cast<uint32_t>(line.y1));
        at = tcs::PutLittleEndian16(at, static_cast<uint32_t>(line.x1));
        at = tcs::PutLittleEndian16(at, static_cast<uint32_t>(line.y2));
        at = tcs::PutLittleEndian16(at, static_cast<uint32_t>(line.x2));
    }
    // Stored in units, not bytes: six label bytes give 3.
    at = tcs::PutLittleEndian16(at, static_cast<uint32_t>(record.labelUnits.size() / 2));
    if (!record.labelUnits.empty()) // an empty span may hold no address at all
        std::memcpy(at, record.labelUnits.data(), record.labelUnits.size());
    at += record.labelUnits.size();
    // Height comes before width in the file, the reverse of their order in the struct.
    at = tcs::PutLittleEndian16(at, static_cast<uint32_t>(record.nHeight));
    at = tcs::PutLittleEndian16(at, static_cast<uint32_t>(record.nWidth));
    return static_cast<size_t>(at - out);
}
