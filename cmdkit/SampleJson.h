#pragma once
// A sample as tcstool writes it in JSON, written straight into bytes: the same text a compact
// QJsonDocument of the same object gives (keys in order, the same escapes), made without
// building the document, since an export writes a line for every sample. The object holds
// width, height, line_count (as read), lines ([x1, y1, x2, y2], those a sample holds), label
// (hexadecimal bytes) and text; an exported sample also its index, offset, page, png and file.
#include "PageReader.h"

#include <QByteArray>
#include <QString>

namespace tool {

/// What an export's samples.jsonl tells of a sample besides the sample itself.
struct CSampleExportFields {
    long long index = 0;
    int64_t page = 0;
    QString png; ///< the PNG's name as the line gives it; null when empty
    QString file; ///< the TCS file it comes from; no "file" key when empty
};

/// Appends the sample's object, with the export's fields when `exported` is given.
void AppendSampleJson(
    QByteArray& out, const CSampleRef& sample, const CSampleExportFields* exported = nullptr);

} // namespace tool
