// tcstool render FILE --all -o OUT.pdf: every page of the file, one PDF page each, the page title
// as a header line and under it the page as the viewer draws it, scaled to fit the sheet. Pages
// are read in this thread and drawn on worker threads, each drawing pass recording its page with
// the images already compressed; the pages go into the file in page order.
#include "tools/RenderAllPages.h"

#include "tools/Commands.h"
#include "tools/Interrupt.h"
#include "tools/OrderedPipeline.h"
#include "tools/PdfPageRecorder.h"
#include "tools/PdfWriter.h"
#include "tools/PngEncoder.h"
#include "tools/Progress.h"
#include "tools/ToolCommon.h"

#include "platform/Dc.h"
#include "platform/FileName.h"
#include "platform/SafeWrite.h"
#include "view/PageDrawing.h"
#include "view/PageLayout.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace tool {

namespace {

// The sheets: A4 with margins of 10 mm, drawn at 300 units to the inch.
constexpr double kMarginMm = 10;
constexpr int kPdfDpi = 300;
constexpr int kScreenDpi = 96;
constexpr double kHeaderPoints = 9;

QPageLayout SheetLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
        QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
}

/// One page on its way: a copy of the page's samples (the reader goes on to the next page), and
/// the page as recorded by the drawing pass. The pixel buffers stay with the slot for its next
/// page.
struct CPageJob {
    CPageReader page; // holds the samples only; no file is open in it
    size_t capacity[CPageReader::kSampleSlots] = {};
    CPdfPageRecord record;
    bool drawn = false;
};

/// Copies the samples of the page held, their pixels included.
bool CopyPage(const CPageReader& from, CPageJob& job)
{
    CPageReader& to = job.page;
    to.m_strFileName = from.m_strFileName;
    to.m_nPage = from.m_nPage;
    to.m_nSamplesPerPage = from.m_nSamplesPerPage;
    const int samples = std::clamp(from.m_nSamples, 0, CPageReader::kSampleSlots);
    for (int k = 0; k < samples; ++k) {
        const size_t bytes = static_cast<size_t>(from.m_nWidth[k]) * static_cast<size_t>(from.m_nHeight[k]);
        if (job.capacity[k] < bytes || !to.m_pImage[k]) {
            to.m_pImage[k].reset();
            job.capacity[k] = 0;
            to.m_pImage[k] = std::unique_ptr<unsigned char[]>(
                new (std::nothrow) unsigned char[std::max<size_t>(bytes, 1)]);
            if (!to.m_pImage[k])
                return false;
            job.capacity[k] = std::max<size_t>(bytes, 1);
        }
        if (bytes && from.m_pImage[k])
            std::memcpy(to.m_pImage[k].get(), from.m_pImage[k].get(), bytes);
        to.m_nWidth[k] = from.m_nWidth[k];
        to.m_nHeight[k] = from.m_nHeight[k];
        to.m_nLineCount[k] = from.m_nLineCount[k];
        to.m_recordOffset[k] = from.m_recordOffset[k];
        std::memcpy(to.m_label[k], from.m_label[k], sizeof to.m_label[k]);
        std::memcpy(to.m_line[k], from.m_line[k], sizeof to.m_line[k]);
    }
    to.m_nSamples = samples;
    return true;
}

/// What each worker keeps from page to page.
struct CWorker {
    CPngEncoder encoder;
    std::unique_ptr<CPdfPageRecorder> recorder;
};

