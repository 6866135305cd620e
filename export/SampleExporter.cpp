#include "SampleExporter.h"

#include "ExportFolder.h"
#include "SampleJson.h"

#include "FileName.h"
#include "LabelText.h"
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

CSampleExporter::CSampleExporter(int threads, const CSampleImageOptions& options, CSampleSink& sink)
    : m_options(options), m_sink(sink), m_bTakesWithoutPixels(sink.TakesSamplesWithoutPixels())
{
    const int used = std::max(1, threads);
    for (int k = 0; k < used; ++k)
        m_encoders.push_back(std::make_unique<CPngEncoder>());
    m_pipeline = std::make_unique<COrderedPipeline<CBatch>>(
        used, 2 * static_cast<size_t>(used) + 2, [this](CBatch& batch, int worker) { Work(batch, worker); });
}

CSampleExporter::~CSampleExporter()
{
    m_stop = true;
    m_pipeline.reset();
}

void CSampleExporter::AddPage(std::span<const CSampleRef> samples, const CExportTarget& target)
{
    if (samples.empty())
        return;
    while (m_pipeline->Full())
        Drain(true);
    CBatch& current = m_pipeline->Next();
    for (const CSampleRef& sample : samples) {
        if (!m_bTakesWithoutPixels && sample.pixels.empty()) {
            ++m_withoutPixels;
            continue;
        }
        if (current.samples.size() == current.used) {
            current.samples.emplace_back();
            current.targets.emplace_back();
            current.positions.emplace_back();
        }
        current.samples[current.used].Assign(sample);
        current.targets[current.used] = target;
        current.positions[current.used] = ++m_positions;
        ++current.used;
        current.pixelBytes += sample.pixels.size();
    }
    ++current.pages;
    if (current.pages >= kPagesPerBatch || current.pixelBytes >= kBytesPerBatch)
        Submit();
    Drain(false);
}

void CSampleExporter::Submit()
{
    CBatch& batch = m_pipeline->Next();
    if (batch.used == 0)
        return;
    batch.exported = 0;
    batch.failure = nullptr;
    m_pipeline->Submit();
}

void CSampleExporter::Drain(bool wait)
{
    // Waiting for the oldest batch is enough to make room; those done behind it are taken too.
    for (bool first = true; CBatch* batch = m_pipeline->Oldest(wait && first); first = false) {
        if (batch->failure) {
            m_stop = true;
            const std::exception_ptr failure = batch->failure;
            batch->failure = nullptr;
            m_pipeline->Cancel();
            std::rethrow_exception(failure);
        }
        m_handedOver.clear();
        for (long long k = 0; k < batch->exported; ++k) {
            const CEncoded& e = batch->encoded[static_cast<size_t>(k)];
            m_handedOver.push_back(CSinkSample{batch->positions[static_cast<size_t>(k)], e.key, e.png,
                e.label, std::string_view(e.json.constData(), static_cast<size_t>(e.json.size()))});
        }
        m_sink.Add(m_handedOver);
        m_exported += batch->exported;
        batch->used = 0;
        batch->pages = 0;
        batch->pixelBytes = 0;
        m_pipeline->Release();
    }
}

void CSampleExporter::Finish()
{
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
    CPngEncoder& encoder = *m_encoders[static_cast<size_t>(worker)];
    try {
        if (batch.encoded.size() < batch.used)
            batch.encoded.resize(batch.used);
        for (size_t k = 0; k < batch.used; ++k) {
            if (m_stop)
                return;
            EncodeSample(
                batch.targets[k], batch.samples[k].View(), batch.positions[k], encoder, batch.encoded[k]);
            ++batch.exported;
        }
    } catch (...) {
        batch.failure = std::current_exception();
        m_stop = true;
    }
}

void CSampleExporter::Encode(
    const CSampleRef& sample, CPngEncoder& encoder, const CExportTarget& target) const
{
    // The pixels as stored are the image, unless it is changed: no copy.
    const bool encoded = !m_options.bBlackAndWhite && !m_options.bWithLines
        ? encoder.EncodeGray(
              sample.pixels.data(), sample.nWidth, sample.nHeight, static_cast<size_t>(sample.nWidth))
        : encoder.Encode(SampleImage(sample, m_options));
    if (!encoded) { // a sample with pixels has sides of 1 or more: never reached
        const QString name = target.folder ? target.folder->PathOf(IndexName(sample.nRecord)) : m_sink.Name();
        throw std::runtime_error(Translate("SampleExporter", "cannot write %1: the PNG encoder failed")
                                     .arg(DisplayFileName(name))
                                     .toStdString());
    }
}

void CSampleExporter::EncodeSample(const CExportTarget& target, const CSampleRef& sample, long long position,
    CPngEncoder& encoder, CEncoded& out) const
{
    const QString key = m_sink.SampleKey(position, target.title, sample.nRecord);
    out.key = key.toStdString();
    out.png.clear();
    const bool hasImage = !sample.pixels.empty();
    if (hasImage) {
        Encode(sample, encoder, target);
        const std::string_view png(reinterpret_cast<const char*>(encoder.Data()), encoder.Size());
        if (!m_sink.WriteImage(target, sample.nRecord, png))
            out.png.assign(png);
    }
    out.label = LabelToText(sample.label.data(), sample.label.size()).toStdString();
    const CSampleExportFields fields{
        sample.nRecord, sample.nPage, hasImage ? m_sink.ImageName(key) : QString(), target.file};
    out.json.clear();
    AppendSampleJson(out.json, sample, &fields);
}

} // namespace tool
