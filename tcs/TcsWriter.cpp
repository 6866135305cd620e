/*
 * Streams a header and then records into a CSafeFile, which puts the result in place at commit. A
 * flag set by the header guards the order of calls: records and every way of committing need it,
 * and a second header is refused. Records are either built from values, which are checked and
 * encoded, or copied as bytes without a check; both raise the same count.
 */
#include "TcsWriter.h"

#include "PageReader.h"

#include <cstring>
#include <stdexcept>

namespace {

void AppendLittleEndian16(QByteArray& out, uint32_t value)
{
    unsigned char stored[2];
    // The call that fills `stored` is itself an argument, so the bytes are there before append
    // reads them; the pointer it returns, less the start, is their number.
    out.append(reinterpret_cast<const char*>(stored), tcs::PutLittleEndian16(stored, value) - stored);
}

void AppendLittleEndian32(QByteArray& out, uint32_t value)
{
    unsigned char stored[4];
    out.append(reinterpret_cast<const char*>(stored), tcs::PutLittleEndian32(stored, value) - stored);
}

} // namespace

CTcsWriter::CTcsWriter(const QString& target, const QStringList& inputs) : m_file(target, inputs) { }

CTcsWriter::CTcsWriter(const QString& target, const CFileIdentities& inputs) : m_file(target, inputs) { }

// Wrong call order gives a plain std::logic_error, a bad value CTcsValueError. The latter derives
// from std::logic_error too, so a handler meant to tell them apart must catch it first.
void CTcsWriter::NeedHeader() const
{
    if (!m_bHeaderWritten)
        throw std::logic_error("a TCS file's records come after its header");
}

void CTcsWriter::NeedNoHeader() const
{
    if (m_bHeaderWritten)
        throw std::logic_error("a TCS file has one header");
}

void CTcsWriter::WriteHeader(std::span<const unsigned char> header)
{
    NeedNoHeader();
    const size_t size = header.size();
    // The length is tested before the size field is read, as that read needs four bytes to be
    // there.
    if (size < static_cast<size_t>(tcs::kMinHeaderSize) || size > static_cast<size_t>(tcs::kMaxHeaderSize))
        throw CTcsValueError(QStringLiteral("the header has %1 bytes; a TCS header has %2 to %3")
                                 .arg(size)
                                 .arg(tcs::kMinHeaderSize)
                                 .arg(tcs::kMaxHeaderSize)
                                 .toStdString());
    const uint32_t field = static_cast<uint32_t>(tcs::ReadLittleEndian32(header.data()));
    // A header of 40 bytes must begin with 28 00 00 00.
    if (field != size)
        throw CTcsValueError(QStringLiteral("the header has %1 bytes, but its size field says %2")
                                 .arg(size)
                                 .arg(field)
                                 .toStdString());
    m_file.Write(reinterpret_cast<const char*>(header.data()), size);
    // Set only after the write returns, so a header whose write threw does not count as written.
    m_bHeaderWritten = true;
}

void CTcsWriter::WriteMinimalHeader() { WriteHeader(MinimalTcsHeader()); }

void CTcsWriter::WriteRecord(const CTcsRecordValues& record)
{
    NeedHeader();
    // The number is the one the record will have in this file, copied records included.
    CheckTcsRecord(record, m_nRecords + 1);
    unsigned char head[kMaxTcsRecordHead];
    m_file.Write(reinterpret_cast<const char*>(head), EncodeTcsRecordHead(record, head));
    m_file.Write(reinterpret_cast<const char*>(record.pixels.data()), record.pixels.size());
    ++m_nRecords;
}

// Counts as one record whatever the span holds, so the caller must pass exactly one whole record.
void CTcsWriter::CopyRecord(std::span<const unsigned char> bytes)
{
    NeedHeader();
    m_file.Write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    ++m_nRecords;
}

void CTcsWriter::CopyRecords(const CFile& source, uint64_t offset, uint64_t length, int64_t records)
{
    NeedHeader();
    m_file.CopyFrom(source.Handle(), offset, length);
    // The count is taken from the caller, and later error messages number their samples by it.
    m_nRecords += records;
}

void CTcsWriter::Commit()
{
    NeedHeader();
    m_file.Commit();
}

void CTcsWriter::CommitTogether(const std::vector<CTcsWriter*>& writers)
{
    std::vector<CSafeFile*> files;
    for (CTcsWriter* writer : writers) {
        // Every header is checked before any file is put in place, so one writer without a header
        // stops the whole group.
        writer->NeedHeader();
        files.push_back(&writer->m_file);
    }
    CSafeFile::CommitTogether(files);
}

CSafeFile& CTcsWriter::FileToCommit()
{
    NeedHeader();
    return m_file;
}

QByteArray TcsHeaderBytes(const CPageReader& reader)
{
    // The reader keeps every byte of the header it read: the blocks as they stand and the
    // variable block's first H - 36 bytes.
    const int32_t size = reader.m_nHeaderSize;
    // Keeps the variable block's length, size - 36, between 0 and 100 for the append below.
    if (size < tcs::kMinHeaderSize || size > tcs::kMaxHeaderSize)
        throw std::logic_error("the reader holds no usable header");
    QByteArray header;
    header.reserve(size);
    AppendLittleEndian32(header, static_cast<uint32_t>(size));
    header.append(reinterpret_cast<const char*>(reader.m_headerLead), sizeof reader.m_headerLead);
    header.append(reinterpret_cast<const char*>(reader.m_headerVar), size - tcs::kHeaderFixedBytes);
    header.append(reinterpret_cast<const char*>(reader.m_headerTail), sizeof reader.m_headerTail);
    AppendLittleEndian16(header, reader.m_wHeaderA);
    AppendLittleEndian16(header, reader.m_wHeaderB);
    return header;
}

QByteArray MinimalTcsHeader()
{
    QByteArray header(tcs::kMinHeaderSize, '\0');
    // The size fits in the lowest byte, so setting that one gives 24 00 00 00, which WriteHeader
    // accepts.
    header[0] = static_cast<char>(tcs::kMinHeaderSize);
    return header;
}
