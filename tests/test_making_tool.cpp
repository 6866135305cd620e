// tcstool cat, split and select through the real binary: the sound records copied byte for byte,
// damaged ones left out and named, seeded splits, each filter, and no output at all when a run
// fails, is interrupted or would write over an input.
#include "support/DataSet.h"
#include "support/Interrupting.h"
#include "support/RunTool.h"
#include "support/TcsBytes.h"
#include "support/Tcstool.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <map>
#include <string_view>

namespace {

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

QByteArray Bytes(const tcs::Writer& writer)
{
    return QByteArray(
        reinterpret_cast<const char*>(writer.bytes.data()), static_cast<qsizetype>(writer.bytes.size()));
}

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

/// A file of `count` records whose widths (8 + k) tell them apart, header of 40 bytes; the
/// records' bytes one by one, for the expected outputs.
struct NumberedFile {
    tcs::Writer writer;
    std::vector<QByteArray> records;
    QByteArray header;
    NumberedFile(int count, int firstWidth = 8)
    {
        writer.Header(40);
        header = Bytes(writer);
        for (int k = 0; k < count; ++k) {
            const qsizetype before = static_cast<qsizetype>(writer.bytes.size());
            writer.Add(tcs::MakeRecord(static_cast<int16_t>(firstWidth + k), 3, "12"));
            records.push_back(Bytes(writer).mid(before));
        }
    }
};

/// The records of a TCS file whose header is 40 bytes, cut into records of the given sizes.
std::vector<QByteArray> RecordsOf(const QByteArray& file, const std::map<QByteArray, int>& known)
{
    std::vector<QByteArray> records;
    qsizetype at = 40;
    while (at < file.size()) {
        bool found = false;
        for (const auto& [bytes, unused] : known)
            if (file.mid(at, bytes.size()) == bytes) {
                records.push_back(bytes);
                at += bytes.size();
                found = true;
                break;
            }
        if (!found) {
            ADD_FAILURE() << "bytes at " << at << " are no known record";
            break;
        }
    }
    return records;
}

} // namespace

TEST(Cat, CopiesTheSoundRecordsByteForByteAndNamesTheDamagedOnes)
{
    DataSet set; // a-sound (7 records), b-damaged (2 sound, 1 cut short), c-empty
    const QString out = set.scratch.QPath("all.tcs");

    const ToolRun sound =
        Tcstool({QStringLiteral("cat"), set.File("a-sound.tcs"), QStringLiteral("-o"), out});
    EXPECT_EQ(sound.status, 0) << sound.err.toStdString();
    EXPECT_EQ(Bytes(out), Bytes(set.File("a-sound.tcs")));

    // The folder: a's header and records, then b's sound ones; b's last record is named.
    const ToolRun folder = Tcstool({QStringLiteral("cat"), set.folder, QStringLiteral("-o"), out});
    EXPECT_EQ(folder.status, 1);
    EXPECT_TRUE(folder.err.contains("b-damaged.tcs")) << folder.err.toStdString();
    EXPECT_TRUE(folder.err.contains("record 3")) << folder.err.toStdString();
    EXPECT_TRUE(folder.out.contains("9 sample(s) of 3 file(s)")) << folder.out.toStdString();
    const QByteArray damaged = Bytes(set.File("b-damaged.tcs"));
    const qsizetype recordSize = 12 + 2 * 1 + 6 * 5; // one label unit, 6 x 5 pixels
    EXPECT_EQ(Bytes(out), Bytes(set.File("a-sound.tcs")) + damaged.mid(40, 2 * recordSize));

    // Saving the sound part of the damaged file.
    const ToolRun saved =
        Tcstool({QStringLiteral("cat"), set.File("b-damaged.tcs"), QStringLiteral("-o"), out});
    EXPECT_EQ(saved.status, 1);
    EXPECT_EQ(Bytes(out), damaged.left(40 + 2 * recordSize));
    const ToolRun check = Tcstool({QStringLiteral("info"), out});
    EXPECT_EQ(check.status, 0) << check.out.toStdString();
}

TEST(Cat, TakesTheHeaderOfAnotherFile)
{
    ScratchDir dir;
    NumberedFile records(2);
    tcs::Writer other;
    other.Header(136);
    const QString source = dir.Save(records.writer, "records.tcs");
    const QString headerFile = dir.Save(other, "header.tcs");
    const QString out = dir.QPath("out.tcs");
    const ToolRun run = Tcstool(
        {QStringLiteral("cat"), source, QStringLiteral("--header"), headerFile, QStringLiteral("-o"), out});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(Bytes(out), Bytes(other) + records.records[0] + records.records[1]);
}

