/*
 * Turns the statistics of a sample set into one JSON object. FiguresJson fetches the character
 * counts once and uses that list for the totals from CountLevels, the number of distinct
 * characters and the per-character array, so these figures agree with each other. The four size
 * and length distributions each pass through DistributionJson. Nothing is kept between calls.
 */
#include "StatsJson.h"

#include <QJsonArray>

namespace tool {

namespace {

// The 50th percentile gets a word as its key, the others a number: 5 gives "p5".
QString PercentileName(int percent)
{
    return percent == 50 ? QStringLiteral("median") : QStringLiteral("p%1").arg(percent);
}

} // namespace

QJsonValue DistributionJson(const CDistribution& d)
{
    // Leaving here keeps Percentile and Mean from being asked about an empty distribution.
    if (d.Count() == 0)
        return QJsonValue();
    QJsonObject object{{QStringLiteral("min"), d.Percentile(0)}, {QStringLiteral("max"), d.Percentile(100)},
        {QStringLiteral("mean"), d.Mean()}};
    for (const int p : kReportedPercentiles)
        object.insert(PercentileName(p), d.Percentile(p));
    return object;
}

CCharacterFigures CountLevels(const std::vector<CCharacterCount>& characters)
{
    CCharacterFigures f;
    for (const CCharacterCount& c : characters) {
        // Occurrences add up the counts, while the levels go up by one per entry: two level 1
        // characters seen 3 and 5 times give occurrences 8 and level1 2.
        f.occurrences += c.count;
        switch (LevelOf(c.code)) {
        case Gb2312Level::Level1:
            ++f.level1;
            break;
        case Gb2312Level::Level2:
            ++f.level2;
            break;
        case Gb2312Level::Other:
            ++f.other;
            break;
        }
    }
    return f;
}

// Padded with zeros to four lowercase digits: 0x41 gives "0041".
QString CodeHex(uint16_t code) { return QStringLiteral("%1").arg(code, 4, 16, QLatin1Char('0')); }

QJsonObject FiguresJson(const CSampleStats& stats)
{
    const std::vector<CCharacterCount> characters = stats.Characters();
    const CCharacterFigures figures = CountLevels(characters);
    QJsonArray characterList;
    for (const CCharacterCount& c : characters)
        characterList.append(QJsonObject{{QStringLiteral("code"), CodeHex(c.code)},
            {QStringLiteral("text"), CSampleStats::CharacterText(c.code)},
            {QStringLiteral("count"), static_cast<qint64>(c.count)}});
    return QJsonObject{
        {QStringLiteral("width"), DistributionJson(stats.Width())},
        {QStringLiteral("height"), DistributionJson(stats.Height())},
        {QStringLiteral("line_count"), DistributionJson(stats.LineCount())},
        {QStringLiteral("label_length"), DistributionJson(stats.LabelLength())},
        {QStringLiteral("character_count"), static_cast<qint64>(figures.occurrences)},
        {QStringLiteral("distinct_characters"), static_cast<qint64>(characters.size())},
        {QStringLiteral("gb2312_level1"), static_cast<qint64>(figures.level1)},
        {QStringLiteral("gb2312_level2"), static_cast<qint64>(figures.level2)},
        {QStringLiteral("other_characters"), static_cast<qint64>(figures.other)},
        {QStringLiteral("characters"), characterList},
    };
}

} // namespace tool
