// The places kept for files left (matching, the limit, the stored text) and the order of the
// TCS files of a folder for Next File and Previous File.
#include "FileName.h"
#include "FilePlaces.h"
#include "FolderNeighbours.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// The zoom defaults to 100, so tests that don't look at it can leave it out; length and
// modification time together make up the version that Find compares.
CFilePlace Place(const QString& path, int64_t length, int64_t modified, int32_t page, int zoom = 100)
{
    return CFilePlace{path, CFileVersion{length, modified}, page, zoom};
}

TEST(FilePlaces, APlaceComesBackOnlyForTheSameVersionOfTheFile)
{
    CFilePlaces places;
    places.Remember(Place(QStringLiteral("/d/a.tcs"), 1000, 77, 12, 200));
    // The test creates none of these files, so the longer name has to match by its text:
    // "/d/./x/../a.tcs" reduces to "/d/a.tcs". Length and time each differ by just 1 in the two
    // cases of a changed file.
    struct Case {
        const char* name;
        const char* path;
        CFileVersion version;
        bool found;
    };
    const Case cases[] = {
        {"the same file, unchanged", "/d/a.tcs", {1000, 77}, true},
        {"the same file by a longer name", "/d/./x/../a.tcs", {1000, 77}, true},
        {"another length", "/d/a.tcs", {1001, 77}, false},
        {"written since", "/d/a.tcs", {1000, 78}, false},
        {"another file", "/d/b.tcs", {1000, 77}, false},
    };
    for (const Case& c : cases) {
        const std::optional<CFilePlace> found = places.Find(QString::fromLatin1(c.path), c.version);
        ASSERT_EQ(found.has_value(), c.found) << c.name;
        // The page and zoom are read only when a place came back; a missing optional must not be
        // dereferenced.
        if (found) {
            EXPECT_EQ(found->nPage, 12);
            EXPECT_EQ(found->nZoomPercent, 200);
        }
    }
}

TEST(FilePlaces, TheNewestFiftyAreKeptEachFileOnce)
{
    CFilePlaces places;
    // Each k serves as length, time and page, so the version to ask for is always {k, k}. Sixty
    // places against a limit of fifty leave 60 down to 11, newest first.
    for (int k = 1; k <= 60; ++k)
        places.Remember(Place(QStringLiteral("/d/%1.tcs").arg(k), k, k, k));
    ASSERT_EQ(places.Places().size(), 50u);
    EXPECT_EQ(places.Places().front().strPathName, QStringLiteral("/d/60.tcs"));
    EXPECT_EQ(places.Places().back().strPathName, QStringLiteral("/d/11.tcs"));
    EXPECT_FALSE(places.Find(QStringLiteral("/d/10.tcs"), {10, 10}).has_value()) << "the oldest went";

    // Left again at another page: one place for the file, now the newest.
    places.Remember(Place(QStringLiteral("/d/30.tcs"), 30, 30, 7));
    EXPECT_EQ(places.Places().size(), 50u);
    EXPECT_EQ(places.Places().front().strPathName, QStringLiteral("/d/30.tcs"));
    EXPECT_EQ(places.Find(QStringLiteral("/d/30.tcs"), {30, 30})->nPage, 7);
    // The limit would hold the size at 50 even if the file were listed twice, so its entries are
    // counted by name.
    EXPECT_EQ(std::count_if(places.Places().begin(), places.Places().end(),
                  [](const CFilePlace& p) { return p.strPathName == QStringLiteral("/d/30.tcs"); }),
        1);
}

TEST(FilePlaces, FilesLeftAtTheirFirstPageNeverPushOutOnePagedInto)
{
    CFilePlaces places;
    // The oldest place of all, but at page 5000. By age alone it would be the first to go once
    // more than fifty are remembered.
    places.Remember(Place(QStringLiteral("/d/deep.tcs"), 9, 9, 5000));
    for (int k = 1; k <= 55; ++k)
        places.Remember(Place(QStringLiteral("/d/%1.tcs").arg(k), k, k, 1));
    // 56 places were remembered: the deep one and 55 at page 1. Keeping the deep one leaves room
    // for 49 others, which are 55 down to 7, so 6 is the newest one lost.
    ASSERT_EQ(places.Places().size(), 50u);
    EXPECT_EQ(places.Find(QStringLiteral("/d/deep.tcs"), {9, 9})->nPage, 5000);
    EXPECT_EQ(places.Places().front().strPathName, QStringLiteral("/d/55.tcs"));
    EXPECT_FALSE(places.Find(QStringLiteral("/d/6.tcs"), {6, 6}).has_value()) << "the oldest at page 1 went";
    EXPECT_TRUE(places.Find(QStringLiteral("/d/7.tcs"), {7, 7}).has_value());
}