TEST(MakingTcsFiles, AFailedRunWritesNothingAndNeverTouchesAnInput)
{
    DataSet set;
    const QString sound = set.File("a-sound.tcs");
    const QByteArray before = Bytes(sound);
    const QString out = set.scratch.QPath("out.tcs");
    const QString sets = set.scratch.QPath("sets"); // split makes the folder and its parent
    const QString parts = set.scratch.QPath("sets/parts");
    const struct {
        const char* name;
        QStringList arguments;
    } cases[] = {
        {"cat over an input", {QStringLiteral("cat"), sound, QStringLiteral("-o"), sound}},
        {"select over an input", {QStringLiteral("select"), set.folder, QStringLiteral("-o"), sound}},
        {"cat of a missing file",
            {QStringLiteral("cat"), sound, set.File("missing.tcs"), QStringLiteral("-o"), out}},
        {"select of a missing file",
            {QStringLiteral("select"), sound, set.File("missing.tcs"), QStringLiteral("-o"), out}},
        {"split of a missing file",
            {QStringLiteral("split"), sound, set.File("missing.tcs"), QStringLiteral("-o"), parts,
                QStringLiteral("--parts"), QStringLiteral("a=1,b=1")}},
        {"split into an input",
            {QStringLiteral("split"), sound, QStringLiteral("-o"), sound, QStringLiteral("--parts"),
                QStringLiteral("a=1")}},
        {"split with a part over an input",
            {QStringLiteral("split"), sound, QStringLiteral("-o"), set.folder, QStringLiteral("--parts"),
                QStringLiteral("a-sound=1")}},
        {"split with a header that is no TCS header",
            {QStringLiteral("split"), sound, QStringLiteral("--header"), set.File("notes.txt"),
                QStringLiteral("-o"), parts, QStringLiteral("--parts"), QStringLiteral("a=1")}},
        {"cat without -o", {QStringLiteral("cat"), sound}},
        {"a header that is no TCS header",
            {QStringLiteral("cat"), sound, QStringLiteral("--header"), set.File("notes.txt"),
                QStringLiteral("-o"), out}},
        {"split without parts", {QStringLiteral("split"), sound, QStringLiteral("-o"), parts}},
        {"a part named twice",
            {QStringLiteral("split"), sound, QStringLiteral("-o"), parts, QStringLiteral("--parts"),
                QStringLiteral("a=1,a=2")}},
        {"a share of 0",
            {QStringLiteral("split"), sound, QStringLiteral("-o"), parts, QStringLiteral("--parts"),
                QStringLiteral("a=1,b=0")}},
        {"a part name with a slash",
            {QStringLiteral("split"), sound, QStringLiteral("-o"), parts, QStringLiteral("--parts"),
                QStringLiteral("../a=1")}},
        {"a range the wrong way round",
            {QStringLiteral("select"), sound, QStringLiteral("-o"), out, QStringLiteral("--width"),
                QStringLiteral("9..8")}},
        {"record 0",
            {QStringLiteral("select"), sound, QStringLiteral("-o"), out, QStringLiteral("--records"),
                QStringLiteral("0-3")}},
        {"a pattern that is not valid",
            {QStringLiteral("select"), sound, QStringLiteral("-o"), out, QStringLiteral("--label-matches"),
                QStringLiteral("(")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList entriesBefore = Entries(set.folder);
        const ToolRun run = Tcstool(c.arguments);
        EXPECT_EQ(run.status, 2) << run.err.toStdString();
        EXPECT_FALSE(run.err.isEmpty());
        EXPECT_EQ(Bytes(sound), before);
        EXPECT_FALSE(QFileInfo::exists(out));
        EXPECT_FALSE(QFileInfo::exists(parts));
        EXPECT_FALSE(QFileInfo::exists(sets));
        EXPECT_EQ(Entries(set.folder), entriesBefore);
        if (std::string_view(c.name) == "split into an input") {
            EXPECT_TRUE(run.err.contains("exists and is not a folder")) << run.err.toStdString();
        }
    }
}

TEST(MakingTcsFiles, AnInterruptedRunLeavesNoOutput)
{
    ScratchDir dir;
    NumberedFile big(0);
    for (int k = 0; k < 400000; ++k)
        big.writer.Add(tcs::MakeRecord(8, 2, "1"));
    const QString source = dir.Save(big.writer, "big.tcs");
    const QByteArray out = dir.QPath("out.tcs").toUtf8();
    // split makes its folder and a missing parent: neither stays.
    const QByteArray parts = dir.QPath("sets/parts").toUtf8();
    const QList<QByteArray> runs[] = {
        {"cat", source.toUtf8(), "-o", out},
        {"split", source.toUtf8(), "-o", parts, "--parts", "a=1,b=1"},
    };
    for (const auto& arguments : runs) {
        for (const int signal : {SIGINT, SIGTERM}) {
            SCOPED_TRACE(arguments.front().toStdString() + " " + std::to_string(signal));
            const InterruptedRun run = InterruptTcstool(
                arguments, signal, [](pid_t pid) { return BytesRead(pid) > (1 << 20); }, dir.Path("err.txt"));
            ASSERT_TRUE(run.signalled) << "the run ended before it could be interrupted";
            EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == signal);
            EXPECT_EQ(Entries(QString::fromStdString(dir.Path(""))), (QStringList{"big.tcs", "err.txt"}));
        }
    }
}

TEST(Split, ASeedGivesTheSameSplitAndEveryRecordGoesIntoOnePart)
{
    ScratchDir dir;
    NumberedFile first(40), second(30, 60);
    const QString a = dir.Save(first.writer, "a.tcs");
    const QString b = dir.Save(second.writer, "b.tcs");
    std::map<QByteArray, int> known;
    for (const QByteArray& r : first.records)
        known[r] = 0;
    for (const QByteArray& r : second.records)
        known[r] = 1;

    const auto split = [&](const QString& folder, const QStringList& more) {
        const ToolRun run =
            Tcstool(QStringList{QStringLiteral("split"), a, b, QStringLiteral("-o"), folder,
                        QStringLiteral("--parts"), QStringLiteral("train=0.6,val=0.2,test=0.2")} +
                more);
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        return run;
    };
    split(dir.QPath("one"), {QStringLiteral("--seed"), QStringLiteral("7")});
    const ToolRun again = split(dir.QPath("two"), {QStringLiteral("--seed"), QStringLiteral("7")});
    EXPECT_TRUE(again.out.contains("train.tcs: ")) << again.out.toStdString();
    split(dir.QPath("other"), {QStringLiteral("--seed"), QStringLiteral("8")});
    bool anyDifference = false;
    std::vector<QByteArray> all;
    for (const char* part : {"train.tcs", "val.tcs", "test.tcs"}) {
        const QByteArray one = Bytes(dir.QPath(std::string("one/") + part));
        EXPECT_EQ(one, Bytes(dir.QPath(std::string("two/") + part)));
        anyDifference = anyDifference || one != Bytes(dir.QPath(std::string("other/") + part));
        EXPECT_EQ(one.left(40), first.header);
        const std::vector<QByteArray> records = RecordsOf(one, known);
        EXPECT_FALSE(records.empty()) << part;
        // Source order inside a part: a's records, then b's, each in file order.
        std::vector<QByteArray> ordered;
        for (const auto* source : {&first.records, &second.records})
            for (const QByteArray& r : *source)
                if (std::find(records.begin(), records.end(), r) != records.end())
                    ordered.push_back(r);
        EXPECT_EQ(records, ordered) << part;
        all.insert(all.end(), records.begin(), records.end());
    }
    EXPECT_TRUE(anyDifference) << "another seed gives another split";
    std::sort(all.begin(), all.end());
    std::vector<QByteArray> every;
    for (const auto& [bytes, unused] : known)
        every.push_back(bytes);
    EXPECT_EQ(all, every) << "each record in exactly one part";

    // By file: every file lies whole in one part.
    split(dir.QPath("by-file"), {QStringLiteral("--by-file"), QStringLiteral("--seed"), QStringLiteral("3")});
    int wholeFiles = 0;
    for (const char* part : {"train.tcs", "val.tcs", "test.tcs"}) {
        const QByteArray bytes = Bytes(dir.QPath(std::string("by-file/") + part));
        const std::vector<QByteArray> records = RecordsOf(bytes, known);
        for (const auto* source : {&first.records, &second.records}) {
            const auto held = std::count_if(source->begin(), source->end(), [&](const QByteArray& r) {
                return std::find(records.begin(), records.end(), r) != records.end();
            });
            EXPECT_TRUE(held == 0 || held == static_cast<long>(source->size())) << part;
            wholeFiles += held > 0;
        }
    }
    EXPECT_EQ(wholeFiles, 2);
}

TEST(Select, EachFilterKeepsTheSamplesItNames)
{
    ScratchDir dir;
    tcs::Writer writer;
    writer.Header(40);
    // Record k (from 1): width, height, label, lines.
    const struct {
        int16_t width, height;
        const char* label;
        int lines;
    } samples[] = {{5, 2, "12", 0}, {9, 3, "AB", 1}, {20, 4, "A", 2}, {7, 9, "x1y", 0}, {12, 1, "", 3}};
    for (const auto& s : samples)
        writer.Add(tcs::MakeRecord(
            s.width, s.height, s.label, std::vector<tcs::Line>(static_cast<size_t>(s.lines))));
    const QString source = dir.Save(writer, "source.tcs");

    const struct {
        QStringList filter;
        std::vector<int> kept; // record numbers
    } cases[] = {
        {{}, {1, 2, 3, 4, 5}},
        {{QStringLiteral("--records"), QStringLiteral("2-3")}, {2, 3}},
        {{QStringLiteral("--records"), QStringLiteral("4-")}, {4, 5}},
        {{QStringLiteral("--records"), QStringLiteral("2")}, {2}},
        {{QStringLiteral("--label-has"), QStringLiteral("B2")}, {1, 2}},
        {{QStringLiteral("--label-has"), QStringLiteral("Ａ")}, {2, 3}},
        {{QStringLiteral("--label-matches"), QStringLiteral("^Ａ")}, {2, 3}},
        {{QStringLiteral("--label-matches"), QStringLiteral("\\d")}, {1, 4}},
        // ASCII in a pattern finds the full-width forms labels show, and full-width forms typed in
        // it still find themselves, wherever they stand.
        {{QStringLiteral("--label-matches"), QStringLiteral("[0-9]")}, {1, 4}},
        {{QStringLiteral("--label-matches"), QStringLiteral("A")}, {2, 3}},
        {{QStringLiteral("--label-matches"), QStringLiteral("[A-Za-z]")}, {2, 3, 4}},
        {{QStringLiteral("--label-matches"), QStringLiteral("^[A-Z]+$")}, {2, 3}},
        {{QStringLiteral("--label-matches"), QStringLiteral("[Ａ-Ｚ]")}, {2, 3}},
        {{QStringLiteral("--label-matches"), QStringLiteral("\\ｘ1")}, {4}},
        {{QStringLiteral("--label-matches"), QStringLiteral("\\Q1ｙ\\E$")}, {4}},
        {{QStringLiteral("--label-matches"), QStringLiteral("（")}, {}},
        {{QStringLiteral("--label-matches"), QStringLiteral("[0-9]"), QStringLiteral("--strict-width")}, {}},
        {{QStringLiteral("--label-matches"), QStringLiteral("^Ａ"), QStringLiteral("--strict-width")}, {2, 3}},
        {{QStringLiteral("--label-has"), QStringLiteral("A"), QStringLiteral("--strict-width")}, {}},
        {{QStringLiteral("--width"), QStringLiteral("7..12")}, {2, 4, 5}},
        {{QStringLiteral("--height"), QStringLiteral("..2")}, {1, 5}},
        {{QStringLiteral("--lines"), QStringLiteral("1..")}, {2, 3, 5}},
        {{QStringLiteral("--label-length"), QStringLiteral("2")}, {1, 2}},
        {{QStringLiteral("--label-length"), QStringLiteral("0..1")}, {3, 5}},
        {{QStringLiteral("--width"), QStringLiteral("5..9"), QStringLiteral("--label-has"),
             QStringLiteral("A1")},
            {1, 2, 4}},
        {{QStringLiteral("--sound-only"), QStringLiteral("--height"), QStringLiteral("9")}, {4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter.join(QLatin1Char(' ')).toStdString());
        const QString out = dir.QPath("out.tcs");
        const ToolRun run =
            Tcstool(QStringList{QStringLiteral("select"), source, QStringLiteral("-o"), out} + c.filter);
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        tcs::Writer expected;
        expected.Header(40);
        for (const int k : c.kept) {
            const auto& s = samples[k - 1];
            expected.Add(tcs::MakeRecord(
                s.width, s.height, s.label, std::vector<tcs::Line>(static_cast<size_t>(s.lines))));
        }
        EXPECT_EQ(Bytes(out), Bytes(expected));
        EXPECT_TRUE(run.out.contains(QStringLiteral("kept %1 of 5 sample(s)").arg(c.kept.size()).toUtf8()))
            << run.out.toStdString();
    }
}
