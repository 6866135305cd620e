/*
 * Reads, follows and writes the JSON lines that say where each record of a TCS file came from. A
 * chain loads an input's own lines and answers with the origin they name, or with the input
 * itself; a sources writer turns such origins into numbered lines. Both sides depend on line N
 * describing record N, so the reader refuses any other numbering and the writer counts its own
 * calls. CommitWithSources then puts the TCS files and their sources files in place together.
 */
#include "SourcesFile.h"

#include "CurationText.h"
#include "FileName.h"
#include "JsonLines.h"
#include "SafeWrite.h"
#include "TcsWriter.h"

#include <charconv>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

QString SourcesFileOf(const QString& tcsPath) { return tcsPath + QStringLiteral(".sources.jsonl"); }

std::vector<CSourceLine> ReadSourcesFile(const QString& path)
{
    CJsonLinesReader reader(path);
    std::vector<CSourceLine> lines;
    QJsonObject object;
    while (reader.Next(&object)) {
        const CJsonFields fields(object, reader);
        CSourceLine line;
        line.nLine = reader.Line();
        line.nRecord = *fields.Integer("record", 1, INT64_MAX, true);
        // With two lines held the next must be record 3, so a gap, a repeat or a swap ends the
        // reading here. Callers index the result by record - 1 and need this.
        if (line.nRecord != static_cast<int64_t>(lines.size()) + 1) {
            const CCurationText what = CCurationText(QT_TRANSLATE_NOOP("Curation", "record %1 where record %2 is next"))
                                           .Arg(static_cast<long long>(line.nRecord))
                                           .Arg(static_cast<long long>(lines.size() + 1));
            reader.Fail(what.Shown(), what.English());
        }
        line.origin.file = *fields.String("file", true);
        if (line.origin.file.isEmpty()) {
            const CCurationText what(QT_TRANSLATE_NOOP("Curation", "empty"));
            fields.FailField("file", what.Shown(), what.English());
        }
        line.origin.nRecord = *fields.Integer("source_record", 1, INT64_MAX, true);
        line.origin.nOffset = static_cast<uint64_t>(*fields.Integer("offset", 0, INT64_MAX, true));
        // The one optional field: without it line.sha256 stays unset, which is not the same as a
        // digest of zeros.
        if (const std::optional<QString> sha256 = fields.String("sha256", false)) {
            CSha256 digest{};
            if (!ParseSha256Hex(*sha256, &digest)) {
                const CCurationText what(QT_TRANSLATE_NOOP("Curation", "not 64 hexadecimal digits"));
                fields.FailField("sha256", what.Shown(), what.English());
            }
            line.sha256 = digest;
        }
        lines.push_back(std::move(line));
    }
    if (reader.CutLastLine() > 0) {
        // A sources file is written whole or not at all: a line cut short is damage.
        const CCurationText what(QT_TRANSLATE_NOOP("Curation", "the line is cut short"));
        throw CJsonLineError(path, reader.CutLastLine(), what.Shown(), what.English());
    }
    return lines;
}

namespace {

/// Appends a whole number, made with std::to_chars: a data set writes a line for every record.
template <typename Number> void AppendNumber(QByteArray& out, Number value)
{
    // The longest 64-bit number takes 20 characters, sign included, so to_chars cannot run out of
    // room. It writes no terminating null, hence the length taken from end.ptr.
    char digits[24];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, static_cast<qsizetype>(end.ptr - digits));
}

// fileJson goes in as it stands, so the caller must have quoted and escaped it already. A null
// sha256 leaves the whole field out.
void AppendSourceLine(QByteArray& out, int64_t record, const QByteArray& fileJson, const CSourceOrigin& origin,
    const CSha256* sha256)
{
    out += "{\"record\":";
    AppendNumber(out, record);
    out += ",\"file\":";
    out += fileJson;
    out += ",\"source_record\":";
    AppendNumber(out, origin.nRecord);
    out += ",\"offset\":";
    AppendNumber(out, origin.nOffset);
    if (sha256) {
        out += ",\"sha256\":\"";
        out += Sha256Hex(*sha256);
        out += '"';
    }
    out += "}\n";
}

