/*
 * Turns QPainter's calls into the text of a PDF content stream. A paint engine copies the
 * painter's transform, pen, brush and clip as updateState reports them, and shapes and images then
 * go out as operators wrapped in q and Q, so that no graphics state leaks from one drawing to the
 * next. Text is kept apart as glyph runs: a run closes the current piece of the stream and opens a
 * new one, so there is one piece more than there are runs. Images are compressed at once and named
 * by their place in the record. Take hands over what has gathered and raises any failure kept from
 * the drawing.
 */
#include "PdfPageRecorder.h"

#include "PdfImage.h"
#include "PdfSyntax.h"

#include <QPaintEngine>
#include <QPainterPath>
#include <QRawFont>

#include <exception>
#include <optional>
#include <utility>

namespace {

using pdf::Number;

/// A painter path as PDF path construction operators.
void AppendPath(QByteArray& out, const QPainterPath& path)
{
    for (int k = 0; k < path.elementCount(); ++k) {
        const QPainterPath::Element& e = path.elementAt(k);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            out += Number(e.x) + ' ' + Number(e.y) + " m\n";
            break;
        case QPainterPath::LineToElement:
            out += Number(e.x) + ' ' + Number(e.y) + " l\n";
            break;
        case QPainterPath::CurveToElement:
            // Qt stores a cubic curve as three elements: the first control point here, then the
            // second control point and the end as data elements. All three go into one c operator,
            // so a curve at element 1 uses 2 and 3 as well and the loop goes on at 4.
            if (k + 2 < path.elementCount()) {
                const QPainterPath::Element& c2 = path.elementAt(k + 1);
                const QPainterPath::Element& end = path.elementAt(k + 2);
                out += Number(e.x) + ' ' + Number(e.y) + ' ' + Number(c2.x) + ' ' + Number(c2.y) + ' ' +
                    Number(end.x) + ' ' + Number(end.y) + " c\n";
                k += 2;
            }
            break;
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
}

QByteArray Colour(const QColor& color, const char* op)
{
    return Number(color.redF()) + ' ' + Number(color.greenF()) + ' ' + Number(color.blueF()) + ' ' + op +
        '\n';
}

QByteArray Matrix(const QTransform& t)
{
    // PDF multiplies row vectors as Qt does, so the six numbers go out in Qt's own order, the
    // translation last.
    return Number(t.m11()) + ' ' + Number(t.m12()) + ' ' + Number(t.m21()) + ' ' + Number(t.m22()) + ' ' +
        Number(t.dx()) + ' ' + Number(t.dy());
}

/// The glyphs of a text item drawn at p as one run, with the painter's transform and pen colour;
/// nothing when the item has no text or its font no glyphs.
std::optional<CPdfGlyphRun> GlyphRun(
    const QPointF& p, const QTextItem& item, const QTransform& transform, const QColor& color)
{
    const QString text = item.text();
    if (text.isEmpty())
        return std::nullopt;
    const QFont font = item.font();
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid())
        return std::nullopt;
    const QList<quint32> glyphs = raw.glyphIndexesForString(text);
    if (glyphs.isEmpty())
        return std::nullopt;
    // The kerned advances tell where the next glyph goes, the unkerned ones become the glyph's
    // width in the writer's font; the writer puts the difference into the text operator. At pixel
    // size 20, an own advance of 10 is stored as 500; laid out as 9 it is 450 on the same scale,
    // and the writer adjusts by 50.
    const QList<QPointF> laidOut =
        raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics | QRawFont::KernedAdvances);
    const QList<QPointF> own = raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
    const QList<uint> characters = text.toUcs4();

    CPdfGlyphRun run;
    run.font =
        CPdfFontKey{raw.familyName(), raw.styleName(), raw.weight(), raw.style() != QFont::StyleNormal};
    run.pixelSize = raw.pixelSize();
    run.transform = transform;
    run.origin = p;
    run.color = color;
    for (qsizetype k = 0; k < glyphs.size(); ++k) {
        run.glyphs.push_back(glyphs[k]);
        // Glyphs and characters are paired by position, which holds only when there are equally
        // many. A ligature makes fewer glyphs than characters, and then the whole run is marked as
        // not known.
        run.characters.push_back(characters.size() == glyphs.size() ? characters[k] : 0);
        run.advances.push_back(laidOut.value(k).x());
        run.designAdvances.push_back(run.pixelSize > 0 ? own.value(k).x() * 1000 / run.pixelSize : 0);
    }
    return run;
}

} // namespace

