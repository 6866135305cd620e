#pragma once
// The parts of tcstool split ("train=0.9,val=0.1") and the seeded draw that sends each record,
// or each file, to one of them. The draw uses the standard 64-bit Mersenne Twister, whose
// sequence the C++ standard fixes, so a seed gives the same split on any machine.

#include <QString>
#include <QStringList>

#include <random>
#include <vector>

namespace tool {

struct CSplitPart {
    QString name; ///< the output is DIR/<name>.tcs
    double share; ///< as given; the shares need not add up to 1
};

/// The parts of a --parts value: "NAME=SHARE,..." with names of letters, digits, '-', '_' and
/// '.' (not starting with '.'), each once, and shares above 0. Throws std::invalid_argument with
/// a message in the user's language otherwise.
std::vector<CSplitPart> ParseSplitParts(const QString& text);

class CSplitDraw {
public:
    CSplitDraw(const std::vector<CSplitPart>& parts, unsigned long long seed);
    /// The part of the next record (or file), from 0: each part's chance is its share of the sum.
    size_t Next();

private:
    std::vector<double> m_bounds; // the running sums of the shares, divided by their sum
    std::mt19937_64 m_engine;
};

} // namespace tool
