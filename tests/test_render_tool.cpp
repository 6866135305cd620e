// tcstool render through the real binary: the PNG holds the page at its drawn extent.
#include "support/FolderState.h"
#include "support/Interrupting.h"
#include "support/LargeSamples.h"
#include "support/RunTool.h"
#include "support/TcsBytes.h"
#include "support/Tcstool.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <iconv.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

/// Records 10 + k pixels wide and 4 + k high, with a Chinese label and full-width digits.
tcs::Writer ChineseLabelFile(int records)
{
    tcs::Writer w;
    w.Header(40);
    for (int k = 0; k < records; ++k) {
        tcs::Record r =
            tcs::MakeRecord(static_cast<int16_t>(10 + k), static_cast<int16_t>(4 + k), "", {{1, 5, 8, 7}});
        r.label = {0xD6, 0xD0, 0xCE, 0xC4, 0x31, 0x00, 0x32, 0x00}; // 中文 and the digits 1 2
        w.Add(r);
    }
    return w;
}

TEST(RenderTool, WritesThePageAtItsDrawnExtent)
{
    ScratchDir dir;
    const QString path = dir.Save(ChineseLabelFile(7));
    const QString png = dir.QPath("page2.png");
    const ToolRun run =
        Tcstool({QStringLiteral("render"), path, QStringLiteral("2"), QStringLiteral("-o"), png});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("sample01--Page 2")) << run.out.toStdString();

    // Page 2 holds records 6 and 7: 15 x 9 and 16 x 10.
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(40 + 2 * 16, 40 + (9 + 40) + (10 + 40)));
    EXPECT_FALSE(image.hasAlphaChannel());
    // The first pixel of record 6 at (20, 40) in the gray copy, black in the other copy.
    EXPECT_EQ(image.pixel(20, 40), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(21, 40), qRgb(1, 1, 1));
    EXPECT_EQ(image.pixel(56, 40), qRgb(0, 0, 0));
    // The label band under the first sample holds text.
    int ink = 0;
    for (int y = 54; y < 74; ++y)
        for (int x = 20; x < image.width(); ++x)
            ink += qGray(image.pixel(x, y)) < 128 && image.pixel(x, y) != qRgb(255, 0, 0);
    EXPECT_GT(ink, 20);
}

TEST(RenderTool, WritesNothingWithoutSamples)
{
    ScratchDir dir;
    tcs::Writer empty;
    empty.Header(40);
    const QString emptyPath = dir.Save(empty, "empty.tcs");
    const QString path = dir.Save(ChineseLabelFile(3));
    const QString png = dir.QPath("out.png");
    struct Case {
        QStringList arguments;
        const char* message;
    };
    const Case cases[] = {
        {{QStringLiteral("render"), emptyPath, QStringLiteral("1"), QStringLiteral("-o"), png},
            "holds no samples"},
        {{QStringLiteral("render"), path, QStringLiteral("2"), QStringLiteral("-o"), png},
            "holds no samples"},
        {{QStringLiteral("render"), path, QStringLiteral("1")}, "-o OUT"},
        {{QStringLiteral("render"), path, QStringLiteral("1"), QStringLiteral("-o"), QString()}, "-o OUT"},
        {{QStringLiteral("render"), path, QStringLiteral("--all"), QStringLiteral("-o"), QString()},
            "-o OUT"},
        {{QStringLiteral("render"), path, QStringLiteral("0"), QStringLiteral("-o"), png}, "whole number"},
        {{QStringLiteral("render"), path, QStringLiteral("1"), QStringLiteral("-o"),
             dir.QPath("no/such/dir.png")},
            "cannot write"},
    };
    for (const Case& c : cases) {
        const ToolRun run = Tcstool(c.arguments);
        EXPECT_NE(run.status, 0) << c.arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(png)) << c.arguments.join(QLatin1Char(' ')).toStdString();
    }
}

