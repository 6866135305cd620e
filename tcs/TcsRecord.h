#pragma once
// A sample record of a TCS file made from values, and the check that the format can hold them
// exactly. The writer refuses a record before writing a byte of it, so that what is written
// always reads back as the same sample.

#include "TcsFormat.h"
#include "TcsSample.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <span>
#include <stdexcept>

/// The fields of one record as they are to be stored.
struct CTcsRecordValues {
    uint16_t wRecordA = 0; ///< the two record words: kept as they are, not interpreted
    uint16_t wRecordB = 0;
    std::span<const CGroundTruthLine> lines; ///< at most 20, each coordinate 0 to 65535
    /// The label units as stored, two bytes each (before normalization): a GB 2312 code in its
    /// EUC-CN form, or a single-byte character and a zero byte; at most 25 units.
    std::span<const unsigned char> labelUnits;
    int32_t nWidth = 0; ///< 0 to 32767
    int32_t nHeight = 0; ///< 0 to 32767
    std::span<const unsigned char> pixels; ///< exactly nWidth x nHeight, rows top first
    /// The line count as stored when it is negative (-32768 to -1, top bit set: no lines follow,
    /// and `lines` is empty), so that such a record is written again as it stood; 0 stores the
    /// number of `lines`.
    int32_t nNegativeLineCount = 0;
};

/// A value that a TCS record cannot hold; what() names the sample and the value.
class CTcsValueError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

/// Throws CTcsValueError unless the record can be stored as it is; the message names it as
/// "sample N" with N = sampleNumber.
void CheckTcsRecord(const CTcsRecordValues& record, int64_t sampleNumber);

/// The most bytes a record holds before its pixels (tcs::kMaxRecordHead).
constexpr size_t kMaxTcsRecordHead = tcs::kMaxRecordHead;

/// Puts the bytes of the record up to its pixels (record words, lines, label, height, width)
/// into `out`, for a record that CheckTcsRecord accepts, and returns their number. No memory
/// is allocated: a data set writes millions of them.
size_t EncodeTcsRecordHead(const CTcsRecordValues& record, unsigned char (&out)[kMaxTcsRecordHead]);
