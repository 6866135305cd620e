// tcstool on whole data sets through the real binary: info, export and render --all of a folder
// of files, one of them damaged and one without records, and files that cannot be opened.
#include "support/DataSet.h"
#include "support/RunTool.h"
#include "support/Tcstool.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

QStringList Lines(const QByteArray& bytes)
{
    QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

std::vector<QJsonObject> JsonLines(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    std::vector<QJsonObject> lines;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.isEmpty())
            lines.push_back(Json(line));
    return lines;
}

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

TEST(DataSet, InfoGivesALineForEachFileAndTheTotals)
{
    const DataSet set;
    const ToolRun run = Tcstool({QStringLiteral("info"), set.folder});
    EXPECT_EQ(run.status, 1) << run.err.toStdString();
    EXPECT_EQ(Lines(run.out),
        (QStringList{
            set.File("a-sound.tcs") +
                QStringLiteral(": 7 record(s), 2 page(s), width 8 to 14, height 4 to 4 pixels, "
                               "no problems"),
            set.File("b-damaged.tcs") +
                QStringLiteral(": 3 record(s), 1 page(s), width 6 to 6, height 5 to 5 "
                               "pixels, 1 problem(s)"),
            set.File("c-empty.tcs") + QStringLiteral(": 0 record(s), 0 page(s), no problems"),
            QStringLiteral("Total: 3 file(s), 10 record(s), 3 page(s), width 6 to 14, height 4 to 5 pixels, "
                           "1 problem(s) in 1 file(s)"),
        }));
    EXPECT_TRUE(run.err.contains("b-damaged.tcs: record 3 (offset")) << run.err.toStdString();

    // JSON: each file's object is the object info gives for that file alone.
    const ToolRun json = Tcstool({QStringLiteral("info"), set.folder, QStringLiteral("--json")});
    EXPECT_EQ(json.status, 1);
    const QJsonObject all = Json(json.out);
    const QJsonArray files = all.value(QStringLiteral("files")).toArray();
    ASSERT_EQ(files.size(), 3);
    for (int k = 0; k < 3; ++k) {
        const QString path = files.at(k).toObject().value(QStringLiteral("file")).toString();
        const ToolRun alone = Tcstool({QStringLiteral("info"), path, QStringLiteral("--json")});
        EXPECT_EQ(files.at(k).toObject(), Json(alone.out)) << path.toStdString();
    }
    const QJsonObject totals = all.value(QStringLiteral("totals")).toObject();
    EXPECT_EQ(totals.value(QStringLiteral("files")).toInt(), 3);
    EXPECT_EQ(totals.value(QStringLiteral("records")).toInt(), 10);
    EXPECT_EQ(totals.value(QStringLiteral("pages")).toInt(), 3);
    EXPECT_EQ(totals.value(QStringLiteral("min_width")).toInt(), 6);
    EXPECT_EQ(totals.value(QStringLiteral("max_height")).toInt(), 5);
    EXPECT_EQ(totals.value(QStringLiteral("problems")).toInt(), 1);
    EXPECT_EQ(totals.value(QStringLiteral("files_with_problems")).toInt(), 1);
    EXPECT_EQ(totals.value(QStringLiteral("unreadable")).toInt(), 0);

    // A folder of sound files only: status 0.
    const ToolRun sound = Tcstool({QStringLiteral("info"), set.File("a-sound.tcs"), set.File("c-empty.tcs")});
    EXPECT_EQ(sound.status, 0) << sound.err.toStdString();
    EXPECT_EQ(Lines(sound.out).size(), 3);
}

