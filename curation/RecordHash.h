#pragma once
// The SHA-256 of a record: of its bytes as they stand in its file, from its first byte (the
// record words) to its last pixel. A change names the record it was made to by it, and a
// sources file may carry it, so that a record changed since is found. Computed by libcrypto,
// which uses the processor's SHA instructions where it has them; it is opened when the first
// digest is made (Libcrypto.h), and every digest below throws CLibcryptoError when it cannot be.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class CFile;
struct CSampleRef;
struct CTcsRecordValues;

/// A SHA-256 digest.
using CSha256 = std::array<unsigned char, 32>;

/// A digest made from bytes given in parts.
class CSha256Hasher {
public:
    CSha256Hasher();
    ~CSha256Hasher();
    CSha256Hasher(const CSha256Hasher&) = delete;
    CSha256Hasher& operator=(const CSha256Hasher&) = delete;

    void Add(std::span<const unsigned char> bytes);
    void Add(const char* data, size_t size) { Add({reinterpret_cast<const unsigned char*>(data), size}); }
    /// The digest of everything added since it was made or last finished; it starts afresh.
    CSha256 Finish();

private:
    struct CContext;
    std::unique_ptr<CContext> m_context;
};

CSha256 Sha256Of(std::span<const unsigned char> bytes);

/// The digest of the `size` bytes of the open file from `offset` on, read around its buffer
/// (its position is not used or moved) a part at a time, however large the record. Throws
/// CFileException when the file cannot be read or ends before them.
CSha256 Sha256OfFileBytes(const CFile& file, uint64_t offset, uint64_t size);
/// The `size` bytes of the open file from `offset` on, read around its buffer. Throws
/// CFileException when it cannot be read or ends before them.
std::vector<unsigned char> ReadFileBytes(const CFile& file, uint64_t offset, uint64_t size);
/// Adds those bytes to a digest being made, the same way.
void AddFileBytes(CSha256Hasher& hasher, const CFile& file, uint64_t offset, uint64_t size);

/// The digest of a sound record read with its pixels, from its fields: the bytes it stands as
/// in its file (its stored line count and label units, as CTcsRecordValues encodes them).
/// CTcsValueError (std::invalid_argument) when the sample holds no pixels though it has some.
CSha256 RecordSha256(const CSampleRef& sample);
/// The digest of the record that `values` make (TcsRecord.h), as the writer would store them.
/// CTcsValueError when they cannot be stored as a record at all (sizes out of range).
CSha256 RecordSha256(const CTcsRecordValues& values);

/// 64 lowercase hexadecimal digits.
QByteArray Sha256Hex(const CSha256& digest);
/// Reads 64 hexadecimal digits (either case); false, with *digest unchanged, for anything else.
bool ParseSha256Hex(QByteArrayView text, CSha256* digest);
bool ParseSha256Hex(const QString& text, CSha256* digest);
