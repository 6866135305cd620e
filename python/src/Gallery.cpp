/*
 * Turns Python sequences of samples and captions into one PNG. DrawGalleryPng checks its arguments
 * and copies the captions while it holds the GIL, starts the offscreen GUI, then releases the GIL
 * for the slow part. There DrawGallerySample gives each tile its picture, and only then can
 * DrawGallery measure the tiles, lay them out, paint and encode them, since a tile's size depends
 * on both picture and caption. A gallery over the size limits comes back as None, while a single
 * sample too large to draw raises.
 */
#include "Gallery.h"

#include "Drawing.h"
#include "OffscreenGui.h"
#include "SampleObject.h"

#include "Dc.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <pybind11/stl.h>

#include <algorithm>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace py = pybind11;
using namespace pybind11::literals;

namespace {

// As for a page: a larger picture is not drawn (a notebook could not show it anyway).
constexpr int64_t kGalleryLargestBytes = int64_t{256} << 20;
constexpr int kGalleryGap = 16; // between tiles, and around them
constexpr int kGalleryCaptionPixels = 14;
constexpr int kGalleryWidest = 1600; // columns are chosen to stay within it

/// A run of caption text, drawn in red when `marked`.
struct CGalleryRun {
    QString text;
    bool marked = false;
};
using CGalleryCaptionLine = std::vector<CGalleryRun>;

struct CGalleryTile {
    QImage picture; // the sample as the viewer draws it; null for a sample without pixels
    std::vector<CGalleryCaptionLine> caption;
    // Worked out by DrawGallery from picture and caption; unset until then.
    QSize size;
};

// Draws the sample as a page of one. The length_error reaches Python as a ValueError, so one
// oversized sample fails the whole gallery instead of leaving a hole in it.
QImage DrawGallerySample(const CSampleRef& sample)
{
    const CSampleRef samples[] = {sample};
    std::optional<QImage> picture = DrawPagePicture(samples);
    if (!picture)
        throw std::length_error("a sample too large for a gallery");
    return *picture;
}

// Adds up the runs' advances just as the painting loop moves its pen, so the measured width is the
// drawn one.
int GalleryLineWidth(const QFontMetrics& metrics, const CGalleryCaptionLine& line)
{
    int width = 0;
    for (const CGalleryRun& run : line)
        width += metrics.horizontalAdvance(run.text);
    return width;
}

/// The tiles in rows of `columns`, as PNG bytes; nothing when too large.
std::optional<QByteArray> DrawGallery(std::vector<CGalleryTile>& tiles, int columns)
{
    QFont font = CDC::DefaultFont();
    font.setPixelSize(kGalleryCaptionPixels);
    const QFontMetrics metrics(font);
    const int lineHeight = metrics.height();
    for (CGalleryTile& tile : tiles) {
        int width = tile.picture.width();
        for (const CGalleryCaptionLine& line : tile.caption)
            width = std::max(width, GalleryLineWidth(metrics, line));
        // The 4 pixels between picture and caption appear again where lineTop is set; both must
        // change together. A picture 60 high with three caption lines of 17 gives 60 + 4 + 51 =
        // 115.
        tile.size =
            QSize(width, tile.picture.height() + 4 + lineHeight * static_cast<int>(tile.caption.size()));
    }
    if (columns <= 0) {
        // As many as fit in the widest gallery, at least one.
        int widest = 1;
        for (const CGalleryTile& tile : tiles)
            widest = std::max(widest, tile.size.width());
        // With a widest tile of 300, 1600 / 316 gives 5 columns, or 3 if there are only 3 tiles. A
        // tile 2000 wide gives 0, raised to 1, so the gallery may then exceed kGalleryWidest. The
        // clamp needs at least one tile, or its upper bound would lie below its lower one.
        columns = std::clamp(kGalleryWidest / (widest + kGalleryGap), 1, static_cast<int>(tiles.size()));
    }
    // Each column is as wide as its widest tile and each row as high as its highest. Columns asked
    // for beyond the number of tiles keep width 0 but still add their gap.
    std::vector<int> columnWidth(static_cast<size_t>(columns), 0), rowHeight;
    for (size_t k = 0; k < tiles.size(); ++k) {
        const size_t column = k % static_cast<size_t>(columns), row = k / static_cast<size_t>(columns);
        columnWidth[column] = std::max(columnWidth[column], tiles[k].size.width());
        if (rowHeight.size() <= row)
            rowHeight.push_back(0);
        rowHeight[row] = std::max(rowHeight[row], tiles[k].size.height());
    }
    int64_t width = kGalleryGap, height = kGalleryGap;
    for (const int w : columnWidth)
        width += w + kGalleryGap;
    for (const int h : rowHeight)
        height += h + kGalleryGap;
    // RGB32 takes 4 bytes a pixel. 10000 by 7000 passes both side limits but needs 280,000,000
    // bytes, over the 268,435,456 allowed. The sums are 64-bit and the sides are tested first, so
    // neither the product nor the later casts to int can overflow.
    if (width > 32767 || height > 32767 || 4 * width * height > kGalleryLargestBytes)
        return std::nullopt;
    QImage gallery(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    if (gallery.isNull())
        throw std::bad_alloc();
    // A new QImage holds undefined pixels, and the gaps and unused cells are never painted.
    gallery.fill(Qt::white);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // image is saved.
        QPainter painter(&gallery);
        painter.setFont(font);
        int y = kGalleryGap;
        for (size_t row = 0; row < rowHeight.size(); ++row) {
            int x = kGalleryGap;
            for (size_t column = 0; column < columnWidth.size(); ++column) {
                const size_t k = row * columnWidth.size() + column;
                // The last row may be short; its remaining cells stay white.
                if (k >= tiles.size())
                    break;
                const CGalleryTile& tile = tiles[k];
                if (!tile.picture.isNull())
                    painter.drawImage(x, y, tile.picture);
                int lineTop = y + tile.picture.height() + 4;
                for (const CGalleryCaptionLine& line : tile.caption) {
                    int at = x;
                    for (const CGalleryRun& run : line) {
                        painter.setPen(run.marked ? QColor(200, 0, 0) : QColor(0, 0, 0));
                        // drawText places the baseline, not the top of the text, hence the ascent.
                        painter.drawText(at, lineTop + metrics.ascent(), run.text);
                        at += metrics.horizontalAdvance(run.text);
                    }
                    lineTop += lineHeight;
                }
                x += columnWidth[column] + kGalleryGap;
            }
            y += rowHeight[row] + kGalleryGap;
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!gallery.save(&buffer, "PNG"))
        throw std::bad_alloc();
    return png;
}

/// samples: a sequence of Sample; captions: for each, a list of lines, each a list of
/// (text, marked) runs. PNG bytes, or None for no samples or a picture too large.
py::object DrawGalleryPng(const py::sequence& samples, const py::sequence& captions, int columns)
{
    if (py::len(samples) != py::len(captions))
        throw py::value_error("a caption for each sample");
    // Owns a reference to each sample until the function returns, so that none is freed while refs
    // is drawn without the GIL, even if the caller's sequence makes its items on the fly or is
    // changed meanwhile.
    std::vector<py::object> held;
    std::vector<CSampleRef> refs;
    std::vector<CGalleryTile> tiles;
    for (size_t k = 0; k < py::len(samples); ++k) {
        py::object item = samples[k];
        if (!IsSample(item.ptr()))
            throw py::type_error("only quorlin.Sample objects can be drawn, not " +
                py::repr(py::type::of(item)).cast<std::string>());
        refs.push_back(SampleForDrawing(item.ptr()));
        held.push_back(item);
        CGalleryTile tile;
        for (py::handle line : py::reinterpret_borrow<py::sequence>(captions[k])) {
            CGalleryCaptionLine runs;
            for (py::handle run : line) {
                const auto [text, marked] = run.cast<std::pair<std::string, bool>>();
                runs.push_back({QString::fromStdString(text), marked});
            }
            tile.caption.push_back(std::move(runs));
        }
        tiles.push_back(std::move(tile));
    }
    // Returns before the GUI is started and before DrawGallery, which cannot choose columns for no
    // tiles.
    if (tiles.empty())
        return py::none();
    StartOffscreenGui();
    std::optional<QByteArray> png;
    {
        // No Python object may be touched in this block. An exception leaving it takes the GIL
        // back first, so it can be turned into a Python error.
        py::gil_scoped_release unlocked;
        for (size_t k = 0; k < tiles.size(); ++k)
            tiles[k].picture = DrawGallerySample(refs[k]);
        png = DrawGallery(tiles, columns);
    }
    if (!png)
        return py::none();
    return py::bytes(png->constData(), static_cast<size_t>(png->size()));
}

} // namespace

void BindGallery(py::module_& module)
{
    // A columns of 0 or less lets DrawGallery choose the number.
    module.def("_draw_gallery", &DrawGalleryPng, "samples"_a, "captions"_a, "columns"_a = 0,
        "The samples in a grid, each as the viewer draws it with its caption under it, as PNG bytes.");
}