TEST(DataSet, ExportPutsEachFileInItsOwnFolderWithOneManifest)
{
    const DataSet set;
    // A second file with the title of the first, from another folder.
    QDir().mkpath(set.scratch.QPath("more"));
    tcs::Writer twin;
    twin.Header(40);
    for (int k = 0; k < 4; ++k)
        twin.Add(tcs::MakeRecord(20, static_cast<int16_t>(3 + k), "7"));
    twin.Save(set.scratch.Path("more/a-sound.tcs"));
    const QString out = set.scratch.QPath("out");

    const ToolRun run =
        Tcstool({QStringLiteral("export"), set.folder, set.scratch.QPath("more"), QStringLiteral("-o"), out,
            QStringLiteral("--from"), QStringLiteral("2"), QStringLiteral("--to"), QStringLiteral("3")});
    EXPECT_EQ(run.status, 1) << run.err.toStdString(); // the damaged file's problem
    EXPECT_EQ(Entries(out),
        (QStringList{QStringLiteral("a-sound"), QStringLiteral("a-sound-2"), QStringLiteral("b-damaged"),
            QStringLiteral("c-empty"), QStringLiteral("samples.jsonl")}));
    EXPECT_EQ(Entries(out + QStringLiteral("/a-sound")),
        (QStringList{QStringLiteral("000002.png"), QStringLiteral("000003.png")}));
    // Record 3 of the damaged file is cut short: left out.
    EXPECT_EQ(Entries(out + QStringLiteral("/b-damaged")), (QStringList{QStringLiteral("000002.png")}));
    EXPECT_TRUE(Entries(out + QStringLiteral("/c-empty")).isEmpty());
    EXPECT_EQ(Entries(out + QStringLiteral("/a-sound-2")),
        (QStringList{QStringLiteral("000002.png"), QStringLiteral("000003.png")}));
    // Each file's own samples: the twin's second sample is 20 x 4.
    EXPECT_EQ(QImage(out + QStringLiteral("/a-sound-2/000002.png")).size(), QSize(20, 4));
    EXPECT_EQ(QImage(out + QStringLiteral("/a-sound/000002.png")).size(), QSize(9, 4));

    const std::vector<QJsonObject> lines = JsonLines(out + QStringLiteral("/samples.jsonl"));
    ASSERT_EQ(lines.size(), 2u + 1u + 2u);
    const struct {
        QString file;
        int index;
        QString png;
    } expected[] = {
        {set.File("a-sound.tcs"), 2, QStringLiteral("a-sound/000002.png")},
        {set.File("a-sound.tcs"), 3, QStringLiteral("a-sound/000003.png")},
        {set.File("b-damaged.tcs"), 2, QStringLiteral("b-damaged/000002.png")},
        {set.scratch.QPath("more/a-sound.tcs"), 2, QStringLiteral("a-sound-2/000002.png")},
        {set.scratch.QPath("more/a-sound.tcs"), 3, QStringLiteral("a-sound-2/000003.png")},
    };
    for (size_t k = 0; k < lines.size(); ++k) {
        EXPECT_EQ(lines[k].value(QStringLiteral("file")).toString(), expected[k].file) << k;
        EXPECT_EQ(lines[k].value(QStringLiteral("index")).toInt(), expected[k].index) << k;
        EXPECT_EQ(lines[k].value(QStringLiteral("png")).toString(), expected[k].png) << k;
        EXPECT_TRUE(QFile::exists(out + QLatin1Char('/') + expected[k].png)) << k;
    }
    EXPECT_EQ(lines[3].value(QStringLiteral("height")).toInt(), 4);
}

// A file whose name is not UTF-8 (GBK bytes): its folder is named as messages show the name, so
// the path in samples.jsonl is the real one.
TEST(DataSet, TheManifestNamesThePngOfAFileWhoseNameIsNotUtf8)
{
    const DataSet set;
    tcs::Writer one;
    one.Header(40);
    one.Add(tcs::MakeRecord(5, 3, "1"));
    const std::string gbk = set.scratch.Path("set/\xD6\xD0.tcs");
    one.Save(gbk);
    const QByteArray out = set.scratch.QPath("out").toUtf8();
    const ToolRun run = RunProgramBytes(TCSTOOL_PATH, {"export", set.folder.toUtf8(), "-o", out});
    EXPECT_EQ(run.status, 1) << run.err.toStdString();
    const std::vector<QJsonObject> lines = JsonLines(set.scratch.QPath("out/samples.jsonl"));
    ASSERT_EQ(lines.size(), 7u + 2u + 1u);
    const QJsonObject last = lines.back();
    EXPECT_EQ(last.value(QStringLiteral("file")).toString(), set.folder + QStringLiteral("/\\xD6\\xD0.tcs"));
    EXPECT_EQ(last.value(QStringLiteral("png")).toString(), QStringLiteral("\\xD6\\xD0/000001.png"));
    EXPECT_EQ(
        QImage(set.scratch.QPath("out/") + last.value(QStringLiteral("png")).toString()).size(), QSize(5, 3));
}

