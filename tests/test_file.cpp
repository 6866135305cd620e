// The read-only file: short reads at the end, seeking within and outside the buffer, errors.
#include "File.h"
#include "FileName.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <thread>
#include <vector>

namespace {

TEST(File, ReadsAreShortOnlyAtTheEndAndLeaveTheRestAlone)
{
    ScratchDir dir;
    tcs::Writer w;
    for (int k = 0; k < 1000; ++k)
        w.U8(static_cast<uint8_t>(k));
    const QString path = dir.Save(w, "bytes.bin");
    CFile file;
    ASSERT_TRUE(file.Open(path, CFile::modeRead));
    EXPECT_EQ(file.GetLength(), 1000u);

    unsigned char buf[8];
    ASSERT_EQ(file.Read(buf, 4), 4u);
    EXPECT_EQ(buf[3], 3);
    EXPECT_EQ(file.GetPosition(), 4u);
    EXPECT_EQ(file.Read(buf, 0), 0u);

    file.Seek(996, CFile::begin);
    std::fill(std::begin(buf), std::end(buf), 0xEE);
    EXPECT_EQ(file.Read(buf, 8), 4u);
    EXPECT_EQ(buf[0], 996 % 256);
    EXPECT_EQ(buf[4], 0xEE);
    EXPECT_EQ(file.GetPosition(), 1000u);
    EXPECT_EQ(file.Read(buf, 8), 0u);

    // Back inside what was buffered, and past the end.
    file.Seek(10, CFile::begin);
    ASSERT_EQ(file.Read(buf, 2), 2u);
    EXPECT_EQ(buf[0], 10);
    file.Seek(5000, CFile::begin);
    EXPECT_EQ(file.Read(buf, 2), 0u);
}

TEST(File, LargeReadsAndSmallReadsAgree)
{
    ScratchDir dir;
    tcs::Writer w;
    const size_t size = 3 * 1024 * 1024 + 17;
    w.bytes.resize(size);
    for (size_t k = 0; k < size; ++k)
        w.bytes[k] = static_cast<uint8_t>((k * 7) ^ (k >> 11));
    const QString path = dir.Save(w, "big.bin");
    CFile file;
    ASSERT_TRUE(file.Open(path, CFile::modeRead));
    std::vector<uint8_t> read(size);
    size_t at = 0;
    // Mixed sizes: fields of a few bytes, then blocks larger than the buffer.
    for (unsigned step = 1; at < size; step = step * 3 % 1000003) {
        const unsigned n = static_cast<unsigned>(std::min<size_t>(step, size - at));
        ASSERT_EQ(file.Read(read.data() + at, n), n);
        at += n;
    }
    EXPECT_EQ(read, w.bytes);
}

TEST(File, ReadsAfterJumpsPastTheBufferGiveTheFileBytes)
{
    // After a long jump only a little is read ahead: reads of a head, of more than that, and
    // of what follows must still give the file's bytes.
    ScratchDir dir;
    tcs::Writer w;
    const size_t size = 1024 * 1024;
    w.bytes.resize(size);
    for (size_t k = 0; k < size; ++k)
        w.bytes[k] = static_cast<uint8_t>((k * 13) ^ (k >> 9));
    const QString path = dir.Save(w, "jumps.bin");
    CFile file;
    ASSERT_TRUE(file.Open(path, CFile::modeRead));
    struct Case {
        uint64_t at;
        std::vector<unsigned> reads; // one after another from there
    };
    const Case cases[] = {
        {100000, {4, 2, 8, 2, 50, 4}},
        {200000, {222}},
        {300000, {256, 1}},
        {400000, {200, 100, 5000}},
        {500000, {20000, 6, 300}},
        {size - 100, {64, 64}}, // the end of the file
    };
    std::vector<uint8_t> read;
    for (const Case& c : cases) {
        file.Seek(c.at, CFile::begin);
        uint64_t at = c.at;
        for (const unsigned n : c.reads) {
            read.assign(n, 0);
            const unsigned expected = static_cast<unsigned>(std::min<uint64_t>(n, size - at));
            ASSERT_EQ(file.Read(read.data(), n), expected) << "at " << at;
            EXPECT_TRUE(std::equal(read.begin(), read.begin() + expected, w.bytes.begin() + static_cast<ptrdiff_t>(at)))
                << "at " << at << ", " << n << " bytes";
            at += expected;
        }
    }
}

TEST(File, ReadAheadAgesUntilTheNextReadTakesBytesFromTheFile)
{
    ScratchDir dir;
    tcs::Writer w;
    w.bytes.assign(1000, 7);
    const QString path = dir.Save(w, "bytes.bin");
    CFile file;
    ASSERT_TRUE(file.Open(path, CFile::modeRead));
    unsigned char buf[4];
    EXPECT_FALSE(file.ReadAheadOlderThan(std::chrono::milliseconds(0))) << "nothing read ahead yet";
    ASSERT_EQ(file.Read(buf, 4), 4u);
    EXPECT_FALSE(file.ReadAheadOlderThan(std::chrono::hours(1)));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(file.ReadAheadOlderThan(std::chrono::milliseconds(1)));
    file.Seek(5000, CFile::begin); // past what was read ahead: the next read asks the file
    EXPECT_FALSE(file.ReadAheadOlderThan(std::chrono::milliseconds(1)));
    file.Seek(10, CFile::begin);
    EXPECT_TRUE(file.ReadAheadOlderThan(std::chrono::milliseconds(1)));
    file.DiscardBuffer();
    EXPECT_FALSE(file.ReadAheadOlderThan(std::chrono::milliseconds(1)));
}

TEST(File, OpenFailuresGiveTheCause)
{
    ScratchDir dir;
    CFile file;
    CFileException error;
    EXPECT_FALSE(file.Open(dir.QPath("nothing-here.tcs"), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    EXPECT_TRUE(error.ErrorMessage().contains(QLatin1String("nothing-here.tcs")));

    EXPECT_FALSE(file.Open(dir.QPath(""), CFile::modeRead, &error)); // a directory
    EXPECT_FALSE(file.IsOpen());
}

TEST(File, AnOperatingSystemErrorRaisesTheFileException)
{
    // The process's own memory file is a regular file whose first page is never mapped, so
    // reading it fails in the system with an I/O error.
    CFile file;
    if (!file.Open(QStringLiteral("/proc/self/mem"), CFile::modeRead))
        GTEST_SKIP() << "no /proc/self/mem here";
    unsigned char buf[4];
    EXPECT_THROW(file.Read(buf, 4), CFileException);
}

// Names are bytes: whatever the system gives comes back unchanged, valid UTF-8 reads as text,
// and a stray byte is shown escaped, never as another name.
TEST(FileName, BytesSurviveTheRoundTrip)
{
    const struct {
        QByteArray native;
        QString display;
    } cases[] = {
        {"plain.tcs", QStringLiteral("plain.tcs")},
        {"\xe6\xa0\xb7\xe6\x9c\xac.tcs", QStringLiteral("样本.tcs")},
        {"bad\xff\xfe.tcs", QStringLiteral("bad\\xFF\\xFE.tcs")},
        {"gbk\xd1\xf9\xb1\xbe.tcs", QStringLiteral("gbk\\xD1\\xF9\\xB1\\xBE.tcs")},
        {"cut\xe6\xa0", QStringLiteral("cut\\xE6\\xA0")},
        {"\xed\xb2\x80surrogate", QStringLiteral("\\xED\\xB2\\x80surrogate")},
        {"", QString()},
    };
    for (const auto& c : cases) {
        const QString name = DecodeFileName(c.native);
        EXPECT_EQ(EncodeFileName(name), c.native) << c.native.toHex().constData();
        EXPECT_EQ(DisplayFileName(name), c.display) << c.native.toHex().constData();
    }
}

TEST(FileName, AFileWhoseNameIsNotUtf8Opens)
{
    ScratchDir dir;
    tcs::Writer w;
    w.U8(42);
    const QString path = dir.Save(w, "plain.bin");
    const QByteArray odd = QByteArray::fromStdString(dir.Path("bad\xff\xfe.bin"));
    ASSERT_EQ(::rename(path.toUtf8().constData(), odd.constData()), 0);
    CFile file;
    CFileException error;
    ASSERT_TRUE(file.Open(DecodeFileName(odd), CFile::modeRead, &error)) << error.what();
    EXPECT_EQ(file.GetLength(), 1u);
}

// Names are made while an error is reported, often between the failed call and the reading of
// its errno: making one leaves errno as it was, whatever its length.
TEST(FileName, MakingANameLeavesErrnoAlone)
{
    for (const qsizetype length : {10, 300, 5000}) {
        const QByteArray native = QByteArray(length, 'n') + "\xff";
        errno = ENOENT;
        const QString name = DecodeFileName(native);
        EXPECT_EQ(errno, ENOENT) << length;
        EXPECT_EQ(EncodeFileName(name), native);
    }
}

} // namespace