/// The page under its title, scaled to fit the sheet and never larger than a screen shows it.
void DrawSheet(CPageJob& job, CPdfPageRecorder& recorder)
{
    job.drawn = false;
    QPainter painter;
    if (!painter.begin(&recorder))
        return;
    QFont headerFont = CDC::DefaultFont();
    headerFont.setPointSizeF(kHeaderPoints);
    const QFontMetrics metrics(headerFont, &recorder);
    const int headerHeight = 2 * metrics.height();
    const QSizeF area(recorder.width(), recorder.height() - headerHeight);
    const double largest = static_cast<double>(kPdfDpi) / kScreenDpi;
    const QSize extent = PageExtent(job.page);
    const double scale = std::min(
        {largest, area.width() / std::max(1, extent.width()), area.height() / std::max(1, extent.height())});

    painter.setFont(headerFont);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(0, metrics.ascent()), DisplayFileName(PageTitle(job.page)));
    painter.translate(0, headerHeight);
    painter.scale(scale, scale);
    bool drawn = false;
    {
        CDC dc(painter);
        drawn = DrawPagePass(&dc, job.page).has_value();
    }
    painter.end();
    job.record = recorder.Take();
    job.drawn = drawn && !job.record.failed;
}

} // namespace

int RenderAllPages(CPageReader& reader, const QString& path, const QString& outputPath, int threads)
{
    OpenForReading(reader, path);
    if (reader.m_nSamples == 0) {
        ReportProblems(reader, path);
        Error(QStringLiteral("%1 holds no samples; nothing written").arg(DisplayFileName(path)));
        return kUsage;
    }

    // Refused here, before any drawing, when the output may not be written. Any failure to write
    // leaves through an exception; the temporary file goes with `file`.
    CSafeFile file(outputPath, {path});
    CSafeFileDevice device(file);
    const COffscreenApplication application;
    const QPageLayout layout = SheetLayout();
    CPdfWriter pdf(device, layout, kPdfDpi);
    pdf.SetInfo(DisplayFileName(reader.m_strFileName), QStringLiteral("tcstool " QUORLIN_VERSION));

    std::vector<CWorker> workers(static_cast<size_t>(std::max(1, threads)));
    for (CWorker& w : workers)
        w.recorder = std::make_unique<CPdfPageRecorder>(layout, kPdfDpi, w.encoder);
    COrderedPipeline<CPageJob> pipeline(
        threads, 2 * static_cast<size_t>(threads) + 2, [&](CPageJob& job, int worker) {
            try {
                DrawSheet(job, *workers[static_cast<size_t>(worker)].recorder);
            } catch (const std::bad_alloc&) {
                job.drawn = false;
            }
        });

    QString failure;
    const auto writeOldest = [&](bool wait) {
        CPageJob* job = pipeline.Oldest(wait);
        if (!job)
            return false;
        if (failure.isEmpty() && !job->drawn)
            failure =
                QStringLiteral("out of memory while drawing %1").arg(DisplayFileName(PageTitle(job->page)));
        if (failure.isEmpty() && !pdf.AddPage(job->record))
            device.ThrowIfFailed(); // the first failed write ends the work
        job->record = CPdfPageRecord();
        pipeline.Release();
        return true;
    };

    const CInterruptGuard interruptGuard;
    Progress progress("render", reader.m_nFileLength, "MiB");
    while (reader.m_nSamples > 0 && failure.isEmpty() && !Interrupted()) {
        while (pipeline.Full())
            writeOldest(true);
        if (!CopyPage(reader, pipeline.Next())) {
            failure =
                QStringLiteral("out of memory while reading %1").arg(DisplayFileName(PageTitle(reader)));
            break;
        }
        pipeline.Submit();
        while (writeOldest(false)) { }
        progress.Update(reader.m_file.GetPosition());
        reader.ReadPage();
    }
    progress.Finish();
    if (Interrupted()) {
        pipeline.Cancel();
        file.Abandon();
        Error(QStringLiteral("interrupted; %1 was not written").arg(DisplayFileName(outputPath)));
        return kInterrupted;
    }
    while (writeOldest(true)) { }
    if (!failure.isEmpty()) {
        Error(failure);
        return kUsage;
    }
    if (!pdf.Finish())
        device.ThrowIfFailed();
    file.Commit();
    Print(QStringLiteral("%1: %2 page(s)\n")
              .arg(DisplayFileName(outputPath), QString::number(pdf.PageCount())));
    return ReportProblems(reader, path);
}

} // namespace tool
