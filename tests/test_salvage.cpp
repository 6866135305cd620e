// Salvage past a line count overwritten in the middle of a file, and verify finding one changed
// byte.
#include "Salvage.h"
#include "SourcesFile.h"
#include "Verify.h"

#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// A file built in memory, with the byte offsets needed to damage it or compare it record by
// record. There is one offset more than there are records, so record k, counted from 0, fills the
// bytes from starts[k] up to but not including starts[k + 1].
struct CBuilt {
    tcs::Writer writer;
    std::vector<size_t> starts; ///< of each record, and the end
};

// Widths run through 3 to 9 and heights through 2 to 4, so the same size comes back only after 21
// records. Each offset is taken before Add, when the bytes written so far end where the next
// record begins.
CBuilt Build(int count)
{
    CBuilt built;
    built.writer.Header(40);
    for (int k = 0; k < count; ++k) {
        built.starts.push_back(built.writer.bytes.size());
        built.writer.Add(tcs::MakeRecord(static_cast<int16_t>(3 + k % 7), static_cast<int16_t>(2 + k % 3),
            std::to_string(k % 100), {{static_cast<uint16_t>(k % 3), 0, 1, 1}}));
    }
    built.starts.push_back(built.writer.bytes.size());
    return built;
}

QByteArray ReadSalvageFile(const QString& path)
{
    QFile file(path);
    // ASSERT_TRUE cannot stand in a function that returns a value. A file that does not open is
    // noted as a failure, and the caller then compares with an empty array.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

QByteArray Bytes(const tcs::Writer& writer, size_t from, size_t to)
{
    return QByteArray(reinterpret_cast<const char*>(writer.bytes.data()) + from, static_cast<qsizetype>(to - from));
}

} // namespace

TEST(Salvage, FindsTheSoundRecordsAfterALineCountOverwritten)
{
    CBuilt built = Build(3000);
    const size_t damaged = built.starts[1499]; // record 1,500
    const struct {
        const char* name;
        int16_t lineCount;
    } cases[] = {{"too many lines", 30000}, {"a few lines too many", 21}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tcs::Writer file = built.writer;
        // The line count is a little-endian 16-bit number at byte 4 of the record. 30000 is
        // 0x7530, written as 0x30 and 0x75; 21 is 0x15 and 0, just one above the 20 lines the
        // reader takes. The rest of the record stays as built, with its one line.
        file.bytes[damaged + 4] = static_cast<uint8_t>(c.lineCount & 0xFF);
        file.bytes[damaged + 5] = static_cast<uint8_t>(c.lineCount >> 8);
        ScratchDir dir;
        const QString input = dir.Save(file, "damaged.tcs");
        const CSalvageResult result = SalvageFile(input, dir.QPath("out.tcs"), {}, {});
        // 1,499 records before the damage and 1,500 after it: only the damaged one is lost.
        EXPECT_EQ(result.nRecords, 2999);
        EXPECT_EQ(result.nBeforeDamage, 1499);
        ASSERT_EQ(result.skipped.size(), 1u);
        EXPECT_EQ(result.skipped[0].nFrom, damaged);
        EXPECT_EQ(result.skipped[0].nTo, built.starts[1500]);
        // Exactly the file less that record.
        EXPECT_EQ(ReadSalvageFile(dir.QPath("out.tcs")),
            Bytes(file, 0, damaged) + Bytes(file, built.starts[1500], file.bytes.size()));
    }
}

TEST(Salvage, PassesOverGarbageAndAShortEndAndMakesNoRecord)
{
    CBuilt built = Build(40);
    tcs::Writer file;
    // The header and records 1 to 10, which end at starts[10].
    file.bytes.assign(built.writer.bytes.begin(), built.writer.bytes.begin() + static_cast<long>(built.starts[10]));
    // Zeros read as empty records: a run of them is no place to go on from.
    file.bytes.insert(file.bytes.end(), 100, 0);
    file.bytes.insert(file.bytes.end(), 37, 0xff);
    const size_t resumed = file.bytes.size();
    // Records 11 to 39 are whole. Of record 40 only 5 bytes follow, so the file ends between the
    // two bytes of its line count.
    file.bytes.insert(file.bytes.end(), built.writer.bytes.begin() + static_cast<long>(built.starts[10]),
        built.writer.bytes.begin() + static_cast<long>(built.starts[39]) + 5); // the last record cut short
    ScratchDir dir;
    const QString input = dir.Save(file, "damaged.tcs");
    const CSalvageResult result = SalvageFile(input, dir.QPath("out.tcs"), {}, {});
    // Ten records, eight empty ones read from the zeros (as the reader reads them), then the 29
    // whole records after the garbage.
    EXPECT_EQ(result.nRecords, 10 + 8 + 29);
    ASSERT_EQ(result.skipped.size(), 2u);
    // The 29 whole records begin at resumed and take starts[39] - starts[10] bytes, which leaves
    // the last 5 bytes of the file as the second stretch skipped.
    EXPECT_EQ(result.skipped[1].nFrom, resumed + built.starts[39] - built.starts[10]);
    EXPECT_EQ(result.skipped[1].nTo, file.bytes.size());
    // What was copied is records of the file as they stand.
    const QByteArray out = ReadSalvageFile(dir.QPath("out.tcs"));
    EXPECT_TRUE(out.endsWith(Bytes(built.writer, built.starts[10], built.starts[39])));
}

TEST(Verify, NamesTheRecordWithOneByteChangedAndASourceGone)
{
    CBuilt built = Build(12);
    ScratchDir dir;
    const QString source = dir.Save(built.writer, "source.tcs");
    const QString copy = dir.QPath("copy.tcs");
    for (const bool checksums : {false, true}) {
        SCOPED_TRACE(checksums);
        tcs::Writer changed = built.writer;
        // starts[6] is the end of record 6, counted from 1. That record is 8 x 4 and its pixels
        // come last, so 3 bytes back is among them.
        changed.bytes[built.starts[6] - 3] ^= 0x01; // a pixel of record 6
        changed.Save(copy.toStdString());
        {
            // The writer has a scope of its own, so that the sources are committed and the writer
            // is gone before VerifyFile runs.
            CSourcesWriter sources(copy, {source}, checksums);
            for (size_t k = 0; k < 12; ++k) {
                const QByteArray bytes = Bytes(built.writer, built.starts[k], built.starts[k + 1]);
                // The digest is of the record as built, not as changed, so the changed copy does
                // not match it either.
                const CSha256 digest = Sha256Of({reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<size_t>(bytes.size())});
                sources.Add({source, static_cast<int64_t>(k + 1), built.starts[k]}, checksums ? &digest : nullptr);
            }
            sources.Commit();
        }
        CVerifyResult result = VerifyFile(copy, {});
        EXPECT_EQ(result.nRecords, 12);
        ASSERT_EQ(result.findings.size(), 1u);
        EXPECT_EQ(result.findings[0].nRecord, 6);
        EXPECT_EQ(result.findings[0].kind, CVerifyKind::Differs);

        // The source gone: every record says so.
        QFile::rename(source, source + ".away");
        result = VerifyFile(copy, {});
        // With checksums there is one finding more, and the count below shows that it is not
        // another SourceGone.
        EXPECT_EQ(result.findings.size(), 12u + (checksums ? 1 : 0));
        EXPECT_EQ(std::count_if(result.findings.begin(), result.findings.end(),
                      [](const CVerifyFinding& f) { return f.kind == CVerifyKind::SourceGone; }),
            12);
        // The second pass compares with the source again, so it has to be back under its own name.
        QFile::rename(source + ".away", source);
    }
}
