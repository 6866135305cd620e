// tcstool export --format lmdb and --format webdataset through the real binary: what is refused,
// and that an export that fails or is interrupted leaves neither a database nor a shard. What
// the database and the shards hold is read back by their usual readers in the Python tests.
#include "support/FolderState.h"
#include "support/Interrupting.h"
#include "support/RunTool.h"
#include "support/TcsBytes.h"
#include "support/TempDir.h"

#include <QFileInfo>

#include <csignal>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

/// `count` records of noise, width x height: a PNG about as large as the pixels.
tcs::Writer NoiseFile(int count, int16_t width, int16_t height)
{
    tcs::Writer w;
    w.Header(40);
    uint32_t state = 12345;
    for (int k = 0; k < count; ++k) {
        tcs::Record r = tcs::MakeRecord(width, height, "12", {{1, 2, 3, 4}});
        for (uint8_t& p : r.pixels) {
            state = state * 1664525u + 1013904223u;
            p = static_cast<uint8_t>(state >> 24);
        }
        w.Add(r);
    }
    return w;
}

/// One small sound record: an input for the refusals, which never read it.
tcs::Writer OneRecordFile()
{
    tcs::Writer w;
    w.Header(40);
    w.Add(tcs::MakeRecord(6, 4, "1"));
    return w;
}

/// What a folder holds and what each sub-folder holds, for comparing before and after.
FolderState DeepState(const QByteArray& folder)
{
    FolderState state = StateOf(folder);
    for (auto& [name, what] : FolderState(state))
        if (what == "folder")
            for (const auto& [inner, innerWhat] : StateOf(folder + '/' + name))
                state[name + '/' + inner] = innerWhat;
    return state;
}

QList<QByteArray> Arguments(
    const QString& file, const std::string& out, const char* format, QList<QByteArray> more = {})
{
    return QList<QByteArray>{
               "export", file.toUtf8(), "-o", QByteArray::fromStdString(out), "--format", format} +
        more;
}

// Interrupted at any moment, an export into a container leaves nothing of it: no database, no
// temporary folder beside it, no shard (not even one written whole), no shards.txt.
TEST(ExportFormats, AnInterruptedExportLeavesNothing)
{
    // Every signal that ends a program from outside alike: a closed terminal's SIGHUP, a pipe's
    // SIGPIPE, a timer's SIGALRM, a user's SIGUSR1, as kill's SIGTERM and Ctrl+C's SIGINT.
    for (const char* format : {"lmdb", "webdataset"})
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGUSR1, SIGALRM}) {
            const std::string what = std::string(format) + " " + sigabbrev_np(signal);
            ScratchDir scratch;
            const QString file = scratch.Save(NoiseFile(4000, 100, 80), "many.tcs");
            const std::string out = scratch.Path("out");
            const bool lmdb = std::string(format) == "lmdb";
            if (!lmdb) {
                ASSERT_EQ(::mkdir(out.c_str(), 0755), 0);
            }
            const FolderState before = DeepState(QByteArray::fromStdString(scratch.Path("")));
            // The moment: the temporary database holds data, or a first shard is whole.
            const auto moment = [&](pid_t) {
                if (!lmdb)
                    return ::access((out + "/shard-000001.tar").c_str(), F_OK) == 0;
                // Names only: reading the files at each look would take longer than the export.
                DIR* dir = ::opendir(scratch.Path("").c_str());
                bool holdsData = false;
                while (const dirent* entry = dir ? ::readdir(dir) : nullptr) {
                    struct stat st { };
                    holdsData = holdsData ||
                        (QByteArray(entry->d_name).startsWith(".out.") &&
                            ::stat((scratch.Path(entry->d_name) + "/data.mdb").c_str(), &st) == 0 &&
                            st.st_size > (1 << 20));
                }
                if (dir)
                    ::closedir(dir);
                return holdsData;
            };
            QList<QByteArray> options{"--jobs", "2"};
            if (!lmdb)
                options << "--shard-size"
                        << "100";
            const InterruptedRun run =
                InterruptTcstool(Arguments(file, out, format, options), signal, moment, scratch.Path("err"));
            ASSERT_TRUE(run.signalled) << what << ": the export ended before it could be interrupted";
            ASSERT_TRUE(WIFEXITED(run.status)) << what;
            EXPECT_EQ(WEXITSTATUS(run.status), 130) << what;
            EXPECT_TRUE(ReadBytes(QByteArray::fromStdString(scratch.Path("err"))).contains("interrupted"))
                << what;
            FolderState after = DeepState(QByteArray::fromStdString(scratch.Path("")));
            after.erase("err");
            EXPECT_EQ(NamesOf(after), NamesOf(before)) << what;
        }
}

