/*
 * Rebuilds a record as a newly encoded head, with the given label or lines in place of the stored
 * ones, followed by the pixels copied unchanged from the end of `bytes`.
 */
#include "RecordEdit.h"

#include "LabelUnits.h"
#include "TcsRecord.h"

std::vector<unsigned char> EditedRecordBytes(const CSampleRef& sample, std::span<const unsigned char> bytes,
    const std::optional<QString>& label, const std::optional<std::vector<CGroundTruthLine>>& lines)
{
    const size_t pixelBytes = static_cast<size_t>(sample.nWidth) * static_cast<size_t>(sample.nHeight);
    if (sample.nWidth < 0 || sample.nHeight < 0 || bytes.size() < pixelBytes)
        throw CTcsValueError("the record's pixels are not all there");
    const std::vector<unsigned char> units =
        label ? RelabelUnits(*label, sample.labelUnits) : std::vector<unsigned char>(sample.labelUnits.begin(), sample.labelUnits.end());
    CTcsRecordValues values;
    values.wRecordA = sample.wRecordA;
    values.wRecordB = sample.wRecordB;
    values.lines = lines ? std::span<const CGroundTruthLine>(*lines) : sample.lines;
    values.labelUnits = units;
    values.nWidth = sample.nWidth;
    values.nHeight = sample.nHeight;
    // The pixels end the record, so counting back from the end finds them whatever the head's
    // length: 20 x 10 pixels in 260 bytes begin at 60.
    values.pixels = bytes.subspan(bytes.size() - pixelBytes);
    // A stored -1 stays while there are no lines and becomes 0 once there is one.
    values.nNegativeLineCount = sample.nLineCount < 0 && values.lines.empty() ? sample.nLineCount : 0;
    CheckTcsRecord(values, sample.nRecord);
    unsigned char head[kMaxTcsRecordHead];
    const size_t headSize = EncodeTcsRecordHead(values, head);
    std::vector<unsigned char> out(head, head + headSize);
    out.insert(out.end(), values.pixels.begin(), values.pixels.end());
    return out;
}
