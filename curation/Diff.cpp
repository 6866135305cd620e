/*
 * Works out the drops, relabels and re-linings that turn one TCS file into another, and checks
 * each edit before giving it out. Both files are listed with one hash of each whole record and one
 * of its content, and records are paired through the sources chain, or by hash where that fails.
 * DiffFiles then walks the pairs in A's order, turns the records of A passed over into drops, and
 * compares the label and lines of pairs whose whole hashes differ. An edit is accepted only if
 * rebuilding the record from A's bytes gives B's hash; otherwise an exception ends the whole diff.
 */
#include "Diff.h"

#include "CurationText.h"
#include "FileName.h"
#include "LabelUnits.h"
#include "PageReader.h"
#include "RecordEdit.h"
#include "RecordList.h"
#include "TcsRecord.h"
#include "SourcesFile.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

namespace {

[[noreturn]] void Impossible(const CCurationText& what) { throw CDiffImpossible(what.Shown(), what.English()); }

/// A record read on its own, with its fields (CSampleRef) and, when asked, its bytes.
class CRecordReader {
public:
    explicit CRecordReader(const QString& path) : m_path(path)
    {
        CFileException error;
        if (!m_reader.OpenTcsFileHeader(path, &error))
            throw error;
    }
    CSampleRef Read(const CListedRecord& record, std::vector<unsigned char>* bytes)
    {
        // A record that can be read but has a problem is a read error too, since its fields could
        // not be compared.
        if (!m_reader.ReadRecordAt(record.nOffset, record.nRecord, record.nSize) || m_reader.m_nSamples < 1 ||
            m_reader.Sample(0).pProblem)
            throw CFileException(CFileException::readError, 0, m_path);
        if (bytes)
            *bytes = ReadFileBytes(m_reader.m_file, record.nOffset, record.nSize);
        return m_reader.Sample(0);
    }

private:
    QString m_path;
    CPageReader m_reader;
};

/// The text of a relabel that stores `units`: a single-byte unit as its ASCII character, a
/// GB 2312 code as its character.
QString LabelTextOf(std::span<const unsigned char> units)
{
    // Units are two bytes each: 41 00 gives "A" because the second byte is 0, while B0 A1 goes to
    // ShownLabel as one code. An odd byte at the end is not read.
    QString text;
    for (size_t k = 0; k + 1 < units.size(); k += 2) {
        if (units[k + 1] == 0)
            text += QChar(units[k]);
        else
            text += ShownLabel(units.subspan(k, 2));
    }
    return text;
}

struct CPair {
    size_t a; ///< index into A's records
    size_t b;
};

/// B's records matched to A's through B's sources file: both traced to their origins.
bool MatchBySources(const QString& aName, const QString& bName, const CRecordList& a, const CRecordList& b,
    std::vector<CPair>* pairs)
{
    CSourceChain bChain(bName);
    // The chain must also fit B's last record number, or its origins could belong to other
    // records.
    if (!bChain.Follows() || !bChain.CheckRecordCount(b.nLastRecord))
        return false;
    // A's records by their origins too (A's own records where it has no sources file that fits).
    CSourceChain aChain(aName);
    const bool aFollows = aChain.Follows() && aChain.CheckRecordCount(a.nLastRecord);
    std::map<std::pair<QString, int64_t>, size_t> aOf;
    for (size_t k = 0; k < a.records.size(); ++k) {
        const CSourceOrigin origin = aFollows ? aChain.Origin(a.records[k].nRecord, a.records[k].nOffset)
                                              : CSourceOrigin{AbsoluteFileName(aName), a.records[k].nRecord, 0};
        // Where two records of A share an origin, emplace keeps the first.
        aOf.emplace(std::make_pair(origin.file, origin.nRecord), k);
    }
    for (size_t k = 0; k < b.records.size(); ++k) {
        const CSourceOrigin origin = bChain.Origin(b.records[k].nRecord, b.records[k].nOffset);
        const auto found = aOf.find({origin.file, origin.nRecord});
        // One record of B without a partner gives up this whole way of matching. Pairs already
        // found stay in `pairs`, so the caller has to clear them before trying another way.
        if (found == aOf.end())
            return false;
        pairs->push_back({found->second, k});
    }
    return true;
}

/// B's records matched to A's by their bytes, in order: the next record of A with the same
/// bytes, or else the next with the same pixels (relabelled or re-lined).
void MatchByBytes(const CRecordList& a, const CRecordList& b, std::vector<CPair>* pairs)
{
    std::map<CSha256, std::vector<size_t>> wholeOf;
    std::map<CSha256, std::vector<size_t>> contentOf;
    for (size_t k = 0; k < a.records.size(); ++k) {
        wholeOf[a.records[k].whole].push_back(k);
        contentOf[a.records[k].content].push_back(k);
    }
    // Finds the first index at or after `from` whose record has this hash, or SIZE_MAX if there is
    // none. The binary search works because the indexes were pushed in rising order.
    auto nextAt = [](const std::map<CSha256, std::vector<size_t>>& of, const CSha256& key, size_t from) -> size_t {
        const auto found = of.find(key);
        if (found == of.end())
            return SIZE_MAX;
        const auto at = std::lower_bound(found->second.begin(), found->second.end(), from);
        return at == found->second.end() ? SIZE_MAX : *at;
    };
    // The first record of A still free to match. With A's hashes x, y, x and B's x, x, the first x
    // takes index 0 and the search goes on from 1, so the second x takes index 2 and y is left to
    // be dropped.
    size_t next = 0;
    for (size_t k = 0; k < b.records.size(); ++k) {
        // An identical record further on is preferred to a nearer one with only the same content;
        // the records between are then skipped for good.
        size_t match = nextAt(wholeOf, b.records[k].whole, next);
        if (match == SIZE_MAX)
            match = nextAt(contentOf, b.records[k].content, next);
        if (match == SIZE_MAX)
            Impossible(CCurationText(QT_TRANSLATE_NOOP("Curation",
                "record %1 of B is none of the records of A that are left in order, relabelled or re-lined or not"))
                           .Arg(static_cast<long long>(b.records[k].nRecord)));
        pairs->push_back({match, k});
        next = match + 1;
    }
}

CChange NewChange(CChangeOp op, const QString& aName, const CListedRecord& record, const QString& author, const QString& now)
{
    CChange change;
    change.op = op;
    change.file = aName;
    change.nRecord = record.nRecord;
    change.sha256 = record.whole;
    change.author = author;
    change.time = now;
    return change;
}

} // namespace

