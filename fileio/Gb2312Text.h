#pragma once
// GB 2312 text in its EUC-CN form, decoded by the system's converter (glibc's iconv): labels
// (tcs/LabelText.h) and the strings a device context draws (devicecontext/Dc.h) are both such
// text, and the same bytes always give the same characters.

#include "Iconv.h"

#include <QString>

#include <cstddef>

/// A decoder of GB 2312 bytes: an invalid or incomplete unit is shown as the replacement
/// character, one for a byte below 0x80 and one for a two-byte unit otherwise; nothing is
/// dropped. Without a converter on the system, every byte is a replacement character. One a
/// thread: the converter keeps state.
class CGb2312Decoder {
public:
    CGb2312Decoder();

    bool IsOpen() const { return m_iconv.IsOpen(); }
    QString Decode(const char* bytes, size_t length) const;

private:
    CIconv m_iconv;
};

/// The number of bytes before the first zero byte, at most maxBytes.
size_t ZeroEndedLength(const unsigned char* bytes, size_t maxBytes);

/// The bytes before the first zero byte (at most maxBytes), decoded as CGb2312Decoder decodes
/// them, by a decoder of the calling thread's own.
QString ZeroEndedGb2312ToText(const unsigned char* bytes, size_t maxBytes);
/// All `length` bytes, zero bytes too, decoded as CGb2312Decoder decodes them, by a decoder of
/// the calling thread's own.
QString Gb2312ToText(const char* bytes, size_t length);
