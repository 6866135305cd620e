// tcstool export through the real binary: files written, their pixels and descriptions, ranges,
// the refusal to mix with other files, damaged files, and the same bytes from any thread count.
#include "support/FolderState.h"
#include "support/RunTool.h"
#include "support/TcsBytes.h"
#include "support/Tcstool.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <csignal>
#include <sys/mount.h>

#include <gtest/gtest.h>

namespace {

// Builds sample files from in-memory records, runs the built tool on them as a child process, and
// compares the output folder with those same records. The helpers make the records, save them
// under a header and list what came out, while Export puts the options after the file and folder.
// Tests that must signal the child or limit its file size start it themselves. The expected exit
// statuses are 0 for a full export, 1 when damaged records were left out, 2 when the export is
// refused or a write fails, and 130 after an interrupt.
ToolRun Export(const QString& file, const QString& dir, QStringList options = {})
{
    return RunProgram(QStringLiteral(TCSTOOL_PATH),
        QStringList{QStringLiteral("export"), file, QStringLiteral("-o"), dir} + options);
}

// Gives each record its own shape, so a mixed-up index shows as a wrong size, line or label. For k
// = 5 the sample is 20 x 9 with a line from (1, 0) to (2, 8), which ends on the last row because
// the height is always one more than that y.
std::vector<tcs::Record> Records(int count)
{
    std::vector<tcs::Record> records;
    for (int k = 0; k < count; ++k) {
        records.push_back(tcs::MakeRecord(static_cast<int16_t>(5 + 3 * k), static_cast<int16_t>(4 + k), "",
            {{1, 0, 2, static_cast<uint16_t>(3 + k)}}));
        // A two-byte GB character, then a single-byte one padded with zero. The export is expected
        // to widen the second: for k = 5 the bytes 35 00 come out as a3 b5, the full-width digit
        // five.
        records.back().label = {0xB0, 0xA1, static_cast<uint8_t>('0' + k), 0x00};
        // Guarantees at least one pixel at full white, the one value that the --bw check expects
        // to stay white.
        records.back().pixels[0] = 255;
    }
    return records;
}

QString SaveFile(const ScratchDir& dir, const std::vector<tcs::Record>& records)
{
    tcs::Writer w;
    w.Header(40);
    for (const tcs::Record& r : records)
        w.Add(r);
    return dir.Save(w, "strings.tcs");
}

/// The lines of the samples.jsonl an export wrote into `dir`.
std::vector<QJsonObject> SampleLines(const QString& dir)
{
    return JsonLines(QDir(dir).filePath(QStringLiteral("samples.jsonl")));
}

// Hidden files are listed too, so a dotted name ending in .png would upset the counts. Names are
// padded to six digits, so sorting by name also sorts by sample number. A folder that does not
// exist gives an empty list.
QStringList Pngs(const QString& dir)
{
    return QDir(dir).entryList({QStringLiteral("*.png")}, QDir::Files | QDir::Hidden, QDir::Name);
}

TEST(Export, EverySampleAsItsBytesWithItsDescription)
{
    ScratchDir scratch;
    const std::vector<tcs::Record> records = Records(7);
    const QString file = SaveFile(scratch, records);
    const QString out = scratch.QPath("out");
    const ToolRun run = Export(file, out);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();

    ASSERT_EQ(Pngs(out).size(), 7);
    for (size_t k = 0; k < records.size(); ++k) {
        // Files are numbered from 1 while the records count from 0: k = 0 is read from 000001.png.
        const QImage image(QDir(out).filePath(QStringLiteral("%1.png").arg(k + 1, 6, 10, QLatin1Char('0'))));
        // The sizes are asserted before the pixel loop, because the loop bounds come from the
        // image but the index into the record's pixels uses the record's width. An image that
        // failed to load has size 0 x 0 and stops here instead of passing an empty loop.
        ASSERT_EQ(image.width(), records[k].width);
        ASSERT_EQ(image.height(), records[k].height);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ASSERT_EQ(qGray(image.pixel(x, y)),
                    records[k].pixels[static_cast<size_t>(y) * records[k].width + x])
                    << "sample " << k + 1 << " at " << x << "," << y;
    }

    const std::vector<QJsonObject> lines = SampleLines(out);
    // Asserted, not just expected: the indexing below needs at least six lines.
    ASSERT_EQ(lines.size(), 7u);
    const QJsonObject sixth = lines[5];
    EXPECT_EQ(sixth.value(QStringLiteral("index")).toInt(), 6);
    EXPECT_EQ(sixth.value(QStringLiteral("page")).toInt(), 2);
    EXPECT_EQ(sixth.value(QStringLiteral("width")).toInt(), 20);
    EXPECT_EQ(sixth.value(QStringLiteral("height")).toInt(), 9);
    EXPECT_EQ(sixth.value(QStringLiteral("lines")).toArray(), (QJsonArray{QJsonArray{1, 0, 2, 8}}));
    EXPECT_EQ(sixth.value(QStringLiteral("label")).toString(), QStringLiteral("b0a1a3b5"));
    EXPECT_EQ(sixth.value(QStringLiteral("text")).toString(), QString::fromUtf8("啊５"));
    EXPECT_EQ(sixth.value(QStringLiteral("png")).toString(), QStringLiteral("000006.png"));
    EXPECT_EQ(lines[0].value(QStringLiteral("offset")).toInt(), 40);
    // The second record starts where the first one ends. The first has one line (8 bytes), four
    // label bytes and 5 x 4 pixels, so the sum is 84.
    EXPECT_EQ(lines[1].value(QStringLiteral("offset")).toInt(), 40 + 12 + 8 + 4 + 5 * 4);
}

TEST(Export, RangesAndImageKinds)
{
    ScratchDir scratch;
    const std::vector<tcs::Record> records = Records(12);
    const QString file = SaveFile(scratch, records);

    const QString range = scratch.QPath("range");
    ASSERT_EQ(
        Export(file, range,
            {QStringLiteral("--from"), QStringLiteral("4"), QStringLiteral("--to"), QStringLiteral("7")})
            .status,
        0);
    // Both ends of the range are included, and the files keep their numbers from the whole file
    // instead of starting again at 1.
    EXPECT_EQ(Pngs(range),
        (QStringList{QStringLiteral("000004.png"), QStringLiteral("000005.png"), QStringLiteral("000006.png"),
            QStringLiteral("000007.png")}));
    EXPECT_EQ(SampleLines(range).size(), 4u);

    const QString bw = scratch.QPath("bw");
    ASSERT_EQ(
        Export(file, bw, {QStringLiteral("--bw"), QStringLiteral("--to"), QStringLiteral("1")}).status, 0);
    // With --bw only the value 255 stays white; every other grey, however light, must turn black.
    const QImage black(QDir(bw).filePath(QStringLiteral("000001.png")));
    for (int y = 0; y < black.height(); ++y)
        for (int x = 0; x < black.width(); ++x)
            ASSERT_EQ(qGray(black.pixel(x, y)),
                records[0].pixels[static_cast<size_t>(y) * records[0].width + x] == 255 ? 255 : 0);

    const QString lined = scratch.QPath("lines");
    ASSERT_EQ(
        Export(file, lined, {QStringLiteral("--with-lines"), QStringLiteral("--to"), QStringLiteral("1")})
            .status,
        0);
    const QImage red(QDir(lined).filePath(QStringLiteral("000001.png")));
    // The line goes one pixel right over three rows, so at y = 1 it is at x = 1.33, which rounds
    // to pixel 1.
    EXPECT_EQ(red.pixel(1, 1), qRgb(255, 0, 0)); // on the line from (1, 0) to (2, 3)
    EXPECT_EQ(qGray(red.pixel(4, 3)), records[0].pixels[3 * 5 + 4]); // off it
}

TEST(Export, RefusesAFolderThatHoldsFilesUnlessForced)
{
    ScratchDir scratch;
    const QString file = SaveFile(scratch, Records(2));
    const QString out = scratch.QPath("out");
    QDir().mkpath(out);
    // A hidden file is the only thing in the folder, so the refusal also shows that dotted names
    // count as content.
    QFile keep(QDir(out).filePath(QStringLiteral(".notes")));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();

    const ToolRun refused = Export(file, out);
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(refused.err.contains("--force")) << refused.err.toStdString();
    EXPECT_TRUE(Pngs(out).isEmpty());

    EXPECT_EQ(Export(file, out, {QStringLiteral("--force")}).status, 0);
    EXPECT_EQ(Pngs(out).size(), 2);
    // Forcing the export adds its files beside the foreign one and does not empty the folder.
    EXPECT_TRUE(QFile::exists(keep.fileName()));
}

TEST(Export, DamagedFileExportsWhatIsSound)
{
    ScratchDir scratch;
    std::vector<tcs::Record> records = Records(4);
    // The record is still written in full, with all 21 lines, so the reader can step over it and
    // find record 3 where it begins.
    records[1].lines.assign(21, {1, 1, 2, 2}); // more lines than a sample holds
    tcs::Writer w;
    w.Header(40);
    for (const tcs::Record& r : records)
        w.Add(r);
    // Three bytes short means that the fourth record's data ends before its declared size, while
    // the records ahead of it are untouched.
    w.bytes.resize(w.bytes.size() - 3); // the last record cut short
    const QString file = scratch.Save(w, "damaged.tcs");
    const QString out = scratch.QPath("out");

    const ToolRun run = Export(file, out);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains("record 2")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("record 4")) << run.err.toStdString();
    // Sample 3 keeps its number although sample 2 was dropped, so a file name always points back
    // to the position in the source file.
    EXPECT_EQ(Pngs(out), (QStringList{QStringLiteral("000001.png"), QStringLiteral("000003.png")}));
    EXPECT_EQ(SampleLines(out).size(), 2u);
}

