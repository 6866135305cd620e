// tcstool render FILE --all -o OUT.pdf: every page of the file, one PDF page each, the page title
// as a header line and under it the page as the viewer draws it, scaled to fit the sheet. Pages
// are read in this thread and drawn on worker threads, each drawing pass recording its page with
// the images already compressed; the pages go into the file in page order.
#include "RenderAllPages.h"

#include "Commands.h"
#include "ExportFolder.h"
#include "FileSetRun.h"
#include "InputFiles.h"
#include "Interrupt.h"
#include "OffscreenApplication.h"
#include "OrderedPipeline.h"
#include "PageCopy.h"
#include "PdfPageRecorder.h"
#include "PdfWriter.h"
#include "PngEncoder.h"
#include "ToolCommon.h"

#include "Dc.h"
#include "FileName.h"
#include "PageDrawing.h"
#include "PageLayout.h"
#include "PageTitle.h"
#include "SafeWrite.h"
#include "Translation.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <sys/stat.h>
#include <utility>
#include <vector>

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
/// the page as recorded by the drawing pass, or what ended its drawing.
struct CPageJob {
    CPageCopy copy;
    CPdfPageRecord record;
    std::exception_ptr failure;
};

/// What each worker keeps from page to page.
struct CWorker {
    CPngEncoder encoder;
    std::unique_ptr<CPdfPageRecorder> recorder;
};

/// The page under its title, scaled to fit the sheet and never larger than a screen shows it.
/// Throws std::bad_alloc when a working copy or an image does not fit in memory.
void DrawSheet(CPageJob& job, CPdfPageRecorder& recorder)
{
    {
        QPainter painter;
        if (!painter.begin(&recorder))
            throw std::bad_alloc(); // the recorder's engine begins always; a painter without memory does not
        QFont headerFont = CDC::DefaultFont();
        headerFont.setPointSizeF(kHeaderPoints);
        const QFontMetrics metrics(headerFont, &recorder);
        const int headerHeight = 2 * metrics.height();
        const QSizeF area(recorder.width(), recorder.height() - headerHeight);
        const double largest = static_cast<double>(kPdfDpi) / kScreenDpi;
        const std::vector<CSampleRef> samples = job.copy.Views();
        const QString title = PageTitle(job.copy.strFileName, job.copy.nPage);
        const QSize extent = PageExtent(samples);
        const double scale = std::min({largest, area.width() / std::max(1, extent.width()),
            area.height() / std::max(1, extent.height())});

        painter.setFont(headerFont);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(0, metrics.ascent()), DisplayFileName(title));
        painter.translate(0, headerHeight);
        painter.scale(scale, scale);
        CDC dc(painter);
        DrawPagePass(dc, samples, title);
    }
    job.record = recorder.Take();
    CPdfWriter::PrepareGlyphs(job.record);
}

} // namespace

int RenderAllPages(const QString& path, const QString& outputPath, int threads, const CFileIdentities& inputs,
    CFileSetProgress& progress, bool emptyIsError, QString* summary)
{
    CPageReader reader;
    OpenForReading(reader, path);
    if (reader.m_nSamples == 0) {
        const int problems = ReportProblems(reader, path);
        Error(Translate("RenderAllPages", "%1 holds no samples; nothing written").arg(DisplayFileName(path)));
        return emptyIsError ? kExitUsageOrFileError : problems;
    }

    // Refused here, before any drawing, when the output may not be written. Any failure to write
    // leaves through an exception; the temporary file goes with `file`.
    CSafeFile file(outputPath, inputs);
    const QPageLayout layout = SheetLayout();
    CPdfWriter pdf(file, layout, kPdfDpi);
    pdf.SetInfo(DisplayFileName(reader.m_strFileName), QStringLiteral("tcstool " QUORLIN_VERSION));

    std::vector<CWorker> workers(static_cast<size_t>(std::max(1, threads)));
    for (CWorker& w : workers)
        w.recorder = std::make_unique<CPdfPageRecorder>(layout, kPdfDpi, w.encoder);
    COrderedPipeline<CPageJob> pipeline(
        threads, 2 * static_cast<size_t>(threads) + 2, [&](CPageJob& job, int worker) {
            // Handed over to the writing thread, which raises it when it takes the page.
            job.failure = nullptr;
            try {
                DrawSheet(job, *workers[static_cast<size_t>(worker)].recorder);
            } catch (...) {
                job.failure = std::current_exception();
            }
        });

    const auto writeOldest = [&](bool wait) {
        CPageJob* job = pipeline.Oldest(wait);
        if (!job)
            return false;
        if (job->failure)
            std::rethrow_exception(std::exchange(job->failure, nullptr));
        pdf.AddPage(job->record);
        job->record = CPdfPageRecord();
        pipeline.Release();
        return true;
    };

    CFileBytes bytes(progress);
    while (reader.m_nSamples > 0 && !Interrupted()) {
        while (pipeline.Full())
            writeOldest(true);
        CopyPage(reader, pipeline.Next().copy);
        pipeline.Submit();
        while (writeOldest(false)) { }
        progress.AddSamples(static_cast<uint64_t>(reader.m_nSamples));
        bytes.At(reader.Position());
        reader.ReadPage();
    }
    // The pages still being drawn when the last one has been read may take long: an interrupt
    // while they are finished ends the run as well, up to the moment the file takes its name.
    while (!Interrupted() && writeOldest(true)) { }
    if (!Interrupted())
        pdf.Finish();
    if (Interrupted()) {
        pipeline.Cancel();
        file.Abandon();
        Error(
            Translate("RenderAllPages", "interrupted; %1 was not written").arg(DisplayFileName(outputPath)));
        return kExitInterrupted;
    }
    file.Commit();
    const QString written =
        QStringLiteral("%1: %2 page(s)\n").arg(DisplayFileName(outputPath), QString::number(pdf.PageCount()));
    if (summary)
        *summary = written;
    else
        Print(written);
    return ReportProblems(reader, path);
}

