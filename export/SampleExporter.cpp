#include "SampleExporter.h"

#include "ExportFolder.h"
#include "SampleJson.h"

#include "FileName.h"
#include "LabelText.h"
#include "SafeWrite.h"
#include "Translation.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace tool {

namespace {

// A batch is handed to a worker when it holds this many pages or this many pixel bytes: enough
// that handing it over costs little against its work, few enough that the workers share the
// pages of a short file.
constexpr size_t kPagesPerBatch = 16;
constexpr size_t kBytesPerBatch = 4 << 20;
// What a worker's encoder keeps between samples: after a sample larger than this it gives its
// memory back, so that the workers together hold about what the samples in flight need.
constexpr size_t kEncoderMemoryKept = 16 << 20;

} // namespace

CSampleExporter::CSampleExporter(
    int threads, const CSampleImageOptions& options, CSampleSink& sink, size_t pixelBound)
    : m_options(options), m_pixelBound(pixelBound), m_sink(sink),
      m_bTakesWithoutPixels(sink.TakesSamplesWithoutPixels())
{
    const int used = std::max(1, threads);
    for (int k = 0; k < used; ++k)
        m_encoders.push_back(std::make_unique<CPngEncoder>());
    m_pipeline = std::make_unique<COrderedPipeline<CBatch>>(used, 2 * static_cast<size_t>(used) + 2,
        [this](CBatch& batch, int worker, size_t part, size_t parts) { Work(batch, worker, part, parts); });
}

CSampleExporter::~CSampleExporter()
{
    m_stop = true;
    m_pipeline.reset();
}

void CSampleExporter::AddToBatch(const CSampleRef& sample, CPixelBuffer pixels, const CExportTarget& target)
{
    CBatch& current = m_pipeline->Next();
    if (current.samples.size() == current.used) {
        current.samples.emplace_back();
        current.pixels.emplace_back();
        current.targets.emplace_back();
        current.positions.emplace_back();
    }
    const size_t slot = current.used++;
    CSampleRef head = sample;
    head.pixels = {};
    current.samples[slot].Assign(head);
    current.pixels[slot] = std::move(pixels);
    current.targets[slot] = target;
    current.positions[slot] = ++m_positions;
    current.pixelBytes += static_cast<size_t>(sample.nWidth) * static_cast<size_t>(sample.nHeight);
    if (current.pixelBytes >= kBytesPerBatch)
        Submit();
}

void CSampleExporter::EndPage()
{
    while (m_pipeline->Full())
        Drain(true);
    CBatch& current = m_pipeline->Next();
    if (++current.pages >= kPagesPerBatch)
        Submit();
    Drain(false);
}

void CSampleExporter::AddPage(std::span<const CSampleRef> samples, const CExportTarget& target)
{
    if (samples.empty())
        return;
    for (const CSampleRef& sample : samples) {
        if (!m_bTakesWithoutPixels && sample.pixels.empty()) {
            ++m_withoutPixels;
            continue;
        }
        while (m_pipeline->Full())
            Drain(true);
        CPixelBuffer pixels = TakeBuffer(sample.pixels.size());
        if (!sample.pixels.empty())
            std::memcpy(pixels.data.get(), sample.pixels.data(), sample.pixels.size());
        AddToBatch(sample, std::move(pixels), target);
    }
    EndPage();
}

void CSampleExporter::AddSlots(CPageReader& reader, std::span<const int> slots, const CExportTarget& target)
{
    if (slots.empty())
        return;
    for (const int k : slots) {
        const CSampleRef sample = reader.Sample(k);
        const size_t bytes = static_cast<size_t>(sample.nWidth) * static_cast<size_t>(sample.nHeight);
        if (!m_bTakesWithoutPixels && bytes == 0) {
            ++m_withoutPixels;
            continue;
        }
        while (m_pipeline->Full())
            Drain(true);
        CPixelBuffer pixels;
        if (bytes > 0) {
            // The reader reads into the buffer given to the slot: the batch takes it as it is.
            const size_t given = (pixels = TakeBuffer(bytes)).nBytes;
            reader.ReturnPixels(k, std::move(pixels));
            const bool read = reader.ReadPixels(k);
            pixels = reader.TakePixels(k);
            m_bytesInFlight = m_bytesInFlight - given + pixels.nBytes;
            m_peakBytesHeld = std::max(m_peakBytesHeld, m_bytesInFlight + m_spareBytes);
            if (!read) {
                KeepSpare(std::move(pixels));
                continue;
            }
        }
        AddToBatch(reader.Sample(k), std::move(pixels), target);
    }
    EndPage();
}