// A write that fails (here a file larger than the system lets the export write, as on a full
// disk) ends the export with the cause, and nothing of the container stays.
TEST(ExportFormats, AFailedWriteLeavesNothing)
{
    for (const char* format : {"lmdb", "webdataset"}) {
        ScratchDir scratch;
        const QString file = scratch.Save(NoiseFile(60, 120, 100), "noise.tcs");
        const FolderState before = DeepState(QByteArray::fromStdString(scratch.Path("")));
        g_childFileSizeLimit = 64 * 1024;
        const ToolRun run = RunProgramBytes(TCSTOOL_PATH,
            {"export", file.toUtf8(), "-o", QByteArray::fromStdString(scratch.Path("out")), "--format",
                format},
            LimitChildFileSize);
        EXPECT_EQ(run.status, 2) << format << ": " << run.err.toStdString();
        // LMDB tells a write cut short by the limit as an input/output error; the export gives the
        // system's own cause.
        EXPECT_TRUE(run.err.contains(QByteArray("cannot write ") + scratch.Path("out").c_str()))
            << format << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("File too large")) << format << ": " << run.err.toStdString();
        FolderState after = DeepState(QByteArray::fromStdString(scratch.Path("")));
        // The shards' folder is made before the first shard; it stays, empty.
        if (after.count("out") && after["out"] == "folder")
            after.erase("out");
        EXPECT_EQ(NamesOf(after), NamesOf(before)) << format;
    }
}

