// The record hash against Qt's own SHA-256 of the record's bytes, cut out of the file by hand.
#include "PageReader.h"
#include "RecordHash.h"

#include "support/TempDir.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace {

// Hashes the half-open range from `from` up to but not including `to`, so two neighbouring offsets
// in `starts` bound exactly one record. The caller must keep from <= to <= bytes.size(), as
// nothing here checks it.
QByteArray QtSha256(const std::vector<uint8_t>& bytes, size_t from, size_t to)
{
    return QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char*>(bytes.data()) + from, static_cast<qsizetype>(to - from)),
        QCryptographicHash::Sha256);
}

QByteArray AsBytes(const CSha256& digest)
{
    return QByteArray(reinterpret_cast<const char*>(digest.data()), static_cast<qsizetype>(digest.size()));
}

} // namespace

TEST(RecordHash, IsTheSha256OfTheRecordsBytesFromFirstByteToLastPixel)
{
    tcs::Writer writer;
    writer.Header(44);
    // Each entry is the writer's length just before a record is added, and one more follows the
    // last, so four records give five offsets and record k spans starts[k] to starts[k + 1].
    std::vector<size_t> starts;
    std::vector<tcs::Record> records = {
        tcs::MakeRecord(7, 3, "12", {{1, 2, 3, 4}}),
        tcs::MakeRecord(0, 0, ""),
        tcs::MakeRecord(1200, 1000, "A"), // larger than a part of the file read at a time
        tcs::MakeRecord(5, 5, "x"),
    };
    records[0].wordA = 0x1234;
    // The reader turns a single-byte unit such as '5', 0 into its two-byte form, so a hash over
    // the normalized label would differ from one over the file's bytes.
    records[0].label = {0xd6, 0xd0, '5', 0};
    records[3].overrideLineCount = true; // a negative count: no lines follow
    records[3].lineCount = -3;
    for (const tcs::Record& record : records) {
        starts.push_back(writer.bytes.size());
        writer.Add(record);
    }
    starts.push_back(writer.bytes.size());
    ScratchDir dir;
    const QString path = dir.Save(writer);

    CPageReader reader;
    ASSERT_TRUE(reader.OpenTcsFile(path));
    ASSERT_EQ(reader.m_nSamples, 4);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const QByteArray expected = QtSha256(writer.bytes, starts[k], starts[k + 1]);
        const CSampleRef sample = reader.Sample(k);
        EXPECT_EQ(AsBytes(RecordSha256(sample)), expected);
        // This matches only if the sample's nOffset and nSize span the whole record, header fields
        // included.
        EXPECT_EQ(AsBytes(Sha256OfFileBytes(reader.m_file, sample.nOffset, sample.nSize)), expected);
        EXPECT_EQ(Sha256Hex(RecordSha256(sample)), expected.toHex());
    }
    // A record the file does not hold whole.
    EXPECT_THROW(Sha256OfFileBytes(reader.m_file, starts[3], starts[4] - starts[3] + 1), CFileException);
}

TEST(RecordHash, HexReadsBackAndRefusesAnythingElse)
{
    CSha256Hasher hasher;
    hasher.Add("abc", 3);
    const CSha256 digest = hasher.Finish();
    EXPECT_EQ(Sha256Hex(digest), QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    hasher.Add("abc", 3); // a finished hasher starts afresh
    EXPECT_EQ(hasher.Finish(), digest);
    CSha256 read{};
    EXPECT_TRUE(ParseSha256Hex(QStringLiteral("BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"), &read));
    EXPECT_EQ(read, digest);
    // In turn: empty, too short, 64 characters with a non-hex first one, and 65 digits.
    for (const char* bad : {"", "ba78", "ga7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
             "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad0"})
        EXPECT_FALSE(ParseSha256Hex(QString::fromLatin1(bad), &read)) << bad;
    // The full-width ５ keeps the length at 64, so only a check for ASCII digits refuses it.
    EXPECT_FALSE(ParseSha256Hex(QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f2001５ad"), &read));
}
