/*
 * Turns the bytes of a label slot into text or hexadecimal digits. Both ways first measure the
 * label; decoding then feeds it to the thread's iconv converter in rounds, each filling a small
 * buffer, and steps over what cannot be converted.
 */
#include "view/LabelText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

/// One converter per thread: iconv descriptors keep state and must not be shared.
class Gb2312Converter {
public:
    // Naming the byte order keeps iconv from writing a byte order mark. A failed open gives -1
    // rather than null, which is what Decode and the destructor test for.
    Gb2312Converter() : m_cd(iconv_open("UTF-32LE", "GB2312")) { }
    ~Gb2312Converter()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    // A copy would close the same descriptor twice.
    Gb2312Converter(const Gb2312Converter&) = delete;
    Gb2312Converter& operator=(const Gb2312Converter&) = delete;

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
            // errno means something only after a result of -1, and is read before another call can
            // change it.
            const int error = result == static_cast<size_t>(-1) ? errno : 0;
            text.append(out, (sizeof out - outLeft) / sizeof(char32_t));
            const size_t consumed = length - inLeft;
            bytes += consumed;
            length -= consumed;
            // E2BIG only means that out is full: a label of 100 ASCII bytes gives 64 characters in
            // the first round and 36 in the second.
            if (error == E2BIG || (error == 0 && length == 0))
                continue;
            if (error == 0)
                break;
            // EILSEQ or EINVAL: an invalid or incomplete unit. Replace it and go on.
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
            // The limit to length matters for a lone high byte at the end of the label: it is
            // skipped as one byte, not two.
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
    // A label that fills its slot has no zero byte and is maxBytes long.
    return zero ? static_cast<size_t>(static_cast<const unsigned char*>(zero) - label) : maxBytes;
}

} // namespace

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
        // High half first: the byte 0xB0 gives "b0".
        hex.push_back(kDigits[label[k] >> 4]);
        hex.push_back(kDigits[label[k] & 0x0F]);
    }
    return hex;
}
