/*
 * Checks a TCS file against its sources file and the original files that names. All lines are read
 * first, then the file's sound records are listed with their digests, and each record is matched
 * to its line by number. The line's sha256, when it has one, tells whether the record itself
 * changed; the source is then read again to see whether it still holds the same record. Mismatches
 * become findings and the check goes on, while a sources file or TCS file that cannot be read
 * throws.
 */
#include "Verify.h"

#include "FileName.h"
#include "PageReader.h"
#include "RecordList.h"
#include "SourcesFile.h"

#include <memory>

namespace {

/// The source file last read, kept open while the lines go on naming it.
class CSourceReader {
public:
    /// The source record's digests; false, with why, when it is gone.
    bool Read(const CSourceOrigin& origin, CSha256* whole, CSha256* content, CCurationText* why)
    {
        // A failed open is remembered as well, so a missing file named by a thousand lines in a
        // row is tried once. ReadSourcesFile refuses empty file names, so the first call always
        // differs from the empty m_path and creates m_reader.
        if (origin.file != m_path) {
            m_path = origin.file;
            m_reader = std::make_unique<CPageReader>(CReaderMode{true, true});
            CFileException error;
            m_bOpen = m_reader->OpenTcsFileHeader(origin.file, &error);
            m_error = m_bOpen ? QString() : error.EnglishMessage();
            m_errorShown = m_bOpen ? QString() : error.ErrorMessage();
        }
        if (!m_bOpen) {
            *why = CCurationText(m_error, m_errorShown);
            return false;
        }
        // The offset comes from the sources line and the file may have changed since, so finding
        // no record there is an expected outcome.
        if (!m_reader->ReadRecordAt(origin.nOffset, origin.nRecord) || m_reader->m_nSamples < 1) {
            *why = CCurationText(QT_TRANSLATE_NOOP("Curation", "no record begins there"));
            return false;
        }
        const CSampleRef sample = m_reader->Sample(0);
        if (sample.pProblem) {
            *why = CCurationText(QT_TRANSLATE_NOOP("Curation", "the record there is damaged (%1)")).Arg(sample.pProblem->strWhat);
            return false;
        }
        *whole = Sha256OfFileBytes(m_reader->m_file, sample.nOffset, sample.nSize);
        // These must be the same byte ranges that ListRecords hashes, the first 4 bytes and the
        // last 4 + width * height, or the two content digests could not be compared.
        const uint64_t tail = 4 + static_cast<uint64_t>(sample.nWidth) * static_cast<uint64_t>(sample.nHeight);
        AddFileBytes(m_hasher, m_reader->m_file, sample.nOffset, 4);
        AddFileBytes(m_hasher, m_reader->m_file, sample.nOffset + sample.nSize - tail, tail);
        *content = m_hasher.Finish();
        return true;
    }

private:
    QString m_path;
    std::unique_ptr<CPageReader> m_reader;
    bool m_bOpen = false;
    QString m_error;
    QString m_errorShown;
    CSha256Hasher m_hasher;
};

void Find(CVerifyResult& result, int64_t record, CVerifyKind kind, const CCurationText& what)
{
    result.findings.push_back({record, kind, what.Shown(), what.English()});
}

} // namespace

CVerifyResult VerifyFile(const QString& path, const CCurationReport& report)
{
    const std::vector<CSourceLine> lines = ReadSourcesFile(SourcesFileOf(path));
    const CRecordList list = ListRecords(path, report);
    CVerifyResult result;
    result.nRecords = static_cast<int64_t>(list.records.size());
    result.nProblems = list.nProblems;
    CSourceReader sources;
    for (const CListedRecord& record : list.records) {
        // Records count from 1: with 10 lines, record 11 is the first without one. It is not
        // counted in nChecked, as there is nothing to check it against.
        if (record.nRecord > static_cast<int64_t>(lines.size())) {
            Find(result, record.nRecord, CVerifyKind::Unlisted,
                CCurationText(QT_TRANSLATE_NOOP("Curation", "record %1 has no line in the sources file"))
                    .Arg(static_cast<long long>(record.nRecord)));
            continue;
        }
        // Record N is at index N - 1 because ReadSourcesFile accepts only lines numbered 1, 2, 3
        // and so on. Damaged records are absent from the list but keep their numbers, so the
        // record's own number is used, not its place in the list.
        const CSourceLine& line = lines[static_cast<size_t>(record.nRecord - 1)];
        const CSourceOrigin& origin = line.origin;
        const CCurationText source = CCurationText(QT_TRANSLATE_NOOP("Curation", "record %1 of %2 (offset %3)"))
                                   .Arg(static_cast<long long>(origin.nRecord))
                                   .Arg(DisplayFileName(origin.file))
                                   .Arg(static_cast<qulonglong>(origin.nOffset));
        ++result.nChecked;
        // False as well when the line has no sha256; the tests below therefore look at line.sha256
        // again.
        const bool changed = line.sha256 && *line.sha256 != record.whole;
        if (changed)
            Find(result, record.nRecord, CVerifyKind::Differs,
                CCurationText(QT_TRANSLATE_NOOP("Curation", "record %1 has changed: its sha256 is %2, its sources line says %3"))
                    .Arg(static_cast<long long>(record.nRecord))
                    .Arg(QString::fromLatin1(Sha256Hex(record.whole)))
                    .Arg(QString::fromLatin1(Sha256Hex(*line.sha256))));
        CSha256 whole{};
        CSha256 content{};
        CCurationText why{QString(), QString()};
        // The source is read even for a record already found changed, so one record can give both
        // a Differs and a SourceGone finding.
        if (!sources.Read(origin, &whole, &content, &why)) {
            Find(result, record.nRecord, CVerifyKind::SourceGone,
                CCurationText(QT_TRANSLATE_NOOP("Curation", "the source of record %1, %2, is gone: %3"))
                    .Arg(static_cast<long long>(record.nRecord))
                    .Arg(source)
                    .Arg(why));
            continue;
        }
        // Without a sha256 the record must equal its source byte for byte. With one that matches,
        // the record is as it was written, but its label or lines may rightly differ from the
        // source's, so only the content digests are compared. After a sha256 mismatch they are
        // not, since the difference could come from the record itself.
        if (!line.sha256 && whole != record.whole)
            Find(result, record.nRecord, CVerifyKind::Differs,
                CCurationText(QT_TRANSLATE_NOOP("Curation", "record %1 is not a copy of its source, %2: their bytes differ"))
                    .Arg(static_cast<long long>(record.nRecord))
                    .Arg(source));
        else if (line.sha256 && !changed && content != record.content)
            Find(result, record.nRecord, CVerifyKind::SourceChanged,
                CCurationText(QT_TRANSLATE_NOOP("Curation", "the source of record %1, %2, has changed since: its pixels differ"))
                    .Arg(static_cast<long long>(record.nRecord))
                    .Arg(source));
    }
    // Starts after the last record read, sound or not, so the line of a damaged record is not
    // reported as surplus. With 10 lines and nLastRecord 8, indexes 8 and 9 remain, which are the
    // lines for records 9 and 10.
    for (size_t k = static_cast<size_t>(list.nLastRecord); k < lines.size(); ++k)
        Find(result, lines[k].nRecord, CVerifyKind::Unlisted,
            CCurationText(QT_TRANSLATE_NOOP("Curation", "line %1 of the sources file names record %2, which the file does not hold"))
                .Arg(static_cast<long long>(lines[k].nLine))
                .Arg(static_cast<long long>(lines[k].nRecord)));
    return result;
}
