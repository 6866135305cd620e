#pragma once
// The work of tcstool export: each sample encoded and handed to a sink (a folder of PNG files
// with samples.jsonl, an LMDB database, tar shards). The reading thread copies pages into
// batches of a few pages; worker threads encode every sample of a batch, make its metadata (and,
// for a folder, write its PNG file); the encoded samples go to the sink in the order of export.
// Each worker keeps its encoder's memory and each batch its pixel buffers from one use to the
// next, and each PNG file is written with one call, so a small sample costs little more than
// its compression.

#include "OrderedPipeline.h"
#include "PngEncoder.h"
#include "SampleImage.h"
#include "SampleSink.h"

#include "PageReader.h"

#include "SafeWrite.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tool {

class CSampleExporter {
public:
    /// Hands the samples to `sink` (in this thread), each numbered from 1 in the order of export.
    /// Samples without pixels have no image to hand over and are left out, unless the sink takes
    /// them too.
    CSampleExporter(int threads, const CSampleImageOptions& options, CSampleSink& sink);
    ~CSampleExporter();
    CSampleExporter(const CSampleExporter&) = delete;
    CSampleExporter& operator=(const CSampleExporter&) = delete;

    /// Exports these samples of one page (copied here: the reader may go on), each under its
    /// record number. Hands the batches done so far to the sink; throws the first failure.
    void AddPage(std::span<const CSampleRef> samples, const CExportTarget& target);
    /// Exports what is gathered and waits for all of it; throws the first failure.
    void Finish();
    /// Drops what has not been begun (an interrupted export) and waits for what has.
    void Cancel();
    /// Samples that the sink took.
    long long Exported() const { return m_exported; }
    /// Samples left out of a sink's output for want of pixels.
    long long WithoutPixels() const { return m_withoutPixels; }

private:
    /// A sample encoded for the sink, its buffers kept from one use to the next.
    struct CEncoded {
        std::string key;
        std::string png;
        std::string label;
        QByteArray json;
    };
    struct CBatch {
        std::vector<CTcsSample> samples; // kept with their buffers; the first `used` in use
        std::vector<CExportTarget> targets; // of each sample
        std::vector<long long> positions; // of each sample, in the order of export
        size_t used = 0;
        size_t pages = 0;
        size_t pixelBytes = 0;
        // Made by the worker.
        std::vector<CEncoded> encoded;
        long long exported = 0;
        std::exception_ptr failure;
    };

    void Work(CBatch& batch, int worker);
    /// Encodes the sample's image as the export writes it; throws when the encoder fails.
    void Encode(const CSampleRef& sample, CPngEncoder& encoder, const CExportTarget& target) const;
    /// The sample as the sink takes it: its key, its image (written by the sink or kept for the
    /// hand-over), its label and its metadata.
    void EncodeSample(const CExportTarget& target, const CSampleRef& sample, long long position,
        CPngEncoder& encoder, CEncoded& out) const;
    void Submit();
    /// Hands the oldest batches that are done to the sink (waiting for them when `wait`).
    void Drain(bool wait);

    const CSampleImageOptions m_options;
    CSampleSink& m_sink;
    const bool m_bTakesWithoutPixels; // the sink takes samples without pixels too
    std::vector<CSinkSample> m_handedOver; // a batch's samples for the sink, kept for their memory
    std::vector<std::unique_ptr<CPngEncoder>> m_encoders;
    std::atomic<bool> m_stop{false};
    long long m_exported = 0;
    long long m_positions = 0; // given out to the samples in the order of export
    long long m_withoutPixels = 0;
    std::unique_ptr<COrderedPipeline<CBatch>> m_pipeline;
};

} // namespace tool