class CPdfRecordEngine : public QPaintEngine {
public:
    // With all features claimed, QPainter passes transforms, pens and clips on as state instead of
    // emulating them. The encoder is only referred to and must outlive the engine.
    explicit CPdfRecordEngine(CPngEncoder& encoder)
        : QPaintEngine(QPaintEngine::AllFeatures), m_encoder(encoder)
    {
    }

    bool begin(QPaintDevice*) override;
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& state) override;

    void drawPath(const QPainterPath& path) override;

    void drawRects(const QRectF* rects, int count) override;
    void drawRects(const QRect* rects, int count) override;

    void drawLines(const QLineF* lines, int count) override;
    void drawLines(const QLine* lines, int count) override;

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override;
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override;

    void drawPixmap(const QRectF& r, const QPixmap& pixmap, const QRectF& sr) override;

    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags) override;

    void drawTextItem(const QPointF& p, const QTextItem& item) override;

    CPdfPageRecord Take();

private:
    // The piece being written. drawTextItem adds pieces, so the reference must not be kept across
    // it.
    QByteArray& Out() { return m_record.pieces.back(); }

    /// Opens a graphics state for one drawing operator: the clip and, unless the coordinates
    /// are device units already, the painter's transform.
    void Begin(bool transformed);
    void End() { Out() += "Q\n"; }

    void Stroke(const QPainterPath& path);

    void SetClip(Qt::ClipOperation operation, const QPainterPath& path);

    CPngEncoder& m_encoder;
    CPdfPageRecord m_record;
    std::exception_ptr m_failure; ///< what ended the page's drawing, for Take to raise
    QTransform m_transform;
    QPen m_pen;
    QBrush m_brush;
    // In device units, already mapped by the transform in force when it was set.
    std::optional<QPainterPath> m_clip;
    bool m_clipEnabled = false;
};

bool CPdfRecordEngine::begin(QPaintDevice*)
{
    // Only the painter's state starts afresh. The record and a kept failure stay until Take, so a
    // second painter adds to what the first one drew.
    m_transform = QTransform();
    m_pen = QPen();
    m_brush = QBrush();
    m_clip.reset();
    m_clipEnabled = false;
    return true;
}

void CPdfRecordEngine::updateState(const QPaintEngineState& state)
{
    const DirtyFlags flags = state.state();
    // The transform comes before the clips: SetClip maps the clip through m_transform, and a clip
    // arriving in the same update would otherwise land where the old transform puts it.
    if (flags & DirtyTransform)
        m_transform = state.transform();
    if (flags & DirtyPen)
        m_pen = state.pen();
    if (flags & DirtyBrush)
        m_brush = state.brush();
    if (flags & DirtyClipEnabled)
        m_clipEnabled = state.isClipEnabled();
    if (flags & DirtyClipPath)
        SetClip(state.clipOperation(), state.clipPath());
    if (flags & DirtyClipRegion) {
        QPainterPath path;
        path.addRegion(state.clipRegion());
        SetClip(state.clipOperation(), path);
    }
}

void CPdfRecordEngine::drawPath(const QPainterPath& path)
{
    const bool fill = m_brush.style() != Qt::NoBrush;
    const bool stroke = m_pen.style() != Qt::NoPen;
    if (!fill && !stroke)
        return;
    const bool evenOdd = path.fillRule() == Qt::OddEvenFill;
    if (fill) {
        Begin(true);
        Out() += Colour(m_brush.color(), "rg");
        AppendPath(Out(), path);
        Out() += evenOdd ? "f*\n" : "f\n";
        End();
    }
    // The outline follows the fill in a group of its own, so it lies on top.
    if (stroke)
        Stroke(path);
}

void CPdfRecordEngine::drawRects(const QRectF* rects, int count)
{
    QPainterPath path;
    for (int k = 0; k < count; ++k)
        path.addRect(rects[k]);
    drawPath(path);
}

void CPdfRecordEngine::drawRects(const QRect* rects, int count)
{
    QPainterPath path;
    for (int k = 0; k < count; ++k)
        path.addRect(QRectF(rects[k]));
    drawPath(path);
}

