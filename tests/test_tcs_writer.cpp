// The TCS writer: records built from values read back as the same samples, values the format
// cannot hold are refused with no file left, and copying records gives the file they came from.

#include "PageReader.h"
#include "RecordIndex.h"
#include "SafeWrite.h"
#include "TcsWriter.h"

#include "support/TcsBytes.h"
#include "support/TempDir.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Turns a braced list into a vector, so that the entries of BuiltSamples can give their bytes as
// one value.
std::vector<unsigned char> Units(std::initializer_list<unsigned char> bytes) { return bytes; }

// Reads in binary mode so that no byte is translated. A file that cannot be opened gives an empty
// vector, which then fails the comparison with the expected bytes.
std::vector<unsigned char> FileBytes(const QString& path)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One record to write and what the reader must make of it. label goes into the writer, shown is
// compared with the reader's normalized label; the two differ when a unit is stored as a single
// byte and a zero.
struct BuiltSample {
    const char* name;
    std::vector<CGroundTruthLine> lines;
    std::vector<unsigned char> label; // as stored
    std::vector<unsigned char> shown; // as the reader normalizes it
    int32_t width;
    int32_t height;
};

// Six samples at the edges of what a record can hold. A page takes five, so reading them back also
// crosses a page boundary.
std::vector<BuiltSample> BuiltSamples()
{
    std::vector<CGroundTruthLine> twenty;
    for (int j = 0; j < CPageReader::kMaxLines; ++j)
        twenty.push_back({j, 65535 - j, 3 * j, 0});
    std::vector<unsigned char> units25, shown25;
    // Unit u is B0 followed by A1 + u, up to B0 B9 for u = 24. These are double-byte codes
    // already, so the stored and the shown form are the same.
    for (int u = 0; u < CPageReader::kMaxLabelUnits; ++u) {
        units25.insert(units25.end(), {0xB0, static_cast<unsigned char>(0xA1 + u)});
        shown25.insert(shown25.end(), {0xB0, static_cast<unsigned char>(0xA1 + u)});
    }
    // Normalizing makes a double-byte code of a single-byte unit: 'A' (41) becomes A3 C1, the
    // first byte with its top bit set, while '~' becomes A1 AB and not A3 FE. Bytes without a
    // full-width form follow the top-bit rule too: 20 gives A3 A0, 7F gives A3 FF and 00 gives A3
    // 80.
    return {
        {"an empty label and no lines", {}, {}, {}, 3, 2},
        {"25 units and 20 lines", twenty, units25, shown25, 5, 4},
        {"single-byte units", {{1, 2, 3, 4}}, Units({'A', 0, '~', 0}), Units({0xA3, 0xC1, 0xA1, 0xAB}), 2, 2},
        // A unit whose second byte is zero is sound whatever its first byte, as the reader says.
        {"single-byte units without a full-width form", {}, Units({' ', 0, 0x7F, 0, 0xA0, 0, 0xFF, 0, 0, 0}),
            Units({0xA3, 0xA0, 0xA3, 0xFF, 0xA3, 0xA0, 0xA3, 0xFF, 0xA3, 0x80}), 1, 1},
        {"a 0 x 0 image", {}, Units({0xB0, 0xA1}), Units({0xB0, 0xA1}), 0, 0},
        {"a 1 x 32767 image", {}, {}, {}, 1, 32767},
    };
}

} // namespace

