// tcstool render FILE --all -o OUT.pdf: every page of the file, one PDF page each, the page title
// as a header line and under it the page as the viewer draws it, scaled to fit the sheet. Pages
// are read in this thread and drawn on worker threads, each drawing pass recording its page with
// the images already compressed; the pages go into the file in page order.
#include "RenderAllPages.h"

#include "Commands.h"
#include "ExportFolder.h"
#include "InputFiles.h"
#include "Interrupt.h"
#include "OrderedPipeline.h"
#include "PageCopy.h"
#include "PdfPageRecorder.h"
#include "PdfWriter.h"
#include "PngEncoder.h"
#include "Progress.h"
#include "ToolCommon.h"

#include "Dc.h"
#include "FileName.h"
#include "PageDrawing.h"
#include "PageLayout.h"
#include "SafeWrite.h"
#include "Translation.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <memory>
#include <new>
#include <sys/stat.h>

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
/// the page as recorded by the drawing pass.
struct CPageJob {
    CPageCopy copy;
    CPdfPageRecord record;
    bool drawn = false;
};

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
    const std::vector<CSampleRef> samples = job.copy.Views();
    const QString title = PageTitle(job.copy.strFileName, job.copy.nPage);
    const QSize extent = PageExtent(samples);
    const double scale = std::min(
        {largest, area.width() / std::max(1, extent.width()), area.height() / std::max(1, extent.height())});

    painter.setFont(headerFont);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(0, metrics.ascent()), DisplayFileName(title));
    painter.translate(0, headerHeight);
    painter.scale(scale, scale);
    bool drawn = true;
    try {
        CDC dc(painter);
        DrawPagePass(dc, samples, title);
    } catch (const std::bad_alloc&) {
        drawn = false; // a working copy did not fit in memory
    }
    painter.end();
    job.record = recorder.Take();
    job.drawn = drawn && !job.record.failed;
}

} // namespace

int RenderAllPages(const QString& path, const QString& outputPath, int threads, const CFileIdentities& inputs,
    bool emptyIsError)
{
    CPageReader reader;
    OpenForReading(reader, path);
    if (reader.m_nSamples == 0) {
        const int problems = ReportProblems(reader, path);
        Error(Translate("RenderAllPages", "%1 holds no samples; nothing written").arg(DisplayFileName(path)));
        return emptyIsError ? kUsage : problems;
    }

    // Refused here, before any drawing, when the output may not be written. Any failure to write
    // leaves through an exception; the temporary file goes with `file`.
    // From here on an interrupt stops the work, and the file is not written.
    const CInterruptGuard interruptGuard;
    CSafeFile file(outputPath, inputs);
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
            failure = Translate("RenderAllPages", "out of memory while drawing %1")
                          .arg(DisplayFileName(PageTitle(job->copy.strFileName, job->copy.nPage)));
        if (failure.isEmpty() && !pdf.AddPage(job->record))
            device.ThrowIfFailed(); // the first failed write ends the work
        job->record = CPdfPageRecord();
        pipeline.Release();
        return true;
    };

    Progress progress(QT_TRANSLATE_NOOP("Progress", "render"), reader.m_nFileLength, "MiB");
    while (reader.m_nSamples > 0 && failure.isEmpty() && !Interrupted()) {
        while (pipeline.Full())
            writeOldest(true);
        try {
            CopyPage(reader, pipeline.Next().copy);
        } catch (const std::bad_alloc&) {
            failure = Translate("RenderAllPages", "out of memory while reading %1")
                          .arg(DisplayFileName(PageTitle(reader)));
            break;
        }
        pipeline.Submit();
        while (writeOldest(false)) { }
        progress.Update(reader.Position());
        reader.ReadPage();
    }
    progress.Finish();
    // The pages still being drawn when the last one has been read may take long: an interrupt
    // while they are finished ends the run as well, up to the moment the file takes its name.
    while (!Interrupted() && writeOldest(true)) { }
    if (!Interrupted() && failure.isEmpty() && !pdf.Finish())
        device.ThrowIfFailed();
    if (Interrupted()) {
        pipeline.Cancel();
        file.Abandon();
        Error(
            Translate("RenderAllPages", "interrupted; %1 was not written").arg(DisplayFileName(outputPath)));
        return kInterrupted;
    }
    if (!failure.isEmpty()) {
        Error(failure);
        return kUsage;
    }
    file.Commit();
    Print(QStringLiteral("%1: %2 page(s)\n")
              .arg(DisplayFileName(outputPath), QString::number(pdf.PageCount())));
    return ReportProblems(reader, path);
}

int RenderDataSet(const QStringList& arguments, bool recursive, const QString& folder, int threads)
{
    const CInputFiles input = ExpandInputs(arguments, recursive);
    for (const QString& failure : input.failures)
        Error(failure);
    if (input.files.isEmpty())
        return kUsage;
    struct stat st { };
    if (::stat(EncodeFileName(folder).constData(), &st) == 0 && !S_ISDIR(st.st_mode)) {
        Error(Translate(
            "RenderAllPages", "%1 exists and is not a folder; several files are rendered into a folder")
                  .arg(DisplayFileName(folder)));
        return kUsage;
    }
    MakeFolders(folder);
    const QStringList titles = UniqueTitles(input.files);
    // Any file of the set may be where a PDF would go, read or still to be read.
    const CFileIdentities inputs(input.files);
    int status = input.failures.isEmpty() ? kSound : kUsage;
    for (qsizetype k = 0; k < input.files.size(); ++k) {
        int fileStatus = kSound;
        try {
            fileStatus = RenderAllPages(
                input.files[k], InFolder(folder, titles[k] + QStringLiteral(".pdf")), threads, inputs, false);
        } catch (const CFileWriteException&) {
            throw;
        } catch (const CFileException& e) {
            Error(Translate("RenderAllPages", "cannot read %1").arg(e.ErrorMessage()));
            fileStatus = kUsage;
        }
        if (fileStatus == kInterrupted)
            return kInterrupted;
        status = std::max(status, fileStatus);
    }
    return status;
}

} // namespace tool