TEST(RenderTool, AllPagesIntoOnePdf)
{
    ScratchDir dir;
    tcs::Writer w = ChineseLabelFile(12);
    w.U16(9); // a record cut short: the file has problems, its pages are drawn all the same
    const QString path = dir.Save(w);
    const QString pdf = dir.QPath("all.pdf");
    const ToolRun run =
        Tcstool({QStringLiteral("render"), path, QStringLiteral("--all"), QStringLiteral("-o"), pdf});
    EXPECT_EQ(run.status, 1) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("3 page(s)")) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains("record 13")) << run.err.toStdString();

    const ToolRun info = RunProgram(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_EQ(info.status, 0) << info.err.toStdString();
    EXPECT_TRUE(info.out.contains("Pages:           3")) << info.out.toStdString();

    // The first sheet shows the page title above the page.
    const ToolRun text = RunProgram(
        QStringLiteral("pdftotext"), {QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.out.contains("sample01--Page 1")) << text.out.toStdString();
}

/// GB 2312 bytes as UTF-8.
QByteArray FromGb2312(const QByteArray& gb)
{
    const iconv_t cd = ::iconv_open("UTF-8", "GB2312");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    QByteArray out(gb.size() * 2, '\0');
    char* in = const_cast<char*>(gb.constData());
    char* to = out.data();
    size_t inLeft = static_cast<size_t>(gb.size()), outLeft = static_cast<size_t>(out.size());
    const size_t rc = ::iconv(cd, &in, &inLeft, &to, &outLeft);
    ::iconv_close(cd);
    if (rc == static_cast<size_t>(-1))
        return {};
    out.truncate(out.size() - static_cast<qsizetype>(outLeft));
    return out;
}

// The PDF's text is set in fonts of 256 glyphs each. Labels of characters never seen before
// each: some label's characters fall on both sides of a font's end (for one of the lengths at
// least, whatever the page titles add). Text extraction gives every label whole, in its order.
TEST(RenderTool, EachLabelIsExtractedWholeFromThePdf)
{
    ScratchDir dir;
    for (const int length : {7, 8, 9}) {
        tcs::Writer w;
        w.Header(40);
        std::vector<QByteArray> labels;
        int next = 0; // the next level-1 character of GB 2312, from B0A1 on
        for (int k = 0; k < 50; ++k) {
            tcs::Record r = tcs::MakeRecord(12, 6, "");
            r.label.clear();
            QByteArray gb;
            for (int c = 0; c < length; ++c, ++next) {
                const auto high = static_cast<uint8_t>(0xB0 + next / 94);
                const auto low = static_cast<uint8_t>(0xA1 + next % 94);
                r.label.insert(r.label.end(), {high, low});
                gb += char(high);
                gb += char(low);
            }
            labels.push_back(FromGb2312(gb));
            ASSERT_EQ(labels.back().size(), length * 3);
            w.Add(r);
        }
        const QString pdf = dir.QPath("labels.pdf");
        const ToolRun run = Tcstool({QStringLiteral("render"), dir.Save(w, "labels.tcs"),
            QStringLiteral("--all"), QStringLiteral("-o"), pdf});
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        const ToolRun text = RunProgram(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        ASSERT_EQ(text.status, 0) << text.err.toStdString();
        for (size_t k = 0; k < labels.size(); ++k)
            EXPECT_TRUE(text.out.contains(labels[k]))
                << length << " characters, label " << k + 1 << ": " << labels[k].toStdString();
    }
}

TEST(RenderTool, AllPagesKeepEveryImageAsStoredAndComeInPageOrder)
{
    // More pages than threads, drawn on two threads: the sheets follow the pages, and every
    // sample's gray and black-and-white copies are in the file pixel for pixel.
    ScratchDir dir;
    tcs::Writer w;
    w.Header(40);
    std::vector<tcs::Record> records;
    for (int k = 0; k < 23; ++k) {
        records.push_back(tcs::MakeRecord(
            static_cast<int16_t>(30 + k), static_cast<int16_t>(7 + k % 5), "", {{1, 2, 9, 5}}));
        records.back().label = {0xD6, 0xD0, static_cast<uint8_t>('0' + k % 10), 0x00};
        records.back().pixels[3] = 255;
        w.Add(records.back());
    }
    const QString path = dir.Save(w);
    const QString pdf = dir.QPath("all.pdf");
    const ToolRun run = Tcstool({QStringLiteral("render"), path, QStringLiteral("--all"),
        QStringLiteral("-o"), pdf, QStringLiteral("--jobs"), QStringLiteral("2")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();

    const ToolRun text = RunProgram(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_EQ(text.status, 0);
    qsizetype at = 0;
    for (int page = 1; page <= 5; ++page) {
        const qsizetype found = text.out.indexOf(QStringLiteral("sample01--Page %1").arg(page).toUtf8(), at);
        ASSERT_GT(found, at - 1) << "page " << page << " in order";
        at = found;
    }
    // The labels are text too: 中 and the full-width digit.
    EXPECT_TRUE(QString::fromUtf8(text.out).contains(QString::fromUtf8("中７"))) << text.out.toStdString();

    QTemporaryDir images;
    ASSERT_EQ(RunProgram(QStringLiteral("pdfimages"),
                  {QStringLiteral("-png"), pdf, images.path() + QStringLiteral("/i")})
                  .status,
        0);
    const QStringList names =
        QDir(images.path()).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    ASSERT_EQ(names.size(), 2 * 23);
    for (int k = 0; k < 23; ++k) {
        const tcs::Record& r = records[static_cast<size_t>(k)];
        const QImage gray(QDir(images.path()).filePath(names[2 * k]));
        const QImage blackWhite(QDir(images.path()).filePath(names[2 * k + 1]));
        ASSERT_EQ(gray.size(), QSize(r.width, r.height)) << k;
        ASSERT_EQ(blackWhite.size(), QSize(r.width, r.height)) << k;
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x) {
                const int value = r.pixels[static_cast<size_t>(y) * r.width + x];
                ASSERT_EQ(qGray(gray.pixel(x, y)), value) << k << " at " << x << "," << y;
                ASSERT_EQ(qGray(blackWhite.pixel(x, y)), value == 255 ? 255 : 0)
                    << k << " at " << x << "," << y;
            }
    }
}

/// A name in the scratch folder as bytes; the folder itself for "".
QByteArray Native(const ScratchDir& dir, const std::string& name = "")
{
    return QByteArray::fromStdString(dir.Path(name));
}

// An output that exists and is not a regular file of its own is never replaced or written into:
// a FIFO or a device would become a plain file, a symbolic link would be replaced or written
// through, and the input file would be lost.
TEST(RenderTool, RefusesOutputsItMayNotReplace)
{
    ScratchDir dir;
    const QString path = dir.Save(ChineseLabelFile(3));
    tcs::Writer other;
    other.U8('k');
    dir.Save(other, "elsewhere.png");
    ASSERT_EQ(::mkfifo(dir.Path("fifo.png").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("elsewhere.png", dir.Path("link.png").c_str()), 0);
    ASSERT_EQ(::symlink("missing.png", dir.Path("dangling.png").c_str()), 0);
    ASSERT_EQ(::link(dir.Path("sample01.tcs").c_str(), dir.Path("hard-link.png").c_str()), 0);
    ASSERT_EQ(::mkdir(dir.Path("folder.png").c_str(), 0755), 0);
    // A device node of our own (the null device) where the rights allow one.
    const bool device = ::mknod(dir.Path("null.png").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    const FolderState before = StateOf(Native(dir));

    struct Case {
        const char* output;
        const char* message;
    };
    const Case cases[] = {
        {"fifo.png", "fifo.png: not a regular file"},
        {"null.png", "null.png: not a regular file"},
        {"sample01.tcs", "sample01.tcs: the input file"},
        {"hard-link.png", "hard-link.png: the input file"},
        {"link.png", "link.png: a symbolic link"},
        {"dangling.png", "dangling.png: a symbolic link"},
        {"folder.png", "folder.png: Is a directory"},
    };
    for (const Case& c : cases) {
        if (!device && std::string(c.output) == "null.png")
            continue;
        for (const QStringList& page :
            {QStringList{QStringLiteral("1")}, QStringList{QStringLiteral("--all")}}) {
            const ToolRun run = Tcstool(QStringList{QStringLiteral("render"), path} + page +
                QStringList{QStringLiteral("-o"), dir.QPath(c.output)});
            EXPECT_EQ(run.status, 2) << c.output;
            EXPECT_TRUE(run.err.contains(QByteArray("cannot write ") + Native(dir, c.output).constData()))
                << run.err.toStdString();
            EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
            EXPECT_EQ(StateOf(Native(dir)), before) << c.output << " " << page.first().toStdString();
        }
    }
}

// Pixels of no pattern, so that the PNG and PDF hold about one byte a pixel.
tcs::Writer NoisePixelsFile(int records, int16_t width, int16_t height)
{
    tcs::Writer w;
    w.Header(40);
    uint32_t state = 12345;
    for (int k = 0; k < records; ++k) {
        tcs::Record r = tcs::MakeRecord(width, height);
        for (uint8_t& p : r.pixels) {
            state = state * 1664525u + 1013904223u;
            p = static_cast<uint8_t>(state >> 24);
        }
        w.Add(r);
    }
    return w;
}

// A disk that fills while the file is written: the first failed write ends the command with the
// system's message and the file's name; the old file stays as it was and no temporary file is left.
TEST(RenderTool, AFullDiskKeepsTheOldFile)
{
    ScratchDir dir;
    const QString path = dir.Save(NoisePixelsFile(8, 120, 100));
    for (const char* output : {"page.png", "all.pdf"}) {
        tcs::Writer old;
        old.U8('o');
        dir.Save(old, output);
        const FolderState before = StateOf(Native(dir));
        g_childFileSizeLimit = 16 * 1024; // a page holds five samples of 12,000 pixels
        const QList<QByteArray> arguments = std::string(output) == "page.png"
            ? QList<QByteArray>{"render", Native(dir, "sample01.tcs"), "1", "-o", Native(dir, output)}
            : QList<QByteArray>{"render", Native(dir, "sample01.tcs"), "--all", "-o", Native(dir, output)};
        const ToolRun run = RunProgramBytes(TCSTOOL_PATH, arguments, LimitChildFileSize);
        EXPECT_EQ(run.status, 2) << output;
        EXPECT_TRUE(run.err.contains(QByteArray("cannot write ") + Native(dir, output) + ": File too large"))
            << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("libpng")) << run.err.toStdString();
        EXPECT_EQ(StateOf(Native(dir)), before) << output;
    }
}

// Ctrl+C while every page is being written: the command stops with 130 and leaves the folder as it
// was, the old PDF whole and no part of the new one anywhere.
TEST(RenderTool, AnInterruptedRenderAllLeavesOnlyWholeFiles)
{
    ScratchDir dir;
    const QString path = dir.Save(NoisePixelsFile(800, 200, 150));
    tcs::Writer old;
    old.U8('o');
    dir.Save(old, "all.pdf");
    const FolderState before = StateOf(Native(dir));

    QProcess process;
    process.start(QStringLiteral(TCSTOOL_PATH),
        {QStringLiteral("render"), path, QStringLiteral("--all"), QStringLiteral("-o"),
            dir.QPath("all.pdf")});
    ASSERT_TRUE(process.waitForStarted());
    // The new PDF is written under a temporary name beside the old one (it replaces a file).
    const auto writing = [&] {
        return QDir(dir.QPath("")).entryList(QDir::Files | QDir::Hidden).size() >
            static_cast<qsizetype>(before.size());
    };
    while (!writing() && process.state() == QProcess::Running)
        process.waitForFinished(2);
    ASSERT_EQ(process.state(), QProcess::Running) << "the render ended before it could be interrupted";
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 130);
    EXPECT_TRUE(process.readAllStandardError().contains("interrupted"));
    EXPECT_EQ(StateOf(Native(dir)), before);
}

// Ctrl+C while the pages read last are still being drawn: the run ends as an interrupted one, with
// no PDF, however little is left to do. Here page 1 takes long to compress on a worker thread; the
// signal comes once the whole file has been read and the reading thread waits for the drawing.
TEST(RenderTool, AnInterruptWhileTheLastPagesAreDrawnEndsTheRun)
{
    ScratchDir dir;
    tcs::Writer w = NoisePixelsFile(1, 8000, 6000);
    for (int k = 0; k < 5; ++k)
        w.Add(tcs::MakeRecord(10, 10));
    const QString path = dir.Save(w);
    const long long length = static_cast<long long>(w.bytes.size());
    tcs::Writer old;
    old.U8('o');
    dir.Save(old, "all.pdf");

    const InterruptedRun run = InterruptTcstool(
        {"render", Native(dir, "sample01.tcs"), "--all", "--jobs", "2", "-o", Native(dir, "all.pdf")}, SIGINT,
        [&](pid_t pid) { return BytesRead(pid) >= length && MainThreadWaits(pid); }, dir.Path("err.txt"));
    ASSERT_TRUE(run.signalled) << "the render ended before it could be interrupted";
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 130) << run.status;
    EXPECT_TRUE(ReadBytes(Native(dir, "err.txt")).contains("interrupted"));
    EXPECT_EQ(ReadBytes(Native(dir, "all.pdf")), "o");
    EXPECT_FALSE(HoldsTemporaryFile(dir.Path("")));
}

// Ctrl+C, or SIGTERM, while one page is drawn into a PNG that replaces an old one: the program
// ends by the signal, the old file stays, and no temporary file is left.
TEST(RenderTool, AnInterruptedPageLeavesNoTemporaryFile)
{
    ScratchDir dir;
    ASSERT_TRUE(SaveBlackSamples(dir.Path("slow.tcs"), 8000, 8000, 1)); // half a gigabyte as RGB
    for (const int signal : {SIGINT, SIGTERM}) {
        tcs::Writer old;
        old.U8('o');
        dir.Save(old, "page.png");
        const InterruptedRun run = InterruptTcstool(
            {"render", Native(dir, "slow.tcs"), "1", "-o", Native(dir, "page.png")}, signal,
            [&](pid_t) { return HoldsTemporaryFile(dir.Path("")); }, dir.Path("err.txt"));
        ASSERT_TRUE(run.signalled) << "the render ended before it could be interrupted";
        EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == signal) << signal << " " << run.status;
        EXPECT_FALSE(HoldsTemporaryFile(dir.Path(""))) << signal;
        EXPECT_EQ(ReadBytes(Native(dir, "page.png")), "o") << signal;
    }
}

// A page of a very large sample costs a few copies of the sample, not the page as one RGB picture
// of eight bytes a pixel (here 1 GiB); `page`, which prints no pixels, holds none.
TEST(RenderTool, ALargeSampleCostsAFewCopiesOfItsPixels)
{
    if (!kAddressSpaceLimitsWork)
        GTEST_SKIP() << "no address-space limit under AddressSanitizer";
    ScratchDir dir;
    ASSERT_TRUE(SaveBlackSamples(dir.Path("large.tcs"), 32767, 4000, 1)); // 125 MiB of pixels
    struct Case {
        QList<QByteArray> arguments;
        rlim_t limit;
    };
    const Case cases[] = {
        {{"page", Native(dir, "large.tcs"), "1", "--json"}, rlim_t{200} << 20},
        {{"render", Native(dir, "large.tcs"), "1", "-o", Native(dir, "page.png")}, rlim_t{1200} << 20},
    };
    for (const Case& c : cases) {
        const ToolRun run = TcstoolWithin(c.limit, c.arguments);
        EXPECT_EQ(run.status, 0) << c.arguments.first().toStdString() << ": " << run.err.toStdString();
    }
    EXPECT_TRUE(
        QByteArray(TcstoolWithin(RLIM_INFINITY, {"page", Native(dir, "large.tcs"), "1", "--json"}).out)
            .contains("\"width\":32767"));
    // The page drawn in bands is the page: the sample black from its corner, the copy beside it.
    QImageReader reader(QString::fromUtf8(Native(dir, "page.png")));
    reader.setAllocationLimit(0); // a gigabyte as RGB32
    const QImage page = reader.read();
    ASSERT_EQ(page.size(), QSize(20 + 32767 + 20 + 32767, 40 + 4000 + 40));
    for (const QPoint p : {QPoint(20, 40), QPoint(20 + 32766, 40 + 3999), QPoint(20 + 32767 + 20, 2000),
             QPoint(page.width() - 1, 40 + 3999)})
        EXPECT_EQ(qGray(page.pixel(p)), 0) << p.x() << "," << p.y();
    EXPECT_EQ(page.pixel(19, 2000), qRgb(255, 255, 255));
    EXPECT_EQ(page.pixel(20 + 32767 + 10, 2000), qRgb(255, 255, 255));
    EXPECT_EQ(page.pixel(20 + 32766, 39), qRgb(255, 255, 255));
}

} // namespace

// Without XDG_RUNTIME_DIR (a root shell, cron, a container) the drawing commands say nothing of
// it: Qt's note about the folder it would use instead is no business of theirs.
TEST(RenderTool, DrawingSaysNothingOfAMissingRuntimeFolder)
{
    ScratchDir dir;
    tcs::Writer writer;
    writer.Header(40);
    writer.Add(tcs::MakeRecord(12, 8, "12", {{1, 1, 6, 10}}));
    const QString file = dir.Save(writer, "one.tcs");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_RUNTIME_DIR");
    const QStringList commands[] = {
        {QStringLiteral("render"), file, QStringLiteral("1"), QStringLiteral("-o"), dir.QPath("page.png")},
        {QStringLiteral("thumbnail"), file, QStringLiteral("-s"), QStringLiteral("64"), QStringLiteral("-o"),
            dir.QPath("small.png")},
        {QStringLiteral("export"), file, QStringLiteral("-o"), dir.QPath("lines"),
            QStringLiteral("--with-lines")},
    };
    for (const QStringList& arguments : commands) {
        SCOPED_TRACE(arguments.front().toStdString());
        const ToolRun run = Tcstool(arguments);
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("XDG_RUNTIME_DIR")) << run.err.toStdString();
    }
    if (!runtime.isNull())
        qputenv("XDG_RUNTIME_DIR", runtime);
}
