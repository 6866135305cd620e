// tcstool on whole data sets through the real binary: info, export and render --all of a folder
// of files, one of them damaged and one without records, and files that cannot be opened.
#include "support/DataSet.h"
#include "support/FolderState.h"
#include "support/RunTool.h"
#include "support/Tcstool.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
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

QStringList FolderEntries(const QString& folder)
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
    EXPECT_EQ(FolderEntries(out),
        (QStringList{QStringLiteral("a-sound"), QStringLiteral("a-sound-2"), QStringLiteral("b-damaged"),
            QStringLiteral("c-empty"), QStringLiteral("samples.jsonl")}));
    EXPECT_EQ(FolderEntries(out + QStringLiteral("/a-sound")),
        (QStringList{QStringLiteral("000002.png"), QStringLiteral("000003.png")}));
    // Record 3 of the damaged file is cut short: left out.
    EXPECT_EQ(FolderEntries(out + QStringLiteral("/b-damaged")), (QStringList{QStringLiteral("000002.png")}));
    EXPECT_TRUE(FolderEntries(out + QStringLiteral("/c-empty")).isEmpty());
    EXPECT_EQ(FolderEntries(out + QStringLiteral("/a-sound-2")),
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
    EXPECT_EQ(FolderEntries(out), (QStringList{QStringLiteral("a-sound.pdf"), QStringLiteral("b-damaged.pdf")}));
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

// render FILES... --all -o DIR never replaces an input, also one read after the PDF that
// would take its name is written: here out/a.pdf is a TCS file, the second of the set, and
// b/a.tcs, the first, would be drawn into it.
TEST(DataSet, RenderAllNeverReplacesALaterInput)
{
    const DataSet set;
    QDir().mkpath(set.scratch.QPath("out"));
    tcs::Writer later;
    later.Header(40);
    later.Add(tcs::MakeRecord(6, 3, "5"));
    later.Save(set.scratch.Path("out/a.pdf"));
    const QByteArray before = ReadBytes(set.scratch.Path("out/a.pdf").c_str());

    QDir().mkpath(set.scratch.QPath("b"));
    ASSERT_TRUE(QFile::copy(set.File("a-sound.tcs"), set.scratch.QPath("b/a.tcs")));
    const QString laterInput = set.scratch.QPath("out/a.pdf");
    const ToolRun run = Tcstool({QStringLiteral("render"), set.scratch.QPath("b/a.tcs"), laterInput,
        QStringLiteral("--all"), QStringLiteral("-o"), set.scratch.QPath("out")});
    EXPECT_EQ(run.status, 2) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(laterInput.toUtf8() + ": the input file")) << run.err.toStdString();
    EXPECT_EQ(ReadBytes(set.scratch.Path("out/a.pdf").c_str()), before);
    EXPECT_EQ(FolderEntries(set.scratch.QPath("out")), QStringList{QStringLiteral("a.pdf")});
}

// A file whose title is the manifest's name gets a folder of another name, and the export ends
// with the manifest in place.
TEST(DataSet, NoFileFolderTakesTheManifestsName)
{
    const DataSet set;
    tcs::Writer one;
    one.Header(40);
    one.Add(tcs::MakeRecord(5, 3, "1"));
    one.Save(set.scratch.Path("set/samples.jsonl.tcs"));
    const QString out = set.scratch.QPath("out");
    const ToolRun run = Tcstool({QStringLiteral("export"), set.File("a-sound.tcs"),
        set.File("samples.jsonl.tcs"), QStringLiteral("-o"), out});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(FolderEntries(out),
        (QStringList{
            QStringLiteral("a-sound"), QStringLiteral("samples.jsonl"), QStringLiteral("samples.jsonl-2")}));
    const std::vector<QJsonObject> lines = JsonLines(out + QStringLiteral("/samples.jsonl"));
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(
        lines.back().value(QStringLiteral("png")).toString(), QStringLiteral("samples.jsonl-2/000001.png"));
    EXPECT_EQ(QImage(out + QStringLiteral("/samples.jsonl-2/000001.png")).size(), QSize(5, 3));
}

// A data set of one file of many small samples, exported in the background and stopped
// (SIGSTOP) once its first PNG is there, so that something can be done while it runs.
class StoppedExport {
public:
    static constexpr int kSamples = 3000;

    explicit StoppedExport(const ScratchDir& scratch) : m_scratch(scratch)
    {
        QDir().mkpath(scratch.QPath("set"));
        tcs::Writer big;
        big.Header(40);
        for (int k = 0; k < kSamples; ++k)
            big.Add(tcs::MakeRecord(static_cast<int16_t>(5 + k % 7), 4, "1"));
        big.Save(scratch.Path("set/big.tcs"));
    }
    ~StoppedExport()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

