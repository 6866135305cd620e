// Applying changes, against a file built by hand with the changes made; changes refused with
// their line numbers and nothing written; diff then apply giving B byte for byte.
#include "Apply.h"
#include "ChangesFile.h"
#include "Diff.h"
#include "SourcesFile.h"

#include "support/TempDir.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened fails the test but still gives an empty array, so two unreadable
// files would compare equal; it is the expectation on opening that reports them. EXPECT is used
// because ASSERT needs a function that returns nothing.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// The record goes through a writer of its own with no header before it, so the digest covers just
// the record's stored bytes, from wordA to the last pixel. Overridden counts are hashed as
// written, which lets record 3 with its count of -2 have a matching digest too.
CSha256 Sha(const tcs::Record& record)
{
    tcs::Writer one;
    one.Add(record);
    const QByteArray digest = QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char*>(one.bytes.data()), static_cast<qsizetype>(one.bytes.size())),
        QCryptographicHash::Sha256);
    CSha256 out{};
    std::copy(digest.begin(), digest.end(), out.begin());
    return out;
}

/// Six records of their own sizes, labels and lines; the third's line count is negative.
std::vector<tcs::Record> Records()
{
    std::vector<tcs::Record> records;
    // Widths run from 5 to 10, so the records differ in their bytes and a digest fits only one of
    // them. Record 1 is 5 x 3 and record 2 is 6 x 4; the offset sum in the first test relies on
    // these sizes.
    for (int k = 0; k < 6; ++k) {
        records.push_back(tcs::MakeRecord(static_cast<int16_t>(5 + k), static_cast<int16_t>(3 + k % 2), std::to_string(10 + k),
            {{static_cast<uint16_t>(k), 1, 2, 3}}));
        records.back().wordA = static_cast<uint16_t>(0x100 + k);
    }
    records[1].label = {0xd6, 0xd0, '7', 0}; // 中 and a single-byte 7
    // The count of -2 is written with no line bytes after it, so the label length follows at once.
    // The lines must be emptied, or their bytes would stand where the label is expected.
    records[2].lines.clear();
    records[2].overrideLineCount = true;
    records[2].lineCount = -2;
    return records;
}

QString Save(const ScratchDir& dir, const std::vector<tcs::Record>& records, const std::string& name)
{
    tcs::Writer writer;
    writer.Header(40);
    for (const tcs::Record& record : records)
        writer.Add(record);
    return dir.Save(writer, name);
}

// The same 40 bytes that Save puts at the front of its files: 4 for the size, 8, then 40 - 36 = 4,
// then 20 and two words of 2. With this header in the request, an output can be compared whole
// with a file made by Save.
QByteArray Header40()
{
    tcs::Writer writer;
    writer.Header(40);
    return QByteArray(reinterpret_cast<const char*>(writer.bytes.data()), static_cast<qsizetype>(writer.bytes.size()));
}

// The digest is that of the record passed as `as`, not of what the file holds at that number.
// Passing the record really stored there makes a valid change; passing another makes a stale one.
CChange Change(CChangeOp op, const QString& file, int64_t record, const tcs::Record& as)
{
    CChange change;
    change.op = op;
    change.file = file;
    change.nRecord = record;
    change.sha256 = Sha(as);
    return change;
}

// Numbers the changes from 1 in the order given, as if each stood on its own line of a changes
// file, so a test can tell from nLine which one was refused. The vector is taken by value, so the
// caller's changes keep their own numbers.
CApplyResult Apply(const QStringList& files, const QString& output, std::vector<CChange> changes, bool checksums = false)
{
    for (size_t k = 0; k < changes.size(); ++k)
        changes[k].nLine = static_cast<int64_t>(k + 1);
    CApplyRequest request;
    request.files = files;
    request.output = output;
    request.header = Header40();
    request.bChecksums = checksums;
    return ApplyChanges(request, changes, {});
}

} // namespace

