// tcstool thumbnail through the real binary: the first page small on a square, nothing read past
// the first page, and a clear failure that writes nothing.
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

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

ToolRun Thumbnail(const QString& input, const QString& size, const QString& output)
{
    return Tcstool(
        {QStringLiteral("thumbnail"), input, QStringLiteral("-s"), size, QStringLiteral("-o"), output});
}

/// Records of 200 x 20 pixels, all of gray 100, each with a line along its middle row.
tcs::Writer BandFile(int records)
{
    tcs::Writer w;
    w.Header(40);
    for (int k = 0; k < records; ++k) {
        tcs::Record r = tcs::MakeRecord(200, 20, "12", {{0, 10, 199, 10}});
        std::fill(r.pixels.begin(), r.pixels.end(), uint8_t{100});
        w.Add(r);
    }
    return w;
}

/// The runs of rows, down column x, whose pixel is not white: (first row, row count) each.
std::vector<std::pair<int, int>> InkBands(const QImage& image, int x)
{
    std::vector<std::pair<int, int>> bands;
    for (int y = 1; y + 1 < image.height(); ++y) {
        if (image.pixel(x, y) == qRgb(255, 255, 255))
            continue;
        if (!bands.empty() && bands.back().first + bands.back().second == y)
            ++bands.back().second;
        else
            bands.emplace_back(y, 1);
    }
    return bands;
}

TEST(ThumbnailTool, ShowsTheFirstPageScaledDownOnASquare)
{
    ScratchDir dir;
    const QString path = dir.Save(BandFile(7)); // two pages: 5 records and 2
    const QString png = dir.QPath("thumb.png");
    const ToolRun run = Thumbnail(path, QStringLiteral("68"), png);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();

    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(68, 68));
    // The page is 240 x 340 (margins of 20 and 40 as the viewer places the gray copies): a fifth
    // of it fills the square's height, centred across. Each sample is a band 40 by 4 pixels at
    // x 14 to 53, one every 12 rows from row 8: the first page's five, and no more.
    const auto bands = InkBands(image, 34);
    ASSERT_EQ(bands.size(), 5u);
    for (int k = 0; k < 5; ++k) {
        EXPECT_NEAR(bands[k].first, 8 + 12 * k, 1) << "sample " << k + 1;
        EXPECT_NEAR(bands[k].second, 4, 1) << "sample " << k + 1;
    }
    EXPECT_EQ(image.pixel(12, bands[0].first + 1), qRgb(255, 255, 255));
    EXPECT_NE(image.pixel(15, bands[0].first + 1), qRgb(255, 255, 255));
    EXPECT_NE(image.pixel(52, bands[0].first + 1), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(55, bands[0].first + 1), qRgb(255, 255, 255));
    // The ground-truth line runs red through every band.
    for (const auto& [top, rows] : bands) {
        bool red = false;
        for (int y = top; y < top + rows; ++y)
            red = red || (qRed(image.pixel(34, y)) > qGreen(image.pixel(34, y)) + 60);
        EXPECT_TRUE(red) << "band at row " << top;
    }
}

TEST(ThumbnailTool, ReadsNothingPastTheFirstPage)
{
    // Five sound records, then a record whose line count would be reported if it were read, then
    // gigabytes of nothing: reading on would report record 6, or take minutes over the zeros.
    ScratchDir dir;
    tcs::Writer w = BandFile(5);
    tcs::Record bad = tcs::MakeRecord(4, 4);
    bad.overrideLineCount = true;
    bad.lineCount = 30000;
    w.Add(bad);
    const QString path = dir.Save(w, "huge.tcs");
    ASSERT_EQ(::truncate(dir.Path("huge.tcs").c_str(), 5LL << 30), 0);

    const QString png = dir.QPath("thumb.png");
    const ToolRun run = Thumbnail(path, QStringLiteral("128"), png);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    EXPECT_EQ(QImage(png).size(), QSize(128, 128));
}

