#pragma once
// The pictures the server sends, each made by the code that makes it everywhere else: a
// sample's gray image as the export's PNG encoder writes it, the sample as the viewer draws it,
// a page as tcstool render draws it. Records are read on the calling thread through a reader
// of its own for each file, so requests for pictures never wait for one another.

#include "ServedData.h"

#include "RecordHash.h"
#include "TcsSample.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace serve {

/// The sample's record read again from the file, pixels included; nullopt when it cannot be read
/// (the file has changed or gone since it was indexed).
std::optional<CTcsSample> ReadServedSample(const QString& path, const CServedSample& sample);

/// The SHA-256 of the record's bytes as they stand in the file now, as the changes file names a
/// record; nullopt when they cannot be read.
std::optional<CSha256> ServedRecordSha256(const QString& path, const CServedSample& sample);

/// The gray image, byte for byte the PNG that tcstool export writes for it; empty when the sample
/// has no pixels.
QByteArray GrayImagePng(const CSampleRef& sample);

/// The sample drawn as the viewer draws it on a page: the gray copy, its label, the
/// black-and-white copy and the red lines. Needs the offscreen GUI application (fonts).
QByteArray DrawnSamplePng(const CSampleRef& sample, const QString& title);

/// Page `page` (from 1) of the file, byte for byte the PNG that `tcstool render FILE K` writes;
/// empty when the file has no such page. Needs the offscreen GUI application (fonts).
QByteArray PagePng(const QString& path, const std::vector<uint64_t>& pageStarts, int64_t page);

} // namespace serve
