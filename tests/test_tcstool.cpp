// tcstool through the real binary: JSON shapes, exit statuses, damaged files.
#include "support/FolderState.h"
#include "support/RunTool.h"
#include "support/TcsBytes.h"
#include "support/Tcstool.h"
#include "support/TempDir.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Builds a file whose record k, counted from 0, is 10 + k pixels wide and 4 high. The width thus
// tells which record a command has shown. All records share the same two lines and the same label
// of one double-byte and two single-byte units.
tcs::Writer ChineseFile(int records)
{
    tcs::Writer w;
    w.Header(44);
    for (int k = 0; k < records; ++k) {
        // The 65535 in the second line checks that coordinates are read as unsigned; as a signed
        // 16-bit value it would come out as -1.
        tcs::Record r =
            tcs::MakeRecord(static_cast<int16_t>(10 + k), 4, "", {{1, 2, 3, 4}, {65535, 0, 7, 8}});
        r.label = {0xB0, 0xA1, 0x31, 0x00, 0x7E, 0x00}; // 啊, '1', '~'
        w.Add(r);
    }
    return w;
}

// Checks the JSON of a page that is not full, then a page past the end, then the plain table.
TEST(Tcstool, PageJson)
{
    ScratchDir dir;
    const QString path = dir.Save(ChineseFile(7));
    const ToolRun run =
        Tcstool({QStringLiteral("page"), path, QStringLiteral("2"), QStringLiteral("--json")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QJsonObject page = Json(run);
    EXPECT_EQ(page.value(QStringLiteral("page")).toInt(), 2);
    const QJsonArray samples = page.value(QStringLiteral("samples")).toArray();
    // Five records fill page 1, so page 2 has the sixth and seventh.
    ASSERT_EQ(samples.size(), 2);
    const QJsonObject first = samples.at(0).toObject();
    // The first sample of page 2 is the record with k = 5, hence 10 + 5.
    EXPECT_EQ(first.value(QStringLiteral("width")).toInt(), 15);
    EXPECT_EQ(first.value(QStringLiteral("height")).toInt(), 4);
    EXPECT_EQ(first.value(QStringLiteral("line_count")).toInt(), 2);
    EXPECT_EQ(first.value(QStringLiteral("lines")).toArray().at(1).toArray(), (QJsonArray{65535, 0, 7, 8}));
    // The label is given in its normalized form: B0 A1 stays, 31 00 becomes A3 B1 and 7E 00
    // becomes A1 AB. The text below is the same three characters decoded, the last two in full
    // width.
    EXPECT_EQ(first.value(QStringLiteral("label")).toString(), QStringLiteral("b0a1a3b1a1ab"));
    EXPECT_EQ(first.value(QStringLiteral("text")).toString(), QString::fromUtf8("啊１～"));

    // Past the end: no samples, the number of the last page that held records.
    const ToolRun past =
        Tcstool({QStringLiteral("page"), path, QStringLiteral("9"), QStringLiteral("--json")});
    // Asking for a page past the end is no error.
    ASSERT_EQ(past.status, 0);
    EXPECT_EQ(Json(past).value(QStringLiteral("page")).toInt(), 2);
    EXPECT_TRUE(Json(past).value(QStringLiteral("samples")).toArray().isEmpty());

    const ToolRun table = Tcstool({QStringLiteral("page"), path, QStringLiteral("1")});
    EXPECT_EQ(table.status, 0);
    // The title is the file name without its suffix, followed by the page number.
    EXPECT_TRUE(table.out.contains("sample01--Page 1")) << table.out.toStdString();
}

TEST(Tcstool, InfoOfASoundFile)
{
    ScratchDir dir;
    const QString path = dir.Save(ChineseFile(12));
    const ToolRun run = Tcstool({QStringLiteral("info"), path, QStringLiteral("--json")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QJsonObject info = Json(run);
    EXPECT_EQ(info.value(QStringLiteral("header_size")).toInt(), 44);
    EXPECT_EQ(info.value(QStringLiteral("records")).toInt(), 12);
    // Twelve records at five to a page give pages of 5, 5 and 2.
    EXPECT_EQ(info.value(QStringLiteral("pages")).toInt(), 3);
    EXPECT_EQ(info.value(QStringLiteral("min_width")).toInt(), 10);
    // The last record has k = 11, so its width is 10 + 11.
    EXPECT_EQ(info.value(QStringLiteral("max_width")).toInt(), 21);
    EXPECT_EQ(info.value(QStringLiteral("file_length")).toInteger(), QFileInfo(path).size());
    EXPECT_TRUE(info.value(QStringLiteral("problems")).toArray().isEmpty());
}

// One record with an impossible width after six sound ones. info must still report the sound ones,
// and both commands must end with status 1, which stands for a file that was read but has
// problems.
TEST(Tcstool, InfoOfADamagedFile)
{
    ScratchDir dir;
    tcs::Writer w = ChineseFile(6);
    tcs::Record bad = tcs::MakeRecord(3, 3);
    // Set after MakeRecord, which was given a valid size. The pixels go as well, so that the
    // record consists of its 16 fixed bytes and starts 16 bytes before the end of the file.
    bad.width = -3;
    bad.pixels.clear();
    w.Add(bad);
    const QString path = dir.Save(w);
    const ToolRun run = Tcstool({QStringLiteral("info"), path, QStringLiteral("--json")});
    ASSERT_EQ(run.status, 1) << run.err.toStdString();
    const QJsonObject info = Json(run);
    // The record with the negative width is reported but not counted. One that is cut short is
    // counted, as InfoCountsEmptyRecordsApartFromProblems shows.
    EXPECT_EQ(info.value(QStringLiteral("records")).toInt(), 6);
    const QJsonArray problems = info.value(QStringLiteral("problems")).toArray();
    ASSERT_EQ(problems.size(), 1);
    const QJsonObject problem = problems.at(0).toObject();
    // Records are numbered from 1, so the one after six sound records is 7.
    EXPECT_EQ(problem.value(QStringLiteral("record")).toInt(), 7);
    EXPECT_EQ(problem.value(QStringLiteral("offset")).toInteger(),
        QFileInfo(path).size() - 16); // the bad record has no pixels
    EXPECT_TRUE(problem.value(QStringLiteral("what")).toString().contains(QLatin1String("width -3")));

    // Page 2 is where the seventh record belongs, so the same problem has to reach standard error
    // here.
    const ToolRun page = Tcstool({QStringLiteral("page"), path, QStringLiteral("2")});
    EXPECT_EQ(page.status, 1);
    EXPECT_TRUE(page.err.contains("record 7")) << page.err.toStdString();
}

// A damaged label does not hide the sample or the records after it, unlike a negative width. Both
// commands report the problem, yet page still prints all three samples.
TEST(Tcstool, WhatASoundFileNeverHoldsIsAProblemAndTheSampleIsStillShown)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> label;
        const char* problem;
        const char* labelHex; // of the sample as shown
    };
    // In the first case the bad unit is shown as its raw bytes, ff fe. In the second, 31 00 is the
    // character '1' and becomes a3 b1, but unit 2 starts with a zero byte, which ends the text, so
    // the shown label has one unit only.
    const Case cases[] = {
        {"unit ff fe", {0xB0, 0xA1, 0xFF, 0xFE},
            "label unit 2 of 2 (ff fe) is neither a GB 2312 code nor a single-byte character", "b0a1fffe"},
        {"unit 00 01", {0x31, 0x00, 0x00, 0x01}, "the label's text ends before unit 2", "a3b1"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        tcs::Writer w = ChineseFile(1);
        tcs::Record bad = tcs::MakeRecord(5, 3);
        bad.label = c.label;
        w.Add(bad);
        // A sound record after the bad one shows that reading goes on at the right place.
        w.Add(tcs::MakeRecord(6, 3));
        const QString path = dir.Save(w);

        const ToolRun info = Tcstool({QStringLiteral("info"), path, QStringLiteral("--json")});
        EXPECT_EQ(info.status, 1) << c.name;
        const QJsonObject summary = Json(info);
        // All three are counted, the one with the bad label included.
        EXPECT_EQ(summary.value(QStringLiteral("records")).toInt(), 3) << c.name;
        const QJsonArray problems = summary.value(QStringLiteral("problems")).toArray();
        ASSERT_EQ(problems.size(), 1) << c.name;
        EXPECT_EQ(problems.at(0).toObject().value(QStringLiteral("record")).toInt(), 2) << c.name;
        EXPECT_TRUE(problems.at(0)
                        .toObject()
                        .value(QStringLiteral("what"))
                        .toString()
                        .contains(QLatin1String(c.problem)))
            << c.name;

        const ToolRun page =
            Tcstool({QStringLiteral("page"), path, QStringLiteral("1"), QStringLiteral("--json")});
        // The status is 1 although the output is complete: the JSON goes to standard output and
        // the problem to standard error, so the JSON still parses.
        EXPECT_EQ(page.status, 1) << c.name;
        EXPECT_TRUE(page.err.contains("record 2")) << c.name << page.err.toStdString();
        const QJsonArray samples = Json(page).value(QStringLiteral("samples")).toArray();
        ASSERT_EQ(samples.size(), 3) << c.name;
        const QJsonObject sample = samples.at(1).toObject();
        EXPECT_EQ(sample.value(QStringLiteral("width")).toInt(), 5) << c.name;
        EXPECT_EQ(sample.value(QStringLiteral("label")).toString(), QLatin1String(c.labelHex)) << c.name;
        // A width of 6 can only come from the third record, so the bad label did not shift the
        // reading position.
        EXPECT_EQ(samples.at(2).toObject().value(QStringLiteral("width")).toInt(), 6) << c.name;
    }
}

TEST(Tcstool, ANegativeLineCountIsARecordWithoutLines)
{
    // A line count with its top bit set is negative: no line records follow it, and the
    // record is as sound as one with a count of 0, in every command.
    for (const int16_t lineCount : {int16_t{-1}, int16_t{-32768}}) {
        SCOPED_TRACE(lineCount);
        ScratchDir dir;
        tcs::Writer w = ChineseFile(1);
        // MakeRecord adds no lines here, so the overridden count is the only unusual part. The
        // label comes after it in the check below: a reader that took -1 as 65535 lines would not
        // find the 7.
        tcs::Record negative = tcs::MakeRecord(5, 3, "7");
        negative.overrideLineCount = true;
        negative.lineCount = lineCount;
        w.Add(negative);
        w.Add(tcs::MakeRecord(6, 3));
        const QString path = dir.Save(w);

        const ToolRun info = Tcstool({QStringLiteral("info"), path, QStringLiteral("--json")});
        EXPECT_EQ(info.status, 0) << info.err.toStdString();
        const QJsonObject summary = Json(info);
        EXPECT_EQ(summary.value(QStringLiteral("records")).toInt(), 3);
        EXPECT_EQ(summary.value(QStringLiteral("problems")).toArray(), QJsonArray());

        const ToolRun page =
            Tcstool({QStringLiteral("page"), path, QStringLiteral("1"), QStringLiteral("--json")});
        EXPECT_EQ(page.status, 0) << page.err.toStdString();
        EXPECT_TRUE(page.err.isEmpty()) << page.err.toStdString();
        const QJsonArray samples = Json(page).value(QStringLiteral("samples")).toArray();
        ASSERT_EQ(samples.size(), 3);
        const QJsonObject sample = samples.at(1).toObject();
        // The stored count is reported as it is, not turned into 0, while the list of lines is
        // empty.
        EXPECT_EQ(sample.value(QStringLiteral("line_count")).toInt(), lineCount);
        EXPECT_EQ(sample.value(QStringLiteral("lines")).toArray(), QJsonArray());
        // '7' is 37 in ASCII, so its full-width form is A3 B7.
        EXPECT_EQ(sample.value(QStringLiteral("label")).toString(), QLatin1String("a3b7"));

        const QString png = dir.QPath("page.png");
        const ToolRun render =
            Tcstool({QStringLiteral("render"), path, QStringLiteral("1"), QStringLiteral("-o"), png});
        EXPECT_EQ(render.status, 0) << render.err.toStdString();
        EXPECT_TRUE(QFileInfo(png).size() > 0);

        const QString out = dir.QPath("export");
        const ToolRun exported = Tcstool({QStringLiteral("export"), path, QStringLiteral("-o"), out});
        EXPECT_EQ(exported.status, 0) << exported.err.toStdString();
        QFile jsonl(out + QStringLiteral("/samples.jsonl"));
        ASSERT_TRUE(jsonl.open(QIODevice::ReadOnly));
        // Trimming drops the newline at the end of the file, which would otherwise give an empty
        // fourth row.
        const QList<QByteArray> rows = jsonl.readAll().trimmed().split('\n');
        ASSERT_EQ(rows.size(), 3);
        // Rows count from 0 and the index in them from 1, so rows.at(1) is the sample with index
        // 2.
        const QJsonObject row = Json(rows.at(1));
        EXPECT_EQ(row.value(QStringLiteral("index")).toInt(), 2);
        EXPECT_EQ(row.value(QStringLiteral("lines")).toArray(), QJsonArray());
        // The png value is a path relative to the export folder.
        EXPECT_TRUE(QFileInfo::exists(out + QLatin1Char('/') + row.value(QStringLiteral("png")).toString()));
    }
}

// A record is empty when its width or its height is 0. That is allowed and counted by itself,
// while a problem also changes the exit status.
TEST(Tcstool, InfoCountsEmptyRecordsApartFromProblems)
{
    ScratchDir dir;
    tcs::Writer w;
    w.Header();
    // The first pair is spelled out so that the element type of the list can be deduced; the other
    // braces then convert to it. Of the five sizes only 3 x 3 has pixels, which leaves four empty
    // records.
    for (const auto& [width, height] : {std::pair{0, 0}, {0, 5}, {7, 0}, {3, 3}, {0, 0}})
        w.Add(tcs::MakeRecord(static_cast<int16_t>(width), static_cast<int16_t>(height)));
    w.U16(0); // then a record cut short: counted as a record, and a problem, not as empty
    const QString path = dir.Save(w);
    const ToolRun json = Tcstool({QStringLiteral("info"), path, QStringLiteral("--json")});
    EXPECT_EQ(json.status, 1);
    const QJsonObject info = Json(json);
    // Five whole records and the one cut short.
    EXPECT_EQ(info.value(QStringLiteral("records")).toInt(), 6);
    EXPECT_EQ(info.value(QStringLiteral("empty_records")).toInt(), 4);
    EXPECT_EQ(info.value(QStringLiteral("problem_count")).toInt(), 1);

    const ToolRun text = Tcstool({QStringLiteral("info"), path});
    EXPECT_TRUE(text.out.contains("Empty:        4 record(s) without pixels")) << text.out.toStdString();
    // The newline is part of the phrase, so that 10 or more problems would not match as 1.
    EXPECT_TRUE(text.out.contains("Problems:     1\n")) << text.out.toStdString();
}

TEST(Tcstool, FileNamesAreShownAsGiven)
{
    // A '%' in a file name is text, never a placeholder.
    ScratchDir dir;
    // The name contains %1, which QString::arg would replace if the name were put into a message
    // before a later argument was filled in.
    tcs::Writer w = ChineseFile(1);
    w.U16(1); // a record cut short
    const QString path = dir.Save(w, "50%1 off.tcs");
    const ToolRun run = Tcstool({QStringLiteral("page"), path, QStringLiteral("1")});
    EXPECT_EQ(run.status, 1);
    // The record cut short still takes a place on the page, hence two samples. The title drops the
    // suffix, while the error message keeps the full file name.
    EXPECT_TRUE(run.out.contains("50%1 off--Page 1: 2 sample(s)")) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains("50%1 off.tcs: record 2 (offset")) << run.err.toStdString();
}

// Status 2 covers both a wrong call and a file that cannot be opened, in contrast to status 1 for
// a file that was read but has problems. Each case also needs a phrase that tells the user which
// argument is at fault or what is expected.
TEST(Tcstool, UsageErrorsAndUnreadableFiles)
{
    ScratchDir dir;
    const QString path = dir.Save(ChineseFile(1));
    struct Case {
        QStringList arguments;
        int status;
        const char* message; // a phrase of standard error; of standard output for status 0
    };
    // Page numbers start at 1, so 0 is refused like x. An empty value after -o counts as a usage
    // error and is not taken as the current folder. The version macro must be a string literal,
    // since it is joined with its neighbours at compile time.
    const Case cases[] = {
        {{}, 2, "usage"},
        {{QStringLiteral("frobnicate")}, 2, "unknown command"},
        {{QStringLiteral("page"), path}, 2, "usage"},
        {{QStringLiteral("page"), path, QStringLiteral("0")}, 2, "whole number"},
        {{QStringLiteral("page"), path, QStringLiteral("x")}, 2, "whole number"},
        {{QStringLiteral("info"), path, QStringLiteral("--bogus")}, 2, "bogus"},
        {{QStringLiteral("info"), dir.QPath("missing.tcs")}, 2, "missing.tcs"},
        // A folder given where one file is wanted (info and export take folders of files).
        {{QStringLiteral("page"), dir.QPath(""), QStringLiteral("1")}, 2, "Is a directory"},
        {{QStringLiteral("export"), path, QStringLiteral("-o"), QString()}, 2, "-o DIR"},
        {{QStringLiteral("render"), path, QStringLiteral("1"), QStringLiteral("-o"), QString()}, 2, "-o OUT"},
        {{QStringLiteral("page"), QStringLiteral("--help")}, 0, "usage: tcstool page FILE K"},
        {{QStringLiteral("--help")}, 0, "Commands:"},
        {{QStringLiteral("--version")}, 0, "tcstool " QUORLIN_VERSION "\n"},
    };
    for (const Case& c : cases) {
        const ToolRun run = Tcstool(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments.join(QLatin1Char(' ')).toStdString();
        // Help and version are what the user asked for and go to standard output; errors go to
        // standard error.
        const QByteArray& stream = c.status == 0 ? run.out : run.err;
        EXPECT_TRUE(stream.contains(c.message)) << c.message << " in: " << stream.toStdString();
    }
}

// Every command's help shows its whole description, from its first line.
TEST(Tcstool, HelpTextsAreWhole)
{
    // The expected lines are cut where the help text breaks them, which is why some end in the
    // middle of a sentence.
    const struct {
        const char* command;
        const char* firstLine;
    } cases[] = {
        {"page", "Show page K (counted from 1) of a TCS file as the viewer reads it."},
        {"info", "Read a whole TCS file and report its size, records, pages, image sizes and problems."},
        {"render", "Draw page K (counted from 1) of a TCS file as the viewer shows it, into a PNG image"},
        {"export",
            "Write every sample of a TCS file as a PNG of its image, named by its index counted from 1"},
        {"thumbnail", "Draw the first page of a TCS file small, as file managers show it: the samples'"},
    };
    for (const auto& c : cases) {
        const ToolRun run = Tcstool({QString::fromLatin1(c.command), QStringLiteral("--help")});
        EXPECT_EQ(run.status, 0) << c.command;
        EXPECT_TRUE(run.out.startsWith(QByteArray("usage: tcstool ") + c.command)) << run.out.toStdString();
        // The blank line before and the newline after make this a match of a whole line that opens
        // the description. Changing the wording or the line breaks of a description means changing
        // this table too.
        EXPECT_TRUE(run.out.contains(QByteArray("\n\n") + c.firstLine + '\n')) << run.out.toStdString();
    }
}

// A name is bytes: one that is not UTF-8 opens, outputs get exactly the name given, and
// messages show it escaped.
// Control characters in a name are shown as \xHH: no escape sequence reaches the terminal, and
// a newline cannot make a name read as a line of its own (another file's).
TEST(Tcstool, ControlCharactersInNamesAreShownEscaped)
{
    ScratchDir dir;
    // Up to its newline this name reads like the summary that info prints for a file a.tcs, so
    // printing it raw would add a line about a file that does not exist.
    const QByteArray forged = QByteArray::fromStdString(
        dir.Path("a.tcs: 9 record(s), 9 page(s), width 1 to 1, height 1 to 1 pixels, no problems\nb.tcs"));
    // Holds ESC with a colour sequence, DEL, and C2 9B, the UTF-8 form of the control character
    // U+009B. The last is escaped byte by byte, as \xC2\x9B.
    const QByteArray red = QByteArray::fromStdString(dir.Path("\x1b[31mred\x7f\xc2\x9b.tcs"));
    ChineseFile(2).Save(forged.toStdString());
    ChineseFile(2).Save(red.toStdString());
    const ToolRun info = RunProgramBytes(TCSTOOL_PATH, {"info", forged, red});
    EXPECT_EQ(info.status, 0) << info.err.toStdString();
    // A raw newline from the first name would make this four.
    EXPECT_EQ(info.out.count('\n'), 3) << info.out.toStdString(); // two files and the totals
    EXPECT_FALSE(info.out.contains('\x1b')) << info.out.toStdString();
    EXPECT_TRUE(info.out.contains("no problems\\x0Ab.tcs: 2 record(s)")) << info.out.toStdString();
    EXPECT_TRUE(info.out.contains("\\x1B[31mred\\x7F\\xC2\\x9B.tcs: 2 record(s)")) << info.out.toStdString();
}

// The cause of a failure is the system's, also for names longer than the converter's buffer.
TEST(Tcstool, ALongNameGetsTheRightCause)
{
    ScratchDir dir;
    // Each folder name stays below the usual limit of 255 bytes, while the whole path is over 400
    // characters long.
    const std::string deep = std::string(200, 'f') + "/" + std::string(200, 'g');
    ASSERT_TRUE(QDir().mkpath(dir.QPath(deep)));
    const QString path = dir.Save(ChineseFile(1), deep + "/x.tcs");
    const ToolRun missing = Tcstool({QStringLiteral("info"), dir.QPath(deep + "/missing.tcs")});
    EXPECT_EQ(missing.status, 2);
    // The text is the system's own for a missing file. A generic or stale cause would not match.
    EXPECT_TRUE(missing.err.contains("missing.tcs: No such file or directory")) << missing.err.toStdString();
    // A folder to be made below a file.
    const ToolRun below =
        Tcstool({QStringLiteral("export"), path, QStringLiteral("-o"), path + QStringLiteral("/out")});
    EXPECT_EQ(below.status, 2);
    // The parent of the new folder is a regular file, so the system reports that it is not a
    // directory, not that it is missing.
    EXPECT_TRUE(below.err.contains("x.tcs/out: Not a directory")) << below.err.toStdString();
}

// Checks both directions: a name that is not UTF-8 is opened and created byte for byte, but
// appears escaped in messages.
TEST(Tcstool, NamesThatAreNotUtf8InAndOut)
{
    ScratchDir dir;
    dir.Save(ChineseFile(2), "plain.tcs");
    const QByteArray input = QByteArray::fromStdString(dir.Path("bad\xff\xfe.tcs"));
    // The file is saved under a plain name first and then renamed by the system call, which takes
    // the bytes as they are. FF and FE never occur in UTF-8, so no text conversion could be
    // trusted to carry this name.
    ASSERT_EQ(::rename(dir.Path("plain.tcs").c_str(), input.constData()), 0);
    const QByteArray tool(TCSTOOL_PATH);

    const ToolRun info = RunProgramBytes(tool, {"info", input});
    EXPECT_EQ(info.status, 0) << info.err.toStdString();
    EXPECT_TRUE(
        info.out.contains("File:         " + QByteArray::fromStdString(dir.Path("bad\\xFF\\xFE.tcs"))))
        << info.out.toStdString();

    const QByteArray png = QByteArray::fromStdString(dir.Path("pic\xff.png"));
    const ToolRun render = RunProgramBytes(tool, {"render", input, "1", "-o", png});
    EXPECT_EQ(render.status, 0) << render.err.toStdString();
    // Both the output name and the page title taken from the input name are escaped.
    EXPECT_TRUE(render.out.contains("pic\\xFF.png: bad\\xFF\\xFE--Page 1")) << render.out.toStdString();

    const QByteArray out = QByteArray::fromStdString(dir.Path("out\xfe"));
    const ToolRun exported = RunProgramBytes(tool, {"export", input, "-o", out});
    EXPECT_EQ(exported.status, 0) << exported.err.toStdString();
    EXPECT_TRUE(exported.err.contains("out\\xFE")) << exported.err.toStdString();

    // Compares the raw names in the folder, so an output created under a converted name would show
    // up as a difference, and so would a stray file.
    EXPECT_EQ(NamesOf(StateOf(QByteArray::fromStdString(dir.Path("")))),
        std::string("bad\xff\xfe.tcs out\xfe pic\xff.png "));
    // Images are named by the index of the sample, padded to six digits, next to one samples.jsonl
    // for the whole export.
    EXPECT_EQ(NamesOf(StateOf(out)), "000001.png 000002.png samples.jsonl ");
    // The first four bytes of the PNG signature show that an image was written under the exact
    // name given.
    EXPECT_TRUE(ReadBytes(png).startsWith("\x89PNG"));
}

} // namespace