TEST(ThumbnailTool, FailsClearlyAndWritesNothing)
{
    ScratchDir dir;
    const QString sound = dir.Save(BandFile(2));
    tcs::Writer headerOnly;
    headerOnly.Header(40);
    const QString noSamples = dir.Save(headerOnly, "header-only.tcs");
    const QString empty = dir.Save(tcs::Writer(), "empty.tcs");
    tcs::Writer garbage;
    garbage.U32(0x7A7A7A7A);
    const QString badHeader = dir.Save(garbage, "garbage.tcs");
    ASSERT_EQ(::mkfifo(dir.Path("fifo.tcs").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("sample01.tcs", dir.Path("link.png").c_str()), 0);
    const QString png = dir.QPath("out.png");
    const FolderState before = StateOf(QByteArray::fromStdString(dir.Path("")));

    struct Case {
        QString input;
        QString size;
        QString output;
        const char* message;
    };
    const Case cases[] = {
        {empty, QStringLiteral("128"), png, "empty.tcs holds no samples"},
        {noSamples, QStringLiteral("128"), png, "header-only.tcs holds no samples"},
        {badHeader, QStringLiteral("128"), png, "header size"},
        {dir.QPath("missing.tcs"), QStringLiteral("128"), png, "missing.tcs: No such file"},
        {dir.QPath("fifo.tcs"), QStringLiteral("128"), png, "fifo.tcs: not a regular file"},
        {dir.QPath(""), QStringLiteral("128"), png, "Is a directory"},
        {sound, QStringLiteral("0"), png, "size must be"},
        {sound, QStringLiteral("5000"), png, "size must be"},
        {sound, QStringLiteral("big"), png, "size must be"},
        {sound, QStringLiteral("128"), QString(), "-o OUT"},
        {sound, QStringLiteral("128"), dir.QPath("no/such/dir.png"), "cannot write"},
        // Never over the input, and never through a link (here, to the input).
        {sound, QStringLiteral("128"), sound, "sample01.tcs: the input file"},
        {sound, QStringLiteral("128"), dir.QPath("link.png"), "link.png: a symbolic link"},
    };
    for (const Case& c : cases) {
        QStringList arguments{QStringLiteral("thumbnail"), c.input, QStringLiteral("-s"), c.size};
        if (!c.output.isEmpty())
            arguments << QStringLiteral("-o") << c.output;
        const ToolRun run = Tcstool(arguments);
        EXPECT_EQ(run.status, 2) << arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        EXPECT_EQ(StateOf(QByteArray::fromStdString(dir.Path(""))), before)
            << arguments.join(QLatin1Char(' ')).toStdString();
    }
}

// A sample of the largest size the format allows (a gigabyte) is scaled as its rows are read, so
// its thumbnail is drawn in a memory that could not hold the sample once; where even the
// thumbnail cannot be allocated, the run fails and writes nothing, never a thumbnail with a
// sample missing.
TEST(ThumbnailTool, ALargeSampleIsDrawnInLittleMemoryAndNothingIsWrittenWithoutIt)
{
    if (!kAddressSpaceLimitsWork)
        GTEST_SKIP() << "no address-space limit under AddressSanitizer";
    ScratchDir dir;
    ASSERT_TRUE(SaveBlackSamples(dir.Path("large.tcs"), 32767, 32767, 1));
    const QString small = dir.Save(BandFile(1), "small.tcs");
    const QByteArray large = QByteArray::fromStdString(dir.Path("large.tcs"));
    const QByteArray png = QByteArray::fromStdString(dir.Path("thumb.png"));
    // What a small thumbnail of a small file needs: the program itself.
    const rlim_t program = SmallestWorkingLimit([&](rlim_t limit) {
        ::unlink(png.constData());
        return TcstoolWithin(limit, {"thumbnail", small.toUtf8(), "-s", "16", "-o", png}).status == 0;
    });

    struct Case {
        rlim_t limit;
        const char* size;
        bool drawn;
    };
    const Case cases[] = {
        {rlim_t{1} << 30, "128", true}, // less than the sample
        {rlim_t{3} << 30, "128", true}, // the sample and a copy, not a converted copy
        {program + (rlim_t{32} << 20), "4096", false}, // not the 64 MiB of the thumbnail
    };
    for (const Case& c : cases) {
        ::unlink(png.constData());
        const ToolRun run = TcstoolWithin(c.limit, {"thumbnail", large, "-s", c.size, "-o", png});
        const QImage image(QString::fromUtf8(png));
        if (c.drawn) {
            EXPECT_EQ(run.status, 0) << c.limit << " " << run.err.toStdString();
            if (image.size() != QSize(128, 128)) {
                ADD_FAILURE() << "no thumbnail under " << c.limit;
                continue;
            }
            // The square is the sample's, black, up to the frame.
            EXPECT_EQ(image.pixel(64, 64), qRgb(0, 0, 0)) << c.limit;
            EXPECT_EQ(image.pixel(3, 120), qRgb(0, 0, 0)) << c.limit;
        } else {
            EXPECT_EQ(run.status, 2) << c.limit << " " << run.err.toStdString();
            EXPECT_TRUE(run.err.contains("out of memory")) << run.err.toStdString();
            EXPECT_FALSE(QFileInfo::exists(QString::fromUtf8(png))) << c.limit;
        }
        EXPECT_FALSE(HoldsTemporaryFile(dir.Path(""))) << c.limit;
    }
}

// File managers end slow thumbnailers, and Ctrl+C ends one run by hand: the thumbnail being
// written (here under a temporary name, as it replaces an old one) goes with the program, the old
// thumbnail stays, and the program ends by the signal, as the one who sent it expects.
TEST(ThumbnailTool, AnInterruptedThumbnailLeavesNoTemporaryFile)
{
    ScratchDir dir;
    // Five samples of a gigabyte each: reading them takes a while, and takes no disk.
    ASSERT_TRUE(SaveBlackSamples(dir.Path("slow.tcs"), 32767, 32767, 5));
    for (const int signal : {SIGINT, SIGTERM}) {
        tcs::Writer old;
        old.U8('o');
        dir.Save(old, "thumb.png");
        const InterruptedRun run = InterruptTcstool(
            {"thumbnail", QByteArray::fromStdString(dir.Path("slow.tcs")), "-o",
                QByteArray::fromStdString(dir.Path("thumb.png"))},
            signal, [&](pid_t) { return HoldsTemporaryFile(dir.Path("")); }, dir.Path("err.txt"));
        ASSERT_TRUE(run.signalled) << "the thumbnail ended before it could be interrupted";
        EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == signal) << signal << " " << run.status;
        EXPECT_FALSE(HoldsTemporaryFile(dir.Path(""))) << signal;
        EXPECT_EQ(ReadBytes(QByteArray::fromStdString(dir.Path("thumb.png"))), "o") << signal;
    }
}

} // namespace