// Follows symbolic links, so the times compared are those of the files themselves.
bool StatOf(const QString& path, struct stat* st) { return stat(EncodeFileName(path).constData(), st) == 0; }

} // namespace

QByteArray FormatSourceLine(const CSourceLine& line)
{
    QByteArray file;
    AppendJsonString(file, line.origin.file);
    QByteArray out;
    AppendSourceLine(out, line.nRecord, file, line.origin, line.sha256 ? &*line.sha256 : nullptr);
    return out;
}

// m_lines ends up filled only when the sources file exists, is not older than the TCS file and
// reads through to its end. Without a sources file both m_lines and m_unused stay empty, as there
// is nothing to explain. Equal times pass, since only a strictly later TCS file rules the lines
// out.
CSourceChain::CSourceChain(const QString& path)
    : m_absolute(AbsoluteFileName(path))
{
    const QString sources = SourcesFileOf(path);
    struct stat sourcesStat { };
    struct stat tcsStat { };
    if (!StatOf(sources, &sourcesStat))
        return;
    // The sources file is put in place after its TCS file: a TCS file written since is not the
    // one it describes.
    if (StatOf(path, &tcsStat) &&
        (tcsStat.st_mtim.tv_sec > sourcesStat.st_mtim.tv_sec ||
            (tcsStat.st_mtim.tv_sec == sourcesStat.st_mtim.tv_sec && tcsStat.st_mtim.tv_nsec > sourcesStat.st_mtim.tv_nsec))) {
        m_unused = Translate("Curation", "%1 is older than %2, which has been written since; its records are named as they stand in it")
                       .arg(DisplayFileName(sources), DisplayFileName(path));
        return;
    }
    // A bad sources file does not stop the command: the error becomes the reason in m_unused, and
    // Origin falls back to the input's own name.
    try {
        m_lines = ReadSourcesFile(sources);
    } catch (const CJsonLineError& e) {
        m_unused = Translate("Curation", "%1; the records of %2 are named as they stand in it")
                       .arg(e.Message(), DisplayFileName(path));
    } catch (const CFileException& e) {
        m_unused = Translate("Curation", "%1; the records of %2 are named as they stand in it")
                       .arg(e.ErrorMessage(), DisplayFileName(path));
    }
    if (!m_unused.isEmpty())
        m_lines.clear();
}

// With 3 lines held, record 2 gets the origin in m_lines[1], and the offset passed in is ignored
// because the line has the original's. Record 4, or any record when no lines are held, is named as
// record and offset of this file.
CSourceOrigin CSourceChain::Origin(int64_t record, uint64_t offset) const
{
    if (record >= 1 && static_cast<uint64_t>(record) <= m_lines.size())
        return m_lines[static_cast<size_t>(record - 1)].origin;
    return CSourceOrigin{m_absolute, record, offset};
}

// Can only be asked once the input has been read to its end. On a mismatch the lines are dropped,
// so Follows turns false and later origins name the input itself; those already handed out stay as
// they were.
bool CSourceChain::CheckRecordCount(int64_t records)
{
    if (m_lines.empty() || static_cast<uint64_t>(records) == m_lines.size())
        return true;
    m_unused = Translate("Curation", "%1 names %2 record(s), but %3 holds %4: it does not describe that file")
                   .arg(DisplayFileName(SourcesFileOf(m_absolute)))
                   .arg(static_cast<qulonglong>(m_lines.size()))
                   .arg(DisplayFileName(m_absolute))
                   .arg(records);
    m_lines.clear();
    return false;
}

CFileIdentities CSourcesWriter::ReadFiles(const QStringList& inputs)
{
    QStringList read = inputs;
    for (const QString& input : inputs)
        read.append(SourcesFileOf(input));
    return CFileIdentities(read);
}

