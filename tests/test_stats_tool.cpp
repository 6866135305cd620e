// tcstool stats through the real binary: figures of a data set whose sizes and characters are
// known, folders as arguments, the plot, and exit statuses.
#include "support/DataSet.h"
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

#include <gtest/gtest.h>

namespace {

/// Twenty records: record k (from 0) is 10 + 10k wide and 3 + k % 4 high, holds k % 3 lines,
/// and its label is 啊 (B0A1, level 1), then 亍 (D8A1, level 2) for odd k, then the digit
/// k % 2 (a full-width form, neither level).
tcs::Writer KnownFile()
{
    tcs::Writer w;
    w.Header(40);
    for (int k = 0; k < 20; ++k) {
        // The widths are all different, so each width percentile points to a single record. The
        // heights 3, 4, 5 and 6 come up five times each.
        tcs::Record r = tcs::MakeRecord(static_cast<int16_t>(10 + 10 * k), static_cast<int16_t>(3 + k % 4),
            "", std::vector<tcs::Line>(static_cast<size_t>(k % 3), tcs::Line{1, 1, 2, 2}));
        r.label = {0xB0, 0xA1};
        // Half the labels get this extra character: ten labels are two characters long and ten are
        // three, which makes the mean length 2.5.
        if (k % 2)
            r.label.insert(r.label.end(), {0xD8, 0xA1});
        // A digit is stored as its ASCII code followed by a zero byte, but the figures list it
        // under its full-width code: 0x30 0x00 comes out as A3B0.
        r.label.insert(r.label.end(), {static_cast<uint8_t>('0' + k % 2), 0x00});
        w.Add(r);
    }
    return w;
}

TEST(Stats, FiguresOfAKnownFile)
{
    ScratchDir dir;
    const QString path = dir.Save(KnownFile(), "known.tcs");
    const ToolRun run = Tcstool({QStringLiteral("stats"), path, QStringLiteral("--json")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QJsonObject stats = Json(run);
    EXPECT_EQ(stats.value(QStringLiteral("samples")).toInt(), 20);
    EXPECT_EQ(stats.value(QStringLiteral("pages")).toInt(), 4);
    EXPECT_EQ(stats.value(QStringLiteral("files")).toArray().size(), 1);

    // Widths 10, 20, ..., 200: nearest-rank percentiles.
    struct Figure {
        const char* distribution;
        const char* key;
        double value;
    };
    // With 20 values in ascending order, percentile p is the value at place p / 100 * 20, rounded
    // up. For the widths 5% is place 1, so 10; 25% is place 5, so 50; 95% is place 19, so 190.
    // Nothing is interpolated: the median is place 10, so 100, while the mean is 105. For the
    // heights, places 6 to 10 hold 4, which makes the median 4.
    const Figure figures[] = {
        {"width", "min", 10},
        {"width", "p5", 10},
        {"width", "p25", 50},
        {"width", "median", 100},
        {"width", "p75", 150},
        {"width", "p95", 190},
        {"width", "max", 200},
        {"width", "mean", 105},
        {"height", "min", 3},
        {"height", "median", 4},
        {"height", "max", 6},
        {"line_count", "min", 0},
        {"line_count", "max", 2},
        {"label_length", "min", 2},
        {"label_length", "max", 3},
        {"label_length", "mean", 2.5},
    };
    for (const Figure& f : figures)
        EXPECT_DOUBLE_EQ(
            stats.value(QLatin1String(f.distribution)).toObject().value(QLatin1String(f.key)).toDouble(),
            f.value)
            << f.distribution << " " << f.key;

    // Occurrences over all labels: the first character in all 20, the level 2 character in the 10
    // odd ones, and one digit in each of the 20.
    EXPECT_EQ(stats.value(QStringLiteral("character_count")).toInt(), 20 + 10 + 20);
    EXPECT_EQ(stats.value(QStringLiteral("distinct_characters")).toInt(), 4);
    // These three count distinct characters, not occurrences: 1 + 1 + 2 are the 4 above, although
    // the level 1 character alone occurs 20 times.
    EXPECT_EQ(stats.value(QStringLiteral("gb2312_level1")).toInt(), 1);
    EXPECT_EQ(stats.value(QStringLiteral("gb2312_level2")).toInt(), 1);
    EXPECT_EQ(stats.value(QStringLiteral("other_characters")).toInt(), 2);
    const QJsonArray characters = stats.value(QStringLiteral("characters")).toArray();
    ASSERT_EQ(characters.size(), 4);
    // The list runs from the most frequent character down, so the one found in every label leads
    // it.
    const QJsonObject first = characters.at(0).toObject();
    EXPECT_EQ(first.value(QStringLiteral("code")).toString(), QStringLiteral("b0a1"));
    EXPECT_EQ(first.value(QStringLiteral("text")).toString(), QString::fromUtf8("啊"));
    EXPECT_EQ(first.value(QStringLiteral("count")).toInt(), 20);
    // Ties (10 each) in code order: the digits A3B0 and A3B1, then 亍 D8A1.
    EXPECT_EQ(characters.at(1).toObject().value(QStringLiteral("text")).toString(), QString::fromUtf8("０"));
    EXPECT_EQ(characters.at(3).toObject().value(QStringLiteral("code")).toString(), QStringLiteral("d8a1"));
    EXPECT_TRUE(stats.value(QStringLiteral("problems")).toArray().isEmpty());

    // The same file without --json: the readable text has to carry the same figures, with the
    // percentiles on one line.
    const ToolRun text = Tcstool({QStringLiteral("stats"), path});
    ASSERT_EQ(text.status, 0);
    const QString out = QString::fromUtf8(text.out);
    EXPECT_TRUE(out.contains(
        QStringLiteral("Width:        min 10, 5% 10, 25% 50, median 100, 75% 150, 95% 190, max 200 pixels")))
        << text.out.toStdString();
    EXPECT_TRUE(out.contains(QString::fromUtf8("   1. 啊 (b0a1) 20\n"))) << text.out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("4 distinct: 1 in GB 2312 level 1, 1 in level 2, 2 other")));
}

TEST(Stats, AFolderIsItsTcsFilesInNameOrder)
{
    const DataSet set;
    const ToolRun run = Tcstool({QStringLiteral("stats"), set.folder, QStringLiteral("--json")});
    // Status 1 means that the run finished but found a problem in the data. The output is complete
    // all the same, as the checks below show.
    EXPECT_EQ(run.status, 1) << run.err.toStdString();
    const QJsonObject stats = Json(run);
    const QJsonArray files = stats.value(QStringLiteral("files")).toArray();
    ASSERT_EQ(files.size(), 3);
    EXPECT_TRUE(files.at(0)
                    .toObject()
                    .value(QStringLiteral("file"))
                    .toString()
                    .endsWith(QLatin1String("/a-sound.tcs")));
    // In a file's own entry "problems" is a number; at the top level, further down, it is an array
    // with one object for each problem.
    EXPECT_EQ(files.at(1).toObject().value(QStringLiteral("problems")).toInt(), 1);
    EXPECT_EQ(files.at(2).toObject().value(QStringLiteral("samples")).toInt(), 0);
    // The sound file gives 7 samples, the damaged one 3 and the last one none. The pages add up in
    // the same way.
    EXPECT_EQ(stats.value(QStringLiteral("samples")).toInt(), 7 + 3);
    EXPECT_EQ(stats.value(QStringLiteral("pages")).toInt(), 2 + 1);
    const QJsonArray problems = stats.value(QStringLiteral("problems")).toArray();
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems.at(0)
                    .toObject()
                    .value(QStringLiteral("file"))
                    .toString()
                    .endsWith(QLatin1String("b-damaged.tcs")));
    EXPECT_EQ(problems.at(0).toObject().value(QStringLiteral("record")).toInt(), 3);
}

