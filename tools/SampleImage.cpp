/*
 * Draws one sample of a page as an image: a working copy of its pixels, made black and white on
 * request, with the ground-truth lines painted over it if asked for.
 */
#include "tools/SampleImage.h"

#include "platform/Dc.h"
#include "view/PageDrawing.h"
#include "view/WorkingCopy.h"

#include <QPainter>

QImage SampleImage(const CPageReader& page, int i, const CSampleImageOptions& options)
{
    const int32_t width = page.m_nWidth[i];
    const int32_t height = page.m_nHeight[i];
    std::unique_ptr<unsigned char[]> copy = MakeWorkingCopy(page.m_pImage[i].get(), width, height);
    // Without a copy the caller gets a null image and has to check for it.
    if (!copy)
        return QImage();
    if (options.bBlackAndWhite)
        ConvertToBlackAndWhite(copy.get(), width, height);

    // The working copy's rows are already padded as QImage wants them: the image takes it over.
    unsigned char* pixels = copy.release();
    QImage image(
        pixels, width, height, static_cast<qsizetype>(GrayRowStride(width)), QImage::Format_Grayscale8,
        [](void* p) { delete[] static_cast<unsigned char*>(p); }, pixels);
    if (!options.bWithLines)
        return image;

    // The 8-bit gray format cannot hold a coloured pen, so the lines are drawn on an RGB copy.
    QImage colour = image.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&colour);
    CDC dc(painter);
    CPen pen = GroundTruthPen();
    CPen* previous = dc.SelectObject(&pen);
    DrawGroundTruthLines(dc, page, i, 0, 0);
    // pen is destroyed before dc, so the earlier pen is put back first.
    dc.SelectObject(previous);
    return colour;
}
