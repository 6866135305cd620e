#include "tools/SampleJson.h"

#include "view/LabelText.h"
#include "view/PageLayout.h"

#include <QJsonArray>

namespace tool {

QJsonObject SampleJson(const CPageReader& page, int k)
{
    QJsonArray lines;
    for (int j = 0; j < LinesToDraw(page, k); ++j) {
        const CGroundTruthLine& l = page.m_line[k][j];
        lines.append(QJsonArray{l.x1, l.y1, l.x2, l.y2});
    }
    return QJsonObject{
        {QStringLiteral("width"), page.m_nWidth[k]},
        {QStringLiteral("height"), page.m_nHeight[k]},
        {QStringLiteral("line_count"), page.m_nLineCount[k]},
        {QStringLiteral("lines"), lines},
        {QStringLiteral("label"),
            QString::fromStdString(LabelToHex(page.m_label[k], CPageReader::kLabelBytes))},
        {QStringLiteral("text"), LabelToText(page.m_label[k], CPageReader::kLabelBytes)},
    };
}

} // namespace tool