TEST(TcsWriter, SamplesBuiltFromValuesReadBackTheSame)
{
    ScratchDir dir;
    const QString path = dir.QPath("built.tcs");
    const std::vector<BuiltSample> samples = BuiltSamples();
    std::vector<std::vector<unsigned char>> pixels;
    {
        // The block ends the writer's life before the reader opens the path.
        CTcsWriter writer(path);
        writer.WriteMinimalHeader();
        for (const BuiltSample& s : samples) {
            std::vector<unsigned char> image(static_cast<size_t>(s.width) * static_cast<size_t>(s.height));
            // The values wrap at 256, and since 7 is odd they repeat only after 256 pixels. In the
            // 5 x 4 image all 20 pixels differ, so swapped rows or columns would be noticed.
            for (size_t i = 0; i < image.size(); ++i)
                image[i] = static_cast<unsigned char>(i * 7);
            pixels.push_back(image);
            // The two leading zeros are the record's words A and B, which the copying test below
            // fills with values of their own.
            writer.WriteRecord({0, 0, s.lines, s.label, s.width, s.height, image});
        }
        EXPECT_FALSE(QFileInfo::exists(path)) << "the file appears only when it is whole";
        writer.Commit();
        EXPECT_EQ(writer.RecordsWritten(), static_cast<int64_t>(samples.size()));
    }

    CPageReader reader;
    // Opening also reads the first page, which is why the loop below looks at m_nSamples before
    // its first ReadPage.
    ASSERT_TRUE(reader.OpenTcsFile(path));
    EXPECT_EQ(reader.m_nHeaderSize, CPageReader::kMinHeaderSize);
    size_t k = 0;
    // A page without samples marks the end. k runs on across pages, while slot starts again at 0
    // on each.
    for (; reader.m_nSamples > 0; reader.ReadPage()) {
        for (int slot = 0; slot < reader.m_nSamples; ++slot, ++k) {
            // Stops the test if the file yields more samples than were written, before samples[k]
            // would run past the end.
            ASSERT_LT(k, samples.size());
            const BuiltSample& want = samples[k];
            SCOPED_TRACE(want.name);
            const CSampleRef got = reader.Sample(slot);
            EXPECT_EQ(got.pProblem, nullptr);
            EXPECT_EQ(got.nWidth, want.width);
            EXPECT_EQ(got.nHeight, want.height);
            ASSERT_EQ(got.lines.size(), want.lines.size());
            for (size_t j = 0; j < want.lines.size(); ++j) {
                EXPECT_EQ(got.lines[j].x1, want.lines[j].x1);
                EXPECT_EQ(got.lines[j].y1, want.lines[j].y1);
                EXPECT_EQ(got.lines[j].x2, want.lines[j].x2);
                EXPECT_EQ(got.lines[j].y2, want.lines[j].y2);
            }
            EXPECT_EQ(std::vector<unsigned char>(got.label.begin(), got.label.end()), want.shown);
            EXPECT_EQ(std::vector<unsigned char>(got.pixels.begin(), got.pixels.end()), pixels[k]);
        }
    }
    // Without this check a reader that stopped early, or found no samples, would pass the loop
    // unnoticed.
    EXPECT_EQ(k, samples.size());
    EXPECT_TRUE(reader.m_problems.empty());
}

