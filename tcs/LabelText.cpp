#include "LabelText.h"

#include <algorithm>
#include <bitset>
#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

/// One converter per thread: iconv descriptors keep state and must not be shared.
class Gb2312Converter {
public:
    Gb2312Converter() : m_cd(iconv_open("UTF-32LE", "GB2312")) { }
    ~Gb2312Converter()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    Gb2312Converter(const Gb2312Converter&) = delete;
    Gb2312Converter& operator=(const Gb2312Converter&) = delete;

    bool IsOpen() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    QString Decode(const char* bytes, size_t length)
    {
        std::u32string text;
        text.reserve(length);
        while (length > 0) {
            if (m_cd == reinterpret_cast<iconv_t>(-1)) {
                text.append(length, kReplacement);
                break;
            }
            char32_t out[64];
            char* in = const_cast<char*>(bytes);
            size_t inLeft = length;
            char* outPtr = reinterpret_cast<char*>(out);
            size_t outLeft = sizeof out;
            const size_t result = iconv(m_cd, &in, &inLeft, &outPtr, &outLeft);
            const int error = result == static_cast<size_t>(-1) ? errno : 0;
            text.append(out, (sizeof out - outLeft) / sizeof(char32_t));
            const size_t consumed = length - inLeft;
            bytes += consumed;
            length -= consumed;
            if (error == E2BIG || (error == 0 && length == 0))
                continue;
            if (error == 0)
                break;
            // EILSEQ or EINVAL: an invalid or incomplete unit. Replace it and go on.
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
            const size_t skip = static_cast<unsigned char>(*bytes) >= 0x80 ? std::min<size_t>(2, length) : 1;
            text.push_back(kReplacement);
            bytes += skip;
            length -= skip;
        }
        return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
    }

private:
    iconv_t m_cd;
};

size_t LabelLength(const unsigned char* label, size_t maxBytes)
{
    const void* zero = std::memchr(label, 0, maxBytes);
    return zero ? static_cast<size_t>(static_cast<const unsigned char*>(zero) - label) : maxBytes;
}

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
    Gb2312Converter converter;
    if (!converter.IsOpen())
        return assigned.set();
    // Every GB 2312 character is in the Basic Multilingual Plane: an assigned code decodes to
    // one code unit, an unassigned one to the replacement character.
    for (int row = 0; row < kRows; ++row) {
        for (int cell = 0; cell < kCells; ++cell) {
            const char in[2] = {static_cast<char>(kRowFirst + row), static_cast<char>(kCellFirst + cell)};
            const QString text = converter.Decode(in, sizeof in);
            if (text.size() == 1 && text.front() != QChar(kReplacement))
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
    thread_local Gb2312Converter converter;
    return converter.Decode(reinterpret_cast<const char*>(label), LabelLength(label, maxBytes));
}

std::string LabelToHex(const unsigned char* label, size_t maxBytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    const size_t length = LabelLength(label, maxBytes);
    std::string hex;
    hex.reserve(2 * length);
    for (size_t k = 0; k < length; ++k) {
        hex.push_back(kDigits[label[k] >> 4]);
        hex.push_back(kDigits[label[k] & 0x0F]);
    }
    return hex;
}
