// The curation commands through the real tcstool: sources followed through split, select and
// apply; checksums; apply's refusals; verify; salvage; select by a list.
#include "support/RunTool.h"
#include "support/Tcstool.h"
#include "support/TempDir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Reads a whole file back from disk, so that the tests judge the bytes the tool left there by
// spans and digests worked out with the helpers below, not by the tool's own account. A failed
// open is recorded as a test failure but does not end the test, because gtest's ASSERT macros
// cannot be used in a function that returns a value; the caller then gets an empty array.
QByteArray ReadCurated(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Replaces the whole file, so a path can be reused from case to case. The bytes are flushed when
// the QFile goes out of scope, which is before the next tool run reads them. A failed ASSERT here
// leaves only this helper; the calling test goes on.
void WriteCurated(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

std::vector<QJsonObject> CuratedLines(const QString& path)
{
    std::vector<QJsonObject> lines;
    // A file that ends in a newline gives an empty last piece when split, and that piece must not
    // reach the JSON parser.
    for (const QByteArray& line : ReadCurated(path).split('\n'))
        if (!line.isEmpty())
            lines.push_back(Json(line));
    return lines;
}

int Signed16At(const QByteArray& bytes, qsizetype at)
{
    // Low byte first: the bytes 34 12 give 0x1234, and FF FF give -1. The casts to uint8_t keep a
    // byte of 0x80 or more from being sign-extended over the other half; the sign is applied once,
    // by the cast to int16_t.
    return static_cast<int16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

/// The records of a sound TCS file as [offset, end), read from its bytes here.
std::vector<std::pair<qsizetype, qsizetype>> RecordSpans(const QByteArray& bytes)
{
    std::vector<std::pair<qsizetype, qsizetype>> spans;
    // The first two bytes hold the header's length, so the first record starts right there.
    qsizetype at = static_cast<uint8_t>(bytes[0]) | static_cast<uint8_t>(bytes[1]) << 8;
    while (at < bytes.size()) {
        // A negative line count takes up no bytes in the record, so it is counted as zero.
        const int lines = std::max(0, Signed16At(bytes, at + 4));
        const qsizetype label = at + 6 + 8 * lines;
        const int units = Signed16At(bytes, label);
        const qsizetype size = label + 2 + 2 * units;
        // Two 16-bit sides and then one byte per pixel end the record. With one line, one label
        // unit and sides 4 and 3, the label count is at +14, the sides at +18 and the end at +18 +
        // 4 + 12 = +34. The product is formed in qsizetype so that large sides do not overflow an
        // int.
        const qsizetype end = size + 4 + static_cast<qsizetype>(Signed16At(bytes, size)) * Signed16At(bytes, size + 2);
        spans.emplace_back(at, end);
        at = end;
    }
    return spans;
}

QString Sha(const QByteArray& bytes)
{
    // Lower-case hex, since the tests compare it as text with the sha256 values in the JSON lines.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

/// Two writers' files of 20 and 15 records, each record its own.
struct CCuratedSet {
    ScratchDir dir;
    QString a, b;
    CCuratedSet()
    {
        // Widths run up from 4 and labels from 0 within each file, and the height is 3 in a.tcs
        // (20 % 4 = 0) but 6 in b.tcs (15 % 4 = 3). No two records therefore have the same bytes,
        // so a match with an original also proves which record it is.
        for (const auto& [name, count] : {std::pair{"a.tcs", 20}, std::pair{"b.tcs", 15}}) {
            tcs::Writer writer;
            writer.Header(40);
            for (int k = 0; k < count; ++k)
                writer.Add(tcs::MakeRecord(static_cast<int16_t>(4 + k), static_cast<int16_t>(3 + count % 4),
                    std::to_string(k), {{static_cast<uint16_t>(k % 4), 0, 1, 2}}));
            dir.Save(writer, name);
        }
        a = dir.QPath("a.tcs");
        b = dir.QPath("b.tcs");
    }
};

} // namespace

TEST(CurationTool, SourcesAreFollowedThroughSplitSelectAndApply)
{
    CCuratedSet set;
    const QString cwd = QDir::currentPath();
    // The tool is given relative names from here on, which is what lets the test see that the
    // sources lines hold absolute ones.
    QDir::setCurrent(set.dir.QPath(""));
    ToolRun run = Tcstool({QStringLiteral("split"), QStringLiteral("a.tcs"), QStringLiteral("b.tcs"),
        QStringLiteral("-o"), QStringLiteral("parts"), QStringLiteral("--parts"), QStringLiteral("train=0.6,test=0.4"),
        QStringLiteral("--seed"), QStringLiteral("5")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // Leaves out records 1, 7 and 8 of the part, so positions in the selection differ from those
    // in the part, which in turn differ from those in the originals.
    run = Tcstool({QStringLiteral("select"), QStringLiteral("parts/train.tcs"), QStringLiteral("-o"), QStringLiteral("sel.tcs"),
        QStringLiteral("--records"), QStringLiteral("2-6,9-"), QStringLiteral("--checksums")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // Drop the first record of the selection and relabel its second.
    const QByteArray selected = ReadCurated(set.dir.QPath("sel.tcs"));
    const auto spans = RecordSpans(selected);
    // After one drop and one relabelling, at least two untouched records remain for the comparison
    // with the originals.
    ASSERT_GE(spans.size(), 4u);
    auto recordOf = [&](size_t k) { return selected.mid(spans[k].first, spans[k].second - spans[k].first); };
    // Record numbers count from 1 and refer to sel.tcs as it was given: the second line still says
    // 2 although the first drops record 1. Each digest is that of the record as it stands before
    // the change.
    WriteCurated(set.dir.QPath("c.jsonl"),
        "{\"op\":\"drop\",\"file\":\"sel.tcs\",\"record\":1,\"sha256\":\"" + Sha(recordOf(0)).toLatin1() + "\"}\n"
        "{\"op\":\"relabel\",\"file\":\"sel.tcs\",\"record\":2,\"label\":\"中\",\"sha256\":\"" + Sha(recordOf(1)).toLatin1() + "\"}\n");
    run = Tcstool({QStringLiteral("apply"), QStringLiteral("sel.tcs"), QStringLiteral("--changes"), QStringLiteral("c.jsonl"),
        QStringLiteral("-o"), QStringLiteral("clean.tcs")});
    QDir::setCurrent(cwd);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("1 dropped, 1 relabelled")) << run.out.toStdString();

    // Every line names an original record, by the name given made absolute; its bytes are the
    // record's, except the relabelled one, whose line gives its new digest.
    const QByteArray clean = ReadCurated(set.dir.QPath("clean.tcs"));
    const auto cleanSpans = RecordSpans(clean);
    const std::vector<QJsonObject> lines = CuratedLines(set.dir.QPath("clean.tcs.sources.jsonl"));
    ASSERT_EQ(lines.size(), cleanSpans.size());
    ASSERT_EQ(lines.size(), spans.size() - 1);
    // In the order that the index chosen from the file name below relies on.
    const QByteArray originals[2] = {ReadCurated(set.a), ReadCurated(set.b)};
    for (size_t k = 0; k < lines.size(); ++k) {
        SCOPED_TRACE(k);
        const QJsonObject& line = lines[k];
        EXPECT_EQ(line.value(QStringLiteral("record")).toInt(), static_cast<int>(k + 1));
        const QString file = line.value(QStringLiteral("file")).toString();
        ASSERT_TRUE(file == set.a || file == set.b) << file.toStdString();
        const QByteArray& original = originals[file == set.a ? 0 : 1];
        const auto originalSpans = RecordSpans(original);
        const int sourceRecord = line.value(QStringLiteral("source_record")).toInt();
        // The number is used as an index after this, so a value out of range must end the test
        // here.
        ASSERT_GE(sourceRecord, 1);
        ASSERT_LE(static_cast<size_t>(sourceRecord), originalSpans.size());
        const auto [from, to] = originalSpans[static_cast<size_t>(sourceRecord - 1)];
        EXPECT_EQ(line.value(QStringLiteral("offset")).toInteger(), from);
        const QByteArray made = clean.mid(cleanSpans[k].first, cleanSpans[k].second - cleanSpans[k].first);
        // The selection's first record was dropped, so its relabelled second one now comes first.
        if (k == 0) {
            EXPECT_EQ(Sha(made), line.value(QStringLiteral("sha256")).toString());
            EXPECT_NE(made, original.mid(from, to - from));
            // The pixels are the last part of a record, so comparing from the right holds even if
            // the new label has another length. The smallest record is 4 by 3, hence 12 bytes.
            EXPECT_EQ(made.right(12), original.mid(to - 12, 12)); // its pixels (at least 12)
        } else {
            EXPECT_EQ(made, original.mid(from, to - from));
            // The selection was written with checksums, but apply was not asked for them, so an
            // untouched record's line has none.
            EXPECT_FALSE(line.contains(QStringLiteral("sha256")));
        }
    }
    run = Tcstool({QStringLiteral("verify"), set.dir.QPath("clean.tcs")});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
}

TEST(CurationTool, ChecksumsAreEachRecordsSha256AndNoSourcesLeavesNone)
{
    CCuratedSet set;
    const QString out = set.dir.QPath("all.tcs");
    ToolRun run = Tcstool({QStringLiteral("cat"), set.a, set.b, QStringLiteral("-o"), out, QStringLiteral("--checksums")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QByteArray all = ReadCurated(out);
    const auto spans = RecordSpans(all);
    const std::vector<QJsonObject> lines = CuratedLines(out + QStringLiteral(".sources.jsonl"));
    ASSERT_EQ(lines.size(), 35u);
    for (size_t k = 0; k < spans.size(); ++k)
        EXPECT_EQ(lines[k].value(QStringLiteral("sha256")).toString(), Sha(all.mid(spans[k].first, spans[k].second - spans[k].first)));
    // Index 20 is the first line after the 20 records of a.tcs; the source numbering starts again
    // at 1 for the second file.
    EXPECT_EQ(lines[20].value(QStringLiteral("file")).toString(), set.b);
    EXPECT_EQ(lines[20].value(QStringLiteral("source_record")).toInt(), 1);

    // One byte changed in a record's pixels: verify names that record.
    QByteArray changed = all;
    // The last but one byte lies within the pixels, so no length field changes and the records are
    // still found at the same places. The XOR alters the byte whatever its value was.
    changed[spans[7].second - 2] = static_cast<char>(changed[spans[7].second - 2] ^ 0x10);
    WriteCurated(out, changed);
    run = Tcstool({QStringLiteral("verify"), out});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains("record 8 has changed")) << run.err.toStdString();
    // A single line of errors: no other record is blamed.
    EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();

    // Without sources, a sources file an earlier run left there goes.
    run = Tcstool({QStringLiteral("cat"), set.a, QStringLiteral("-o"), out, QStringLiteral("--no-sources")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral(".sources.jsonl")));
    // ... but never an input that has that name.
    const QString oddInput = out + QStringLiteral(".sources.jsonl");
    // QFile::copy does not overwrite, so this also depends on the run above having removed the
    // sources file.
    ASSERT_TRUE(QFile::copy(set.a, oddInput));
    run = Tcstool({QStringLiteral("cat"), oddInput, QStringLiteral("-o"), out, QStringLiteral("--no-sources")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(ReadCurated(oddInput), ReadCurated(set.a));
}

TEST(CurationTool, ApplyRefusesWithTheLineNumberAndWritesNothing)
{
    CCuratedSet set;
    const QByteArray a = ReadCurated(set.a);
    const auto spans = RecordSpans(a);
    // The SHA-256 digest of record 1, not a SHA-1 digest.
    const QByteArray sha1 = Sha(a.mid(spans[0].first, spans[0].second - spans[0].first)).toLatin1();
    const QByteArray file = set.a.toUtf8();
    // Each case is a bad second line: record 2 with the digest of record 1, a record past the 20
    // in the file, a label that is refused although record and digest match, and a file that was
    // not passed to apply.
    const struct {
        QByteArray second;
        const char* message;
    } cases[] = {
        {"{\"op\":\"drop\",\"file\":\"" + file + "\",\"record\":2,\"sha256\":\"" + sha1 + "\"}", "line 2: record 2 of"},
        {"{\"op\":\"drop\",\"file\":\"" + file + "\",\"record\":21,\"sha256\":\"" + sha1 + "\"}", "line 2: " },
        {"{\"op\":\"relabel\",\"file\":\"" + file + "\",\"record\":1,\"label\":\"€\",\"sha256\":\"" + sha1 + "\"}",
            "line 2: label: character 1"},
        {"{\"op\":\"drop\",\"file\":\"" + set.b.toUtf8() + "\",\"record\":1,\"sha256\":\"" + sha1 + "\"}", "is not among the files given"},
    };
    const QString changes = set.dir.QPath("c.jsonl");
    const QString out = set.dir.QPath("out.tcs");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The first line is a valid drop, so a run that wrote its result before checking every
        // line would leave an output file behind.
        WriteCurated(changes, "{\"op\":\"drop\",\"file\":\"" + file + "\",\"record\":1,\"sha256\":\"" + sha1 + "\"}\n" + c.second + "\n");
        const ToolRun run = Tcstool({QStringLiteral("apply"), set.a, QStringLiteral("--changes"), changes, QStringLiteral("-o"), out});
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(out));
        EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral(".sources.jsonl")));
    }
}

TEST(CurationTool, SalvageNamesTheRangePassedOverAndSelectTakesAList)
{
    CCuratedSet set;
    QByteArray a = ReadCurated(set.a);
    // Taken before the damage, because the spans can be followed only while the line counts are
    // right.
    const auto spans = RecordSpans(a);
    // Sets the low byte of the count. 127 lines would take 1016 bytes, which puts the label and
    // the sides far from their real places.
    a[spans[9].first + 4] = 0x7f; // record 10's line count
    const QString damaged = set.dir.QPath("damaged.tcs");
    WriteCurated(damaged, a);
    ToolRun run = Tcstool({QStringLiteral("salvage"), damaged, QStringLiteral("-o"), set.dir.QPath("saved.tcs")});
    EXPECT_EQ(run.status, 1);
    // The range is inclusive: from the first byte of record 10 to the byte before record 11.
    EXPECT_TRUE(run.err.contains(QStringLiteral("bytes %1 to %2").arg(spans[9].first).arg(spans[10].first - 1).toUtf8()))
        << run.err.toStdString();
    // Of 20 records one is lost, and records 11 to 20 are the 10 found after it.
    EXPECT_TRUE(run.out.contains("19 record(s), 10 of them after damage")) << run.out.toStdString();

    WriteCurated(set.dir.QPath("list.txt"), "# the worst\n3\n5-6\n");
    run = Tcstool({QStringLiteral("select"), set.a, set.b, QStringLiteral("-o"), set.dir.QPath("some.tcs"),
        QStringLiteral("--records-from"), set.dir.QPath("list.txt"), QStringLiteral("--exclude-from"),
        set.dir.QPath("saved.tcs.missing")});
    EXPECT_EQ(run.status, 2); // a list that cannot be read
    run = Tcstool({QStringLiteral("select"), set.a, set.b, QStringLiteral("-o"), set.dir.QPath("some.tcs"),
        QStringLiteral("--records-from"), set.dir.QPath("list.txt"), QStringLiteral("--records"), QStringLiteral("1-5")});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    // Both conditions must hold, and the numbers count within each file: 3, 5 and 6 from the list,
    // limited to 1-5, leave 3 and 5, and two files make 4.
    EXPECT_TRUE(run.out.contains("kept 4 of 35")) << run.out.toStdString();
    // A sources file names records of its own files.
    run = Tcstool({QStringLiteral("select"), set.a, set.b, QStringLiteral("-o"), set.dir.QPath("again.tcs"),
        QStringLiteral("--exclude-from"), set.dir.QPath("some.tcs.sources.jsonl")});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    // The four records kept by the run before are taken out: 35 - 4 = 31.
    EXPECT_TRUE(run.out.contains("kept 31 of 35")) << run.out.toStdString();
}