// Each refusal has to name the sample and the value, leave the count of written records alone and
// leave nothing in the folder.
TEST(TcsWriter, ValuesTheFormatCannotHoldAreRefusedAndNoFileIsLeft)
{
    const std::vector<CGroundTruthLine> twentyOne(21);
    const std::vector<CGroundTruthLine> tooFar = {{0, 0, 65536, 0}};
    const std::vector<unsigned char> fourPixels(4);
    // 52 bytes make 26 units. The pair 41 41 is no GB 2312 code either, so the message expected
    // below also fixes that the number of units is checked before their content.
    const std::vector<unsigned char> units26(52, 'A');
    // The first unit is sound and the second lies in row AA, which GB 2312 leaves unassigned. The
    // message must therefore say unit 2, counted from 1.
    const std::vector<unsigned char> outsideGb2312 = {0xB0, 0xA1, 0xAA, 0xA1};
    const std::vector<unsigned char> halfUnit = {0xB0};
    // The optional last value of a record is its stored line count. The case that gives -1
    // together with tooFar expects the complaint about the count, so that check comes before the
    // one on coordinates. The width of 32768 goes with a height of 0, so that the pixel count of 0
    // is right and only the width is wrong.
    const struct {
        const char* name;
        CTcsRecordValues record;
        const char* message;
    } cases[] = {
        {"21 lines", {0, 0, twentyOne, {}, 0, 0, {}},
            "sample 2: 21 ground-truth lines; a record holds at most 20"},
        {"a coordinate of 65536", {0, 0, tooFar, {}, 0, 0, {}},
            "sample 2: line 1 has x2 = 65536, outside 0 to 65535"},
        {"26 label units", {0, 0, {}, units26, 0, 0, {}},
            "sample 2: the label has 26 units; a record holds at most 25"},
        {"a unit outside GB 2312", {0, 0, {}, outsideGb2312, 0, 0, {}},
            "sample 2: label unit 2 (bytes aa a1) is no GB 2312 character"},
        {"half a unit", {0, 0, {}, halfUnit, 0, 0, {}},
            "sample 2: the label has 1 bytes; units are two bytes each"},
        {"a wrong pixel count", {0, 0, {}, {}, 3, 2, fourPixels},
            "sample 2: 4 pixels given for a 3 x 2 image, which has 6"},
        {"a width of 32768", {0, 0, {}, {}, 32768, 0, {}}, "sample 2: width 32768 is outside 0 to 32767"},
        {"a negative height", {0, 0, {}, {}, 0, -1, {}}, "sample 2: height -1 is outside 0 to 32767"},
        {"a negative line count with lines", {0, 0, tooFar, {}, 0, 0, {}, -1},
            "sample 2: the line count -1 says that no lines follow, but 1 are given"},
        {"a positive line count of its own", {0, 0, {}, {}, 0, 0, {}, 3},
            "sample 2: a stored line count of 3; only a negative one (-32768 to -1) is given apart from the "
            "lines"},
        {"a line count below 16 bits", {0, 0, {}, {}, 0, 0, {}, -32769},
            "sample 2: a stored line count of -32769; only a negative one (-32768 to -1) is given apart from "
            "the "
            "lines"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const QString path = dir.QPath("refused.tcs");
        {
            CTcsWriter writer(path);
            writer.WriteMinimalHeader();
            // An empty record is sound. It makes the refused one sample 2 and means that the
            // writer already has output to discard.
            writer.WriteRecord({});
            // A try block instead of EXPECT_THROW, because the text of the error is compared too.
            // An exception of another type is not caught here and fails the test.
            try {
                writer.WriteRecord(c.record);
                ADD_FAILURE() << "not refused";
            } catch (const CTcsValueError& error) {
                EXPECT_STREQ(error.what(), c.message);
            }
            EXPECT_EQ(writer.RecordsWritten(), 1);
            // The caller gives up on the file: it never appears.
        }
        EXPECT_FALSE(QFileInfo::exists(path));
        // Hidden entries are listed as well, so a temporary file left behind would be found even
        // if its name starts with a dot.
        EXPECT_EQ(QDir(QString::fromStdString(dir.Path("")))
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList());
    }
}

TEST(TcsWriter, AHeaderIsCopiedAsItStandsOrRefused)
{
    ScratchDir dir;
    tcs::Writer source;
    source.Header(136);
    const QString sourcePath = dir.Save(source);
    CPageReader reader;
    ASSERT_TRUE(reader.OpenTcsFile(sourcePath));
    const QByteArray header = TcsHeaderBytes(reader);
    // The source has a header and no records, so its header bytes are the whole file.
    EXPECT_EQ(std::vector<unsigned char>(header.begin(), header.end()), source.bytes);

    CTcsWriter writer(dir.QPath("out.tcs"));
    const std::vector<unsigned char> tooShort(35, 0);
    std::vector<unsigned char> lying(40, 0);
    // The first byte says 36 while 40 bytes are passed: a header whose stated size differs from
    // its length is refused.
    lying[0] = 36;
    EXPECT_THROW(writer.WriteHeader(tooShort), CTcsValueError);
    EXPECT_THROW(writer.WriteHeader(lying), CTcsValueError);
    // The two refused headers do not count as written, so the writer still expects one.
    EXPECT_THROW(writer.WriteRecord({}), std::logic_error) << "a record before the header";
}

// Three ways of copying, by raw bytes, by values and by one run, must each reproduce the source
// exactly, including the record words and line counts that the samples test leaves at their
// defaults.
TEST(TcsWriter, CopyingEveryRecordGivesTheFileByteForByte)
{
    ScratchDir dir;
    tcs::Writer source;
    source.Header(52);
    // Twelve records fill two pages and part of a third. They vary in lines (0 to 3), label length
    // (0 to 5) and size, from 1 x 0 without pixels to 12 x 22.
    for (int r = 0; r < 12; ++r) {
        tcs::Record record;
        record.wordA = static_cast<uint16_t>(0x1234 + r);
        record.wordB = static_cast<uint16_t>(0xFEDC - r);
        record.lines.resize(static_cast<size_t>(r % 4), tcs::Line{1, 2, 3, 4});
        record.label = tcs::AsciiLabel(std::string(static_cast<size_t>(r % 6), static_cast<char>('a' + r)));
        record.width = static_cast<int16_t>(r + 1);
        record.height = static_cast<int16_t>(2 * r);
        record.pixels.assign(static_cast<size_t>(record.width * record.height), static_cast<uint8_t>(r * 20));
        // A negative line count is sound (no lines follow) and is kept as it stands.
        if (r == 5 || r == 9) {
            // Records 5 and 9 would have one line each by r % 4. It has to go, since a reader
            // takes what follows a negative count as the next part of the record.
            record.lines.clear();
            record.overrideLineCount = true;
            // The two ends of the negative 16-bit range.
            record.lineCount = r == 5 ? -1 : INT16_MIN;
        }
        source.Add(record);
    }
    const QString sourcePath = dir.Save(source, "source.tcs");

    CRecordIndex index;
    ASSERT_TRUE(index.Build(sourcePath));
    const std::vector<unsigned char> bytes = FileBytes(sourcePath);
    ASSERT_EQ(index.Entries().size(), 12u);
    CPageReader reader;
    ASSERT_TRUE(reader.OpenTcsFile(sourcePath));
    const QByteArray header = TcsHeaderBytes(reader);

    // One record at a time, from its bytes...
    {
        // The second argument lists files that the output must not replace; the last check of this
        // test relies on it.
        CTcsWriter writer(dir.QPath("one-by-one.tcs"), {sourcePath});
        writer.WriteHeader(
            {reinterpret_cast<const unsigned char*>(header.constData()), static_cast<size_t>(header.size())});
        const auto& entries = index.Entries();
        for (size_t i = 0; i < entries.size(); ++i) {
            // A record ends where the next one begins, and the last one at the end of the file.
            const uint64_t end = i + 1 < entries.size() ? entries[i + 1].nOffset : bytes.size();
            // The sizes in the index must leave no gap and no overlap, or the copied pieces would
            // not add up to the source.
            ASSERT_EQ(entries[i].nSize, end - entries[i].nOffset);
            writer.CopyRecord({bytes.data() + entries[i].nOffset, entries[i].nSize});
        }
        writer.Commit();
    }
    EXPECT_EQ(FileBytes(dir.QPath("one-by-one.tcs")), bytes);

    // ...from the values the reader holds, in their stored form...
    {
        CTcsWriter writer(dir.QPath("from-values.tcs"), {sourcePath});
        writer.WriteHeader(
            {reinterpret_cast<const unsigned char*>(header.constData()), static_cast<size_t>(header.size())});
        // The reader still stands on the first page, where opening it left off.
        for (; reader.m_nSamples > 0; reader.ReadPage())
            for (int slot = 0; slot < reader.m_nSamples; ++slot) {
                const CSampleRef s = reader.Sample(slot);
                // labelUnits is the label as stored; the normalized label would turn 'a' 00 into
                // two other bytes. The minimum passes a negative count on and turns the rest into
                // 0, so 3 becomes 0 and the count follows from the lines, because WriteRecord
                // refuses a positive one.
                writer.WriteRecord({s.wRecordA, s.wRecordB, s.lines, s.labelUnits, s.nWidth, s.nHeight,
                    s.pixels, std::min(s.nLineCount, 0)});
            }
        writer.Commit();
    }
    EXPECT_TRUE(reader.m_problems.empty());
    EXPECT_EQ(FileBytes(dir.QPath("from-values.tcs")), bytes);

    // ...and all of them as one run, copied by the kernel.
    {
        CTcsWriter writer(dir.QPath("in-one-run.tcs"), {sourcePath});
        writer.WriteHeader(
            {reinterpret_cast<const unsigned char*>(header.constData()), static_cast<size_t>(header.size())});
        // The run starts right after the header and reaches the end of the file. The number of
        // records is passed in, and RecordsWritten reports it below. The offset is explicit, so it
        // does not matter that the loop above has read the reader to its end.
        writer.CopyRecords(reader.m_file, static_cast<uint64_t>(header.size()),
            bytes.size() - static_cast<size_t>(header.size()), 12);
        writer.Commit();
        EXPECT_EQ(writer.RecordsWritten(), 12);
    }
    EXPECT_EQ(FileBytes(dir.QPath("in-one-run.tcs")), bytes);

    // Never over the file the records come from.
    EXPECT_THROW(CTcsWriter(sourcePath, {sourcePath}), CFileWriteException);
    // The refusal must come before anything is written: the source still has its old content.
    EXPECT_EQ(FileBytes(sourcePath), bytes);
}