CSourcesWriter::CSourcesWriter(const QString& tcsTarget, const QStringList& inputs, bool checksums)
    : CSourcesWriter(tcsTarget, ReadFiles(inputs), checksums)
{
}

// The other constructor ends up here too. The target TCS file is added to the files read, so the
// sources file cannot be written over it.
CSourcesWriter::CSourcesWriter(const QString& tcsTarget, const CFileIdentities& read, bool checksums)
    : m_bChecksums(checksums)
{
    // Nor the TCS file it describes.
    m_file = std::make_unique<CSafeFile>(SourcesFileOf(tcsTarget), CFileIdentities(read, {tcsTarget}));
    m_line.reserve(512);
}

CSourcesWriter::~CSourcesWriter() = default;

void CSourcesWriter::Add(const CSourceOrigin& origin, const CSha256* sha256)
{
    // Records of one file mostly come in a row, so its path is escaped once and reused. The
    // isEmpty test makes the first call build the string even if origin.file equals the still
    // empty m_lastFile.
    if (origin.file != m_lastFile || m_lastFileJson.isEmpty()) {
        m_lastFile = origin.file;
        m_lastFileJson.clear();
        AppendJsonString(m_lastFileJson, origin.file);
    }
    m_line.resize(0); // keeps its memory for the next line
    // The record number is the count of calls, so Add must be called once for each record, in the
    // order the records go into the TCS file.
    AppendSourceLine(m_line, ++m_nRecords, m_lastFileJson, origin, sha256);
    m_file->Write(m_line);
}

void CSourcesWriter::AddCopy(
    const CSourceChain& chain, const CFile& source, int64_t record, uint64_t offset, uint64_t size)
{
    // The digest is taken from the source's bytes and holds for the new file because the record is
    // copied unchanged. The origin may name another file than source, when the chain has lines of
    // its own.
    if (m_bChecksums) {
        const CSha256 digest = Sha256OfFileBytes(source, offset, size);
        Add(chain.Origin(record, offset), &digest);
    } else {
        Add(chain.Origin(record, offset));
    }
}

// Puts the sources file in place alone; CommitWithSources goes through FileToCommit instead, to
// tie it to its TCS file.
void CSourcesWriter::Commit() { m_file->Commit(); }

namespace {

/// Removes a sources file left by an earlier run: it describes a file that is gone.
void RemoveStaleSources(const QString& sourcesName, const QStringList& inputs)
{
    // lstat does not follow a symbolic link, so a link under this name is not a regular file and
    // is left alone. Inputs are told apart by identity rather than by name. ENOENT from unlink is
    // no failure: the file is gone, as wanted.
    struct stat st { };
    if (lstat(EncodeFileName(sourcesName).constData(), &st) == 0 && S_ISREG(st.st_mode) &&
        !CFileIdentities(inputs).Contains(st) &&
        unlink(EncodeFileName(sourcesName).constData()) != 0 && errno != ENOENT)
        throw CFileWriteException(CFileException::generic, errno, sourcesName);
}

} // namespace

// sources may be shorter than writers; an absent entry counts as null. Old sources files are
// removed only after CommitTogether has returned, so when it throws they are still there.
void CommitWithSources(const std::vector<CTcsWriter*>& writers, const std::vector<CSourcesWriter*>& sources,
    const QStringList& inputs)
{
    std::vector<CSafeFile*> files;
    for (size_t k = 0; k < writers.size(); ++k) {
        files.push_back(&writers[k]->FileToCommit());
        if (k < sources.size() && sources[k])
            files.push_back(&sources[k]->FileToCommit());
    }
    CSafeFile::CommitTogether(files);
    for (size_t k = 0; k < writers.size(); ++k)
        if (k >= sources.size() || !sources[k])
            RemoveStaleSources(SourcesFileOf(writers[k]->Target()), inputs);
}

void CommitWithSources(CTcsWriter& tcs, CSourcesWriter* sources, const QStringList& inputs)
{
    CommitWithSources(std::vector<CTcsWriter*>{&tcs}, std::vector<CSourcesWriter*>{sources}, inputs);
}
