/*
 * Turns GB 2312 bytes into a QString by way of UTF-32, with U+FFFD for what does not convert. Each
 * free function keeps one decoder a thread, built at its first call there, so no iconv state is
 * shared between threads.
 */
#include "Gb2312Text.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

} // namespace

CGb2312Decoder::CGb2312Decoder() : m_iconv("UTF-32LE", "GB2312") { }

QString CGb2312Decoder::Decode(const char* bytes, size_t length) const
{
    std::u32string text;
    if (!m_iconv.IsOpen()) {
        text.append(length, kReplacement);
    } else {
        text.reserve(length);
        m_iconv.ConvertAll(
            bytes, length,
            [&text](const char* units, size_t size) {
                text.append(reinterpret_cast<const char32_t*>(units), size / sizeof(char32_t));
            },
            [&text](const char* at, size_t left) {
                text.push_back(kReplacement);
                // When the converter stops at B0 with two or more bytes left, one U+FFFD stands
                // for that byte and the next; a lone B0 at the end has left == 1, so just it is
                // passed.
                return static_cast<unsigned char>(*at) >= 0x80 ? std::min<size_t>(2, left) : size_t{1};
            });
    }
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

size_t ZeroEndedLength(const unsigned char* bytes, size_t maxBytes)
{
    if (maxBytes == 0)
        return 0; // an empty string may have no bytes at all (a null pointer), which memchr may not take
    const void* zero = std::memchr(bytes, 0, maxBytes);
    return zero ? static_cast<size_t>(static_cast<const unsigned char*>(zero) - bytes) : maxBytes;
}

QString ZeroEndedGb2312ToText(const unsigned char* bytes, size_t maxBytes)
{
    thread_local CGb2312Decoder decoder;
    return decoder.Decode(reinterpret_cast<const char*>(bytes), ZeroEndedLength(bytes, maxBytes));
}

QString Gb2312ToText(const char* bytes, size_t length)
{
    thread_local CGb2312Decoder decoder;
    return decoder.Decode(bytes, length);
}