CDiffImpossible::CDiffImpossible(const QString& what, const QString& english)
    : std::runtime_error(english.toStdString()), m_message(what)
{
}

std::vector<CChange> DiffFiles(const QString& aName, const QString& bName, const CCurationReport& report)
{
    const CRecordList a = ListRecords(aName, report);
    const CRecordList b = ListRecords(bName, report);
    std::vector<CPair> pairs;
    if (!MatchBySources(aName, bName, a, b, &pairs)) {
        pairs.clear();
        MatchByBytes(a, b, &pairs);
    }
    // The indexes into A must rise strictly, which also rules out using one record twice. Matching
    // by bytes ensures this by itself; matching by sources does not, and the walk below depends on
    // it.
    for (size_t k = 1; k < pairs.size(); ++k)
        if (pairs[k].a <= pairs[k - 1].a)
            Impossible(CCurationText(QT_TRANSLATE_NOOP("Curation",
                "record %1 of B comes from record %2 of A, which is not after the one before it: changes keep the order"))
                           .Arg(static_cast<long long>(b.records[pairs[k].b].nRecord))
                           .Arg(static_cast<long long>(a.records[pairs[k].a].nRecord)));

    // Author and time are taken once, so that all changes of one diff carry the same.
    const QString author = ChangeAuthor();
    const QString now = ChangeTimeNow();
    std::vector<CChange> changes;
    CRecordReader aReader(aName);
    CRecordReader bReader(bName);
    // The first record of A not yet dealt with. If A has 5 records and the pairs use indexes 1 and
    // 3, the loop drops 0 and 2, and the loop after it drops 4.
    size_t nextA = 0;
    for (const CPair& pair : pairs) {
        for (; nextA < pair.a; ++nextA)
            changes.push_back(NewChange(CChangeOp::Drop, aName, a.records[nextA], author, now));
        nextA = pair.a + 1;
        const CListedRecord& aRecord = a.records[pair.a];
        const CListedRecord& bRecord = b.records[pair.b];
        if (aRecord.whole == bRecord.whole)
            continue;
        const CCurationText cannot = CCurationText(QT_TRANSLATE_NOOP("Curation",
            "no change makes record %1 of B from record %2 of A (they differ in more than the label and the lines)"))
                                         .Arg(static_cast<long long>(bRecord.nRecord))
                                         .Arg(static_cast<long long>(aRecord.nRecord));
        if (aRecord.content != bRecord.content)
            Impossible(cannot);
        std::vector<unsigned char> aBytes;
        // Each file has a reader of its own, so reading B's record next leaves the reader behind
        // aSample alone.
        const CSampleRef aSample = aReader.Read(aRecord, &aBytes);
        std::optional<QString> label;
        std::optional<std::vector<CGroundTruthLine>> lines;
        {
            const CSampleRef bSample = bReader.Read(bRecord, nullptr);
            if (!std::equal(aSample.labelUnits.begin(), aSample.labelUnits.end(), bSample.labelUnits.begin(), bSample.labelUnits.end()))
                label = LabelTextOf(bSample.labelUnits);
            // The line count is compared besides the lines themselves, so a difference in either
            // asks for new lines.
            if (!std::equal(aSample.lines.begin(), aSample.lines.end(), bSample.lines.begin(), bSample.lines.end()) ||
                aSample.nLineCount != bSample.nLineCount)
                lines = std::vector<CGroundTruthLine>(bSample.lines.begin(), bSample.lines.end());
        }
        // What apply would make of it must be B's record, byte for byte.
        if (label && LabelProblem(*label))
            Impossible(cannot);
        std::vector<unsigned char> made;
        try {
            made = EditedRecordBytes(aSample, aBytes, label, lines);
        } catch (const CTcsValueError&) {
            Impossible(cannot);
        }
        // This also catches records whose label and lines agree but whose other bytes differ:
        // nothing is edited then, and the hash still does not match.
        if (Sha256Of(made) != bRecord.whole)
            Impossible(cannot);
        if (label) {
            // A record that differs in both label and lines gets two changes, the relabel first.
            // Both carry the hash of A's record as it is now, not as the first change leaves it.
            changes.push_back(NewChange(CChangeOp::Relabel, aName, aRecord, author, now));
            changes.back().label = *label;
        }
        if (lines) {
            changes.push_back(NewChange(CChangeOp::Lines, aName, aRecord, author, now));
            changes.back().lines = *lines;
        }
    }
    for (; nextA < a.records.size(); ++nextA)
        changes.push_back(NewChange(CChangeOp::Drop, aName, a.records[nextA], author, now));
    return changes;
}