TEST(FilePlaces, StoredTextRoundTripsAndNonsenseIsRefused)
{
    // The length needs more than 32 bits, and the time has more digits than a double can hold
    // exactly, so a narrower type on the way through the text would change the version.
    const CFilePlace place = Place(QStringLiteral("/d/a.tcs"), 123456789012, 1765900000123456789, 4000, 33);
    const std::optional<CFilePlace> back =
        CFilePlaces::FromText(place.strPathName, CFilePlaces::NumbersText(place));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->version, place.version);
    EXPECT_EQ(back->nPage, 4000);
    EXPECT_EQ(back->nZoomPercent, 33);
    // In turn: empty, a number too few, one too many, a word that is no number, then a third
    // number that is zero, negative or too large for 32 bits.
    for (const char* bad :
        {"", "1 2 3", "1 2 3 4 5", "a 2 3 4", "1 2 0 100", "1 2 -5 100", "1 2 99999999999 100"})
        EXPECT_FALSE(CFilePlaces::FromText(QStringLiteral("/d/a.tcs"), QString::fromLatin1(bad)).has_value())
            << bad;
    // Four positive numbers, the count the text needs, so the empty path is what gets refused
    // here.
    EXPECT_FALSE(CFilePlaces::FromText(QString(), QStringLiteral("1 2 3 4")).has_value());
}

TEST(FilePlaces, TheVersionOfAFileOnTheDisk)
{
    ScratchDir dir;
    // The byte 0xff is never valid in UTF-8, so the path has to pass through DecodeFileName and
    // EncodeFileName unharmed to reach the same file.
    const QString path = DecodeFileName(QByteArray(dir.Path("a\xff.tcs").c_str()));
    EXPECT_FALSE(FileVersionOf(path).has_value());
    {
        FILE* f = std::fopen(EncodeFileName(path).constData(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("12345", f);
        std::fclose(f);
    }
    // The access time is left alone. The modification time is set after the file is closed, since
    // writing would change it again: 1700000000 s and 5 ns become 1700000000000000005, which shows
    // that the nanoseconds survive.
    const timespec times[2] = {{0, UTIME_OMIT}, {1700000000, 5}};
    ASSERT_EQ(::utimensat(AT_FDCWD, EncodeFileName(path).constData(), times, 0), 0);
    const std::optional<CFileVersion> version = FileVersionOf(path);
    ASSERT_TRUE(version.has_value());
    EXPECT_EQ(version->nLength, 5);
    EXPECT_EQ(version->nModifiedNs, 1700000000000000005);
}

TEST(FolderNeighbours, TcsFilesInTheOrderOfTheirNamesBytes)
{
    ScratchDir dir;
    // Upper case sorts before lower case, and a byte above 0x7f after both.
    for (const char* name : {"b.tcs", "a.tcs", "B.TCS", "c.txt", "a\xe4.tcs", "a.tcs.bak", ".tcs", "z.Tcs"}) {
        FILE* f = std::fopen(dir.Path(name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    // A folder with a fitting name must not be listed among the files.
    ASSERT_EQ(::mkdir(dir.Path("folder.tcs").c_str(), 0700), 0);
    // The ending matches in either case, but ".tcs" with nothing before it and "a.tcs.bak" don't
    // count. "a.tcs" comes before the name with 0xe4 because '.' is 0x2e.
    const QStringList expected = {QStringLiteral("B.TCS"), QStringLiteral("a.tcs"),
        DecodeFileName(QByteArray("a\xe4.tcs")), QStringLiteral("b.tcs"), QStringLiteral("z.Tcs")};
    EXPECT_EQ(TcsFileNamesIn(dir.QPath("")), expected);

    struct Case {
        const char* from;
        int direction;
        const char* to; // empty: none
    };
    // The ends don't wrap round: before the first and after the last there is no neighbour.
    // "ab.tcs" falls between its neighbours because 'b' (0x62) lies between '.' and 0xe4, and
    // "c.txt" shows that the starting file need not be a TCS file.
    const Case cases[] = {
        {"a.tcs", 1, "a\xe4.tcs"},
        {"a\xe4.tcs", 1, "b.tcs"},
        {"a\xe4.tcs", -1, "a.tcs"},
        {"B.TCS", -1, ""},
        {"z.Tcs", 1, ""},
        {"B.TCS", 1, "a.tcs"},
        {"ab.tcs", 1, "a\xe4.tcs"}, // a file no longer there still has its place in the order
        {"ab.tcs", -1, "a.tcs"},
        {"c.txt", -1, "b.tcs"},
    };
    for (const Case& c : cases) {
        const QString found =
            NeighbourTcsFile(DecodeFileName(QByteArray(dir.Path(c.from).c_str())), c.direction);
        const QString want = *c.to ? DecodeFileName(QByteArray(dir.Path(c.to).c_str())) : QString();
        // Both sides are compared as encoded bytes, and a null result encodes to an empty string,
        // which is what "none" expects.
        EXPECT_EQ(EncodeFileName(found).toStdString(), EncodeFileName(want).toStdString())
            << c.from << " " << c.direction;
    }
    EXPECT_EQ(TcsFileNamesIn(dir.QPath("missing")), QStringList());
}

} // namespace