TEST(Stats, PlotAsPngAndSvg)
{
    const DataSet set;
    // Beside the folder, a file of Chinese labels: their glyphs stand under the character bars.
    tcs::Writer chinese;
    chinese.Header(40);
    // Two labels, one of two characters and one of a single character, so that two different
    // glyphs are there to look for in the SVG.
    for (const std::vector<uint8_t>& label :
        {std::vector<uint8_t>{0xB0, 0xA1, 0xD6, 0xD0}, std::vector<uint8_t>{0xB0, 0xA1}}) {
        tcs::Record r = tcs::MakeRecord(30, 20, "");
        r.label = label;
        chinese.Add(r);
    }
    const QString labels = set.scratch.Save(chinese, "chinese.tcs");
    const QString png = set.scratch.QPath("plot.png");
    const QString svg = set.scratch.QPath("plot.svg");
    // The folder holds the damaged file, so both runs end with status 1, yet each must still write
    // its plot.
    ASSERT_EQ(
        Tcstool({QStringLiteral("stats"), set.folder, labels, QStringLiteral("--plot"), png}).status, 1);
    ASSERT_EQ(
        Tcstool({QStringLiteral("stats"), set.folder, labels, QStringLiteral("--plot"), svg}).status, 1);

    const QImage image(png);
    // An image that could not be loaded has the size 0 x 0, so the test stops here before any
    // pixel is read.
    ASSERT_EQ(image.size(), QSize(1600, 1000));
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 255, 255));
    // Ink in the title band, and bars (the plot's blue) in each quarter of the sheet.
    const auto count = [&](const QRect& area, const auto& test) {
        int n = 0;
        // QRect's bottom() and right() are the last row and column inside the rectangle, hence <=
        // in both loops.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += test(image.pixel(x, y));
        return n;
    };
    const auto dark = [](QRgb p) { return qGray(p) < 100; };
    // White, grey and black have equal red and blue, so paper, axes in grey and black text do not
    // count as bars.
    const auto bar = [](QRgb p) { return qBlue(p) > qRed(p) + 60; };
    EXPECT_GT(count(QRect(0, 0, 1600, 60), dark), 200);
    // The upper row is split in the middle, the lower one at x = 520. Together the four areas
    // cover the sheet below y = 100.
    for (const QRect& quarter : {QRect(0, 100, 800, 450), QRect(800, 100, 800, 450), QRect(0, 550, 520, 450),
             QRect(520, 550, 1080, 450)})
        EXPECT_GT(count(quarter, bar), 100) << quarter.x() << "," << quarter.y();

    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(set.folder)) << "the title names the folder";
    // The folder's 10 samples on 3 pages in 3 files, and the 2 samples on 1 page of the Chinese
    // file.
    EXPECT_TRUE(text.contains(QStringLiteral("12 samples on 4 pages in 4 file(s)")));
    EXPECT_TRUE(text.contains(QStringLiteral("Label length")));
    // The closing tag is part of the search, so the character has to end a text element of the
    // drawing.
    EXPECT_TRUE(text.contains(QString::fromUtf8(">啊</text>")));
    EXPECT_TRUE(text.contains(QString::fromUtf8(">中</text>")));
}