TEST(DataSet, RenderAllWritesAPdfForEachFileWithPages)
{
    const DataSet set;
    const QString out = set.scratch.QPath("pdf");
    const ToolRun run =
        Tcstool({QStringLiteral("render"), set.folder, QStringLiteral("--all"), QStringLiteral("-o"), out});
    EXPECT_EQ(run.status, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("c-empty.tcs holds no samples")) << run.err.toStdString();
    EXPECT_EQ(Entries(out), (QStringList{QStringLiteral("a-sound.pdf"), QStringLiteral("b-damaged.pdf")}));
    const ToolRun info = RunProgram(QStringLiteral("pdfinfo"), {out + QStringLiteral("/a-sound.pdf")});
    EXPECT_TRUE(info.out.contains("Pages:           2")) << info.out.toStdString();
}

// A file that cannot be opened is named, the exit status is 2, and the other files are still
// done.
TEST(DataSet, AFileThatCannotBeOpenedLeavesTheOthersDone)
{
    const DataSet set;
    const QString missing = set.scratch.QPath("missing.tcs");
    const QString sound = set.File("a-sound.tcs");
    const QString out = set.scratch.QPath("out");
    struct Case {
        QStringList arguments;
        QString done; ///< a file the run still writes, or nothing
        const char* line; ///< a phrase of standard output, or nothing
    };
    const Case cases[] = {
        {{QStringLiteral("info"), missing, sound}, QString(), "a-sound.tcs: 7 record(s)"},
        {{QStringLiteral("stats"), missing, sound}, QString(), "Samples:      7"},
        {{QStringLiteral("export"), missing, sound, QStringLiteral("-o"), out},
            out + QStringLiteral("/a-sound/000007.png"), nullptr},
        {{QStringLiteral("render"), missing, sound, QStringLiteral("--all"), QStringLiteral("-o"),
             out + QStringLiteral("2")},
            out + QStringLiteral("2/a-sound.pdf"), nullptr},
    };
    for (const Case& c : cases) {
        const ToolRun run = Tcstool(c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments.first().toStdString();
        EXPECT_TRUE(run.err.contains("missing.tcs: No such file or directory")) << run.err.toStdString();
        if (!c.done.isEmpty()) {
            EXPECT_TRUE(QFile::exists(c.done)) << c.done.toStdString();
        }
        if (c.line) {
            EXPECT_TRUE(run.out.contains(c.line)) << run.out.toStdString();
        }
    }
    // The manifest of the export holds the file that was read.
    EXPECT_EQ(JsonLines(out + QStringLiteral("/samples.jsonl")).size(), 7u);
}

int g_terminal = -1;
void ErrorsToTerminal() { ::dup2(g_terminal, 2); }

// On a terminal a line shows the files and samples done; it is cleared before each message and
// at the end. Elsewhere there is no such line.
TEST(DataSet, ProgressOfFilesAndSamplesOnATerminal)
{
    const DataSet set;
    int master = -1;
    ASSERT_EQ(::openpty(&master, &g_terminal, nullptr, nullptr, nullptr), 0);
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(g_terminal, F_SETFD, FD_CLOEXEC);
    const QByteArray out = set.scratch.QPath("out").toUtf8();
    const ToolRun run = RunProgramBytes(
        TCSTOOL_PATH, {"export", set.folder.toUtf8(), "-o", out, "--jobs", "1"}, ErrorsToTerminal);
    ::close(g_terminal);
    QByteArray screen;
    char buffer[4096];
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
        screen.append(buffer, n);
    ::close(master);

    EXPECT_EQ(run.status, 1);
    const QString text = QString::fromUtf8(screen);
    EXPECT_TRUE(text.contains(QRegularExpression(
        QStringLiteral("\rexport: [0-3] of 3 file\\(s\\), +\\d+%, [1-9]\\d* sample\\(s\\)"))))
        << screen.toStdString();
    EXPECT_TRUE(screen.contains("\r\033[Ktcstool: " + set.File("b-damaged.tcs").toUtf8() + ": record 3"))
        << screen.toStdString();
    EXPECT_GT(
        screen.indexOf("tcstool: exported 9 sample(s) of 3 file(s)"), screen.lastIndexOf("sample(s), "));

    const ToolRun piped =
        Tcstool({QStringLiteral("export"), set.folder, QStringLiteral("-o"), set.scratch.QPath("piped")});
    EXPECT_EQ(piped.status, 1);
    EXPECT_FALSE(piped.err.contains('\r')) << piped.err.toStdString();
}

} // namespace