    /// Starts `tcstool export set -o out --force --jobs 1`; true once it is stopped with its first
    /// PNG written.
    bool StartAndStop()
    {
        const std::string tool = TCSTOOL_PATH, set = m_scratch.Path("set"), out = m_scratch.Path("out"),
                          log = m_scratch.Path("first.err");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const char* argv[] = {
            tool.c_str(), "export", set.c_str(), "-o", out.c_str(), "--force", "--jobs", "1", nullptr};
        const int spawned =
            ::posix_spawn(&m_pid, tool.c_str(), &actions, nullptr, const_cast<char* const*>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            return false;
        const std::string first = m_scratch.Path("out/big/000001.png");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (::access(first.c_str(), F_OK) != 0) {
            if (std::chrono::steady_clock::now() > deadline || ::waitpid(m_pid, nullptr, WNOHANG) != 0)
                return false;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ::kill(m_pid, SIGSTOP);
        // Still running: not all of it was written.
        return ::access(m_scratch.Path("out/samples.jsonl").c_str(), F_OK) != 0;
    }

    /// Lets it go on and waits (a minute at most) for its exit status.
    int Finish()
    {
        ::kill(m_pid, SIGCONT);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        int status = 0;
        while (::waitpid(m_pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline)
                return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    QByteArray Errors() const { return ReadBytes(m_scratch.Path("first.err").c_str()); }

private:
    const ScratchDir& m_scratch;
    pid_t m_pid = -1;
};

// A per-file folder exchanged for a link to another folder while the export runs: the export
// goes on writing into the folder it made, and nothing reaches the other one.
TEST(DataSet, AFolderSwappedForALinkDuringAnExportMovesNoFile)
{
    const ScratchDir scratch;
    StoppedExport exporting(scratch);
    QDir().mkpath(scratch.QPath("elsewhere"));
    ASSERT_TRUE(exporting.StartAndStop());
    ASSERT_EQ(::symlink(scratch.Path("elsewhere").c_str(), scratch.Path("out/swap").c_str()), 0);
    ASSERT_EQ(::renameat2(AT_FDCWD, scratch.Path("out/big").c_str(), AT_FDCWD,
                  scratch.Path("out/swap").c_str(), RENAME_EXCHANGE),
        0);
    EXPECT_EQ(exporting.Finish(), 0) << exporting.Errors().toStdString();
    EXPECT_TRUE(FolderEntries(scratch.QPath("elsewhere")).isEmpty()) << FolderEntries(scratch.QPath("elsewhere")).size();
    EXPECT_EQ(FolderEntries(scratch.QPath("out/swap")).size(), StoppedExport::kSamples);
}

// A second export into a folder while one runs there is refused and touches nothing; the first
// ends whole. A lock file left by an export that was killed neither stops an export nor stays.
TEST(DataSet, OneExportAtATimeIntoAFolder)
{
    const ScratchDir scratch;
    StoppedExport exporting(scratch);
    ASSERT_TRUE(exporting.StartAndStop());
    const QString out = scratch.QPath("out");
    const QStringList during = FolderEntries(out + QStringLiteral("/big"));
    const ToolRun second = Tcstool({QStringLiteral("export"), scratch.QPath("set"), QStringLiteral("-o"), out,
        QStringLiteral("--force")});
    EXPECT_EQ(second.status, 2);
    EXPECT_TRUE(second.err.contains("another export is writing into " + out.toUtf8()))
        << second.err.toStdString();
    EXPECT_EQ(FolderEntries(out + QStringLiteral("/big")), during);

    EXPECT_EQ(exporting.Finish(), 0) << exporting.Errors().toStdString();
    EXPECT_EQ(FolderEntries(out), (QStringList{QStringLiteral("big"), QStringLiteral("samples.jsonl")}));
    EXPECT_EQ(FolderEntries(out + QStringLiteral("/big")).size(), StoppedExport::kSamples);
    EXPECT_EQ(JsonLines(out + QStringLiteral("/samples.jsonl")).size(), size_t(StoppedExport::kSamples));

    const QString again = scratch.QPath("again");
    QDir().mkpath(again);
    QFile stale(again + QStringLiteral("/.tcstool-export.lock"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    const ToolRun run =
        Tcstool({QStringLiteral("export"), scratch.QPath("set/big.tcs"), QStringLiteral("-o"), again});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(FolderEntries(again).size(), StoppedExport::kSamples + 1); // the PNG files and samples.jsonl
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
