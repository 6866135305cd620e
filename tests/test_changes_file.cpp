// The changes file: each change written and read back as it was, every bad line refused with its
// line number, appending whole lines (a cut-off last line mended), and what changes fold to.
#include "ChangeFold.h"
#include "ChangesFile.h"
#include "JsonLines.h"
#include "LabelUnits.h"
#include "SafeWrite.h"

#include "support/TempDir.h"

#include <QFile>

#include <ctime>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each byte is the fill except the last, which is 0x0f. For another fill the digest is not
// symmetric, so bytes read back in the wrong order would not match, and 0x0f must be written with
// its leading zero to keep 64 digits.
CSha256 Digest(unsigned char fill)
{
    CSha256 digest{};
    digest.fill(fill);
    digest[31] = 0x0f;
    return digest;
}

// The digest follows from the record number (record 7 gives bytes of 07), so changes to different
// small records also differ there; the cast keeps only the low eight bits. Fields that belong to
// one kind of change, such as label or lines, stay at their defaults until the caller sets them.
CChange Make(CChangeOp op, int64_t record, const QString& file = QStringLiteral("/data/a.tcs"))
{
    CChange change;
    change.op = op;
    change.file = file;
    change.nRecord = record;
    change.sha256 = Digest(static_cast<unsigned char>(record));
    return change;
}

// Replaces the whole content in place. The text is on disk when this returns, because the QFile
// closes as it goes out of scope.
void WriteText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    // A fatal assertion returns from this helper only; the calling test still runs on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

QByteArray ReadText(const QString& path)
{
    QFile file(path);
    // ASSERT_TRUE cannot be used here, since it needs a function that returns void. If the open
    // fails, the failure is recorded and an empty array comes back.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// The trailing newline is part of the constant: tests that want a last line without one chop a
// byte off. Its record number, 3, is what identifies this line after other changes are appended.
const char kGoodLine[] = R"({"op":"drop","file":"a.tcs","record":3,"sha256":")"
                         "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff\"}\n";

// The line number is left out, because a change made in memory has none to compare. The checks are
// not fatal, so one run shows every field that differs.
void ExpectSame(const CChange& a, const CChange& b)
{
    EXPECT_EQ(a.op, b.op);
    EXPECT_EQ(a.file, b.file);
    EXPECT_EQ(a.nRecord, b.nRecord);
    EXPECT_EQ(a.sha256, b.sha256);
    EXPECT_EQ(a.label, b.label);
    EXPECT_EQ(a.lines, b.lines);
    EXPECT_EQ(a.flag, b.flag);
    EXPECT_EQ(a.text, b.text);
    EXPECT_EQ(a.author, b.author);
    EXPECT_EQ(a.time, b.time);
    EXPECT_EQ(a.reason, b.reason);
}

} // namespace