CPixelBuffer CSampleExporter::TakeBuffer(size_t bytes)
{
    if (bytes == 0)
        return {};
    for (;;) {
        // A spare that fits, and is not much larger than the sample.
        const auto fit = m_spares.lower_bound(bytes);
        if (fit != m_spares.end() && fit->first <= 2 * bytes + 4096) {
            CPixelBuffer buffer = std::move(fit->second);
            m_spares.erase(fit);
            m_spareBytes -= buffer.nBytes;
            m_bytesInFlight += buffer.nBytes;
            return buffer;
        }
        if (m_bytesInFlight + m_spareBytes + bytes <= m_pixelBound)
            break;
        if (!m_spares.empty()) { // room is made from the spares first: the largest goes
            const auto largest = std::prev(m_spares.end());
            m_spareBytes -= largest->first;
            m_spares.erase(largest);
            continue;
        }
        if (m_pipeline->Pending() == 0) {
            if (m_pipeline->Next().used == 0)
                break; // nothing else is held: the sample goes alone
            Submit();
        }
        Drain(true);
    }
    CPixelBuffer buffer{std::make_unique_for_overwrite<unsigned char[]>(bytes), bytes};
    m_bytesInFlight += bytes;
    m_peakBytesHeld = std::max(m_peakBytesHeld, m_bytesInFlight + m_spareBytes);
    return buffer;
}

void CSampleExporter::KeepSpare(CPixelBuffer buffer)
{
    if (!buffer.data)
        return;
    m_bytesInFlight -= buffer.nBytes;
    if (m_bytesInFlight + m_spareBytes + buffer.nBytes > m_pixelBound)
        return; // freed
    m_spareBytes += buffer.nBytes;
    const size_t bytes = buffer.nBytes;
    m_spares.emplace(bytes, std::move(buffer));
}

void CSampleExporter::Submit()
{
    CBatch& batch = m_pipeline->Next();
    if (batch.used == 0)
        return;
    // A batch of large samples is shared out among the workers, so that one batch keeps them all
    // busy; a batch of small ones goes to one worker, where waking more would cost the reading
    // thread more than the encoding they share.
    constexpr size_t kPixelBytesPerPartAtLeast = 256 << 10;
    batch.parts = std::clamp<size_t>(
        batch.pixelBytes / kPixelBytesPerPartAtLeast, 1, std::max<size_t>(m_pipeline->Threads(), 1));
    batch.parts = std::min(batch.parts, batch.used);
    batch.encodedInPart.assign(batch.parts, 0);
    batch.failures.assign(batch.parts, nullptr);
    if (batch.encoded.size() < batch.used)
        batch.encoded.resize(batch.used);
    batch.exported = 0;
    batch.failure = nullptr;
    m_pipeline->Submit(batch.parts);
}

void CSampleExporter::PartOf(const CBatch& batch, size_t part, size_t& first, size_t& end)
{
    first = batch.used * part / batch.parts;
    end = batch.used * (part + 1) / batch.parts;
}

void CSampleExporter::Gather(CBatch& batch)
{
    // The samples encoded from the first on: every part that is whole, and what the first part
    // that is not whole did. The first failure in the order of export is the batch's.
    batch.exported = 0;
    batch.failure = nullptr;
    for (size_t part = 0; part < batch.parts; ++part) {
        if (batch.failures[part]) {
            batch.failure = batch.failures[part];
            return;
        }
        size_t first = 0, end = 0;
        PartOf(batch, part, first, end);
        batch.exported += static_cast<long long>(batch.encodedInPart[part]);
        if (batch.encodedInPart[part] < end - first)
            return;
    }
}

void CSampleExporter::Drain(bool wait)
{
    // Waiting for the oldest batch is enough to make room; those done behind it are taken too.
    for (bool first = true; CBatch* batch = m_pipeline->Oldest(wait && first); first = false) {
        Gather(*batch);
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
        for (size_t k = 0; k < batch->used; ++k)
            KeepSpare(std::move(batch->pixels[k]));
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

void CSampleExporter::Work(CBatch& batch, int worker, size_t part, size_t)
{
    CPngEncoder& encoder = *m_encoders[static_cast<size_t>(worker)];
    size_t first = 0, end = 0;
    PartOf(batch, part, first, end);
    try {
        for (size_t k = first; k < end; ++k) {
            if (m_stop)
                return;
            CSampleRef sample = batch.samples[k].View();
            if (const CPixelBuffer& pixels = batch.pixels[k]; pixels.data)
                sample.pixels = {pixels.data.get(),
                    static_cast<size_t>(sample.nWidth) * static_cast<size_t>(sample.nHeight)};
            EncodeSample(batch.targets[k], sample, batch.positions[k], encoder, batch.encoded[k]);
            encoder.ReleaseMemoryAbove(kEncoderMemoryKept);
            ++batch.encodedInPart[part];
        }
    } catch (...) {
        batch.failures[part] = std::current_exception();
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
