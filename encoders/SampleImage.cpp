/*
 * Copies a sample's gray pixels, makes them black and white on request, and wraps the buffer in a
 * QImage; only when lines are wanted is that converted to RGB32 and drawn on.
 */
#include "SampleImage.h"

#include "Dc.h"
#include "PageDrawing.h"
#include "WorkingCopy.h"

#include <QPainter>

#include <new>

QImage SampleImage(const CSampleRef& sample, const CSampleImageOptions& options)
{
    const int32_t width = sample.nWidth;
    const int32_t height = sample.nHeight;
    std::unique_ptr<unsigned char[]> copy = MakeWorkingCopy(sample.pixels.data(), width, height);
    if (!copy)
        return QImage();
    if (options.bBlackAndWhite)
        ConvertToBlackAndWhite(copy.get(), width, height);

    // The working copy's rows are already padded as QImage wants them: the image takes it over.
    unsigned char* pixels = copy.release();
    // The cleanup function frees the buffer along with the last QImage that shares it, so the gray
    // image can be returned as it is.
    QImage image(
        pixels, width, height, static_cast<qsizetype>(GrayRowStride(width)), QImage::Format_Grayscale8,
        [](void* p) { delete[] static_cast<unsigned char*>(p); }, pixels);
    if (!options.bWithLines)
        return image;

    QImage colour = image.convertToFormat(QImage::Format_RGB32);
    if (colour.isNull())
        throw std::bad_alloc();
    QPainter painter(&colour);
    CDC dc(painter);
    CPen pen = GroundTruthPen();
    CPen* previous = dc.SelectObject(&pen);
    DrawGroundTruthLines(dc, sample, 0, 0);
    // pen is destroyed before dc, which therefore must not still hold it.
    dc.SelectObject(previous);
    return colour;
}
