#pragma once
// The work of tcstool export: each sample as a PNG file and a line of the manifest. The reading
// thread copies pages into batches of a few pages; worker threads encode and write every sample
// of a batch and make its manifest lines; the lines go into the manifest in file order. Each
// worker keeps its encoder's memory and each batch its pixel buffers from one use to the next,
// and each PNG file is written with one call, so a small sample costs little more than its
// compression.

#include "OrderedPipeline.h"
#include "PngEncoder.h"
#include "SampleImage.h"

#include "PageReader.h"

#include "SafeWrite.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <exception>
#include <memory>
#include <span>
#include <vector>

namespace tool {

/// Where the samples of one TCS file go, and how its manifest lines name them.
struct CExportTarget {
    /// The folder of its PNG files, opened once; kept open by the batches that write into it.
    std::shared_ptr<const CWriteFolder> folder;
    QString file; ///< the "file" field of its lines; none when empty
    QString pngPrefix; ///< put before each PNG name in its lines ("title/"), or empty
};

class CSampleExporter {
public:
    /// manifest: where the lines go (written in this thread only). inputs: the files being read,
    /// which no PNG may replace.
    CSampleExporter(
        int threads, const CSampleImageOptions& options, CSafeFile& manifest, const CFileIdentities& inputs);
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
    /// Samples whose manifest lines are written.
    long long Exported() const { return m_exported; }

private:
    struct CBatch {
        std::vector<CTcsSample> samples; // kept with their buffers; the first `used` in use
        size_t used = 0;
        size_t pages = 0;
        size_t pixelBytes = 0;
        CExportTarget target;
        // Made by the worker.
        QByteArray manifest;
        long long exported = 0;
        std::exception_ptr failure;
    };

    void Work(CBatch& batch, int worker);
    void ExportSample(const CBatch& batch, const CSampleRef& sample, CPngEncoder& encoder, QByteArray& manifest);
    void Submit();
    /// Writes the lines of the oldest batches that are done (waiting for them when `wait`).
    void Drain(bool wait);

    const CSampleImageOptions m_options;
    CSafeFile& m_manifest;
    const CFileIdentities m_inputs;
    std::vector<std::unique_ptr<CPngEncoder>> m_encoders;
    std::atomic<bool> m_stop{false};
    long long m_exported = 0;
    std::unique_ptr<COrderedPipeline<CBatch>> m_pipeline;
};

} // namespace tool
