// tcstool eval through the real binary: two files judged, a bad predictions line, predictions for
// records that are not there, full-width forms.
#include "support/RunTool.h"
#include "support/Tcstool.h"
#include "support/TempDir.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Runs the real tcstool binary's eval command on small record files and checks exit status, JSON,
// text report and error output. The fixture gives each test a scratch folder with two saved files,
// a.tcs (labels 12, 345, AB) and b.tcs (label xyz), and a helper that writes the predictions. The
// usual path is to write p.jsonl, run the tool with the paths, then read what came back; the flag
// tests also read a file the tool writes. The expected counts are worked out from those four
// labels, so changing SetUp changes the numbers in the tests.
class EvalTool : public ::testing::Test {
protected:
    ScratchDir dir;
    QString a, b;

    void SetUp() override
    {
        tcs::Writer wa;
        wa.Header();
        wa.Add(tcs::MakeRecord(4, 3, "12"))
            .Add(tcs::MakeRecord(4, 3, "345"))
            .Add(tcs::MakeRecord(4, 3, "AB"));
        a = dir.Save(wa, "a.tcs");
        tcs::Writer wb;
        wb.Header();
        wb.Add(tcs::MakeRecord(4, 3, "xyz"));
        b = dir.Save(wb, "b.tcs");
    }

    // Writes the lines to one fixed name, p.jsonl, so a second call in the same test would replace
    // the first. The QFile is closed as it goes out of scope, which puts the bytes on disk before
    // the tool starts. EXPECT is used because ASSERT cannot return from a function that has a
    // value to return.
    QString Predictions(const QByteArray& lines)
    {
        const QString path = dir.QPath("p.jsonl");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(lines);
        return path;
    }
};

TEST_F(EvalTool, JudgesEachFileAndTheWhole)
{
    // Record 1 of a is exact. In record 2 the full-width ３ counts as 3 and the 5 is deleted. In b
    // one z is inserted. Record 3 of a gets no line, which makes the one unpredicted sample.
    const QString p =
        Predictions(QStringLiteral("{\"file\": \"%1\", \"record\": 1, \"text\": \"12\"}\n"
                                   "{\"file\": \"%1\", \"record\": 2, \"text\": \"３4\", \"score\": 0.2}\n"
                                   "{\"file\": \"%2\", \"record\": 1, \"text\": \"xyzz\"}\n")
                        .arg(a, b)
                        .toUtf8());
    const ToolRun json =
        Tcstool({QStringLiteral("eval"), a, b, QStringLiteral("--predictions"), p, QStringLiteral("--json")});
    ASSERT_EQ(json.status, 0) << json.err.toStdString();
    const QJsonObject o = Json(json);
    EXPECT_EQ(o[QStringLiteral("samples")].toInteger(), 3);
    EXPECT_EQ(o[QStringLiteral("unpredicted")].toInteger(), 1);
    // Only judged labels count: 12, 345 and xyz make 8 characters, and the two of the unpredicted
    // AB stay out.
    EXPECT_EQ(o[QStringLiteral("characters")].toInteger(), 2 + 3 + 3);
    // One deletion and one insertion give (8 - 2) / 8. The correct rate on the next line leaves
    // the insertion out, so it is (8 - 1) / 8.
    EXPECT_DOUBLE_EQ(o[QStringLiteral("ar")].toDouble(), 6.0 / 8.0);
    EXPECT_DOUBLE_EQ(o[QStringLiteral("cr")].toDouble(), 7.0 / 8.0);
    EXPECT_DOUBLE_EQ(o[QStringLiteral("exact")].toDouble(), 1.0 / 3.0);
    const QJsonObject byFile = o[QStringLiteral("by_file")].toObject();
    EXPECT_EQ(byFile[a][QStringLiteral("samples")].toInteger(), 2);
    EXPECT_EQ(byFile[a][QStringLiteral("deleted")].toInteger(), 1);
    EXPECT_EQ(byFile[b][QStringLiteral("inserted")].toInteger(), 1);
    // The lengths are pooled over both files: 345 from a and xyz from b.
    EXPECT_EQ(o[QStringLiteral("by_length")][QStringLiteral("3")][QStringLiteral("samples")].toInteger(), 2);
    // A deletion and an insertion are each listed as a confusion, here the lost 5 and the added z.
    EXPECT_EQ(o[QStringLiteral("confusions")].toArray().size(), 2);

    const ToolRun text = Tcstool({QStringLiteral("eval"), a, b, QStringLiteral("--predictions"), p});
    ASSERT_EQ(text.status, 0);
    const QString report = QString::fromUtf8(text.out);
    EXPECT_TRUE(report.contains(QStringLiteral("AR:           75.00%"))) << text.out.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("CR:           87.50%")));
    EXPECT_TRUE(report.contains(QStringLiteral("Alignment:    least edits")));
    // For b alone the one insertion against three characters gives (3 - 1) / 3.
    EXPECT_TRUE(report.contains(QStringLiteral("  %1: 1 sample(s), 3 character(s), AR 66.67%").arg(b)));
    EXPECT_TRUE(report.contains(QStringLiteral("5 -> (deleted)  1")));
}

