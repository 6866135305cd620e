#pragma once
// One line of an export's samples.jsonl, written straight into bytes: the same text a compact
// QJsonDocument of the same object gives (keys in order, the same escapes), made without
// building the document, since an export writes one line for every sample.
#include "PageReader.h"

#include <QByteArray>
#include <QString>

namespace tool {

struct CSampleLineFields {
    long long index = 0;
    int64_t page = 0;
    QString png; ///< the PNG's name as the line gives it; none when empty
    QString file; ///< the TCS file it comes from; no "file" key when empty
};

/// Appends the line of the sample, ended by a newline.
void AppendSampleLine(QByteArray& out, const CSampleRef& sample, const CSampleLineFields& fields);

} // namespace tool
