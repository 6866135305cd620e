// The exporter in-process, handing its samples to a sink that keeps them: every sample arrives in
// order with the PNG that encoding its stored pixels gives, whatever the bound on the pixel bytes
// in flight and the number of threads, and the bound holds, also with a sample larger than it.
#include "ExportPages.h"
#include "PngEncoder.h"
#include "SampleExporter.h"
#include "SampleSink.h"

#include "PageReader.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TcsBytes.h"
#include "support/TempDir.h"

namespace {

/// A sink that keeps what it is given, in order.
class CKeptSamples : public tool::CSampleSink {
public:
    struct CKept {
        long long position = 0;
        std::string png;
    };
    std::vector<CKept> kept;

    QString SampleKey(long long position, const QString&, long long) const override
    {
        return QString::number(position);
    }
    QString ImageName(const QString& key) const override { return key; }
    void Add(std::span<const tool::CSinkSample> samples) override
    {
        for (const tool::CSinkSample& s : samples)
            kept.push_back({s.position, std::string(s.png)});
    }
    void Commit() override {}
    void Abandon() noexcept override {}
    QString Name() const override { return QStringLiteral("kept"); }
};

/// Noise of width x height, so that each sample's PNG is its own.
tcs::Record NoiseRecord(int16_t width, int16_t height, uint32_t seed)
{
    tcs::Record r = tcs::MakeRecord(width, height, "12");
    for (uint8_t& p : r.pixels) {
        seed = seed * 1664525u + 1013904223u;
        p = static_cast<uint8_t>(seed >> 24);
    }
    return r;
}

struct Case {
    int threads;
    size_t bound; // pixel bytes in flight
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.threads << " thread(s), bound " << c.bound; }

class SampleExporterBound : public ::testing::TestWithParam<Case> {};

TEST_P(SampleExporterBound, EverySampleArrivesInOrderAsEncodedAndTheBoundHolds)
{
    // Small samples of 20000 bytes around one of 300000, larger than the smaller bounds.
    std::vector<tcs::Record> records;
    for (int k = 0; k < 23; ++k)
        records.push_back(k == 11 ? NoiseRecord(600, 500, 7) : NoiseRecord(200, 100, 100 + k));
    tcs::Writer w;
    w.Header(40);
    for (const tcs::Record& r : records)
        w.Add(r);
    ScratchDir dir;
    const std::string path = dir.Path("samples.tcs");
    w.Save(path);

    CKeptSamples sink;
    {
        tool::CSampleExporter exporter(GetParam().threads, CSampleImageOptions{}, sink, GetParam().bound);
        CPageReader reader(tool::kExportReading);
        ASSERT_TRUE(reader.OpenTcsFile(QString::fromStdString(path)));
        const tool::CExportTarget target;
        for (; reader.m_nSamples > 0; reader.ReadPage()) {
            std::vector<int> slots;
            for (int k = 0; k < reader.m_nSamples; ++k)
                slots.push_back(k);
            exporter.AddSlots(reader, slots, target);
            EXPECT_LE(exporter.PixelBytesHeld(), std::max<size_t>(GetParam().bound, 300000));
        }
        exporter.Finish();
        EXPECT_EQ(exporter.Exported(), 23);
        EXPECT_GT(exporter.PeakPixelBytesHeld(), 0u);
        EXPECT_LE(exporter.PeakPixelBytesHeld(), std::max<size_t>(GetParam().bound, 300000));
    }

    ASSERT_EQ(sink.kept.size(), records.size());
    CPngEncoder encoder;
    for (size_t k = 0; k < records.size(); ++k) {
        EXPECT_EQ(sink.kept[k].position, static_cast<long long>(k + 1));
        const tcs::Record& r = records[k];
        ASSERT_TRUE(encoder.EncodeGray(r.pixels.data(), r.width, r.height, static_cast<size_t>(r.width)));
        EXPECT_EQ(sink.kept[k].png, std::string(reinterpret_cast<const char*>(encoder.Data()), encoder.Size()))
            << "sample " << k + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(ThreadsAndBounds, SampleExporterBound,
    ::testing::Values(Case{1, 50000}, Case{3, 50000}, Case{3, 100000}, Case{3, tool::kPixelBytesInFlight}));

} // namespace