TEST_F(EvalTool, StrictWidthCountsAsciiAgainstFullWidthAsSubstituted)
{
    // No "file" key is needed here, since only one file is given to the tool.
    const QString p = Predictions("{\"record\": 3, \"text\": \"AB\"}\n");
    const ToolRun loose =
        Tcstool({QStringLiteral("eval"), a, QStringLiteral("--predictions"), p, QStringLiteral("--json")});
    EXPECT_DOUBLE_EQ(Json(loose)[QStringLiteral("exact")].toDouble(), 1.0);
    const ToolRun strict = Tcstool({QStringLiteral("eval"), a, QStringLiteral("--predictions"), p,
        QStringLiteral("--json"), QStringLiteral("--strict-width")});
    // The label AB is held against the prediction in its full-width form, so both ASCII letters
    // differ once the widths are no longer folded together.
    EXPECT_EQ(Json(strict)[QStringLiteral("substituted")].toInteger(), 2);
    // An entry is the true character, the predicted one and the count. Ａ and Ｂ occur once each, so
    // this also fixes which of two equal counts is listed first.
    EXPECT_EQ(Json(strict)[QStringLiteral("confusions")].toArray().first(),
        (QJsonArray{QStringLiteral("Ａ"), QStringLiteral("A"), 1}));
}

TEST_F(EvalTool, NamesPredictionsForNoSampleAndLeavesThemOut)
{
    // Record 4 is one past the three that a.tcs holds.
    const QString p = Predictions("{\"record\": 1, \"text\": \"12\"}\n{\"record\": 4, \"text\": \"12\"}\n");
    const ToolRun run =
        Tcstool({QStringLiteral("eval"), a, QStringLiteral("--predictions"), p, QStringLiteral("--json")});
    // Status 1 means the report was still made, with something to tell on the error output; the
    // refusals below end with 2 and print no report.
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains("p.jsonl: line 2: " + a.toUtf8() + " has no record 4"))
        << run.err.toStdString();
    const QJsonObject o = Json(run);
    EXPECT_EQ(o[QStringLiteral("samples")].toInteger(), 1);
    EXPECT_EQ(o[QStringLiteral("unmatched")].toArray().size(), 1);
}

TEST_F(EvalTool, RefusesABadLineByItsNumberAndReportsNothing)
{
    const QString p = Predictions("{\"record\": 1, \"text\": \"12\"}\n{\"record\": -3, \"text\": \"1\"}\n");
    const ToolRun run = Tcstool({QStringLiteral("eval"), a, QStringLiteral("--predictions"), p});
    EXPECT_EQ(run.status, 2);
    // The good first line does not lead to a partial report.
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.contains("p.jsonl: line 2: \"record\" is not a whole number from 1"))
        << run.err.toStdString();
    // Two files and a line that does not say which.
    const ToolRun two = Tcstool({QStringLiteral("eval"), a, b, QStringLiteral("--predictions"), p});
    EXPECT_EQ(two.status, 2);
    EXPECT_TRUE(two.err.contains("line 1: no \"file\"")) << two.err.toStdString();
    const ToolRun none = Tcstool({QStringLiteral("eval"), a});
    EXPECT_EQ(none.status, 2);
    EXPECT_TRUE(none.err.contains("--predictions")) << none.err.toStdString();
}

} // namespace

