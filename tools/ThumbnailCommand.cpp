// tcstool thumbnail FILE -s SIZE -o OUT.png: the picture file managers show for a TCS file. The
// first page's samples, their gray copies one under another as the viewer places them, with the
// ground-truth lines in red, scaled down together onto a white SIZE x SIZE square. Only the
// header and the first page are read, so a file of gigabytes takes no longer than a small one;
// each sample is scaled a few rows at a time as they are read, so that a sample of the largest
// size (a gigabyte) costs no more memory than the thumbnail itself.
#include "AreaScaler.h"
#include "CommandLine.h"
#include "Commands.h"
#include "PngEncoder.h"
#include "ToolCommon.h"

#include "FileName.h"
#include "PageDrawing.h"
#include "PageLayout.h"
#include "SafeWrite.h"
#include "Translation.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace tool {

namespace {

constexpr int kDefaultSize = 128;
constexpr int kLargestSize = 4096;
const QColor kFrameColor(0xC0, 0xC0, 0xC0);
// The rows of a sample read at a time: about this many bytes.
constexpr int64_t kRowBatchBytes = 1 << 20;

/// A rectangle of the page in page units, scaled and shifted onto the thumbnail, at least one
/// pixel each way.
QRect ScaleRect(const RECT& r, double scale, QPoint offset)
{
    const int left = static_cast<int>(std::lround(r.left * scale));
    const int top = static_cast<int>(std::lround(r.top * scale));
    const int right = std::max(left + 1, static_cast<int>(std::lround(r.right * scale)));
    const int bottom = std::max(top + 1, static_cast<int>(std::lround(r.bottom * scale)));
    return QRect(QPoint(left, top) + offset, QPoint(right - 1, bottom - 1) + offset);
}

/// Sample k of a page read without its pixels, scaled to `target` as its rows are read. A null
/// image for a sample without pixels (a side of 0).
QImage ScaledSample(CPageReader& page, int k, QSize target)
{
    const CSampleRef sample = page.Sample(k);
    if (sample.nWidth <= 0 || sample.nHeight <= 0)
        return QImage();
    CAreaScaler scaler(sample.nWidth, sample.nHeight, target);
    const int32_t batch =
        static_cast<int32_t>(std::clamp<int64_t>(kRowBatchBytes / sample.nWidth, 1, sample.nHeight));
    std::vector<unsigned char> rows(static_cast<size_t>(batch) * static_cast<size_t>(sample.nWidth));
    for (int32_t first = 0; first < sample.nHeight; first += batch) {
        const int32_t count = std::min(batch, sample.nHeight - first);
        // Rows the file no longer holds come white; the reader lists where the file now ends.
        page.ReadPixelRows(k, first, count, rows.data());
        for (int32_t r = 0; r < count; ++r)
            scaler.AddRow(rows.data() + static_cast<size_t>(r) * static_cast<size_t>(sample.nWidth));
    }
    return scaler.Take();
}

/// The first page drawn small: its gray copies placed as the viewer places them, with the same
/// margin on the right as on the left, scaled to fit the square (never enlarged) and centred.
/// Throws std::bad_alloc when an image cannot be allocated: a thumbnail with a sample missing
/// is never written.
QImage DrawThumbnail(CPageReader& page, int size)
{
    const int samples = SamplesToDraw(page);
    CPageLayout layout;
    RECT grayRects[CPageReader::kSampleSlots];
    int64_t right = 0;
    for (int i = 0; i < samples; ++i) {
        const CSampleRef sample = page.Sample(i);
        grayRects[i] = layout.PlaceSample(sample.nWidth, sample.nHeight).grayRect;
        right = std::max<int64_t>(right, grayRects[i].right);
    }
    const double width = static_cast<double>(right + CPageLayout::kHorizontalSpacing);
    const double height = static_cast<double>(layout.DrawnExtent().height());
    const double scale = std::min({1.0, size / width, size / height});
    const QPoint offset(
        static_cast<int>((size - width * scale) / 2), static_cast<int>((size - height * scale) / 2));

    QImage thumbnail(size, size, QImage::Format_RGB32);
    if (thumbnail.isNull())
        throw std::bad_alloc();
    thumbnail.fill(Qt::white);
    QPainter painter(&thumbnail);
    for (int i = 0; i < samples; ++i) {
        const QRect target = ScaleRect(grayRects[i], scale, offset);
        const QImage gray = ScaledSample(page, i, target.size());
        if (!gray.isNull())
            painter.drawImage(target.topLeft(), gray);
    }
    // The lines over the scaled images, one pixel wide at any scale.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::red, 0));
    painter.translate(offset);
    painter.scale(scale, scale);
    for (int i = 0; i < samples; ++i)
        ForEachPlacedLine(page.Sample(i), grayRects[i].left, grayRects[i].top,
            [&painter](const QLine& placed) { painter.drawLine(placed); });
    painter.resetTransform();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(kFrameColor);
    painter.drawRect(0, 0, size - 1, size - 1);
    return thumbnail;
}

} // namespace

int ThumbnailCommand(const QStringList& arguments)
{
    CCommandLine command(Translate("ThumbnailCommand", "tcstool thumbnail FILE [-s SIZE] -o OUT.png"),
        Translate("ThumbnailCommand",
            "Draw the first page of a TCS file small, as file managers show it: the samples'\n"
            "gray images one under another with their ground-truth lines, scaled down onto a\n"
            "white SIZE x SIZE square, as a PNG image. Reads only the first page."));
    const QCommandLineOption sizeOption({QStringLiteral("s"), QStringLiteral("size")},
        Translate(
            "ThumbnailCommand", "The width and height of the thumbnail in pixels, 1 to %1 (default %2).")
            .arg(kLargestSize)
            .arg(kDefaultSize),
        Translate("ThumbnailCommand", "SIZE"), QString::number(kDefaultSize));
    command.AddOption(sizeOption);
    command.AddOutput(
        Translate("ThumbnailCommand", "The PNG file to write."), Translate("ThumbnailCommand", "OUT"));
    command.AddPositional(
        Translate("ThumbnailCommand", "FILE"), Translate("ThumbnailCommand", "The TCS file."));
    if (!command.Parse(arguments, 1))
        return kExitSuccess;
    const QString path = command.Positional().at(0);
    const QString outputPath = command.Output();
    const long long size = PositiveNumber(command.Value(sizeOption));
    if (size == 0 || size > kLargestSize)
        command.Fail(Translate("ThumbnailCommand", "the size must be a whole number from 1 to %1: %2")
                         .arg(QString::number(kLargestSize), command.Value(sizeOption)));

    CPageReader reader(CReaderMode{.bSkipPixels = true}); // read a few rows at a time while they are scaled
    OpenForReading(reader, path);
    if (reader.m_nSamples == 0) {
        ReportProblems(reader, path);
        Error(Translate("ThumbnailCommand", "%1 holds no samples; no thumbnail written")
                  .arg(DisplayFileName(path)));
        return kExitUsageOrFileError;
    }
    // Refused here, before any drawing, when the output may not be written (the input itself,
    // a link, anything but a regular file).
    CSafeFile file(outputPath, {path});
    file.Write(EncodePng(DrawThumbnail(reader, static_cast<int>(size)), outputPath));
    file.Commit();
    return ReportProblems(reader, path);
}

} // namespace tool
