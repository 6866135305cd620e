#pragma once
// The small pieces of PDF syntax the page recorder and the writer share.

#include <QByteArray>
#include <QString>

#include <charconv>
#include <cmath>
#include <cstdio>

namespace pdf {

/// A real number as PDF writes it: no exponent, at most four decimals, no trailing zeros.
inline QByteArray Number(double value)
{
    if (!std::isfinite(value))
        value = 0;
    // Rounded as printf's %.4f rounds (the exact value of the double, to nearest), without the
    // cost of a format string: a PDF writes many thousands of these.
    char text[400];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 4);
    int end = static_cast<int>(written.ptr - text);
    while (end > 0 && text[end - 1] == '0')
        --end;
    if (end > 0 && text[end - 1] == '.')
        --end;
    QByteArray out(text, end);
    if (out == "-0" || out.isEmpty())
        return QByteArrayLiteral("0");
    return out;
}

/// Text as a PDF text string: UTF-16BE with its byte order mark, in hexadecimal.
inline QByteArray TextString(const QString& text)
{
    QByteArray out = "<FEFF";
    for (const QChar c : text) {
        char unit[8];
        std::snprintf(unit, sizeof unit, "%04X", c.unicode());
        out += unit;
    }
    return out + '>';
}

} // namespace pdf
