#pragma once
// The figures of a data set as tcstool stats --json gives them, for every program that reports
// them (the stats command, the served page).

#include "SampleStats.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <cstdint>
#include <vector>

namespace tool {

/// How many label characters occur in all, and how many distinct ones are of each level.
struct CCharacterFigures {
    uint64_t occurrences = 0;
    size_t level1 = 0, level2 = 0, other = 0;
};
CCharacterFigures CountLevels(const std::vector<CCharacterCount>& characters);

/// "min", "max", "mean" and the reported percentiles ("p5", "median", ...); null without values.
QJsonValue DistributionJson(const CDistribution& d);

/// A character's code as four hexadecimal digits, first byte first.
QString CodeHex(uint16_t code);

/// width, height, line_count, label_length, character_count, distinct_characters,
/// gb2312_level1, gb2312_level2, other_characters and characters (each code, text and count,
/// most frequent first): what stats --json says of the samples, without the files and problems.
QJsonObject FiguresJson(const CSampleStats& stats);

} // namespace tool