namespace {

/// The SHA-256 of a record's bytes, as the test writer makes them.
QString RecordSha256(const tcs::Record& record)
{
    // No Header() call here: the hash covers the record alone, not the start of a file.
    tcs::Writer w;
    w.Add(record);
    return QString::fromLatin1(QCryptographicHash::hash(
        QByteArray(reinterpret_cast<const char*>(w.bytes.data()), static_cast<qsizetype>(w.bytes.size())),
        QCryptographicHash::Sha256)
                                   .toHex());
}

TEST_F(EvalTool, FlagsTheWorstInAChangesFileAppendedTo)
{
    // Errors: record 2 two (two deleted), record 3 one, record 1 none; scores the other way.
    const QString p = Predictions("{\"record\": 1, \"text\": \"12\", \"score\": 0.05}\n"
                                  "{\"record\": 2, \"text\": \"3\", \"score\": 0.8}\n"
                                  "{\"record\": 3, \"text\": \"XB\", \"score\": 0.1}\n");
    const QString flags = dir.QPath("review.jsonl");
    // Kept as a list so that the second run can repeat it with only the order of the worst
    // changed.
    const QStringList run{QStringLiteral("eval"), a, QStringLiteral("--predictions"), p, QStringLiteral("--worst"),
        QStringLiteral("2"), QStringLiteral("-o"), flags};
    const ToolRun first = Tcstool(run);
    ASSERT_EQ(first.status, 0) << first.err.toStdString();
    std::vector<QJsonObject> lines = JsonLines(flags);
    ASSERT_EQ(lines.size(), 2u);
    // Built with the same arguments as in SetUp so that the bytes, and so the hashes, agree. Index
    // 0 is record 2 and index 1 is record 3, hence k + 2 below.
    const tcs::Record records[] = {tcs::MakeRecord(4, 3, "345"), tcs::MakeRecord(4, 3, "AB")};
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(lines[k][QStringLiteral("op")].toString(), QStringLiteral("flag"));
        EXPECT_EQ(lines[k][QStringLiteral("file")].toString(), a);
        EXPECT_EQ(lines[k][QStringLiteral("record")].toInteger(), static_cast<qint64>(k + 2));
        EXPECT_EQ(lines[k][QStringLiteral("sha256")].toString(), RecordSha256(records[k]));
        EXPECT_EQ(lines[k][QStringLiteral("flag")].toString(), QStringLiteral("eval"));
        EXPECT_FALSE(lines[k][QStringLiteral("author")].toString().isEmpty());
    }
    EXPECT_TRUE(lines[0][QStringLiteral("reason")].toString().contains(QStringLiteral("predicted \"3\"")))
        << lines[0][QStringLiteral("reason")].toString().toStdString();
    // By score, appended after the first two.
    ASSERT_EQ(Tcstool(run + QStringList{QStringLiteral("--worst-by"), QStringLiteral("score")}).status, 0);
    lines = JsonLines(flags);
    ASSERT_EQ(lines.size(), 4u);
    // The lowest scores are 0.05 and 0.1. Record 1 is flagged although its text is exact, so
    // errors play no part in this order.
    EXPECT_EQ(lines[2][QStringLiteral("record")].toInteger(), 1);
    EXPECT_EQ(lines[3][QStringLiteral("record")].toInteger(), 3);
}

TEST_F(EvalTool, RefusesAFlagsFileThatIsAnInputOrIsNotAsked)
{
    const QString p = Predictions("{\"record\": 1, \"text\": \"12\"}\n");
    // The bytes of a.tcs before any run, to show at the end that naming it as the output did not
    // change it.
    const QByteArray before = [&] {
        QFile f(a);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    const QStringList base{QStringLiteral("eval"), a, QStringLiteral("--predictions"), p};
    // In order: the output is the record file, then the predictions file; --worst without -o; -o
    // without --worst; a count of zero; an unknown order.
    const QStringList refused[] = {
        base + QStringList{QStringLiteral("--worst"), QStringLiteral("1"), QStringLiteral("-o"), a},
        base + QStringList{QStringLiteral("--worst"), QStringLiteral("1"), QStringLiteral("-o"), p},
        base + QStringList{QStringLiteral("--worst"), QStringLiteral("1")},
        base + QStringList{QStringLiteral("-o"), dir.QPath("w.jsonl")},
        base +
            QStringList{
                QStringLiteral("--worst"), QStringLiteral("0"), QStringLiteral("-o"), dir.QPath("w.jsonl")},
        base +
            QStringList{QStringLiteral("--worst"), QStringLiteral("1"), QStringLiteral("-o"),
                dir.QPath("w.jsonl"), QStringLiteral("--worst-by"), QStringLiteral("loss")},
    };
    for (const QStringList& arguments : refused) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const ToolRun run = Tcstool(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.isEmpty());
    }
    QFile f(a);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    // The last three cases name w.jsonl, and a refused command must not even create it.
    EXPECT_FALSE(QFile::exists(dir.QPath("w.jsonl")));
}

} // namespace
