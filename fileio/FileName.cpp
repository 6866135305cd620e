#include "FileName.h"

#include "Iconv.h"

#include <QDir>

#include <cerrno>
#include <memory>
#include <unistd.h>

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

bool IsEscapedByte(char16_t unit) { return unit >= 0xDC80 && unit <= 0xDCFF; }

/// Converts UTF-8 to UTF-16 with glibc's iconv, which stops at the exact byte that is not
/// UTF-8; that byte is escaped and conversion goes on behind it.
QString DecodeUtf8(const CIconv& decoder, const QByteArray& native)
{
    QString result;
    if (!decoder.IsOpen()) {
        for (const char byte : native)
            result += QChar(static_cast<char16_t>(kEscapeBase | static_cast<unsigned char>(byte)));
        return result;
    }
    result.reserve(native.size());
    decoder.ConvertAll(
        native.constData(), static_cast<size_t>(native.size()),
        [&result](const char* units, size_t bytes) {
            result.append(
                reinterpret_cast<const QChar*>(units), static_cast<qsizetype>(bytes / sizeof(char16_t)));
        },
        [&result](const char* at, size_t) {
            // Not UTF-8 here (or a sequence cut off at the end): keep the byte as it is.
            result += QChar(static_cast<char16_t>(kEscapeBase | static_cast<unsigned char>(*at)));
            return size_t{1};
        });
    return result;
}

} // namespace

QString DecodeFileName(const QByteArray& native)
{
    thread_local const CIconv decoder("UTF-16LE", "UTF-8");
    return DecodeUtf8(decoder, native);
}

QString DecodeFileName(const char* native) { return DecodeFileName(QByteArray(native ? native : "")); }

QByteArray EncodeFileName(const QString& name)
{
    QByteArray result;
    result.reserve(name.size());
    qsizetype runStart = 0;
    const auto flushRun = [&](qsizetype end) {
        if (end > runStart)
            result += QStringView(name).mid(runStart, end - runStart).toUtf8();
    };
    for (qsizetype k = 0; k < name.size(); ++k) {
        const char16_t unit = name.at(k).unicode();
        if (!IsEscapedByte(unit))
            continue;
        flushRun(k);
        result += static_cast<char>(unit & 0xFF);
        runStart = k + 1;
    }
    flushRun(name.size());
    return result;
}

QString CurrentFolderName()
{
    for (size_t size = 256; size <= 1024 * 1024; size *= 2) {
        const auto buffer = std::make_unique<char[]>(size);
        if (::getcwd(buffer.get(), size))
            return DecodeFileName(buffer.get());
        if (errno != ERANGE)
            break;
    }
    return {};
}

QString AbsoluteFileName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(name);
    return QDir::cleanPath(CurrentFolderName() + QLatin1Char('/') + name);
}

QString DisplayFileName(const QString& name)
{
    QString result;
    result.reserve(name.size());
    for (const QChar c : name) {
        const char16_t unit = c.unicode();
        if (IsEscapedByte(unit)) {
            result += QString::asprintf("\\x%02X", unit & 0xFF);
        } else if (unit < 0x20 || unit == 0x7F) {
            // A control character would act on the terminal (an escape sequence) or start a line
            // of its own (a newline) that reads as another file's.
            result += QString::asprintf("\\x%02X", unsigned(unit));
        } else if (unit >= 0x80 && unit <= 0x9F) {
            // C1 controls, shown as their two UTF-8 bytes, which is what the name holds.
            result += QString::asprintf("\\xC2\\x%02X", unsigned(unit));
        } else {
            result += c;
        }
    }
    return result;
}
