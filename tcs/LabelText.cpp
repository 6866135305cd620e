#include "LabelText.h"

#include "Gb2312Text.h"

#include <algorithm>
#include <bitset>
#include <cstring>

namespace {

constexpr int kRowFirst = 0xA1;
constexpr int kRowLast = 0xF7;
constexpr int kCellFirst = 0xA1;
constexpr int kCellLast = 0xFE;
constexpr int kCells = kCellLast - kCellFirst + 1;
constexpr int kRows = kRowLast - kRowFirst + 1;

/// Which codes of the EUC-CN range are assigned, asked of the converter once.
std::bitset<kRows * kCells> AssignedCodes()
{
    std::bitset<kRows * kCells> assigned;
    CGb2312Decoder converter;
    if (!converter.IsOpen())
        return assigned.set();
    // Every GB 2312 character is in the Basic Multilingual Plane: an assigned code decodes to
    // one code unit, an unassigned one to the replacement character.
    for (int row = 0; row < kRows; ++row) {
        for (int cell = 0; cell < kCells; ++cell) {
            const char in[2] = {static_cast<char>(kRowFirst + row), static_cast<char>(kCellFirst + cell)};
            const QString text = converter.Decode(in, sizeof in);
            if (text.size() == 1 && text.front() != QChar(QChar::ReplacementCharacter))
                assigned.set(static_cast<size_t>(row * kCells + cell));
        }
    }
    return assigned;
}

} // namespace

bool IsGb2312Code(unsigned char first, unsigned char second)
{
    if (first < kRowFirst || first > kRowLast || second < kCellFirst || second > kCellLast)
        return false;
    static const std::bitset<kRows* kCells> assigned = AssignedCodes();
    return assigned.test(static_cast<size_t>((first - kRowFirst) * kCells + (second - kCellFirst)));
}

CLabelUnitCheck CheckLabelUnits(const unsigned char* units, int nBytes)
{
    CLabelUnitCheck check;
    for (int u = 0; 2 * u + 1 < nBytes; ++u) {
        const unsigned char first = units[2 * u];
        const unsigned char second = units[2 * u + 1];
        if (second == 0 || IsGb2312Code(first, second))
            continue;
        if (check.nBadUnits++ == 0)
            check.nFirstBad = u;
        if (first == 0 && check.nTextEnd < 0)
            check.nTextEnd = u;
    }
    return check;
}

QString LabelToText(const unsigned char* label, size_t maxBytes)
{
    return ZeroEndedGb2312ToText(label, maxBytes);
}

std::string LabelToHex(const unsigned char* label, size_t maxBytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    const size_t length = ZeroEndedLength(label, maxBytes);
    std::string hex;
    hex.reserve(2 * length);
    for (size_t k = 0; k < length; ++k) {
        hex.push_back(kDigits[label[k] >> 4]);
        hex.push_back(kDigits[label[k] & 0x0F]);
    }
    return hex;
}
