#pragma once
// The work of tcstool export: each sample encoded and handed to a sink (a folder of PNG files
// with samples.jsonl, an LMDB database, tar shards). The reading thread reads each sample's
// pixels straight into a buffer of the export's own and hands it to a batch of a few pages,
// without a copy; worker threads encode every sample of a batch, make its metadata (and, for a
// folder, write its PNG file), the batch's samples shared out among as many workers as there
// are, so that one batch keeps them all busy; the encoded samples go to the sink in the order
// of export, a batch at a time. The
// pixels held are bounded in bytes (kPixelBytesInFlight, or one sample when a sample is larger),
// so memory does not grow with the samples' size or the file's; the buffers of the batches done
// serve the samples read next. Each worker keeps its encoder's memory from one use to the next
// (up to kEncoderMemoryKept), and each PNG file is written with one call, so a small sample costs
// little more than its compression.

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
#include <cstddef>
#include <exception>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tool {

/// The pixel bytes that the export holds at most in its batches and their spare buffers: enough
/// to keep every worker busy on large samples, a bound whatever their size. A sample larger than
/// this is exported alone.
constexpr size_t kPixelBytesInFlight = size_t{256} << 20;

class CSampleExporter {
public:
    /// Hands the samples to `sink` (in this thread), each numbered from 1 in the order of export.
    /// Samples without pixels have no image to hand over and are left out, unless the sink takes
    /// them too. pixelBound: the pixel bytes held at most (kPixelBytesInFlight; tests give less).
    CSampleExporter(
        int threads, const CSampleImageOptions& options, CSampleSink& sink, size_t pixelBound = kPixelBytesInFlight);
    ~CSampleExporter();
    CSampleExporter(const CSampleExporter&) = delete;
    CSampleExporter& operator=(const CSampleExporter&) = delete;

    /// Exports these samples of one page (copied here: the reader may go on), each under its
    /// record number. Hands the batches done so far to the sink; throws the first failure.
    void AddPage(std::span<const CSampleRef> samples, const CExportTarget& target);
    /// The same for the samples in these slots of the page that `reader` holds, a reader that
    /// skips pixels: each sample's pixels are read now, into a buffer of the export's own that
    /// the batch keeps, once the bound in bytes leaves room for them. A sample whose pixels the
    /// file no longer holds (it became shorter) is left out; its problem is the reader's.
    void AddSlots(CPageReader& reader, std::span<const int> slots, const CExportTarget& target);
    /// Pixel bytes held now in batches and spare buffers (for tests of the bound).
    size_t PixelBytesHeld() const { return m_bytesInFlight + m_spareBytes; }
    /// The most that PixelBytesHeld has been.
    size_t PeakPixelBytesHeld() const { return m_peakBytesHeld; }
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
        std::vector<CTcsSample> samples; // all but the pixels; the first `used` in use
        std::vector<CPixelBuffer> pixels; // of each sample, given back to the spares when done
        std::vector<CExportTarget> targets; // of each sample
        std::vector<long long> positions; // of each sample, in the order of export
        size_t used = 0;
        size_t pages = 0;
        size_t pixelBytes = 0;
        // Made by the workers, each part of the batch (a run of its samples) by one of them.
        std::vector<CEncoded> encoded;
        size_t parts = 1;
        std::vector<size_t> encodedInPart; // of each part, from its first sample on
        std::vector<std::exception_ptr> failures; // of each part
        long long exported = 0; // the samples encoded from the first on, once the batch is done
        std::exception_ptr failure; // the first part's failure, once the batch is done
    };

    /// Encodes part `part` of `parts` of the batch: its share of the samples, in their order.
    void Work(CBatch& batch, int worker, size_t part, size_t parts);
    /// The samples of part `part`: from first to end.
    static void PartOf(const CBatch& batch, size_t part, size_t& first, size_t& end);
    /// Once the batch is done: how many of its samples were encoded from the first on, and the
    /// first failure among its parts.
    static void Gather(CBatch& batch);
    /// Encodes the sample's image as the export writes it; throws when the encoder fails.
    void Encode(const CSampleRef& sample, CPngEncoder& encoder, const CExportTarget& target) const;
    /// The sample as the sink takes it: its key, its image (written by the sink or kept for the
    /// hand-over), its label and its metadata.
    void EncodeSample(const CExportTarget& target, const CSampleRef& sample, long long position,
        CPngEncoder& encoder, CEncoded& out) const;
    void Submit();
    /// Puts the sample (all but its pixels, which come in `pixels`) into the batch being filled,
    /// and submits the batch once it holds enough pixel bytes (only when the ring is not full).
    void AddToBatch(const CSampleRef& sample, CPixelBuffer pixels, const CExportTarget& target);
    /// Counts a page in the batch being filled, submits it once it holds enough pages, and hands
    /// over what is done.
    void EndPage();
    /// A buffer of at least `bytes` bytes, counted as in flight: a spare one, or a new one once
    /// the bound leaves room (waiting for the oldest batches, and sending the one being filled,
    /// until it does, or nothing else is held).
    CPixelBuffer TakeBuffer(size_t bytes);
    /// Keeps a buffer that a batch is done with as a spare, within the bound.
    void KeepSpare(CPixelBuffer buffer);
    /// Hands the oldest batches that are done to the sink (waiting for them when `wait`).
    void Drain(bool wait);

    const CSampleImageOptions m_options;
    const size_t m_pixelBound;
    CSampleSink& m_sink;
    const bool m_bTakesWithoutPixels; // the sink takes samples without pixels too
    std::vector<CSinkSample> m_handedOver; // a batch's samples for the sink, kept for their memory
    std::vector<std::unique_ptr<CPngEncoder>> m_encoders;
    std::atomic<bool> m_stop{false};
    long long m_exported = 0;
    long long m_positions = 0; // given out to the samples in the order of export
    long long m_withoutPixels = 0;
    // The buffers of batches done, by size, and the bytes they hold; the bytes of the batches
    // submitted and of the one being filled.
    std::multimap<size_t, CPixelBuffer> m_spares;
    size_t m_spareBytes = 0;
    size_t m_bytesInFlight = 0;
    size_t m_peakBytesHeld = 0;
    std::unique_ptr<COrderedPipeline<CBatch>> m_pipeline;
};

} // namespace tool
