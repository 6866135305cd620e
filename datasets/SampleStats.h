#pragma once
// Figures of a data set gathered sample by sample: distributions of width, height, line count and
// label length, and how often each label character occurs. Counting is exact (one counter a
// value), so two sets of figures add up to the figures of both, whatever order the files were
// read in.

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace tool {

/// How often each value of a small integer range occurs, with exact percentiles.
class CDistribution {
public:
    /// Counts values from `lowest` to `highest`; values outside are clamped to the range.
    CDistribution(int lowest, int highest);

    void Add(int value, uint64_t times = 1);
    void Merge(const CDistribution& other);

    uint64_t Count() const { return m_count; }
    /// The smallest value v with at least `percent` % of the values at or below v (nearest
    /// rank); 0 gives the smallest value, 100 the largest. Only when Count() is above 0.
    int Percentile(double percent) const;
    double Mean() const;
    int Lowest() const { return m_lowest; }
    int Highest() const { return m_lowest + static_cast<int>(m_counts.size()) - 1; }
    uint64_t CountOf(int value) const;

private:
    int m_lowest;
    std::vector<uint64_t> m_counts;
    uint64_t m_count = 0;
    long double m_sum = 0;
};

/// The percentiles tcstool stats reports, between the smallest and the largest value.
inline constexpr std::array<int, 5> kReportedPercentiles = {5, 25, 50, 75, 95};

/// A label character: its two-byte GB 2312 code as held (first byte high) and its count.
struct CCharacterCount {
    uint16_t code = 0;
    uint64_t count = 0;
};

enum class Gb2312Level { Level1, Level2, Other };

/// Level 1 is rows 16 to 55 (B0A1 to D7F9), level 2 rows 56 to 87 (D8A1 to F7FE); everything
/// else (symbols, full-width forms, codes outside GB 2312) is Other.
Gb2312Level LevelOf(uint16_t code);

class CSampleStats {
public:
    CSampleStats();

    /// One sample as the reader holds it: sizes, line count as read, and its label slot
    /// (normalized GB 2312 bytes, ended by the first zero byte or after labelBytes).
    void AddSample(int width, int height, int lineCount, const unsigned char* label, int labelBytes);
    void Merge(const CSampleStats& other);

    uint64_t Samples() const { return m_width.Count(); }
    const CDistribution& Width() const { return m_width; }
    const CDistribution& Height() const { return m_height; }
    const CDistribution& LineCount() const { return m_lineCount; }
    const CDistribution& LabelLength() const { return m_labelLength; }

    /// Every character that occurs, most frequent first (ties by code).
    std::vector<CCharacterCount> Characters() const;

    /// A code's text, the way every label is decoded.
    static QString CharacterText(uint16_t code);

private:
    CDistribution m_width;
    CDistribution m_height;
    CDistribution m_lineCount;
    CDistribution m_labelLength;
    std::vector<uint64_t> m_characters; // one counter for each two-byte code
};

} // namespace tool