TEST(Stats, ExitStatusWhenAFileCannotBeOpened)
{
    const DataSet set;
    const QString missing = set.scratch.QPath("missing.tcs");
    const QString sound = set.scratch.QPath("set/a-sound.tcs");
    // The missing file comes first, so the sound one is reached only if the run goes on after the
    // failure.
    const ToolRun run = Tcstool({QStringLiteral("stats"), missing, sound, QStringLiteral("--json")});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.err.contains("missing.tcs")) << run.err.toStdString();
    // The other file is still counted.
    EXPECT_EQ(Json(run).value(QStringLiteral("samples")).toInt(), 7);

    struct Case {
        QStringList arguments;
        const char* message;
    };
    // Each of these is refused with status 2, the same as for a file that cannot be opened, and
    // the message has to name what was wrong.
    const Case cases[] = {
        {{QStringLiteral("stats")}, "usage"},
        {{QStringLiteral("stats"), sound, QStringLiteral("--plot"), set.scratch.QPath("plot.gif")},
            ".png or .svg"},
        {{QStringLiteral("stats"), set.scratch.QPath("")}, "holds no .tcs files"},
        {{QStringLiteral("stats"), sound, QStringLiteral("--jobs"), QStringLiteral("0")}, "--jobs"},
    };
    for (const Case& c : cases) {
        const ToolRun bad = Tcstool(c.arguments);
        EXPECT_EQ(bad.status, 2) << c.arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(bad.err.contains(c.message)) << bad.err.toStdString();
    }
}

TEST(Stats, RecursiveTakesSubFoldersAndNamesThatAreNotUtf8)
{
    ScratchDir scratch;
    tcs::Writer one;
    one.Header(40);
    one.Add(tcs::MakeRecord(5, 5, "1"));
    // Makes top and top/sub in one call; the files saved below need both.
    QDir().mkpath(scratch.QPath("top/sub"));
    one.Save(scratch.Path("top/b.tcs"));
    one.Save(scratch.Path("top/sub/a.TCS"));
    // The path is passed as a byte string, so that these two bytes are not first taken for text in
    // another encoding.
    one.Save(scratch.Path("top/sub/\xB0\xA1.tcs")); // GBK bytes, not UTF-8
    one.Save(scratch.Path("top/.hidden.tcs"));

    const ToolRun flat = Tcstool({QStringLiteral("stats"), scratch.QPath("top"), QStringLiteral("--json")});
    ASSERT_EQ(flat.status, 0) << flat.err.toStdString();
    // Each file holds one record, so the sample count is the number of files read. Here that is
    // b.tcs alone: without --recursive the sub-folder is not entered, and the hidden file is left
    // out.
    EXPECT_EQ(Json(flat).value(QStringLiteral("samples")).toInt(), 1);

    const ToolRun deep = Tcstool({QStringLiteral("stats"), scratch.QPath("top"),
        QStringLiteral("--recursive"), QStringLiteral("--json")});
    ASSERT_EQ(deep.status, 0) << deep.err.toStdString();
    const QJsonArray files = Json(deep).value(QStringLiteral("files")).toArray();
    // The two files in sub join b.tcs, one of them with its extension in capitals. The hidden file
    // stays out here too.
    ASSERT_EQ(files.size(), 3);
    // Byte order: "b.tcs" < "sub/..." and, in sub, "a.TCS" (0x61) < the GBK name (0xB0).
    EXPECT_TRUE(
        files.at(0).toObject().value(QStringLiteral("file")).toString().endsWith(QLatin1String("top/b.tcs")));
    EXPECT_TRUE(
        files.at(1).toObject().value(QStringLiteral("file")).toString().endsWith(QLatin1String("sub/a.TCS")));
    // The last file is checked by its sample and not by its name, whose bytes are not valid UTF-8.
    // One sample shows that the file was found and read.
    EXPECT_EQ(files.at(2).toObject().value(QStringLiteral("samples")).toInt(), 1);
}

} // namespace