TEST(ChangesFile, EveryChangeReadsBackAsItWasWritten)
{
    ScratchDir dir;
    std::vector<CChange> changes;
    changes.push_back(Make(CChangeOp::Drop, 1));
    // The quote, newline and backslash all need escaping in JSON. An unescaped newline would also
    // split the change over two lines.
    changes.back().reason = QStringLiteral("blurred \"badly\"\n\\ twice");
    changes.push_back(Make(CChangeOp::Restore, 1));
    changes.push_back(Make(CChangeOp::Relabel, 7));
    changes.back().label = QStringLiteral("中文12");
    changes.back().author = QStringLiteral("李明");
    changes.back().time = QStringLiteral("2026-12-31T23:59:59Z");
    changes.push_back(Make(CChangeOp::Lines, 8));
    // 65535 is the largest coordinate accepted; 65536 is among the refused lines further down.
    changes.back().lines = {{0, 1, 65535, 3}, {5, 6, 7, 8}};
    changes.push_back(Make(CChangeOp::Lines, 9)); // every line taken away
    changes.push_back(Make(CChangeOp::Flag, 10));
    changes.back().flag = QStringLiteral("worst-3");
    changes.push_back(Make(CChangeOp::Note, 11));
    // Control characters may not stand bare in a JSON string, so both the tab and the bell must go
    // through an escape and back.
    changes.back().text = QStringLiteral("tab\there, bell\a");
    // A file name with a stray byte (not UTF-8) comes back as the same name.
    changes.push_back(Make(CChangeOp::Drop, 12, DecodeFileName(QByteArray("/data/b\xff\xfe.tcs"))));
    const QString path = dir.QPath("changes.jsonl");
    WriteChangesFile(path, changes);

    const CChangesRead read = ReadChangesFile(path);
    // Fatal, because the loop below indexes what was read by the size of what was written.
    ASSERT_EQ(read.changes.size(), changes.size());
    EXPECT_EQ(read.nCutLastLine, 0);
    for (size_t k = 0; k < changes.size(); ++k) {
        SCOPED_TRACE(k);
        ExpectSame(read.changes[k], changes[k]);
        EXPECT_EQ(read.changes[k].nLine, static_cast<int64_t>(k + 1));
    }
    // Compared as bytes too: the round trip matters only if the name still leads to the same file
    // on disk.
    EXPECT_EQ(EncodeFileName(read.changes.back().file), QByteArray("/data/b\xff\xfe.tcs"));
    // One line a change, the keys as the format gives them.
    const QByteArray text = ReadText(path);
    // Also shows that the newline inside the first change's reason was escaped: eight changes give
    // exactly eight newlines.
    EXPECT_EQ(text.count('\n'), static_cast<qsizetype>(changes.size()));
    // Record 1 gives a digest filled with 01, hence the 0101 at its start.
    EXPECT_TRUE(text.startsWith("{\"op\":\"drop\",\"file\":\"/data/a.tcs\",\"record\":1,\"sha256\":\"0101"));
    EXPECT_TRUE(text.contains("\"lines\":[[0,1,65535,3],[5,6,7,8]]"));
    // An empty list is written out, not left off, since a lines change without the key is refused
    // when read.
    EXPECT_TRUE(text.contains("\"lines\":[]"));
}

TEST(ChangesFile, HandWrittenLinesNeedOnlyWhatTheirChangeUses)
{
    ScratchDir dir;
    const QString path = dir.QPath("c.jsonl");
    WriteText(path,
        QByteArray("\n") + kGoodLine +
            R"({"op":"relabel","file":"a.tcs","record":4,"sha256":")"
            "00112233445566778899AABBCCDDEEFF00112233445566778899aabbccddeeff\",\"label\":\"AB６\",\"extra\":1}\n"
            "   \n");
    const CChangesRead read = ReadChangesFile(path);
    ASSERT_EQ(read.changes.size(), 2u);
    EXPECT_EQ(read.changes[0].nLine, 2);
    EXPECT_EQ(read.changes[1].nLine, 3);
    // The full-width digit is kept as typed, not turned into an ASCII 6.
    EXPECT_EQ(read.changes[1].label, QStringLiteral("AB６"));
    EXPECT_EQ(read.changes[1].sha256, read.changes[0].sha256); // either case of hexadecimal
    EXPECT_TRUE(read.changes[1].author.isEmpty());
}

