#pragma once
// The sources file beside a TCS file that a command made (OUT.tcs.sources.jsonl): one JSON
// line a record of OUT.tcs, in order, naming the original record it came from,
//
//   {"record": N, "file": PATH, "source_record": M, "offset": BYTES, "sha256": HEX}
//
// N the record of OUT.tcs, PATH the original file (absolute, as it was given), M its record
// there and BYTES that record's offset in it; sha256 that of the record's bytes as they stand in
// OUT.tcs, on every line with --checksums and always on the line of a record that apply changed
// (its bytes are then not its source's). Records are numbered from 1, every record counted, as the
// reader and tcstool's messages count them. When an input has a sources file of its own, the
// chain is followed, so a line always names a file that no command of ours made.

#include "RecordHash.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CFileIdentities;
class CSafeFile;
class CTcsWriter;

/// Where a record came from.
struct CSourceOrigin {
    QString file; ///< the original file, absolute
    int64_t nRecord = 0; ///< its record there, from 1
    uint64_t nOffset = 0; ///< that record's byte offset there
};

/// One line of a sources file.
struct CSourceLine {
    int64_t nRecord = 0; ///< the record of the file the sources file is beside, from 1
    CSourceOrigin origin;
    std::optional<CSha256> sha256; ///< of that record's bytes, when the line has it
    int64_t nLine = 0; ///< the line of the sources file, from 1
};

/// "PATH.sources.jsonl", the sources file of the TCS file PATH.
QString SourcesFileOf(const QString& tcsPath);

/// Reads a sources file, every field checked, and its lines numbering the records 1, 2, 3, ...
/// in order: anything else throws CJsonLineError with the line number; a file that cannot be
/// read throws CFileException.
std::vector<CSourceLine> ReadSourcesFile(const QString& path);

/// The line, newline included.
QByteArray FormatSourceLine(const CSourceLine& line);

/// Where the records of one input file came from: the lines of its own sources file when it has
/// one that fits it, and the file itself otherwise.
class CSourceChain {
public:
    /// `path` as it was given. Reads SourcesFileOf(path) when there is one; one that cannot be
    /// read or used is passed over (the file then names its own records), its reason in
    /// Unused().
    explicit CSourceChain(const QString& path);

    /// The origin of the input's record `record` (from 1) found at `offset`.
    CSourceOrigin Origin(int64_t record, uint64_t offset) const;
    /// True when the input's sources file is followed.
    bool Follows() const { return !m_lines.empty(); }
    /// Why the input's sources file, which exists, is not followed; empty when it is, or when
    /// there is none. In the user's language.
    const QString& Unused() const { return m_unused; }
    /// Called with the input's record count after its last record: a sources file whose lines
    /// do not match that count does not describe the file; the reason then goes to Unused(),
    /// and false is returned (the origins handed out were then wrong beyond the lines held).
    bool CheckRecordCount(int64_t records);
    const QString& AbsolutePath() const { return m_absolute; }

private:
    QString m_absolute;
    std::vector<CSourceLine> m_lines;
    QString m_unused;
};

/// Writes the sources file of a TCS file being written, a line a record, whole or not at all
/// (through the safe writer, as the TCS file itself).
class CSourcesWriter {
public:
    /// Starts SourcesFileOf(tcsTarget); inputs: files read, which it may not be (nor their
    /// sources files). With `checksums`, AddCopy gives each line the record's sha256.
    CSourcesWriter(const QString& tcsTarget, const QStringList& inputs, bool checksums = false);
    /// The same with the files read looked up once (ReadFiles), for a command that writes many
    /// sources files from the same inputs (split's parts).
    CSourcesWriter(const QString& tcsTarget, const CFileIdentities& read, bool checksums = false);
    /// The inputs and their sources files, which a sources file may not be.
    static CFileIdentities ReadFiles(const QStringList& inputs);
    ~CSourcesWriter();
    CSourcesWriter(const CSourcesWriter&) = delete;
    CSourcesWriter& operator=(const CSourcesWriter&) = delete;

    /// The line of the next record of the TCS file.
    void Add(const CSourceOrigin& origin, const CSha256* sha256 = nullptr);
    /// The file being written, for putting it in place together with its TCS file.
    CSafeFile& FileToCommit() { return *m_file; }
    /// The line of the next record, a copy as it stands of record `record` (`size` bytes at
    /// `offset`) of the input `chain` describes, open as `source`. Reads the record's bytes for
    /// its sha256 when the writer was made with checksums.
    void AddCopy(const CSourceChain& chain, const CFile& source, int64_t record, uint64_t offset, uint64_t size);
    bool Checksums() const { return m_bChecksums; }
    int64_t Records() const { return m_nRecords; }
    void Commit();

private:
    std::unique_ptr<CSafeFile> m_file;
    int64_t m_nRecords = 0;
    QString m_lastFile; // the file of the last line, and its JSON string
    QByteArray m_lastFileJson;
    QByteArray m_line;
    bool m_bChecksums = false;
};

/// Puts a TCS file and its sources file in place together, both or neither
/// (CSafeFile::CommitTogether). Without one (`sources` null), a sources file left beside the
/// target by an earlier run, which no longer describes it, is removed, unless it is one of
/// `inputs` (the files the command reads, which it never touches).
void CommitWithSources(CTcsWriter& tcs, CSourcesWriter* sources, const QStringList& inputs = {});
/// The same for several TCS files (split's parts), all or none: sources[k] is writers[k]'s, or
/// null.
void CommitWithSources(const std::vector<CTcsWriter*>& writers, const std::vector<CSourcesWriter*>& sources,
    const QStringList& inputs = {});
