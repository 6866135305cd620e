#include "PdfImage.h"

#include "PngEncoder.h"

namespace {

/// An 8-bit indexed image whose colour table is the gray ramp: each byte is its gray level.
bool IsGrayLevels(const QImage& image)
{
    if (image.format() != QImage::Format_Indexed8)
        return false;
    const QList<QRgb> table = image.colorTable();
    if (table.size() != 256)
        return false;
    for (int i = 0; i < 256; ++i)
        if (table[i] != qRgb(i, i, i))
            return false;
    return true;
}

bool IsTwoLevel(const uchar* pixels, int width, int height, size_t stride)
{
    for (int y = 0; y < height; ++y) {
        const uchar* row = pixels + static_cast<size_t>(y) * stride;
        // 0 and 255 are the levels whose successor, in eight bits, is 1 or 0.
        unsigned other = 0;
        for (int x = 0; x < width; ++x)
            other |= static_cast<uchar>(row[x] + 1) > 1;
        if (other)
            return false;
    }
    return true;
}

} // namespace

/// The image as gray when every colour is a gray (two-level gray as one bit a pixel), as
/// RGB otherwise. Throws std::bad_alloc when there is no memory for it.
CPdfImage CompressPdfImage(const QImage& image, CPngEncoder& encoder)
{
    CPdfImage out;
    out.width = image.width();
    out.height = image.height();
    QImage gray;
    if (image.format() == QImage::Format_Grayscale8 || IsGrayLevels(image)) {
        gray = image; // its bytes are gray levels already
    } else if (image.allGray()) {
        gray = image.convertToFormat(QImage::Format_Grayscale8);
    }
    if (!gray.isNull()) {
        const size_t stride = static_cast<size_t>(gray.bytesPerLine());
        if (IsTwoLevel(gray.constBits(), out.width, out.height, stride)) {
            out.bitsPerComponent = 1;
            encoder.EncodeTwoLevel(gray.constBits(), out.width, out.height, stride);
        } else {
            encoder.EncodeGray(gray.constBits(), out.width, out.height, stride);
        }
    } else {
        out.colors = 3;
        encoder.Encode(image);
    }
    // The image is not empty (drawImage passes over empty ones): the encoder gave its data.
    out.data = encoder.ImageData();
    return out;
}