void CPdfRecordEngine::drawLines(const QLineF* lines, int count)
{
    if (m_pen.style() == Qt::NoPen)
        return;
    QPainterPath path;
    for (int k = 0; k < count; ++k) {
        path.moveTo(lines[k].p1());
        path.lineTo(lines[k].p2());
    }
    Stroke(path);
}

void CPdfRecordEngine::drawLines(const QLine* lines, int count)
{
    for (int k = 0; k < count; ++k) {
        const QLineF line(lines[k]);
        drawLines(&line, 1);
    }
}

void CPdfRecordEngine::drawPolygon(const QPointF* points, int count, PolygonDrawMode mode)
{
    // The first point is read unconditionally below, so an empty list must end here.
    if (count < 1)
        return;
    QPainterPath path(points[0]);
    for (int k = 1; k < count; ++k)
        path.lineTo(points[k]);
    if (mode == PolylineMode) {
        if (m_pen.style() != Qt::NoPen)
            Stroke(path);
        return;
    }
    // Closing makes the pen draw the edge from the last point back to the first, which a polyline
    // leaves open.
    path.closeSubpath();
    path.setFillRule(mode == OddEvenMode ? Qt::OddEvenFill : Qt::WindingFill);
    drawPath(path);
}

void CPdfRecordEngine::drawPolygon(const QPoint* points, int count, PolygonDrawMode mode)
{
    std::vector<QPointF> converted(points, points + count);
    drawPolygon(converted.data(), count, mode);
}

void CPdfRecordEngine::drawPixmap(const QRectF& r, const QPixmap& pixmap, const QRectF& sr)
{
    drawImage(r, pixmap.toImage(), sr, Qt::AutoColor);
}

void CPdfRecordEngine::drawImage(
    const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags)
{
    // Widened to whole pixels, then cut to the image: a source from 0.5 to 2.5 takes the three
    // pixels 0 to 2. The test for empty keeps CompressPdfImage's condition that its image is not
    // empty.
    const QRect source = sr.toAlignedRect() & image.rect();
    if (source.isEmpty() || r.isEmpty())
        return;
    // After one failure Take discards the whole record, so compressing further images would be
    // wasted.
    if (m_failure)
        return;
    // QPainter, which calls here, cannot pass an exception on: it is handed over to Take.
    try {
        m_record.images.push_back(
            CompressPdfImage(source == image.rect() ? image : image.copy(source), m_encoder));
    } catch (...) {
        m_failure = std::current_exception();
        return;
    }
    const int name = static_cast<int>(m_record.images.size()) - 1;
    // A target at (10, 20) of 100 by 50 gives "100 0 0 -50 10 70 cm": the image's top, at 1 in the
    // unit square, lands on y 20 and its bottom, at 0, on y 70.
    Begin(true);
    // The unit square of image space, its first row at the top, onto the target rectangle.
    Out() += Number(r.width()) + " 0 0 " + Number(-r.height()) + ' ' + Number(r.x()) + ' ' +
        Number(r.y() + r.height()) + " cm /Im" + QByteArray::number(name) + " Do\n";
    End();
}

void CPdfRecordEngine::drawTextItem(const QPointF& p, const QTextItem& item)
{
    std::optional<CPdfGlyphRun> run = GlyphRun(p, item, m_transform, m_pen.color());
    if (!run)
        return;
    m_record.runs.push_back(std::move(*run));
    // Run k belongs between pieces k and k + 1, so each run stored needs exactly one new piece.
    m_record.pieces.emplace_back();
    // The run is drawn between the pieces around it, inside the clip of the moment.
    if (m_clipEnabled && m_clip) {
        // Looked up after the new piece is added, which may move the others in memory. The q and
        // clip end the old piece and the Q starts the new one, so the two balance only once the
        // writer joins them around the run. No transform is written, since the writer applies the
        // run's own.
        QByteArray& before = m_record.pieces[m_record.pieces.size() - 2];
        before += "q\n";
        AppendPath(before, *m_clip);
        before += "W n\n";
        Out() += "Q\n";
    }
}

CPdfPageRecord CPdfRecordEngine::Take()
{
    CPdfPageRecord record = std::move(m_record);
    // A fresh record holds one empty piece, which Out relies on. The failure is likewise cleared
    // before it is raised, so the next page starts clean either way.
    m_record = CPdfPageRecord();
    if (const std::exception_ptr failure = std::exchange(m_failure, nullptr))
        std::rethrow_exception(failure);
    return record;
}

