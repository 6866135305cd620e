#pragma once
// Writing a TCS file: a header, then records, one after another, in the layout the page reader
// reads. The file is written through CSafeFile, so it appears whole under its name at Commit or
// not at all, never through a link and never over one of its inputs. Records are streamed: the
// memory used does not grow with the file. Needs no window.

#include "SafeWrite.h"
#include "TcsRecord.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <span>

class CFile;
class CPageReader;

class CTcsWriter {
public:
    /// Starts the file `target`; `inputs` are the files the records come from, which the target
    /// may not be (CFileWriteException, as for every failure of the file system).
    explicit CTcsWriter(const QString& target, const QStringList& inputs = {});
    /// The same with the inputs looked up once, for a caller that writes many files from them.
    CTcsWriter(const QString& target, const CFileIdentities& inputs);

    /// The header as it stands in a TCS file: 36 to 136 bytes, the first four giving their
    /// number (CTcsValueError otherwise). Comes first, once.
    void WriteHeader(std::span<const unsigned char> header);
    void WriteHeader(const QByteArray& header)
    {
        WriteHeader({reinterpret_cast<const unsigned char*>(header.constData()), static_cast<size_t>(header.size())});
    }
    /// A header of 36 bytes whose opaque blocks and words are zero.
    void WriteMinimalHeader();

    /// A record built from values, checked first (CTcsValueError naming the sample by its number
    /// in the new file, nothing written).
    void WriteRecord(const CTcsRecordValues& record);
    /// A record's bytes as they stand in a TCS file (its label units before normalization), so
    /// that copying every record of a sound file gives the same file.
    void CopyRecord(std::span<const unsigned char> bytes);
    /// `records` records that lie one after another in `source` from `offset` on, `length`
    /// bytes in all, copied as they stand inside the kernel where it can.
    void CopyRecords(const CFile& source, uint64_t offset, uint64_t length, int64_t records);

    int64_t RecordsWritten() const { return m_nRecords; }
    const QString& Target() const { return m_file.Target(); }

    /// Puts the whole file in place under its name.
    void Commit();
    /// Puts several whole files in place, all or none (CSafeFile::CommitTogether).
    static void CommitTogether(const std::vector<CTcsWriter*>& writers);
    /// The file being written, for putting it in place together with files written beside it
    /// (CSafeFile::CommitTogether); the header must have been written.
    CSafeFile& FileToCommit();

private:
    void NeedHeader() const;
    void NeedNoHeader() const;

    CSafeFile m_file;
    bool m_bHeaderWritten = false;
    int64_t m_nRecords = 0;
};

/// The header of the file `reader` holds, byte for byte as it stands there.
QByteArray TcsHeaderBytes(const CPageReader& reader);

/// A minimal header: 36 bytes, opaque blocks and words zero.
QByteArray MinimalTcsHeader();
