/*
 * Gathers samples into batches on the calling thread, has workers encode and write the PNG files,
 * and appends the finished manifest lines in the order the batches were submitted. AddPage fills
 * the batch that Next gives and Submit hands it over; Work leaves its lines, count or exception in
 * the batch, and Drain takes batches back oldest first. m_stop is the flag both sides set to end
 * the work early, and nothing here clears it again. Finish has to follow the last AddPage, or a
 * partly filled batch is never exported.
 */
#include "SampleExporter.h"

#include "ExportFolder.h"
#include "SampleLine.h"

#include "FileName.h"
#include "SafeWrite.h"
#include "Translation.h"

#include <stdexcept>

namespace tool {

namespace {

// A batch is handed to a worker when it holds this many pages or this many pixel bytes: enough
// that handing it over costs little against its work, few enough that the workers share the
// pages of a short file.
constexpr size_t kPagesPerBatch = 16;
constexpr size_t kBytesPerBatch = 4 << 20;

} // namespace

CSampleExporter::CSampleExporter(
    int threads, const CSampleImageOptions& options, CSafeFile& manifest, const CFileIdentities& inputs)
    : m_options(options), m_manifest(manifest), m_inputs(inputs)
{
    // A count of 0 or less still gives one worker; 4 threads give 4 encoders and a pipeline size
    // of 10.
    const int used = std::max(1, threads);
    for (int k = 0; k < used; ++k)
        m_encoders.push_back(std::make_unique<CPngEncoder>());
    m_pipeline = std::make_unique<COrderedPipeline<CBatch>>(
        used, 2 * static_cast<size_t>(used) + 2, [this](CBatch& batch, int worker) { Work(batch, worker); });
}

CSampleExporter::~CSampleExporter()
{
    // Workers use this object's encoders and options, so they are told to stop and the pipeline
    // goes while those members still exist.
    m_stop = true;
    m_pipeline.reset();
}

void CSampleExporter::AddPage(std::span<const CSampleRef> samples, const CExportTarget& target)
{
    if (samples.empty())
        return;
    while (m_pipeline->Full())
        Drain(true);
    CBatch& batch = m_pipeline->Next();
    // Folders are compared by pointer, so the same path opened twice counts as two targets.
    if (batch.used > 0 && (batch.target.folder != target.folder || batch.target.file != target.file)) {
        Submit(); // one batch, one file
        while (m_pipeline->Full())
            Drain(true);
    }
    // After a Submit above, Next gives another batch, so the earlier reference must not be filled.
    CBatch& current = m_pipeline->Next();
    if (current.used == 0)
        current.target = target;
    for (const CSampleRef& sample : samples) {
        if (current.samples.size() == current.used)
            current.samples.emplace_back();
        current.samples[current.used++].Assign(sample);
        current.pixelBytes += sample.pixels.size();
    }
    ++current.pages;
    // Checked once a whole page is in: a page is never split, and a batch may therefore exceed
    // 4194304 bytes.
    if (current.pages == kPagesPerBatch || current.pixelBytes >= kBytesPerBatch)
        Submit();
    Drain(false);
}

void CSampleExporter::Submit()
{
    CBatch& batch = m_pipeline->Next();
    if (batch.used == 0)
        return;
    batch.manifest.clear();
    batch.exported = 0;
    batch.failure = nullptr;
    m_pipeline->Submit();
}

void CSampleExporter::Drain(bool wait)
{
    // Waiting for the oldest batch is enough to make room; those done behind it are taken too.
    for (bool first = true; CBatch* batch = m_pipeline->Oldest(wait && first); first = false) {
        // The exception is taken out of the batch before Cancel and the rethrow; the failed
        // batch's lines never reach the manifest.
        if (batch->failure) {
            m_stop = true;
            const std::exception_ptr failure = batch->failure;
            batch->failure = nullptr;
            m_pipeline->Cancel();
            std::rethrow_exception(failure);
        }
        m_manifest.Write(batch->manifest);
        m_exported += batch->exported;
        // The samples vector keeps its size, so AddPage refills the old elements and their
        // buffers.
        batch->used = 0;
        batch->pages = 0;
        batch->pixelBytes = 0;
        m_pipeline->Release();
    }
}

void CSampleExporter::Finish()
{
    // AddPage makes room before it gathers, so a full pipeline here means the last batch was just
    // submitted and none is partly filled.
    if (!m_pipeline->Full())
        Submit();
    while (m_pipeline->Pending() > 0)
        Drain(true);
}

void CSampleExporter::Cancel()
{
    m_stop = true;
    m_pipeline->Cancel();
}

void CSampleExporter::Work(CBatch& batch, int worker)
{
    // The worker number picks an encoder that no other worker uses, so no lock is needed.
    CPngEncoder& encoder = *m_encoders[static_cast<size_t>(worker)];
    try {
        for (size_t k = 0; k < batch.used; ++k) {
            if (m_stop)
                return;
            ExportSample(batch, batch.samples[k].View(), encoder, batch.manifest);
            ++batch.exported;
        }
    } catch (...) {
        // An exception must not leave the worker thread; it waits in the batch until Drain
        // rethrows it on the calling thread.
        batch.failure = std::current_exception();
        m_stop = true;
    }
}

void CSampleExporter::ExportSample(
    const CBatch& batch, const CSampleRef& sample, CPngEncoder& encoder, QByteArray& manifest)
{
    const long long index = sample.nRecord;
    const int64_t page = sample.nPage;
    const bool hasPng = !sample.pixels.empty();
    if (hasPng) {
        const QString path = batch.target.folder->PathOf(IndexName(index));
        bool encoded = false;
        if (!m_options.bBlackAndWhite && !m_options.bWithLines) {
            // The pixels as stored are the image: no copy.
            encoded = encoder.EncodeGray(
                sample.pixels.data(), sample.nWidth, sample.nHeight, static_cast<size_t>(sample.nWidth));
        } else {
            const QImage image = SampleImage(sample, m_options);
            encoded = !image.isNull() && encoder.Encode(image);
        }
        if (!encoded)
            throw std::runtime_error(Translate("SampleExporter", "cannot write %1: the PNG encoder failed")
                                         .arg(DisplayFileName(path))
                                         .toStdString());
        CSafeFile file(*batch.target.folder, IndexName(index), m_inputs);
        file.Write(reinterpret_cast<const char*>(encoder.Data()), encoder.Size());
        file.Commit();
    }

    // Reached only after the PNG is committed, so a line never names an image that failed; a
    // sample without pixels gets a line with an empty PNG name.
    AppendSampleLine(manifest, sample,
        CSampleLineFields{
            index, page, hasPng ? batch.target.pngPrefix + IndexName(index) : QString(), batch.target.file});
}

} // namespace tool