void CPdfRecordEngine::Begin(bool transformed)
{
    Out() += "q\n";
    // The clip goes before the transform because it is in device units. Since a PDF clip can only
    // shrink until Q restores the state, each group sets it anew, and each Begin needs its End.
    if (m_clipEnabled && m_clip) {
        AppendPath(Out(), *m_clip);
        Out() += "W n\n";
    }
    if (transformed && !m_transform.isIdentity())
        Out() += Matrix(m_transform) + " cm\n";
}

void CPdfRecordEngine::Stroke(const QPainterPath& path)
{
    // A cosmetic pen keeps its width whatever the transform: its path is taken to device
    // units and stroked there.
    const bool cosmetic = m_pen.isCosmetic();
    Begin(!cosmetic);
    Out() += Colour(m_pen.color(), "RG");
    Out() += Number(m_pen.widthF()) + " w\n";
    Out() += m_pen.capStyle() == Qt::RoundCap ? "1 J\n"
        : m_pen.capStyle() == Qt::SquareCap   ? "2 J\n"
                                              : "0 J\n";
    Out() += m_pen.joinStyle() == Qt::RoundJoin ? "1 j\n"
        : m_pen.joinStyle() == Qt::BevelJoin    ? "2 j\n"
                                                : "0 j\n";
    if (m_pen.style() != Qt::SolidLine) {
        QByteArray dashes = "[";
        // Qt counts dashes in pen widths, PDF in units of the coordinates: a pattern of 4 and 2
        // with a pen 2 wide becomes 8 and 4. A width below 1 counts as 1, so that a pen of width 0
        // does not get dashes of length 0.
        const double unit = std::max(1.0, m_pen.widthF());
        for (const qreal d : m_pen.dashPattern())
            dashes += Number(d * unit) + ' ';
        Out() += dashes + "] 0 d\n";
    }
    AppendPath(Out(), cosmetic ? m_transform.map(path) : path);
    Out() += "S\n";
    End();
}

void CPdfRecordEngine::SetClip(Qt::ClipOperation operation, const QPainterPath& path)
{
    // Mapped now, so that later changes of the transform leave the clip where it was set. An
    // intersection with no clip to cut falls through to the last branch and becomes the clip
    // itself.
    const QPainterPath device = m_transform.map(path);
    if (operation == Qt::NoClip) {
        m_clip.reset();
        m_clipEnabled = false;
    } else if (operation == Qt::IntersectClip && m_clip) {
        m_clip = m_clip->intersected(device);
        m_clipEnabled = true;
    } else {
        m_clip = device;
        m_clipEnabled = true;
    }
}

// The encoder is passed on by reference and has to live as long as the recorder.
CPdfPageRecorder::CPdfPageRecorder(const QPageLayout& layout, int dpi, CPngEncoder& encoder)
    : m_layout(layout), m_dpi(dpi), m_paintRect(layout.paintRectPixels(dpi)),
      m_engine(std::make_unique<CPdfRecordEngine>(encoder))
{
}

// Defined here, where CPdfRecordEngine is complete; the header only declares it, and the
// unique_ptr needs the whole type to delete it.
CPdfPageRecorder::~CPdfPageRecorder() = default;

QPaintEngine* CPdfPageRecorder::paintEngine() const { return m_engine.get(); }

CPdfPageRecord CPdfPageRecorder::Take() { return m_engine->Take(); }

int CPdfPageRecorder::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        // The size is that of the paint rectangle, not of the page: the painter's origin is that
        // rectangle's corner, and the writer adds the margins when it places the content.
        return m_paintRect.width();
    case PdmHeight:
        return m_paintRect.height();
    case PdmWidthMM:
        return qRound(m_layout.paintRect(QPageLayout::Millimeter).width());
    case PdmHeightMM:
        return qRound(m_layout.paintRect(QPageLayout::Millimeter).height());
    case PdmNumColors:
        return INT_MAX;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return m_dpi;
    case PdmDevicePixelRatio:
        // One painter unit is one device unit; the scaled form below is the same ratio of 1 in
        // Qt's fixed-point scale.
        return 1;
    case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
    }
    return 0;
}
