/*
 * Computes SHA-256 digests of byte spans, file ranges and records, and turns digests to and from
 * hexadecimal text. CSha256Hasher does the work for data in parts: its constructor readies a
 * libcrypto context, Add feeds it, and Finish gives the digest and readies it again. File ranges
 * reach it through AddFileBytes. A record given by its fields is hashed as its encoded head
 * followed by its pixels, the layout EditedRecordBytes also builds, so such a digest can be
 * compared with one made from a record's bytes.
 */
#include "RecordHash.h"

#include "File.h"
#include "Libcrypto.h"
#include "PageReader.h"
#include "TcsRecord.h"

#include <cerrno>
#include <new>
#include <stdexcept>
#include <unistd.h>

struct CSha256Hasher::CContext {
    // Declared before ctx, as members are initialised in this order and newContext is called
    // through it.
    const CLibcrypto& crypto = Libcrypto();
    EVP_MD_CTX* ctx = crypto.newContext();
    ~CContext() { crypto.freeContext(ctx); }
};

CSha256Hasher::CSha256Hasher()
    : m_context(std::make_unique<CContext>())
{
    const CLibcrypto& crypto = m_context->crypto;
    if (!m_context->ctx || crypto.digestInit(m_context->ctx, crypto.sha256(), nullptr) != 1)
        throw std::bad_alloc();
}

// Defaulted here, where CContext is complete, as unique_ptr needs in order to delete it.
CSha256Hasher::~CSha256Hasher() = default;

void CSha256Hasher::Add(std::span<const unsigned char> bytes)
{
    // An empty span may have a null data pointer, so it is not passed to libcrypto.
    if (!bytes.empty() && m_context->crypto.digestUpdate(m_context->ctx, bytes.data(), bytes.size()) != 1)
        throw std::bad_alloc();
}

CSha256 CSha256Hasher::Finish()
{
    const CLibcrypto& crypto = m_context->crypto;
    CSha256 digest{};
    unsigned int length = 0;
    // A finished context takes no more bytes until it is initialised again, so that is done here
    // and the hasher is ready for the next digest.
    if (crypto.digestFinal(m_context->ctx, digest.data(), &length) != 1 || length != digest.size() ||
        crypto.digestInit(m_context->ctx, crypto.sha256(), nullptr) != 1)
        throw std::bad_alloc();
    return digest;
}

CSha256 Sha256Of(std::span<const unsigned char> bytes)
{
    CSha256 digest{};
    unsigned int length = 0;
    const CLibcrypto& crypto = Libcrypto();
    if (crypto.digest(bytes.data(), bytes.size(), digest.data(), &length, crypto.sha256(), nullptr) != 1)
        throw std::bad_alloc();
    return digest;
}

CSha256 Sha256OfFileBytes(const CFile& file, uint64_t offset, uint64_t size)
{
    CSha256Hasher hasher;
    AddFileBytes(hasher, file, offset, size);
    return hasher.Finish();
}