int RenderAll(const QStringList& arguments, bool recursive, const QString& output, int threads)
{
    // One file named as such goes into the PDF file named; folders and several files each into a
    // PDF file of its own in the folder named.
    const CDataSet set(arguments, recursive);
    const bool single = set.OneFileNamed();
    if (set.Files().isEmpty())
        return kExitUsageOrFileError;
    QStringList outputs{output};
    if (!single) {
        struct stat st { };
        if (::stat(EncodeFileName(output).constData(), &st) == 0 && !S_ISDIR(st.st_mode)) {
            Error(Translate(
                "RenderAllPages", "%1 exists and is not a folder; several files are rendered into a folder")
                      .arg(DisplayFileName(output)));
            return kExitUsageOrFileError;
        }
        MakeFolders(output);
        outputs.clear();
        for (const QString& title : UniqueTitles(set.Files()))
            outputs << InFolder(output, title + QStringLiteral(".pdf"));
    }
    // Several files are drawn side by side, each on its share of the threads: a file of a page
    // or two keeps one thread busy, not all of them. The lines that name the PDFs are printed
    // in file order, each once the files before it are done. When a PDF would be written over
    // one of the inputs, the run ends at that file, as it is refused, with no file after it
    // begun: then the files go one after the other.
    const bool overAnInput = std::any_of(outputs.begin(), outputs.end(), [&](const QString& pdf) {
        struct stat st { };
        return ::stat(EncodeFileName(pdf).constData(), &st) == 0 && set.Inputs().Contains(st);
    });
    const int files = single || overAnInput ? 1 : set.Threads(threads);
    const int threadsAFile = std::max(1, threads / files);
    std::mutex printing;
    std::vector<std::optional<QString>> summaries(set.Count());
    size_t printed = 0;
    const auto done = [&](size_t k, const QString& summary) {
        const std::lock_guard lock(printing);
        summaries[k] = summary;
        for (; printed < summaries.size() && summaries[printed]; ++printed)
            Print(*summaries[printed]);
    };
    // From here on an interrupt stops the work, and the file being written is not written.
    const CInterruptGuard interruptGuard;
    const COffscreenApplication application;
    const std::vector<CFileResult> results = set.Run(QT_TRANSLATE_NOOP("Progress", "render"), files,
        CDataSet::Reporting::AsTheyCome, [&](size_t k, int, CFileSetProgress& progress) {
            QString summary;
            // Whatever becomes of the file, the lines of the files after it go on.
            struct CDone {
                const decltype(done)& report;
                size_t k;
                QString& summary;
                ~CDone() { report(k, summary); }
            } markDone{done, k, summary};
            // Any file of the set may be where a PDF would go, read or still to be read.
            return RenderAllPages(set.Files()[static_cast<qsizetype>(k)], outputs[static_cast<qsizetype>(k)],
                threadsAFile, set.Inputs(), progress, single, &summary);
        });
    return set.ExitStatus(results);
}

} // namespace tool
