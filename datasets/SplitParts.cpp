#include "SplitParts.h"

#include "CommandLine.h"
#include "Translation.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tool {

std::vector<CSplitPart> ParseSplitParts(const QString& text)
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9_.-]*$"));
    std::vector<CSplitPart> parts;
    QSet<QString> seen;
    for (const QString& item : text.split(QLatin1Char(','))) {
        const qsizetype equals = item.indexOf(QLatin1Char('='));
        const QString partName = item.left(equals).trimmed();
        bool ok = false;
        const double share = equals < 0 ? 0 : item.mid(equals + 1).trimmed().toDouble(&ok);
        if (equals < 0 || !name.match(partName).hasMatch())
            RefuseValue(Translate("SplitParts",
                "--parts takes NAME=SHARE,... with names of letters, digits, '-', '_' "
                "and '.': %1")
                            .arg(item));
        if (!ok || !(share > 0) || !std::isfinite(share))
            RefuseValue(Translate("SplitParts", "the share of part %1 is not a number above 0: %2")
                            .arg(partName, item.mid(equals + 1)));
        if (seen.contains(partName))
            RefuseValue(Translate("SplitParts", "part %1 is named twice").arg(partName));
        seen.insert(partName);
        parts.push_back({partName, share});
    }
    return parts;
}

CSplitDraw::CSplitDraw(const std::vector<CSplitPart>& parts, unsigned long long seed) : m_engine(seed)
{
    // Each share is taken against the largest first: the sum of shares near the largest double
    // would overflow to infinity, and every bound with it to 0, where the sum of numbers up to 1
    // cannot.
    double largest = 0;
    for (const CSplitPart& part : parts)
        largest = std::max(largest, part.share);
    double sum = 0;
    for (const CSplitPart& part : parts)
        sum += part.share / largest;
    double running = 0;
    for (const CSplitPart& part : parts) {
        running += part.share / largest;
        m_bounds.push_back(running / sum);
    }
}

size_t CSplitDraw::Next()
{
    // 53 random bits as a number in [0, 1): the same on every machine, unlike the standard
    // distributions, whose algorithms each library chooses.
    const double u = static_cast<double>(m_engine() >> 11) * 0x1.0p-53;
    for (size_t k = 0; k + 1 < m_bounds.size(); ++k)
        if (u < m_bounds[k])
            return k;
    return m_bounds.size() - 1;
}

} // namespace tool
