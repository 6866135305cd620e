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
    // one code unit, an unassigned one to the replacement character. A row's codes go to the
    // converter in one call (a call a code took a millisecond a process); should the row not
    // give one unit a code, its codes are asked one by one.
    for (int row = 0; row < kRows; ++row) {
        char codes[2 * kCells];
        for (int cell = 0; cell < kCells; ++cell) {
            codes[2 * cell] = static_cast<char>(kRowFirst + row);
            codes[2 * cell + 1] = static_cast<char>(kCellFirst + cell);
        }
        const QString units = converter.Decode(codes, sizeof codes);
        if (units.size() == kCells) {
            for (int cell = 0; cell < kCells; ++cell)
                if (units[cell] != QChar(QChar::ReplacementCharacter))
                    assigned.set(static_cast<size_t>(row * kCells + cell));
            continue;
        }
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

QString LabelsToText(const QByteArray& joined)
{
    // No label holds a zero byte, and a zero byte decodes to a zero character of its own: the
    // text of the whole is the texts of the labels one after another, unless a label ends
    // inside a unit (its last byte would begin one), whose replacement then takes the zero
    // byte after it with it. Then fewer zero characters come out, and each label is decoded
    // alone.
    // In pieces of whole labels of about 256 bytes: the system's converter goes through an
    // inner form, and converts that again from the start whenever the output buffer fills, so
    // that one call on a long text costs far more than calls whose text fits the buffer.
    constexpr qsizetype kPiece = 256;
    QString text;
    text.reserve(joined.size());
    for (qsizetype start = 0; start < joined.size();) {
        const qsizetype zero = joined.lastIndexOf('\0', std::min(start + kPiece, joined.size()) - 1);
        const qsizetype end = zero >= start ? zero + 1 : std::max(joined.indexOf('\0', start) + 1, start);
        const qsizetype stop = end > start ? end : joined.size();
        text += Gb2312ToText(joined.constData() + start, static_cast<size_t>(stop - start));
        start = stop;
    }
    if (text.count(QChar(0)) == joined.count('\0'))
        return text;
    text.clear();
    for (qsizetype start = 0; start < joined.size();) {
        const qsizetype end = joined.indexOf('\0', start);
        const qsizetype stop = end < 0 ? joined.size() : end;
        text += LabelToText(reinterpret_cast<const unsigned char*>(joined.constData()) + start,
            static_cast<size_t>(stop - start));
        text += QChar(0);
        start = stop + 1;
    }
    return text;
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