TEST(ChangesFile, ABadLineIsRefusedWithItsLineNumber)
{
    // A ready-made member to splice into the cases, so that a line meant to fail on another field
    // does not fail on its digest.
    const QByteArray sha = "\"sha256\":\"00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff\"";
    const struct {
        QByteArray line;
        const char* what;
    } cases[] = {
        {"not json at all", "not JSON"},
        {"[1, 2]", "not a JSON object"},
        {R"({"op":"erase","file":"a.tcs","record":1,)" + sha + "}", "op: 'erase' is none of"},
        {R"({"file":"a.tcs","record":1,)" + sha + "}", "op: missing"},
        {R"({"op":"drop","record":1,)" + sha + "}", "file: missing"},
        {R"({"op":"drop","file":"","record":1,)" + sha + "}", "file: empty"},
        {R"({"op":"drop","file":7,"record":1,)" + sha + "}", "file: not a string"},
        {R"({"op":"drop","file":"a.tcs","record":0,)" + sha + "}", "record: not a whole number from 1"},
        {R"({"op":"drop","file":"a.tcs","record":2.5,)" + sha + "}", "record: not a whole number"},
        {R"({"op":"drop","file":"a.tcs","record":1e300,)" + sha + "}", "record: not a whole number"},
        {R"({"op":"drop","file":"a.tcs","record":"3",)" + sha + "}", "record: not a whole number"},
        {R"({"op":"drop","file":"a.tcs","record":1})", "sha256: missing"},
        {R"({"op":"drop","file":"a.tcs","record":1,"sha256":"abc"})", "sha256: not 64 hexadecimal digits"},
        {R"({"op":"relabel","file":"a.tcs","record":1,)" + sha + "}", "label: missing"},
        {R"({"op":"relabel","file":"a.tcs","record":1,"label":"中€",)" + sha + "}", "label: character 2, '€' (U+20AC), has no GB 2312 code"},
        {R"({"op":"relabel","file":"a.tcs","record":1,"label":"a b",)" + sha + "}", "label: character 2"},
        {R"({"op":"relabel","file":"a.tcs","record":1,"label":"12345678901234567890123456",)" + sha + "}", "label: 26 characters; a label holds at most 25"},
        {R"({"op":"lines","file":"a.tcs","record":1,)" + sha + "}", "lines: missing"},
        {R"({"op":"lines","file":"a.tcs","record":1,"lines":[[1,2,3]],)" + sha + "}", "lines: line 1 is not"},
        {R"({"op":"lines","file":"a.tcs","record":1,"lines":[[1,2,3,4],[1,2,3,65536]],)" + sha + "}", "lines: line 2 is not"},
        {R"({"op":"lines","file":"a.tcs","record":1,"lines":[[1,2,3,-1]],)" + sha + "}", "lines: line 1 is not"},
        {R"({"op":"lines","file":"a.tcs","record":1,"lines":[)" +
                QByteArray("[0,0,0,0],").repeated(20) + "[0,0,0,0]]," + sha + "}",
            "lines: 21 lines; a record holds at most 20"},
        {R"({"op":"flag","file":"a.tcs","record":1,"flag":"two words",)" + sha + "}", "flag: not one word"},
        {R"({"op":"note","file":"a.tcs","record":1,)" + sha + "}", "text: missing"},
        {R"({"op":"drop","file":"a.tcs","record":1,"time":"2026-02-30T10:00:00Z",)" + sha + "}", "time: not a time"},
        {R"({"op":"drop","file":"a.tcs","record":1,"time":"2026-01-03 10:00:00",)" + sha + "}", "time: not a time"},
        {R"({"op":"drop","file":"a.tcs","record":1,"author":["x"],)" + sha + "}", "author: not a string"},
    };
    ScratchDir dir;
    const QString path = dir.QPath("c.jsonl");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        WriteText(path, QByteArray(kGoodLine) + "\n" + c.line + "\n" + kGoodLine);
        try {
            ReadChangesFile(path);
            ADD_FAILURE() << "read";
        } catch (const CJsonLineError& e) {
            EXPECT_EQ(e.Line(), 3);
            // Decoded as UTF-8 because one expected message quotes the euro sign.
            EXPECT_TRUE(e.MessageEnglish().contains(QStringLiteral("line 3: ") + QString::fromUtf8(c.what)))
                << e.MessageEnglish().toStdString();
        }
    }
}

TEST(ChangesFile, ALineLongerThanAnyChangeIsRefusedUnread)
{
    ScratchDir dir;
    const QString path = dir.QPath("c.jsonl");
    // The closing x keeps the line from being blank. Text like this is not JSON either, so the
    // "longer than" message below shows that the length is judged first.
    WriteText(path, QByteArray(kGoodLine) + QByteArray(CJsonLinesReader::kMaxLineBytes + 10, ' ') + "x\n");
    try {
        ReadChangesFile(path);
        ADD_FAILURE() << "read";
    } catch (const CJsonLineError& e) {
        EXPECT_EQ(e.Line(), 2);
        EXPECT_TRUE(e.MessageEnglish().contains(QStringLiteral("longer than")));
    }
}