TEST(Export, OneThreadAndTwoThreadsWriteTheSameBytes)
{
    ScratchDir scratch;
    const QString file = SaveFile(scratch, Records(23));
    const QString one = scratch.QPath("one");
    const QString two = scratch.QPath("two");
    ASSERT_EQ(
        Export(file, one, {QStringLiteral("--jobs"), QStringLiteral("1"), QStringLiteral("--with-lines")})
            .status,
        0);
    ASSERT_EQ(
        Export(file, two, {QStringLiteral("--jobs"), QStringLiteral("2"), QStringLiteral("--with-lines")})
            .status,
        0);
    const QStringList names = QDir(one).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(names, QDir(two).entryList(QDir::Files | QDir::Hidden));
    // 23 images and samples.jsonl. Since hidden files are listed as well, a leftover temporary
    // file would make this 25 or more.
    ASSERT_EQ(names.size(), 24);
    for (const QString& name : names) {
        QFile a(QDir(one).filePath(name)), b(QDir(two).filePath(name));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        EXPECT_EQ(a.readAll(), b.readAll()) << name.toStdString();
    }
}

TEST(Export, AnInterruptedExportLeavesOnlyWholeFiles)
{
    ScratchDir scratch;
    tcs::Writer w;
    w.Header(40);
    const tcs::Record record = tcs::MakeRecord(100, 80, "12", {{1, 2, 3, 4}});
    // Enough samples that the export is still running once the first ten images have been seen; a
    // much smaller count could let it finish before the signal is sent.
    for (int k = 0; k < 3000; ++k)
        w.Add(record);
    const QString file = scratch.Save(w, "many.tcs");
    const QString out = scratch.QPath("out");

    QProcess process;
    process.start(QStringLiteral(TCSTOOL_PATH), {QStringLiteral("export"), file, QStringLiteral("-o"), out});
    ASSERT_TRUE(process.waitForStarted());
    // Polls the folder, waiting up to 5 ms per round. The state is part of the condition so that a
    // child which ends early cannot leave the loop spinning forever.
    while (Pngs(out).size() < 10 && process.state() == QProcess::Running)
        process.waitForFinished(5);
    ASSERT_EQ(process.state(), QProcess::Running) << "the export ended before it could be interrupted";
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(60000));
    // 130 is 128 plus SIGINT's number 2, the shell convention. It also shows that the tool handled
    // the signal and exited by itself.
    EXPECT_EQ(process.exitCode(), 130);
    EXPECT_TRUE(process.readAllStandardError().contains("interrupted"));

    const QStringList left = QDir(out).entryList(QDir::Files | QDir::Hidden);
    // The description file must be missing after an interrupt, so its presence can be taken as the
    // sign of a completed export.
    EXPECT_FALSE(left.contains(QStringLiteral("samples.jsonl")));
    for (const QString& name : left) {
        EXPECT_TRUE(name.endsWith(QLatin1String(".png")) && !name.startsWith(QLatin1Char('.')))
            << name.toStdString();
        // A file that cannot be decoded loads as a null image of size 0 x 0, so this fails for it
        // as well as for a wrong size.
        EXPECT_EQ(QImage(QDir(out).filePath(name)).size(), QSize(100, 80)) << name.toStdString();
    }
}

