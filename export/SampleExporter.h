#pragma once
// The work of tcstool export: each sample as a PNG file and a line of the manifest, or as an
// encoded sample handed to a sink (an LMDB database, tar shards). The reading thread copies
// pages into batches of a few pages; worker threads encode every sample of a batch (and write its
// PNG file and make its manifest line); the lines, or the encoded samples, go out in the order
// of export. Each worker keeps its encoder's memory and each batch its pixel buffers from one
// use to the next, and each PNG file is written with one call, so a small sample costs little
// more than its compression.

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

/// Where the samples of one TCS file go, and how its manifest lines name them.
struct CExportTarget {
    /// The folder of its PNG files, opened once; kept open by the batches that write into it.
    /// None when the samples go to a sink.
    std::shared_ptr<const CWriteFolder> folder;
    QString file; ///< the "file" field of its lines; none when empty
    QString pngPrefix; ///< put before each PNG name in its lines ("title/"), or empty
    QString title; ///< what a sink's keys begin with (KeyTitles)
};

class CSampleExporter {
public:
    /// manifest: where the lines go (written in this thread only). inputs: the files being read,
    /// which no PNG may replace.
    CSampleExporter(
        int threads, const CSampleImageOptions& options, CSafeFile& manifest, const CFileIdentities& inputs);
    /// Hands the samples to `sink` instead (in this thread), each numbered from 1 in the order
    /// of export. Samples without pixels have no image to hand over and are left out.
    CSampleExporter(int threads, const CSampleImageOptions& options, CSampleSink& sink);
    ~CSampleExporter();
    CSampleExporter(const CSampleExporter&) = delete;
    CSampleExporter& operator=(const CSampleExporter&) = delete;

    /// Exports these samples of one page (copied here: the reader may go on), each under its
    /// record number. Writes the manifest lines of the batches done so far; throws the first
    /// failure.
    void AddPage(std::span<const CSampleRef> samples, const CExportTarget& target);
    /// Exports what is gathered and waits for all of it; throws the first failure.
    void Finish();
    /// Drops what has not been begun (an interrupted export) and waits for what has.
    void Cancel();
    /// Samples whose manifest lines are written, or that the sink took.
    long long Exported() const { return m_exported; }
    /// Samples left out of a sink's output for want of pixels.
    long long WithoutPixels() const { return m_withoutPixels; }

private:
    /// A sample encoded for a sink, its buffers kept from one use to the next.
    struct CEncoded {
        std::string key;
        std::string png;
        std::string label;
        QByteArray json;
    };
    struct CBatch {
        std::vector<CTcsSample> samples; // kept with their buffers; the first `used` in use
        std::vector<CExportTarget> targets; // of each sample
        std::vector<long long> positions; // of each sample, for a sink
        size_t used = 0;
        size_t pages = 0;
        size_t pixelBytes = 0;
        // Made by the worker.
        QByteArray manifest;
        std::vector<CEncoded> encoded; // for a sink
        long long exported = 0;
        std::exception_ptr failure;
    };

    void Work(CBatch& batch, int worker);
    CSampleExporter(int threads, const CSampleImageOptions& options, CSafeFile* manifest, CSampleSink* sink,
        const CFileIdentities& inputs);
    /// Encodes the sample's image as the export writes it; throws when the encoder fails.
    void Encode(const CSampleRef& sample, CPngEncoder& encoder, const CExportTarget& target) const;
    void ExportSample(const CExportTarget& target, const CSampleRef& sample, CPngEncoder& encoder,
        QByteArray& manifest);
    void EncodeForSink(const CExportTarget& target, const CSampleRef& sample, long long position,
        CPngEncoder& encoder, CEncoded& out) const;
    void Submit();
    /// Writes the lines of the oldest batches that are done (waiting for them when `wait`).
    void Drain(bool wait);

    const CSampleImageOptions m_options;
    CSafeFile* const m_manifest;
    CSampleSink* const m_sink;
    std::vector<CSinkSample> m_handedOver; // a batch's samples for the sink, kept for their memory
    const CFileIdentities m_inputs;
    std::vector<std::unique_ptr<CPngEncoder>> m_encoders;
    std::atomic<bool> m_stop{false};
    long long m_exported = 0;
    long long m_positions = 0; // given out to samples for the sink
    long long m_withoutPixels = 0;
    std::unique_ptr<COrderedPipeline<CBatch>> m_pipeline;
};

} // namespace tool