TEST(ChangesFile, AppendingMendsALastLineCutOffByACrash)
{
    ScratchDir dir;
    const QString path = dir.QPath("c.jsonl");
    // A crash while the second line was written: it is left out when read, and taken away
    // before the next line is appended.
    WriteText(path, QByteArray(kGoodLine) + R"({"op":"relabel","file":"a.tc)");
    CChangesRead read = ReadChangesFile(path);
    ASSERT_EQ(read.changes.size(), 1u);
    // Holds the number of the line left out, here 2; 0 means that the last line was whole.
    EXPECT_EQ(read.nCutLastLine, 2);

    // Author and time are left empty so that the values found after reading back can only come
    // from the appender.
    CChange note = Make(CChangeOp::Note, 5);
    note.text = QStringLiteral("looked at");
    CChangesAppender appender(path);
    appender.Append(note);
    read = ReadChangesFile(path);
    ASSERT_EQ(read.changes.size(), 2u);
    EXPECT_EQ(read.nCutLastLine, 0);
    EXPECT_EQ(read.changes[1].text, QStringLiteral("looked at"));
    // The new change takes over the number of the cut-off line, which is gone from the file.
    EXPECT_EQ(read.changes[1].nLine, 2);
    // The tools fill in who and when.
    EXPECT_FALSE(read.changes[1].author.isEmpty());
    EXPECT_TRUE(IsChangeTime(read.changes[1].time)) << read.changes[1].time.toStdString();

    // A whole last line written by hand without its newline keeps its place.
    QByteArray text = ReadText(path) + QByteArray(kGoodLine).chopped(1);
    // Rewritten behind the appender, which is then used again: it has to look at how the file ends
    // at each append, not just when it is constructed.
    WriteText(path, text);
    appender.Append(std::vector<CChange>{Make(CChangeOp::Drop, 6), Make(CChangeOp::Restore, 6)});
    read = ReadChangesFile(path);
    // The good line and the note, the line without its newline, and the two appended together: 2 +
    // 1 + 2.
    ASSERT_EQ(read.changes.size(), 5u);
    // Record 3 is the hand-written line. It parses as a whole change, so it gets its newline
    // instead of being taken away like the cut-off one.
    EXPECT_EQ(read.changes[2].nRecord, 3);
    EXPECT_EQ(read.changes[3].op, CChangeOp::Drop);
    EXPECT_EQ(read.changes[4].op, CChangeOp::Restore);
}

TEST(ChangesFile, AppendingRefusesALinkOrAFifo)
{
    ScratchDir dir;
    const QString real = dir.QPath("real.jsonl");
    WriteText(real, kGoodLine);
    const QString link = dir.QPath("link.jsonl");
    ASSERT_EQ(symlink(EncodeFileName(real).constData(), EncodeFileName(link).constData()), 0);
    // Braces are needed: with parentheses the statement would declare a variable named link
    // instead of constructing an appender from the path.
    EXPECT_THROW(CChangesAppender{link}, CFileWriteException);
    const QString fifo = dir.QPath("fifo.jsonl");
    // Nothing reads from this FIFO, so a plain blocking open for writing would hang here rather
    // than fail.
    ASSERT_EQ(mkfifo(EncodeFileName(fifo).constData(), 0600), 0);
    EXPECT_THROW(CChangesAppender{fifo}, CFileWriteException);
    EXPECT_EQ(ReadText(real), QByteArray(kGoodLine));
    // A missing file is made.
    CChangesAppender(dir.QPath("new.jsonl")).Append(Make(CChangeOp::Drop, 1));
    EXPECT_EQ(ReadChangesFile(dir.QPath("new.jsonl")).changes.size(), 1u);
}

TEST(ChangesFile, AChangeTimeIsReadAsUtcWhateverTheLocalZone)
{
    // 02:30 on 14 March 2027 does not exist on New York's clocks (they go from 02:00 to 03:00);
    // as UTC it is a time like any other.
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "America/New_York");
    // Makes the C library take up the zone just set; changing the variable alone need not be
    // enough.
    tzset();
    const struct {
        const char* time;
        bool valid;
    } cases[] = {
        {"2027-03-14T02:30:00Z", true},
        {"2024-02-29T23:59:59Z", true},
        {"2027-01-03T00:00:00Z", true},
        {"2023-02-29T10:00:00Z", false},
        {"2027-01-03T24:00:00Z", false},
        {"2027-01-03T10:60:00Z", false},
        {"2027-01-03T10:00:00", false},
        {"2027-01-03T10:00:00+01:00", false},
        {"2027-1-03T10:00:00ZZ", false},
        {"２027-01-03T10:00:00Z", false},
    };
    // The checks must not be fatal: an early return would skip restoring the zone below and leave
    // New York time to the tests that follow. Among the cases, "2027-1-03T10:00:00ZZ" has the
    // right length of 20 but the wrong layout, and the last one starts with a digit that is not
    // ASCII.
    for (const auto& c : cases)
        EXPECT_EQ(IsChangeTime(QString::fromUtf8(c.time)), c.valid) << c.time;
    // A null array means the variable was unset, which differs from set but empty, so each state
    // is put back as it was.
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    tzset();
}