// Under a batch system's file-size limit (ulimit -f), with SIGXFSZ left at its default action
// (a kill with a core dump), a write past the limit fails with its cause as on a full disk: the
// command ends with exit status 2 and nothing of its output stays.
TEST(ExportFormats, AFileSizeLimitFailsTheWriteInsteadOfKilling)
{
    ScratchDir scratch;
    const QByteArray file = scratch.Save(NoiseFile(60, 120, 100), "noise.tcs").toUtf8();
    const QByteArray out = QByteArray::fromStdString(scratch.Path("out"));
    const struct {
        const char* name;
        QList<QByteArray> arguments;
    } cases[] = {
        {"cat", {"cat", file, "-o", out}},
        {"lmdb", {"export", file, "-o", out, "--format", "lmdb"}},
        {"webdataset", {"export", file, "-o", out, "--format", "webdataset"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FolderState before = DeepState(QByteArray::fromStdString(scratch.Path("")));
        g_childFileSizeLimit = 64 * 1024;
        const ToolRun run = RunProgramBytes(TCSTOOL_PATH, c.arguments, LimitChildFileSizeOnly);
        EXPECT_EQ(run.status, 2) << "killed, or: " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("File too large")) << run.err.toStdString();
        FolderState after = DeepState(QByteArray::fromStdString(scratch.Path("")));
        if (after.count("out") && after["out"] == "folder" && StateOf(out).empty())
            after.erase("out"); // the shards' folder, made before the first shard
        EXPECT_EQ(NamesOf(after), NamesOf(before));
        ::rmdir(out.constData());
    }
}

// A folder that cannot be renamed, as the current folder ("-o .") or an empty folder with a file
// system mounted on it: the database is written inside it, the first time and again with --force,
// and nothing else is left there.
TEST(ExportFormats, TheDatabaseGoesIntoAFolderThatCannotBeRenamed)
{
    ScratchDir scratch;
    const QByteArray file = scratch.Save(NoiseFile(30, 40, 30), "noise.tcs").toUtf8();
    const std::string folder = scratch.Path("here");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    g_childFolder = folder.c_str();
    for (const QList<QByteArray>& more : {QList<QByteArray>{}, QList<QByteArray>{"--force"}}) {
        SCOPED_TRACE(more.isEmpty() ? "into the empty folder" : "over the database with --force");
        const ToolRun run = RunProgramBytes(TCSTOOL_PATH,
            QList<QByteArray>{"export", file, "-o", ".", "--format", "lmdb"} + more, InChildFolder);
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_EQ(NamesOf(StateOf(QByteArray::fromStdString(folder))), "data.mdb lock.mdb ");
        struct stat data { };
        EXPECT_EQ(::stat((folder + "/data.mdb").c_str(), &data), 0);
        EXPECT_GT(data.st_size, 30 * 40 * 30);
    }
    g_childFolder = ".";
}

// What is at the database's name is never replaced or written through unless it is an earlier
// database and --force says so; a file being exported is never replaced.
TEST(ExportFormats, TheDatabaseReplacesOnlyAnEarlierDatabase)
{
    struct Case {
        const char* what;
        std::function<void(const ScratchDir&)> setUp;
        QList<QByteArray> options;
        const char* message;
    };
    const auto makeFolderWith = [](const ScratchDir& s, const char* name) {
        ::mkdir(s.Path("db").c_str(), 0755);
        tcs::Writer x;
        x.U8('x');
        s.Save(x, std::string("db/") + name);
    };
    const Case cases[] = {
        {"a link to a folder",
            [](const ScratchDir& s) {
                ::mkdir(s.Path("elsewhere").c_str(), 0755);
                ::symlink("elsewhere", s.Path("db").c_str());
            },
            {"--force"}, "symbolic link"},
        {"a dangling link", [](const ScratchDir& s) { ::symlink("nowhere", s.Path("db").c_str()); },
            {"--force"}, "symbolic link"},
        {"a file",
            [](const ScratchDir& s) {
                tcs::Writer x;
                x.U8('x');
                s.Save(x, "db");
            },
            {"--force"}, "is not a folder"},
        {"a folder of other files", [&](const ScratchDir& s) { makeFolderWith(s, "notes.txt"); }, {"--force"},
            "other than a database"},
        {"an earlier database, without --force", [&](const ScratchDir& s) { makeFolderWith(s, "data.mdb"); },
            {}, "--force"},
        {"a database file that is being exported",
            [](const ScratchDir& s) {
                ::mkdir(s.Path("db").c_str(), 0755);
                ::rename(s.Path("strings.tcs").c_str(), s.Path("db/data.mdb").c_str());
                ::symlink("db/data.mdb", s.Path("strings.tcs").c_str());
            },
            {"--force"}, "being exported"},
    };
    for (const Case& c : cases) {
        ScratchDir scratch;
        const QString file = scratch.Save(OneRecordFile(), "strings.tcs");
        c.setUp(scratch);
        const FolderState before = DeepState(QByteArray::fromStdString(scratch.Path("")));
        const ToolRun run = RunProgramBytes(TCSTOOL_PATH,
            QList<QByteArray>{"export", file.toUtf8(), "-o", QByteArray::fromStdString(scratch.Path("db")),
                "--format", "lmdb"} +
                c.options);
        EXPECT_EQ(run.status, 2) << c.what << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << c.what << ": " << run.err.toStdString();
        EXPECT_EQ(DeepState(QByteArray::fromStdString(scratch.Path(""))), before) << c.what;
    }
}

// The options that make no sense together are usage errors, and nothing is written.
TEST(ExportFormats, OptionsThatDoNotGoTogether)
{
    struct Case {
        QList<QByteArray> options;
        const char* message;
    };
    const Case cases[] = {
        {{"--shuffle"}, "--shuffle goes with --format lmdb or webdataset"},
        {{"--format", "png", "--shuffle", "--seed", "1"}, "--shuffle goes with"},
        {{"--format", "lmdb", "--seed", "1"}, "--seed goes with --shuffle"},
        {{"--format", "lmdb", "--shard-size", "10"}, "--shard-size goes with --format webdataset"},
        {{"--format", "webdataset", "--shard-size", "0"}, "--shard-size takes a whole number from 1"},
        {{"--format", "webdataset", "--shuffle", "--seed", "-1"}, "--seed takes a whole number from 0"},
        {{"--format", "webdataset", "--shuffle", "--seed", "18446744073709551616"}, "--seed takes"},
        {{"--format", "tiff"}, "unknown format 'tiff'"},
    };
    for (const Case& c : cases) {
        ScratchDir scratch;
        const QString file = scratch.Save(OneRecordFile(), "strings.tcs");
        const ToolRun run = RunProgramBytes(TCSTOOL_PATH,
            QList<QByteArray>{"export", file.toUtf8(), "-o", QByteArray::fromStdString(scratch.Path("out"))} +
                c.options);
        const std::string what = c.options.join(' ').toStdString();
        EXPECT_EQ(run.status, 2) << what << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << what << ": " << run.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(scratch.QPath("out"))) << what;
    }
}

} // namespace

namespace {

// One file named that cannot be read makes no output at all, shuffled or not.
TEST(ExportFormats, AFileThatCannotBeReadMakesNothing)
{
    const QList<QByteArray> forms[] = {
        {"--format", "lmdb"},
        {"--format", "lmdb", "--shuffle"},
        {"--format", "webdataset", "--shuffle", "--seed", "3"},
    };
    for (const QList<QByteArray>& options : forms) {
        ScratchDir scratch;
        const ToolRun run = RunProgramBytes(TCSTOOL_PATH,
            QList<QByteArray>{"export", QByteArray::fromStdString(scratch.Path("missing.tcs")), "-o",
                QByteArray::fromStdString(scratch.Path("out"))} +
                options);
        const std::string what = options.join(' ').toStdString();
        EXPECT_EQ(run.status, 2) << what << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("cannot read")) << what << ": " << run.err.toStdString();
        EXPECT_EQ(NamesOf(StateOf(QByteArray::fromStdString(scratch.Path("")))), "") << what;
    }
}

} // namespace