TEST(Apply, MakesTheFileTheChangesDescribeByteForByte)
{
    ScratchDir dir;
    const std::vector<tcs::Record> records = Records();
    const QString a = Save(dir, records, "a.tcs");
    const QString b = Save(dir, {records[0], records[1]}, "b.tcs");

    CChange relabel = Change(CChangeOp::Relabel, a, 2, records[1]);
    relabel.label = QStringLiteral("中７A"); // the 7 keeps its single byte, A is typed as ASCII
    // The change names its file by a relative path while the request lists the full one. Both must
    // be taken as the same file for record 3 to be changed.
    CChange lines = Change(CChangeOp::Lines, QStringLiteral("a.tcs"), 3, records[2]); // by another name
    lines.lines = {{9, 8, 7, 6}, {1, 1, 1, 1}};
    CChange clear = Change(CChangeOp::Lines, a, 5, records[4]);
    CChange flag = Change(CChangeOp::Flag, a, 6, records[5]);
    flag.flag = QStringLiteral("look");
    CChange relabelB = Change(CChangeOp::Relabel, b, 1, records[0]);
    relabelB.label = QStringLiteral("Z");
    // Record 4 is dropped and then restored, so it must come out unchanged: the later change wins.
    // The changes to b stand in the reverse of record order, which must not alter the order of the
    // output.
    const std::vector<CChange> changes = {
        Change(CChangeOp::Drop, a, 1, records[0]), relabel, lines, Change(CChangeOp::Drop, a, 4, records[3]),
        Change(CChangeOp::Restore, a, 4, records[3]), clear, flag, Change(CChangeOp::Drop, b, 2, records[1]), relabelB};
    const QString cwd = QDir::currentPath();
    // The relative name a.tcs only leads to the scratch file while the scratch folder is the
    // current one; the former folder is put back after the call.
    QDir::setCurrent(dir.QPath(""));
    const CApplyResult result = Apply({a, b}, dir.QPath("out.tcs"), changes);
    QDir::setCurrent(cwd);

    // The same by hand.
    std::vector<tcs::Record> expected(records.begin() + 1, records.end());
    // The label typed was 中７A. The full-width 7 matches the single-byte unit already there and
    // stays '7', 0, while the added A becomes a single-byte unit as well.
    expected[0].label = {0xd6, 0xd0, '7', 0, 'A', 0};
    // With the override off, the count written is the number of lines, 2, in place of -2.
    expected[1].overrideLineCount = false;
    expected[1].lines = {{9, 8, 7, 6}, {1, 1, 1, 1}};
    expected[3].lines.clear();
    // What is left of b, its first record, follows the five from a: the output keeps the order of
    // the files and of the records in them.
    expected.push_back(records[0]);
    expected.back().label = {'Z', 0};
    const QString made = Save(dir, expected, "expected.tcs");
    EXPECT_EQ(ReadAll(dir.QPath("out.tcs")), ReadAll(made));
    // Eight records go in, six from a and two from b. Record 1 of a and record 2 of b are dropped,
    // which leaves six; the restored record 4 is not counted as dropped, and the flag enters none
    // of these counts.
    EXPECT_EQ(result.nWritten, 6);
    EXPECT_EQ(result.nDropped, 2);
    EXPECT_EQ(result.nRelabelled, 2);
    EXPECT_EQ(result.nRelined, 2);

    // Each sources line names the original record; the changed ones carry their new digest.
    const std::vector<CSourceLine> sources = ReadSourcesFile(SourcesFileOf(dir.QPath("out.tcs")));
    ASSERT_EQ(sources.size(), 6u);
    const int64_t origins[] = {2, 3, 4, 5, 6, 1};
    for (size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(sources[k].origin.nRecord, origins[k]);
        EXPECT_EQ(sources[k].origin.file, k < 5 ? a : b);
        // Index 2 is the restored record 4 and index 4 the flagged record 6. Their bytes are as
        // they were, so they carry no new digest.
        EXPECT_EQ(sources[k].sha256.has_value(), k != 2 && k != 4) << k;
        if (sources[k].sha256) {
            EXPECT_EQ(*sources[k].sha256, Sha(expected[k]));
        }
    }
    // The start of record 3 in a: the 40-byte header, then two records of 12 bytes of fixed
    // fields, 8 for one line, 4 for two label units and the pixels. That is 40 + 39 + 48 = 127, an
    // offset in the original file and not in the output.
    EXPECT_EQ(sources[1].origin.nOffset, 40u + 12 + 8 + 4 + 5 * 3 + 12 + 8 + 4 + 6 * 4);
}

TEST(Apply, RelabellingToTheTextShownChangesNoByte)
{
    ScratchDir dir;
    const std::vector<tcs::Record> records = Records();
    const QString a = Save(dir, records, "a.tcs");
    std::vector<CChange> changes;
    for (int k = 0; k < 6; ++k) {
        changes.push_back(Change(CChangeOp::Relabel, a, k + 1, records[k]));
        // Record 2 is relabelled to the text the viewer shows, with a full-width 7, though the
        // file stores a single byte. The others are typed as ASCII, and either way the stored
        // units must come back as they were. Record 3's count of -2 has to survive too.
        changes.back().label = k == 1 ? QStringLiteral("中７") : QString::fromStdString(std::to_string(10 + k));
    }
    Apply({a}, dir.QPath("out.tcs"), changes, true);
    EXPECT_EQ(ReadAll(dir.QPath("out.tcs")), ReadAll(a));
}