TEST(ChangeFold, TheLastOfEachKindWinsAndMarksChangeNoData)
{
    using Op = CChangeOp;
    struct Step {
        Op op;
        const char* label;
    };
    const struct {
        std::vector<Step> steps;
        bool dropped;
        const char* label; // null: none
        bool lines;
        bool changesData;
    } cases[] = {
        {{{Op::Drop, nullptr}}, true, nullptr, false, true},
        {{{Op::Drop, nullptr}, {Op::Restore, nullptr}}, false, nullptr, false, false},
        {{{Op::Drop, nullptr}, {Op::Restore, nullptr}, {Op::Drop, nullptr}}, true, nullptr, false, true},
        {{{Op::Relabel, "A"}, {Op::Relabel, "B"}}, false, "B", false, true},
        {{{Op::Relabel, "A"}, {Op::Drop, nullptr}, {Op::Restore, nullptr}}, false, "A", false, true},
        {{{Op::Lines, nullptr}, {Op::Flag, nullptr}, {Op::Note, nullptr}}, false, nullptr, true, true},
        {{{Op::Flag, nullptr}, {Op::Note, nullptr}}, false, nullptr, false, false},
    };
    for (const auto& c : cases) {
        std::vector<CChange> changes;
        for (const Step& step : c.steps) {
            changes.push_back(Make(step.op, 4));
            if (step.label)
                changes.back().label = QString::fromUtf8(step.label);
            // The first coordinate is the change's place in the list, so the list is never empty
            // and cannot be mistaken for one that removes every line.
            if (step.op == Op::Lines)
                changes.back().lines = {{static_cast<int32_t>(changes.size()), 0, 0, 0}};
        }
        changes.push_back(Make(Op::Drop, 5)); // another record is its own
        const CChangeFold fold(changes);
        const CFoldedRecord* record = fold.Find(QStringLiteral("/data/a.tcs"), 4);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->bDropped, c.dropped);
        // Having a value is checked apart from the value itself, because an empty label is a valid
        // relabel and not the same as none.
        EXPECT_EQ(record->label.has_value(), c.label != nullptr);
        if (c.label) {
            EXPECT_EQ(*record->label, QString::fromUtf8(c.label));
        }
        EXPECT_EQ(record->lines.has_value(), c.lines);
        // Judged on the outcome, not on the history: drop then restore leaves the data as it was,
        // while relabel, drop, restore still leaves the new label.
        EXPECT_EQ(record->ChangesData(), c.changesData);
        // Overruled changes stay in the record's history: drop, restore, drop keeps all three.
        EXPECT_EQ(record->changes.size(), c.steps.size());
        EXPECT_TRUE(fold.Find(QStringLiteral("/data/a.tcs"), 5)->bDropped);
    }
    // The last lines change wins; files are kept apart by the name the changes give.
    std::vector<CChange> changes = {Make(CChangeOp::Lines, 1), Make(CChangeOp::Lines, 1), Make(CChangeOp::Drop, 1, "b.tcs")};
    // Only the first lines change gets a line; the second keeps its empty list. The fold must
    // therefore hold a list that is present but empty, meaning that every line is removed.
    changes[0].lines = {{1, 2, 3, 4}};
    const CChangeFold fold(changes);
    EXPECT_TRUE(fold.Find(QStringLiteral("/data/a.tcs"), 1)->lines->empty());
    EXPECT_FALSE(fold.Find(QStringLiteral("/data/a.tcs"), 1)->bDropped);
    EXPECT_EQ(fold.Files(), (QStringList{QStringLiteral("/data/a.tcs"), QStringLiteral("b.tcs")}));
    // Null for a record without changes, even though its file has others.
    EXPECT_EQ(fold.Find(QStringLiteral("/data/a.tcs"), 2), nullptr);
}

