/*
 * Builds the JSON object of one sample, giving the label twice, as hexadecimal bytes and as text.
 */
#include "SampleJson.h"

#include "LabelText.h"

#include <QJsonArray>

namespace tool {

QJsonObject SampleJson(const CSampleRef& sample)
{
    // Holds the lines present in the sample; line_count comes from its own field, so the two
    // numbers can differ.
    QJsonArray lines;
    for (const CGroundTruthLine& l : sample.lines)
        lines.append(QJsonArray{l.x1, l.y1, l.x2, l.y2});
    const auto* label = sample.label.data();
    return QJsonObject{
        {QStringLiteral("width"), sample.nWidth},
        {QStringLiteral("height"), sample.nHeight},
        {QStringLiteral("line_count"), sample.nLineCount},
        {QStringLiteral("lines"), lines},
        {QStringLiteral("label"), QString::fromStdString(LabelToHex(label, sample.label.size()))},
        {QStringLiteral("text"), LabelToText(label, sample.label.size())},
    };
}

} // namespace tool
