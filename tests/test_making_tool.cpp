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
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <functional>
#include <map>
#include <string_view>

namespace {

// Reads a whole file for byte comparisons. A helper that returns a value cannot use ASSERT_TRUE,
// so a file that does not open is recorded as a failure and the caller goes on with an empty
// array.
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
    // Each record is cut out as the tail that Add appended: the size before the call is where the
    // new record starts. The header is saved before the first record goes in, so it holds the
    // header bytes alone.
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
            // Without a match the position cannot advance, so the walk ends here with a failure
            // and returns the records found so far.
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
        // Every signal that ends a program from outside is treated as SIGTERM is.
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGUSR1, SIGALRM}) {
            SCOPED_TRACE(arguments.front().toStdString() + " " + sigabbrev_np(signal));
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

TEST(Split, SharesAsLargeAsADoubleGoesAreWeighedAsTheyStand)
{
    ScratchDir dir;
    NumberedFile records(60);
    const QString source = dir.Save(records.writer, "records.tcs");
    // Equal shares whose sum overflows a double: every part gets about its equal share.
    for (const QString& parts : {QStringLiteral("a=1e308,b=1e308"),
             QStringLiteral("a=1.7e308,b=1.7e308,c=1.7e308"), QStringLiteral("a=1e-300,b=1e-300")}) {
        SCOPED_TRACE(parts.toStdString());
        const QString folder = dir.QPath("parts");
        QDir(folder).removeRecursively();
        const ToolRun run = Tcstool({QStringLiteral("split"), source, QStringLiteral("-o"), folder,
            QStringLiteral("--parts"), parts});
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        const QStringList names =
            QString(parts).remove(QRegularExpression(QStringLiteral("=[^,]*"))).split(u',');
        for (const QString& name : names) {
            const QRegularExpressionMatch held =
                QRegularExpression(name + QStringLiteral(R"(\.tcs: (\d+) sample)"))
                    .match(QString::fromUtf8(run.out));
            ASSERT_TRUE(held.hasMatch()) << run.out.toStdString();
            EXPECT_GE(held.captured(1).toInt(), 10) << name.toStdString();
        }
    }
}

// What select cannot carry out is refused with the reason, and nothing is written: a filter's
// text that is not UTF-8 (GBK bytes typed in a GBK terminal), shown as escapes; a pattern the
// engine gives up on over a label, which is no "no match"; a --header file without a header.
TEST(Select, RefusesWhatItCannotCarryOut)
{
    ScratchDir dir;
    tcs::Writer writer;
    writer.Header(40);
    for (int k = 0; k < 5; ++k) {
        tcs::Record record = tcs::MakeRecord(6, 2, "");
        for (int c = 0; c < 25; ++c)
            record.label.insert(record.label.end(), {0xB4, 0xF3}); // 大
        writer.Add(record);
    }
    const QByteArray source = dir.Save(writer, "big-characters.tcs").toUtf8();
    const QByteArray notes = dir.Save(tcs::Writer{}, "empty.tcs").toUtf8();
    const QByteArray out = dir.QPath("out.tcs").toUtf8();
    const struct {
        QList<QByteArray> arguments;
        QByteArray named; // in the message
    } cases[] = {
        {{"--label-has", "\xB4\xF3"}, "--label-has takes UTF-8 text: \\xB4\\xF3"},
        {{"--label-matches", "^\xB4\xF3"}, "--label-matches takes UTF-8 text: ^\\xB4\\xF3"},
        {{"--label-matches", "(\\w|\\w)*X|\xE5\xA4\xA7"}, "(\\w|\\w)*X|\xE5\xA4\xA7"},
        {{"--header", notes}, "empty.tcs, given with --header, has no usable TCS header"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named.toStdString());
        const ToolRun run =
            RunProgramBytes(TCSTOOL_PATH, QList<QByteArray>{"select", source, "-o", out} + c.arguments);
        EXPECT_EQ(run.status, 2) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(c.named)) << run.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(QString::fromUtf8(out)));
    }
}

namespace {

/// A file of 400000 small records: long enough to read that something can happen meanwhile.
QString SaveLongFile(ScratchDir& dir, const char* name)
{
    NumberedFile big(0);
    for (int k = 0; k < 400000; ++k)
        big.writer.Add(tcs::MakeRecord(8, 2, "1"));
    return dir.Save(big.writer, name);
}

/// Runs tcstool, calls `meanwhile` once it has read 1 MiB, and gives how it ended (waitpid's).
/// The program is stopped (SIGSTOP) while `meanwhile` runs, so that it happens before the run
/// goes on, however fast the machine or slow the test.
int RunWhile(
    const QList<QByteArray>& arguments, const std::function<void()>& meanwhile, const std::string& errPath)
{
    const InterruptedRun run = InterruptTcstool(
        arguments, 0,
        [&](pid_t pid) {
            if (BytesRead(pid) <= (1 << 20))
                return false;
            int stopped = 0;
            ::kill(pid, SIGSTOP);
            ::waitpid(pid, &stopped, WUNTRACED);
            meanwhile();
            ::kill(pid, SIGCONT);
            return true;
        },
        errPath);
    EXPECT_TRUE(run.signalled) << "the run ended before anything could happen meanwhile";
    return run.status;
}

} // namespace