TEST(Apply, RefusesStaleUnknownAndDamagedChangesAndWritesNothing)
{
    ScratchDir dir;
    std::vector<tcs::Record> records = Records();
    tcs::Record damaged = tcs::MakeRecord(4, 4, "1");
    damaged.label = {0xff, 0xff}; // no GB 2312 code: read, but damaged
    records.push_back(damaged);
    const QString a = Save(dir, records, "a.tcs");
    const QString other = Save(dir, records, "other.tcs");
    CChange stale = Change(CChangeOp::Drop, a, 2, records[2]); // the digest of another record
    // Four ways to be refused: a digest that belongs to another record, a number past the seven
    // records, a file that is not in the request, and a damaged record. The last has the right
    // digest, so it is the damage alone that refuses it.
    const struct {
        CChange change;
        const char* what;
    } cases[] = {
        {stale, "record 2 of"},
        {Change(CChangeOp::Drop, a, 9, records[0]), "has no record 9 (it holds 7)"},
        {Change(CChangeOp::Flag, other, 1, records[0]), "is not among the files given"},
        {Change(CChangeOp::Drop, a, 7, damaged), "record 7 of"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CChange note = Change(CChangeOp::Drop, a, 1, records[0]);
        try {
            Apply({a}, dir.QPath("out.tcs"), {note, c.change});
            ADD_FAILURE() << "applied";
        } catch (const CChangesRefused& e) {
            ASSERT_EQ(e.Refusals().size(), 1u);
            EXPECT_EQ(e.Refusals()[0].nLine, 2);
            EXPECT_TRUE(e.Refusals()[0].english.contains(QString::fromUtf8(c.what))) << e.Refusals()[0].english.toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(dir.QPath("out.tcs")));
        EXPECT_FALSE(QFileInfo::exists(dir.QPath("out.tcs.sources.jsonl")));
    }
    // Every change that cannot be made is named, in the order of the file.
    try {
        // The three are refused for different reasons, so the list shows that checking goes on
        // after the first refusal.
        Apply({a}, dir.QPath("out.tcs"), {cases[1].change, stale, cases[2].change});
        ADD_FAILURE() << "applied";
    } catch (const CChangesRefused& e) {
        ASSERT_EQ(e.Refusals().size(), 3u);
        EXPECT_EQ(e.Refusals()[0].nLine, 1);
        EXPECT_EQ(e.Refusals()[2].nLine, 3);
    }
}

TEST(Diff, ThenApplyGivesBByteForByte)
{
    ScratchDir dir;
    const std::vector<tcs::Record> records = Records();
    const QString a = Save(dir, records, "a.tcs");
    // Takes the record by value, so the entry in the vector it came from is not altered. The units
    // are stored bytes, two for each character, not text.
    auto relabel = [](tcs::Record r, std::vector<uint8_t> units) {
        r.label = std::move(units);
        return r;
    };
    // The override is switched off so that the count follows the new lines. For record 3 this
    // turns -2 into 1; without it the one line would be written behind a count of -2.
    auto reline = [](tcs::Record r, std::vector<tcs::Line> lines) {
        r.overrideLineCount = false;
        r.lines = std::move(lines);
        return r;
    };
    // The relabelled record 1 holds the letter A twice, once as a single byte and once as the
    // full-width code A3 C1. The two look alike when shown, so only the comparison of bytes tells
    // whether each kept its stored form.
    const struct {
        const char* name;
        std::vector<tcs::Record> b;
    } cases[] = {
        {"none", records},
        {"drops", {records[1], records[4]}},
        {"everything dropped", {}},
        {"relabels", {relabel(records[0], {'A', 0, 0xa3, 0xc1}), records[1], records[2], records[3], records[4],
                         relabel(records[5], {})}},
        {"lines", {reline(records[0], {}), records[1], reline(records[2], {{1, 2, 3, 4}}), records[3], records[4], records[5]}},
        {"all", {relabel(reline(records[1], {{5, 5, 5, 5}}), {0xce, 0xc4}), records[3], reline(records[5], {})}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString b = Save(dir, c.b, "b.tcs");
        // The run without a sources file must come first: it compares with the B written by hand,
        // whereas the second run replaces B by the output of Apply.
        for (const bool withSources : {false, true}) {
            SCOPED_TRACE(withSources);
            if (withSources) {
                // B as apply would have made it, with its sources file naming A's records.
                const std::vector<CChange> changes = DiffFiles(a, b, {});
                Apply({a}, b, changes);
            } else {
                // Each case writes to the same b.tcs, so a sources file left by the case before
                // would describe another B. It is removed before the diff reads it.
                QFile::remove(SourcesFileOf(b));
            }
            const std::vector<CChange> changes = DiffFiles(a, b, {});
            Apply({a}, dir.QPath("made.tcs"), changes);
            EXPECT_EQ(ReadAll(dir.QPath("made.tcs")), ReadAll(b));
            for (const CChange& change : changes)
                EXPECT_EQ(change.file, a);
        }
    }
}

TEST(Diff, SaysWhenNoChangesMakeB)
{
    ScratchDir dir;
    const std::vector<tcs::Record> records = Records();
    const QString a = Save(dir, records, "a.tcs");
    tcs::Record stranger = tcs::MakeRecord(9, 9, "99");
    tcs::Record repainted = records[2];
    // Flips one bit of the first pixel, from 0 to 1. Changes can drop, relabel and reline records
    // but not alter pixels, so no list of them leads to this record.
    repainted.pixels[0] ^= 1;
    // The first B holds a record that A does not have, and the second holds records 4 and 2 in
    // that order, which dropping alone cannot give. The third differs from record 3 in one pixel.
    for (const auto& b : {std::vector<tcs::Record>{records[0], stranger}, std::vector<tcs::Record>{records[3], records[1]},
             std::vector<tcs::Record>{repainted}}) {
        const QString path = Save(dir, b, "b.tcs");
        EXPECT_THROW(DiffFiles(a, path, {}), CDiffImpossible);
    }
}
