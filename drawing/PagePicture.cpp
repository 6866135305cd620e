/*
 * Sizes an image with the layout arithmetic the drawing pass itself uses, then runs that pass on
 * it.
 */
#include "PagePicture.h"

#include "Dc.h"
#include "PageDrawing.h"
#include "PageLayout.h"

#include <QPainter>

#include <new>

QImage DrawnOnWhite(std::span<const CSampleRef> samples, const QString& title)
{
    const QSize extent = PageExtent(samples);
    if (extent.isEmpty())
        return QImage();
    QImage picture(extent, QImage::Format_RGB32);
    if (picture.isNull())
        throw std::bad_alloc();
    // A new QImage has uninitialised pixels, and the pass paints only the samples' parts.
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        CDC dc(painter);
        DrawPagePass(dc, samples, CString(title));
    }
    return picture;
}