/// Records of noise (a PNG about as large as the pixels), `count` of them, width x height.
std::vector<tcs::Record> NoiseRecords(int count, int16_t width, int16_t height)
{
    std::vector<tcs::Record> records;
    // The fixed seed makes the noise, and so the sizes of the PNGs, the same on every run.
    uint32_t state = 777;
    for (int k = 0; k < count; ++k) {
        records.push_back(tcs::MakeRecord(width, height));
        for (uint8_t& p : records.back().pixels) {
            // Unsigned arithmetic wraps at 32 bits, which the generator relies on. The top byte is
            // taken because the low bits of such a sequence repeat after very few steps.
            state = state * 1664525u + 1013904223u;
            p = static_cast<uint8_t>(state >> 24);
        }
    }
    return records;
}

/// A small tmpfs mounted on a folder for the scope, where the rights allow it (root).
class CSmallFileSystem {
public:
    explicit CSmallFileSystem(const std::string& folder) : m_folder(folder)
    {
        // The mount is tried only if the folder could be newly created. A failure of either step
        // leaves m_mounted false, which the caller treats as a reason to skip, not as an error.
        m_mounted = ::mkdir(folder.c_str(), 0755) == 0 &&
            ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=256k") == 0;
    }
    ~CSmallFileSystem()
    {
        // A lazy unmount detaches the folder at once even if something still has a file open in
        // it. Nothing is unmounted when the mount did not succeed.
        if (m_mounted)
            ::umount2(m_folder.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return m_mounted; }

private:
    std::string m_folder;
    bool m_mounted = false;
};

// The disk fills during an export: the first failed write ends it with the system's message and
// the file's name, and encoding stops there (no flood of messages). What stays is whole: PNGs
// that were finished, no temporary file, no samples.jsonl.
TEST(Export, AFullDiskLeavesOnlyWholeFiles)
{
    // One way to run out of room and what must be seen afterwards. A case uses either a limit on
    // the size of a single file or the small file system, never both.
    struct Case {
        const char* what;
        std::vector<tcs::Record> records;
        rlim_t fileSizeLimit; // 0: a small tmpfs instead
        QByteArray jobs;
        const char* failedName; // the file named in the message, "" for any
        const char* cause;
        QStringList pngsLeft; // empty: any
    };
    // Three tiny samples come first, then noise of 120 x 100 = 12000 pixels that hardly
    // compresses. Its PNG passes the 8192-byte limit, so with one job number 4 is the first to
    // fail and exactly three images remain.
    std::vector<tcs::Record> bigFourth = Records(3);
    for (const tcs::Record& r : NoiseRecords(37, 120, 100))
        bigFourth.push_back(r);
    const Case cases[] = {
        {"a PNG larger than a file may be", bigFourth, 8 * 1024, "1", "000004.png", "File too large",
            {QStringLiteral("000001.png"), QStringLiteral("000002.png"), QStringLiteral("000003.png")}},
        {"samples.jsonl larger than a file may be", Records(20), 1024, "2", "samples.jsonl", "File too large",
            {}},
        {"a full file system", NoiseRecords(60, 120, 100), 0, "2", "", "No space left on device", {}},
    };
    for (const Case& c : cases) {
        ScratchDir scratch;
        const QString file = SaveFile(scratch, c.records);
        std::string folder = scratch.Path("out");
        // Declared after scratch and therefore destroyed before it, so the file system is detached
        // before the folder around it goes.
        const CSmallFileSystem small(scratch.Path("small"));
        if (c.fileSizeLimit == 0) {
            if (!small.Mounted()) {
                std::printf("skipped \"%s\": no tmpfs can be mounted here\n", c.what);
                continue;
            }
            folder = scratch.Path("small/out");
        }
        // The hook passed to the run takes its limit from this global, so it has to be set before
        // the child starts.
        g_childFileSizeLimit = c.fileSizeLimit;
        const ToolRun run = RunProgramBytes(TCSTOOL_PATH,
            {"export", file.toUtf8(), "-o", QByteArray::fromStdString(folder), "--jobs", c.jobs},
            c.fileSizeLimit ? LimitChildFileSize : nullptr);
        EXPECT_EQ(run.status, 2) << c.what << ": " << run.err.toStdString();
        // With an empty failedName this only asks for the folder and the slash, since with two
        // jobs on a full file system it is not fixed which file fails first.
        EXPECT_TRUE(run.err.contains(QByteArray("cannot write ") + folder.c_str() + '/' + c.failedName))
            << c.what << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.cause)) << c.what << ": " << run.err.toStdString();
        // The prefix may appear once only: later samples must not add messages of their own after
        // the first failure.
        EXPECT_EQ(run.err.count("tcstool:"), 1) << c.what << ": " << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("libpng")) << c.what;

        const FolderState left = StateOf(QByteArray::fromStdString(folder));
        EXPECT_EQ(left.count("samples.jsonl"), 0u) << c.what;
        QStringList pngs;
        for (const auto& entry : left) {
            const QString name = QString::fromUtf8(entry.first);
            pngs << name;
            EXPECT_TRUE(name.endsWith(QLatin1String(".png")) && !name.startsWith(QLatin1Char('.')))
                << c.what << ": " << entry.first.constData();
            const int index = name.left(6).toInt();
            // A name that does not start with a number converts to 0. Stopping here keeps index -
            // 1 from reaching before the first record.
            ASSERT_GE(index, 1) << name.toStdString();
            const QImage image(QString::fromStdString(folder) + QLatin1Char('/') + name);
            EXPECT_EQ(image.width(), c.records[index - 1].width) << c.what << ": " << name.toStdString();
            EXPECT_EQ(image.height(), c.records[index - 1].height) << c.what << ": " << name.toStdString();
        }
        if (!c.pngsLeft.isEmpty()) {
            EXPECT_EQ(pngs, c.pngsLeft) << c.what;
        }
    }
}

