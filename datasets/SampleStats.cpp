/*
 * Counts widths, heights, line counts, label lengths and character codes, and derives percentiles,
 * means and a ranked character list from the counters. AddSample feeds four distributions and a
 * table indexed by two-byte code; Merge adds another set's counters, so files can be gathered
 * separately and joined. Values outside a distribution's range are counted at its nearest end.
 */
#include "SampleStats.h"

#include "LabelText.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace tool {

CDistribution::CDistribution(int lowest, int highest)
    : m_lowest(lowest), m_counts(static_cast<size_t>(highest - lowest + 1), 0)
{
}

void CDistribution::Add(int value, uint64_t times)
{
    // The sum takes the clamped value too, so that Mean agrees with the counters and Merge, which
    // adds from the counters, arrives at the same figures.
    const int clamped = std::clamp(value, Lowest(), Highest());
    m_counts[static_cast<size_t>(clamped - m_lowest)] += times;
    m_count += times;
    m_sum += static_cast<long double>(clamped) * times;
}

void CDistribution::Merge(const CDistribution& other)
{
    for (size_t k = 0; k < other.m_counts.size(); ++k)
        if (other.m_counts[k])
            Add(other.m_lowest + static_cast<int>(k), other.m_counts[k]);
}

int CDistribution::Percentile(double percent) const
{
    // Nearest rank: the value at rank ceil(p / 100 * n), counted from 1, at least rank 1.
    const uint64_t rank = std::max<uint64_t>(
        1, static_cast<uint64_t>(std::ceil(percent / 100.0 * static_cast<double>(m_count))));
    // For the values 10, 20, 30 and 40, 50 percent gives rank 2, reached at 20. With nothing
    // counted, rank 1 is never reached and Highest() is returned.
    uint64_t seen = 0;
    for (size_t k = 0; k < m_counts.size(); ++k) {
        seen += m_counts[k];
        if (seen >= rank)
            return m_lowest + static_cast<int>(k);
    }
    return Highest();
}

double CDistribution::Mean() const { return m_count ? static_cast<double>(m_sum / m_count) : 0.0; }

uint64_t CDistribution::CountOf(int value) const
{
    if (value < Lowest() || value > Highest())
        return 0;
    return m_counts[static_cast<size_t>(value - m_lowest)];
}

Gb2312Level LevelOf(uint16_t code)
{
    const int first = code >> 8;
    const int second = code & 0xFF;
    if (second < 0xA1 || second > 0xFE)
        return Gb2312Level::Other;
    // Row 55 stops at D7F9, so D7FA to D7FE belong to neither level.
    if (first >= 0xB0 && first <= 0xD7)
        return first == 0xD7 && second > 0xF9 ? Gb2312Level::Other : Gb2312Level::Level1;
    if (first >= 0xD8 && first <= 0xF7)
        return Gb2312Level::Level2;
    return Gb2312Level::Other;
}

CSampleStats::CSampleStats()
    : m_width(0, SHRT_MAX), m_height(0, SHRT_MAX), m_lineCount(SHRT_MIN, SHRT_MAX), m_labelLength(0, 25),
      m_characters(0x10000, 0)
{
}

void CSampleStats::AddSample(int width, int height, int lineCount, const unsigned char* label, int labelBytes)
{
    m_width.Add(width);
    m_height.Add(height);
    m_lineCount.Add(lineCount);
    // A label is read as text up to its first zero byte; its characters are its two-byte units.
    int characters = 0;
    // An odd last byte is no character. Bytes B0 A1 41 00 give the codes B0A1 and 4100: a zero
    // second byte ends the label after its unit is counted.
    for (int u = 0; u + 1 < labelBytes && label[u] != 0; u += 2) {
        ++m_characters[static_cast<uint16_t>((label[u] << 8) | label[u + 1])];
        ++characters;
        if (label[u + 1] == 0)
            break;
    }
    m_labelLength.Add(characters);
}

void CSampleStats::Merge(const CSampleStats& other)
{
    m_width.Merge(other.m_width);
    m_height.Merge(other.m_height);
    m_lineCount.Merge(other.m_lineCount);
    m_labelLength.Merge(other.m_labelLength);
    for (size_t k = 0; k < m_characters.size(); ++k)
        m_characters[k] += other.m_characters[k];
}

std::vector<CCharacterCount> CSampleStats::Characters() const
{
    std::vector<CCharacterCount> out;
    for (size_t k = 0; k < m_characters.size(); ++k)
        if (m_characters[k])
            out.push_back({static_cast<uint16_t>(k), m_characters[k]});
    // The characters were collected by rising code, so a stable sort on the count alone leaves
    // ties in code order.
    std::stable_sort(out.begin(), out.end(),
        [](const CCharacterCount& a, const CCharacterCount& b) { return a.count > b.count; });
    return out;
}

QString CSampleStats::CharacterText(uint16_t code)
{
    const unsigned char bytes[3] = {
        static_cast<unsigned char>(code >> 8), static_cast<unsigned char>(code & 0xFF), 0};
    return LabelToText(bytes, 2);
}

} // namespace tool