TEST(ChangeFold, ARecordIsFlaggedWhileItsLastFlagIsNotCleared)
{
    const struct {
        std::vector<const char*> flags; // in order; notes and drops between them change nothing
        bool flagged;
    } cases[] = {
        {{}, false},
        {{"check"}, true},
        {{"check", kClearedFlag}, false},
        {{"check", kClearedFlag, "eval"}, true},
        {{kClearedFlag}, false},
        {{"Cleared"}, true}, // the word is exact
    };
    for (const auto& c : cases) {
        // The note gives record 4 an entry even in the case without flags; otherwise Find would
        // return null.
        std::vector<CChange> changes = {Make(CChangeOp::Note, 4)};
        for (const char* word : c.flags) {
            changes.push_back(Make(CChangeOp::Flag, 4));
            changes.back().flag = QString::fromUtf8(word);
            // A drop follows each flag, so the record's last change is never a flag, and Flagged
            // has to go by the last flag instead.
            changes.push_back(Make(CChangeOp::Drop, 4));
        }
        changes.push_back(Make(CChangeOp::Flag, 5)); // another record's flag is its own
        changes.back().flag = QStringLiteral("check");
        // Folded at once or one change at a time, the same.
        CChangeFold added;
        for (size_t k = 0; k < changes.size(); ++k)
            added.Add(changes[k], k);
        for (const CChangeFold& fold : {CChangeFold(changes), added}) {
            const CFoldedRecord* record = fold.Find(QStringLiteral("/data/a.tcs"), 4);
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->Flagged(), c.flagged) << c.flags.size() << " flag(s)";
            // A cleared flag is not removed: check, cleared, eval keeps three entries.
            EXPECT_EQ(record->flags.size(), c.flags.size()); // every flag kept, in order
            EXPECT_TRUE(fold.Find(QStringLiteral("/data/a.tcs"), 5)->Flagged());
        }
    }
}

TEST(LabelUnits, ARelabelStoresWhatTheRecordWouldAndNothingElseChanges)
{
    // Takes int so that character literals and byte values can be mixed. A unit is two bytes: a GB
    // 2312 code such as D6 D0, or a single byte followed by 0.
    auto units = [](std::initializer_list<int> bytes) {
        return std::vector<unsigned char>(bytes.begin(), bytes.end());
    };
    const struct {
        std::vector<unsigned char> stored;
        QString label;
        std::vector<unsigned char> expected;
    } cases[] = {
        // The same text as shown gives the same units, however they were stored.
        {units({'1', 0, 0xd6, 0xd0, 0xa3, 0xb2}), QStringLiteral("１中２"), units({'1', 0, 0xd6, 0xd0, 0xa3, 0xb2})},
        // ASCII typed: a single-byte unit.
        {units({}), QStringLiteral("A1"), units({'A', 0, '1', 0})},
        // A full-width form typed where the record has none: its GB 2312 code.
        {units({0xd6, 0xd0}), QStringLiteral("中Ａ"), units({0xd6, 0xd0, 0xa3, 0xc1})},
        // A character the record stores as a single-byte unit elsewhere is stored so again.
        {units({'7', 0, 0xd6, 0xd0}), QStringLiteral("中７"), units({0xd6, 0xd0, '7', 0})},
        {units({0xd6, 0xd0, 0xce, 0xc4}), QString(), units({})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        EXPECT_FALSE(LabelProblem(c.label));
        // The stored units decide how a character is written. With '7', 0 already in the record, a
        // full-width 7 becomes '7', 0 again; a full-width A that the record lacks becomes its
        // two-byte code, A3 C1.
        EXPECT_EQ(RelabelUnits(c.label, c.stored), c.expected);
    }
    // A single-byte digit is shown full-width, which is why a full-width 1 in a new label matches
    // the stored '1', 0.
    EXPECT_EQ(ShownLabel(units({'1', 0, 0xd6, 0xd0})), QStringLiteral("１中"));
}