// Links planted at the names an export writes (its earlier temporary names included) are never
// written through: the files they point at stay as they were.
TEST(Export, NeverWritesThroughPlantedLinks)
{
    ScratchDir scratch;
    const QString file = SaveFile(scratch, Records(3));
    tcs::Writer outside;
    outside.U8('x');
    scratch.Save(outside, "outside1");
    scratch.Save(outside, "outside2");
    scratch.Save(outside, "outside3");
    ASSERT_EQ(::mkdir(scratch.Path("out").c_str(), 0755), 0);
    // The targets are relative to the folder that holds the link, so ../outside1 is the file saved
    // beside out.
    ASSERT_EQ(::symlink("../outside1", scratch.Path("out/.samples.jsonl.part").c_str()), 0);
    ASSERT_EQ(::symlink("../outside2", scratch.Path("out/.000001.png.part").c_str()), 0);
    ASSERT_EQ(::symlink("../outside3", scratch.Path("out/000002.png").c_str()), 0);

    const ToolRun run = Export(file, scratch.QPath("out"), {QStringLiteral("--force")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    for (const char* name : {"outside1", "outside2", "outside3"})
        EXPECT_EQ(ReadBytes(scratch.Path(name).c_str()), "x") << name;
    const FolderState out = StateOf(QByteArray::fromStdString(scratch.Path("out")));
    EXPECT_EQ(NamesOf(out), "000001.png 000002.png 000003.png samples.jsonl ");
    // Each output must be a regular file now, so the link planted at 000002.png was replaced and
    // not kept.
    for (const auto& entry : out)
        EXPECT_TRUE(entry.second.startsWith("file ")) << entry.first.constData();
}

// --force over an export that was cut short: what that export left goes, so that samples.jsonl
// describes the folder; every other file stays.
TEST(Export, ForceReplacesWhatAnEarlierExportLeft)
{
    ScratchDir scratch;
    const QString file = SaveFile(scratch, Records(3));
    ASSERT_EQ(::mkdir(scratch.Path("out").c_str(), 0755), 0);
    tcs::Writer old;
    old.U8('o');
    // Names the export itself could have written: numbers padded to six digits, longer ones from a
    // million on, and both forms of temporary name. None of 9, 10, 11 or 1000000 is written again
    // for three samples, so these have to disappear.
    for (const char* ours : {"000001.png", "000002.png", "000009.png", "1000000.png", "samples.jsonl",
             ".000010.png.part", ".samples.jsonl.part", ".000011.png.Ab12Cd.part"})
        scratch.Save(old, std::string("out/") + ours);
    // Near misses that must survive: 0000001.png has a needless leading zero, 000000.png is below
    // the first number, and 12345.png has too few digits.
    const char* others[] = {"notes.txt", "000003.png.bak", "0000001.png", "000000.png", ".hidden",
        ".000012.png.part.keep", "12345.png"};
    for (const char* other : others)
        scratch.Save(old, std::string("out/") + other);
    // The name fits the pattern, but it is a directory, and the forced export must leave it in
    // place.
    ASSERT_EQ(::mkdir(scratch.Path("out/000013.png").c_str(), 0755), 0);
    const FolderState before = StateOf(QByteArray::fromStdString(scratch.Path("out")));

    const ToolRun run = Export(file, scratch.QPath("out"), {QStringLiteral("--force")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const FolderState out = StateOf(QByteArray::fromStdString(scratch.Path("out")));
    EXPECT_EQ(NamesOf(out),
        ".000012.png.part.keep .hidden 000000.png 0000001.png 000001.png 000002.png 000003.png "
        "000003.png.bak 000013.png 12345.png notes.txt samples.jsonl ");
    for (const char* other : others)
        EXPECT_EQ(out.at(other), before.at(other)) << other;
    EXPECT_EQ(SampleLines(scratch.QPath("out")).size(), 3u);
    // Record 2 is 8 x 5 (5 + 3 by 4 + 1), so the one-byte file planted under this name was really
    // replaced by the new image.
    EXPECT_EQ(QImage(scratch.QPath("out/000002.png")).size(), QSize(8, 5));
}

} // namespace
