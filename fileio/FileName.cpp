#include "FileName.h"

#include <QDir>

#include <cerrno>
#include <iconv.h>
#include <memory>
#include <unistd.h>

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

bool IsEscapedByte(char16_t unit) { return unit >= 0xDC80 && unit <= 0xDCFF; }

/// Converts UTF-8 to UTF-16 with glibc's iconv, which stops at the exact byte that is not
/// UTF-8; that byte is escaped and conversion goes on behind it.
class CUtf8Decoder {
public:
    CUtf8Decoder() : m_cd(iconv_open("UTF-16LE", "UTF-8")) { }
    ~CUtf8Decoder()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    CUtf8Decoder(const CUtf8Decoder&) = delete;
    CUtf8Decoder& operator=(const CUtf8Decoder&) = delete;

    QString Decode(const QByteArray& native) const
    {
        // Names are decoded while an error is reported, often between the failed call and the
        // reading of its errno; iconv sets errno (E2BIG for every name longer than `out`).
        const int savedErrno = errno;
        QString result = DecodeSettingErrno(native);
        errno = savedErrno;
        return result;
    }

private:
    QString DecodeSettingErrno(const QByteArray& native) const
    {
        QString result;
        if (m_cd == reinterpret_cast<iconv_t>(-1)) {
            for (const char byte : native)
                result += QChar(static_cast<char16_t>(kEscapeBase | static_cast<unsigned char>(byte)));
            return result;
        }
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        result.reserve(native.size());
        char* in = const_cast<char*>(native.constData());
        size_t inLeft = static_cast<size_t>(native.size());
        char16_t out[256];
        while (inLeft > 0) {
            char* outPtr = reinterpret_cast<char*>(out);
            size_t outLeft = sizeof out;
            const size_t rc = iconv(m_cd, &in, &inLeft, &outPtr, &outLeft);
            const int error = rc == static_cast<size_t>(-1) ? errno : 0;
            result.append(reinterpret_cast<const QChar*>(out),
                static_cast<qsizetype>((sizeof out - outLeft) / sizeof(char16_t)));
            if (error == EILSEQ || error == EINVAL) {
                // Not UTF-8 here (or a sequence cut off at the end): keep the byte as it is.
                result += QChar(static_cast<char16_t>(kEscapeBase | static_cast<unsigned char>(*in)));
                ++in;
                --inLeft;
                iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
            } else if (error != 0 && error != E2BIG) {
                break;
            }
        }
        return result;
    }

    iconv_t m_cd;
};

} // namespace

QString DecodeFileName(const QByteArray& native)
{
    thread_local const CUtf8Decoder decoder;
    return decoder.Decode(native);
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