void AddFileBytes(CSha256Hasher& hasher, const CFile& file, uint64_t offset, uint64_t size)
{
    // Small records (most of them) in one read on the stack; a large one a megabyte at a time.
    constexpr size_t kPart = 1 << 20;
    alignas(64) unsigned char small[16384];
    std::unique_ptr<unsigned char[]> large;
    unsigned char* buffer = small;
    size_t room = sizeof small;
    if (size > room) {
        room = kPart;
        large.reset(new unsigned char[room]);
        buffer = large.get();
    }
    while (size > 0) {
        const size_t want = size < room ? static_cast<size_t>(size) : room;
        // A short read is hashed as far as it got and the loop goes on from there. 3000000 bytes
        // read in full parts take 1048576 twice, then 902848.
        const ssize_t got = pread(file.Handle(), buffer, want, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw CFileException(CFileException::readError, errno, file.GetFilePath());
        // The file ended before `size` bytes; no errno belongs to that, hence the 0.
        if (got == 0)
            throw CFileException(CFileException::readError, 0, file.GetFilePath());
        hasher.Add({buffer, static_cast<size_t>(got)});
        offset += static_cast<uint64_t>(got);
        size -= static_cast<uint64_t>(got);
    }
}

std::vector<unsigned char> ReadFileBytes(const CFile& file, uint64_t offset, uint64_t size)
{
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = pread(file.Handle(), bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            throw CFileException(CFileException::readError, got < 0 ? errno : 0, file.GetFilePath());
        done += static_cast<size_t>(got);
    }
    return bytes;
}

CSha256 RecordSha256(const CSampleRef& sample)
{
    CTcsRecordValues values;
    values.wRecordA = sample.wRecordA;
    values.wRecordB = sample.wRecordB;
    values.lines = sample.lines;
    values.labelUnits = sample.labelUnits;
    values.nWidth = sample.nWidth;
    values.nHeight = sample.nHeight;
    values.pixels = sample.pixels;
    // The stored count is handed on only when negative, since the lines alone cannot tell it.
    values.nNegativeLineCount = sample.nLineCount < 0 ? sample.nLineCount : 0;
    return RecordSha256(values);
}

CSha256 RecordSha256(const CTcsRecordValues& values)
{
    // What the encoding needs; the values themselves are hashed as they are, whatever they hold.
    if (values.lines.size() > static_cast<size_t>(CPageReader::kMaxLines) ||
        values.labelUnits.size() > 2 * static_cast<size_t>(CPageReader::kMaxLabelUnits) || values.labelUnits.size() % 2 ||
        values.nWidth < 0 || values.nHeight < 0 || values.nWidth > 0x7FFF || values.nHeight > 0x7FFF ||
        values.pixels.size() != static_cast<size_t>(values.nWidth) * static_cast<size_t>(values.nHeight))
        throw CTcsValueError("the record's fields cannot be stored as a record");
    // The buffer has a fixed size, so the numbers of lines and label bytes are bounded above
    // before the encoder fills it.
    unsigned char head[kMaxTcsRecordHead];
    const size_t headSize = EncodeTcsRecordHead(values, head);
    CSha256Hasher hasher;
    hasher.Add({head, headSize});
    hasher.Add(values.pixels);
    return hasher.Finish();
}

QByteArray Sha256Hex(const CSha256& digest)
{
    static const char kHex[] = "0123456789abcdef";
    QByteArray hex(2 * static_cast<qsizetype>(digest.size()), Qt::Uninitialized);
    for (size_t k = 0; k < digest.size(); ++k) {
        // Byte 0xA7 gives 'a' from its high four bits, then '7' from its low four.
        hex[static_cast<qsizetype>(2 * k)] = kHex[digest[k] >> 4];
        hex[static_cast<qsizetype>(2 * k + 1)] = kHex[digest[k] & 0xF];
    }
    return hex;
}

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

bool ParseSha256Hex(QByteArrayView text, CSha256* digest)
{
    if (text.size() != 64)
        return false;
    // Digits go into a local digest first, so a bad one halfway does not leave *digest partly
    // written.
    CSha256 read{};
    for (size_t k = 0; k < read.size(); ++k) {
        const int high = HexDigit(text[static_cast<qsizetype>(2 * k)]);
        const int low = HexDigit(text[static_cast<qsizetype>(2 * k + 1)]);
        if (high < 0 || low < 0)
            return false;
        // 'a' and '7' give 10 << 4 | 7, which is 167.
        read[k] = static_cast<unsigned char>(high << 4 | low);
    }
    *digest = read;
    return true;
}

bool ParseSha256Hex(const QString& text, CSha256* digest)
{
    if (text.size() != 64)
        return false;
    // A character outside Latin-1 does not come through as a hexadecimal digit, so the other
    // overload refuses such text.
    return ParseSha256Hex(QByteArrayView(text.toLatin1()), digest);
}
