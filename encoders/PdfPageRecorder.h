#pragma once
// One PDF page drawn through QPainter on any thread, ready to be put into a document later and
// in page order by CPdfWriter. The costly part of a PDF page, compressing its images, happens
// here, while drawing: images are stored losslessly as PNG-predicted Flate data (the same bytes a
// PNG file holds), gray images as gray and two-level images as one bit a pixel. Lines, rectangles
// and paths become vector operators, text becomes glyph runs that the writer turns into fonts
// made from the glyphs' outlines.
//
// The painter works in device units of `dpi` to the inch with y growing downwards, from the top
// left corner of the page's paint rectangle, as on QPdfWriter.

#include <QByteArray>
#include <QColor>
#include <QPageLayout>
#include <QPaintDevice>
#include <QString>
#include <QTransform>

#include <memory>
#include <vector>

class CPngEncoder;

/// The font a glyph run was set in, enough to find the same font again.
struct CPdfFontKey {
    QString family;
    QString style;
    int weight = 400;
    bool italic = false;
    bool operator==(const CPdfFontKey&) const = default;
};

/// Glyphs drawn in one go: origin and glyph positions in text units of the run's pixel size.
struct CPdfGlyphRun {
    CPdfFontKey font;
    double pixelSize = 0; ///< em size in the run's units
    QTransform transform; ///< from the run's units (y down) to device units
    QPointF origin; ///< the baseline's start
    QColor color;
    std::vector<uint32_t> glyphs;
    std::vector<char32_t> characters; ///< the character each glyph stands for; 0 when not known
    std::vector<double> advances; ///< each glyph's advance as laid out
    std::vector<double> designAdvances; ///< each glyph's own advance, per 1000 units of its em
};

/// An image, compressed: Flate data with PNG predictors.
struct CPdfImage {
    int width = 0;
    int height = 0;
    int bitsPerComponent = 8;
    int colors = 1; ///< 1 gray, 3 RGB
    QByteArray data;
};

/// What was drawn on one page. The content stream comes in pieces with a glyph run between each
/// two, since the fonts and their codes are settled only when the page is written. Images are
/// named /Im0, /Im1, ... in the order of `images`.
struct CPdfPageRecord {
    std::vector<QByteArray> pieces{QByteArray()};
    std::vector<CPdfGlyphRun> runs;
    std::vector<CPdfImage> images;
};

class CPdfRecordEngine;

class CPdfPageRecorder : public QPaintDevice {
public:
    /// encoder: compresses the images; one per thread, kept from page to page.
    CPdfPageRecorder(const QPageLayout& layout, int dpi, CPngEncoder& encoder);
    ~CPdfPageRecorder() override;

    QPaintEngine* paintEngine() const override;
    /// What was drawn since the painter began; the recorder is empty again after. Throws what
    /// ended the drawing (std::bad_alloc when an image could not be compressed).
    CPdfPageRecord Take();

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QPageLayout m_layout;
    int m_dpi;
    QRect m_paintRect;
    std::unique_ptr<CPdfRecordEngine> m_engine;
};
