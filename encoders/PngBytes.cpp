/*
 * Runs Qt's PNG writer over an in-memory buffer and turns its failure result into an exception
 * carrying the writer's own message.
 */
#include "PngBytes.h"

#include "FileName.h"
#include "Translation.h"

#include <QBuffer>
#include <QImageWriter>

#include <stdexcept>

QByteArray EncodePng(const QImage& image, const QString& path, int quality)
{
    // Declared before the buffer, which holds a pointer to it and appends the encoder's output
    // there.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(quality);
    if (!writer.write(image))
        throw std::runtime_error(Translate("PngBytes", "cannot write %1: the PNG encoder failed: %2")
                                     .arg(DisplayFileName(path), writer.errorString())
                                     .toStdString());
    return bytes;
}