// A part that cannot be put in place (here its name taken by a folder during the run) fails the
// whole split: every part that stood before stands as it was, none is half new.
TEST(Split, APartThatCannotBePutInPlaceLeavesEveryPartAsItWas)
{
    ScratchDir dir;
    const QString source = SaveLongFile(dir, "long.tcs");
    const QString folder = dir.QPath("parts");
    ASSERT_TRUE(QDir().mkpath(folder));
    NumberedFile oldA(3), oldB(4);
    dir.Save(oldA.writer, "parts/a.tcs");
    dir.Save(oldB.writer, "parts/b.tcs");
    const int status = RunWhile(
        {"split", source.toUtf8(), "-o", folder.toUtf8(), "--parts", "a=1,b=1"},
        [&] {
            QFile::remove(folder + QStringLiteral("/b.tcs"));
            QDir().mkdir(folder + QStringLiteral("/b.tcs"));
        },
        dir.Path("err.txt"));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
    EXPECT_EQ(Bytes(folder + QStringLiteral("/a.tcs")), Bytes(oldA.writer));
    EXPECT_EQ(Entries(folder), (QStringList{"a.tcs", "b.tcs"}));
}

// Two splits into one folder at once: the second is refused as a second export is, and the
// parts are those of the first alone.
TEST(Split, OneRunAtATimeIntoAFolder)
{
    ScratchDir dir;
    const QString source = SaveLongFile(dir, "long.tcs");
    NumberedFile other(5);
    const QString otherSource = dir.Save(other.writer, "other.tcs");
    const QString folder = dir.QPath("parts");
    ToolRun second;
    // Without sources files, so that the folder holds the parts alone.
    const int status = RunWhile(
        {"split", source.toUtf8(), "-o", folder.toUtf8(), "--parts", "a=1,b=1", "--no-sources"},
        [&] {
            second = Tcstool({QStringLiteral("split"), otherSource, QStringLiteral("-o"), folder,
                QStringLiteral("--parts"), QStringLiteral("a=1,b=1"), QStringLiteral("--no-sources")});
        },
        dir.Path("err.txt"));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(second.status, 2);
    EXPECT_TRUE(second.err.contains("another export is writing into")) << second.err.toStdString();
    EXPECT_EQ(Entries(folder), (QStringList{"a.tcs", "b.tcs"}));
    // Every record of the long file, 30 bytes each, behind a header of 40 bytes in each part.
    const qint64 records = QFileInfo(folder + QStringLiteral("/a.tcs")).size() +
        QFileInfo(folder + QStringLiteral("/b.tcs")).size() - 2 * 40;
    EXPECT_EQ(records, 400000 * 30);
}

// cat checks the records first and copies their bytes afterwards: an input written over in place
// or cut short in between is named and nothing is written, where the copy would hold other bytes
// than those checked. One that only grew is copied as it was.
TEST(Cat, AnInputChangedBetweenTheCheckAndTheCopyIsNamed)
{
    const struct {
        const char* name;
        std::function<void(QFile&)> change;
        bool copied;
    } cases[] = {
        {"written over in place",
            [](QFile& file) {
                file.seek(40);
                file.write(QByteArray(64 * 1024, '\xFF'));
            },
            false},
        // Behind the records read so far: those are copied from bytes no longer there.
        {"cut short", [](QFile& file) { file.resize(1000); }, false},
        {"grown",
            [](QFile& file) {
                file.seek(file.size());
                file.write(Bytes(tcs::Writer().Add(tcs::MakeRecord(5, 5))));
            },
            true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const QString source = SaveLongFile(dir, "long.tcs");
        const QByteArray before = Bytes(source);
        const QString out = dir.QPath("out.tcs");
        const int status = RunWhile(
            {"cat", source.toUtf8(), "-o", out.toUtf8()},
            [&] {
                QFile file(source);
                ASSERT_TRUE(file.open(QIODevice::ReadWrite)); // the same file, not a new one
                c.change(file);
            },
            dir.Path("err.txt"));
        const QByteArray err = Bytes(QString::fromStdString(dir.Path("err.txt")));
        ASSERT_TRUE(WIFEXITED(status));
        if (c.copied) {
            EXPECT_EQ(WEXITSTATUS(status), 0) << err.toStdString();
            EXPECT_EQ(Bytes(out), before);
        } else {
            EXPECT_EQ(WEXITSTATUS(status), 2);
            EXPECT_TRUE(err.contains("long.tcs changed while it was copied; nothing is written"))
                << err.toStdString();
            EXPECT_FALSE(QFileInfo::exists(out));
        }
    }
}

// A signal ignored when the program starts is meant to be (nohup's SIGHUP): it stays ignored, and
// the run goes on to its end.
TEST(MakingTcsFiles, ASignalIgnoredAtTheStartStaysIgnored)
{
    ScratchDir dir;
    const QString source = SaveLongFile(dir, "long.tcs");
    const QString out = dir.QPath("out.tcs");
    struct sigaction before { };
    struct sigaction ignore { };
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGHUP, &ignore, &before); // inherited by the program started
    const InterruptedRun run = InterruptTcstool({"cat", source.toUtf8(), "-o", out.toUtf8()}, SIGHUP,
        [](pid_t pid) { return BytesRead(pid) > (1 << 20); }, dir.Path("err.txt"));
    ::sigaction(SIGHUP, &before, nullptr);
    ASSERT_TRUE(run.signalled) << "the run ended before the signal";
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
    EXPECT_EQ(Bytes(out), Bytes(source));
}
