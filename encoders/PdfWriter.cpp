#include "PdfWriter.h"

#include "PdfSyntax.h"

#include <QPainterPath>
#include <QRawFont>

#include <libdeflate.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <tuple>

namespace {

using pdf::Number;

// Codes a Type 3 font can hold: one byte each.
constexpr int kCodesPerFont = 256;
// Glyph outlines are taken at this em size, the unit of a Type 3 font's glyph space here.
constexpr int kGlyphUnits = 1000;

QByteArray Ref(int object) { return QByteArray::number(object) + " 0 R"; }

QByteArray Hex16(char32_t c)
{
    char text[16];
    if (c > 0xFFFF) {
        const char32_t v = c - 0x10000;
        std::snprintf(text, sizeof text, "%04X%04X", static_cast<unsigned>(0xD800 + (v >> 10)),
            static_cast<unsigned>(0xDC00 + (v & 0x3FF)));
    } else {
        std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(c));
    }
    return text;
}

QByteArray Hex8(int code)
{
    char text[4];
    std::snprintf(text, sizeof text, "%02X", code);
    return text;
}

/// The data as a zlib stream (a PDF's FlateDecode). Throws std::bad_alloc when there is no
/// memory for the compressor.
QByteArray Deflate(const QByteArray& data)
{
    // Content streams and glyphs are small text: the default level costs little.
    thread_local const std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> compressor(
        libdeflate_alloc_compressor(6), libdeflate_free_compressor);
    if (!compressor)
        throw std::bad_alloc();
    const size_t bound = libdeflate_zlib_compress_bound(compressor.get(), static_cast<size_t>(data.size()));
    QByteArray out(static_cast<qsizetype>(bound), Qt::Uninitialized);
    const size_t size = libdeflate_zlib_compress(
        compressor.get(), data.constData(), static_cast<size_t>(data.size()), out.data(), bound);
    out.truncate(static_cast<qsizetype>(size));
    return out;
}

/// A glyph's procedure in a Type 3 font, compressed, and its outline's bounds in glyph space.
struct CGlyphProcedure {
    QRectF bounds;
    QByteArray compressed;
};

/// The font of the key at the em size of glyph space, as QRawFont gives its outlines.
QRawFont GlyphFont(const CPdfFontKey& key)
{
    QFont qfont(key.family);
    if (!key.style.isEmpty())
        qfont.setStyleName(key.style);
    qfont.setWeight(static_cast<QFont::Weight>(key.weight));
    qfont.setItalic(key.italic);
    qfont.setPixelSize(kGlyphUnits);
    QRawFont raw = QRawFont::fromFont(qfont);
    raw.setPixelSize(kGlyphUnits);
    return raw;
}

/// The procedure that draws `glyph` of the font at `width` (per 1000 units of the em): made
/// from the glyph's outline once a process for each font, glyph and width, and shared by every
/// PDF the process writes, on any thread. `font` gives the font (GlyphFont) when the glyph is
/// new: a QRawFont belongs to the thread that made it, so each thread makes its own. The
/// reference stays valid for the process's life.
// By the width as written, which is what the procedure holds.
using CGlyphId = std::tuple<QString, QString, int, bool, uint32_t, QByteArray>;

/// The procedures made so far, one set for the process (not one a caller's kind of `font`).
struct CGlyphProcedures {
    std::mutex mutex;
    std::map<CGlyphId, CGlyphProcedure> made;
};
CGlyphProcedures& MadeGlyphProcedures()
{
    static CGlyphProcedures procedures;
    return procedures;
}

template <typename Font>
const CGlyphProcedure& GlyphProcedure(const CPdfFontKey& key, uint32_t glyph, double width, const Font& font)
{
    using Id = CGlyphId;
    std::mutex& mutex = MadeGlyphProcedures().mutex;
    std::map<Id, CGlyphProcedure>& procedures = MadeGlyphProcedures().made;
    const QByteArray widthText = Number(width);
    Id id{key.family, key.style, key.weight, key.italic, glyph, widthText};
    {
        const std::lock_guard lock(mutex);
        const auto known = procedures.find(id);
        if (known != procedures.end())
            return known->second;
    }
    // Glyph space has y up.
    const QRawFont& raw = font();
    const QTransform flip(1, 0, 0, -1, 0, 0);
    const QPainterPath outline = raw.isValid() ? flip.map(raw.pathForGlyph(glyph)) : QPainterPath();
    const QRectF bounds = outline.boundingRect();
    QByteArray proc = widthText + " 0 ";
    if (outline.isEmpty()) {
        proc += "0 0 0 0 d1\n";
    } else {
        proc += Number(std::floor(bounds.left())) + ' ' + Number(std::floor(bounds.top())) + ' ' +
            Number(std::ceil(bounds.right())) + ' ' + Number(std::ceil(bounds.bottom())) + " d1\n";
        for (int k = 0; k < outline.elementCount(); ++k) {
            const QPainterPath::Element& e = outline.elementAt(k);
            if (e.isMoveTo()) {
                if (k > 0)
                    proc += "h\n";
                proc += Number(e.x) + ' ' + Number(e.y) + " m\n";
            } else if (e.isLineTo()) {
                proc += Number(e.x) + ' ' + Number(e.y) + " l\n";
            } else if (e.isCurveTo() && k + 2 < outline.elementCount()) {
                const QPainterPath::Element& c2 = outline.elementAt(k + 1);
                const QPainterPath::Element& end = outline.elementAt(k + 2);
                proc += Number(e.x) + ' ' + Number(e.y) + ' ' + Number(c2.x) + ' ' + Number(c2.y) + ' ' +
                    Number(end.x) + ' ' + Number(end.y) + " c\n";
                k += 2;
            }
        }
        proc += outline.fillRule() == Qt::OddEvenFill ? "h f*\n" : "h f\n";
    }
    CGlyphProcedure made{bounds, Deflate(proc)};
    const std::lock_guard lock(mutex);
    // Another thread may have made it meanwhile: the same bytes, the first is kept.
    return procedures.emplace(std::move(id), std::move(made)).first->second;
}

QByteArray ToUnicodeMap(const std::vector<char32_t>& characters)
{
    QByteArray map = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                     "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n";
    std::vector<int> known;
    for (size_t code = 0; code < characters.size(); ++code)
        if (characters[code] != 0)
            known.push_back(static_cast<int>(code));
    // At most 100 entries a block.
    for (size_t start = 0; start < known.size(); start += 100) {
        const size_t end = std::min(known.size(), start + 100);
        map += QByteArray::number(static_cast<qulonglong>(end - start)) + " beginbfchar\n";
        for (size_t k = start; k < end; ++k)
            map += '<' + Hex8(known[k]) + "> <" + Hex16(characters[static_cast<size_t>(known[k])]) + ">\n";
        map += "endbfchar\n";
    }
    return map + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

} // namespace

CPdfWriter::CPdfWriter(CSafeFile& out, const QPageLayout& layout, int dpi)
    : m_out(out), m_layout(layout), m_dpi(dpi)
{
    m_catalog = Reserve();
    m_pageTree = Reserve();
    // Binary bytes in the second line tell file tools that the file is not text.
    Write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

void CPdfWriter::SetInfo(const QString& title, const QString& creator)
{
    m_title = title;
    m_creator = creator;
}

int CPdfWriter::Reserve()
{
    m_offsets.push_back(-1);
    return static_cast<int>(m_offsets.size()) - 1;
}

void CPdfWriter::Write(const QByteArray& bytes)
{
    m_out.Write(bytes);
    m_written += bytes.size();
}

void CPdfWriter::Begin(int object)
{
    m_offsets[static_cast<size_t>(object)] = m_written;
    Write(QByteArray::number(object) + " 0 obj\n");
}

void CPdfWriter::WriteStream(int object, const QByteArray& dictionary, const QByteArray& data)
{
    Begin(object);
    Write("<<" + dictionary + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n");
    Write(data);
    Write("\nendstream\nendobj\n");
}

void CPdfWriter::WriteCompressed(int object, const QByteArray& data)
{
    WriteStream(object, " /Filter /FlateDecode", Deflate(data));
}

int CPdfWriter::KeyIndex(const CPdfFontKey& key)
{
    const int keyIndex = static_cast<int>(std::find(m_keys.begin(), m_keys.end(), key) - m_keys.begin());
    if (keyIndex == static_cast<int>(m_keys.size())) {
        m_keys.push_back(key);
        m_openFont.push_back(-1);
    }
    return keyIndex;
}

int CPdfWriter::OpenNewFont(int keyIndex)
{
    CFont font;
    font.object = Reserve();
    font.key = keyIndex;
    m_fonts.push_back(font);
    return m_openFont[static_cast<size_t>(keyIndex)] = static_cast<int>(m_fonts.size()) - 1;
}

CPdfWriter::CCode CPdfWriter::AddCode(int font, uint32_t glyph, char32_t character, double width)
{
    CFont& f = m_fonts[static_cast<size_t>(font)];
    const CCode code{font, static_cast<int>(f.glyphs.size())};
    f.glyphs.push_back(glyph);
    f.characters.push_back(character);
    f.widths.push_back(width);
    m_codes.emplace(std::make_pair(f.key, glyph), code);
    m_codeInFont.emplace(std::make_pair(font, glyph), code.code);
    return code;
}

CPdfWriter::CCode CPdfWriter::CodeFor(
    const CPdfFontKey& key, uint32_t glyph, char32_t character, double width)
{
    const int keyIndex = KeyIndex(key);
    const auto found = m_codes.find({keyIndex, glyph});
    if (found != m_codes.end())
        return found->second;
    int open = m_openFont[static_cast<size_t>(keyIndex)];
    if (open < 0 || static_cast<int>(m_fonts[static_cast<size_t>(open)].glyphs.size()) == kCodesPerFont)
        open = OpenNewFont(keyIndex);
    return AddCode(open, glyph, character, width);
}

std::vector<CPdfWriter::CCode> CPdfWriter::CodesFor(const CPdfGlyphRun& run)
{
    // A run set in two fonts comes out of text extraction (pdftotext, a viewer's copy) as two
    // words, the second font's part often first: a label would read wrong. So a run's glyphs
    // all get codes in one font, even when some of them have codes in an earlier font already.
    std::vector<CCode> codes;
    codes.reserve(run.glyphs.size());
    std::vector<uint32_t> distinct(run.glyphs.begin(), run.glyphs.end());
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    const int keyIndex = KeyIndex(run.font);
    const auto missingFrom = [&](int font) {
        int missing = 0;
        for (const uint32_t glyph : distinct)
            missing += m_codeInFont.count({font, glyph}) == 0;
        return missing;
    };
    int font = -1;
    if (static_cast<int>(distinct.size()) > kCodesPerFont) {
        // More glyphs than one font holds: no choice but several.
        for (size_t k = 0; k < run.glyphs.size(); ++k)
            codes.push_back(CodeFor(run.font, run.glyphs[k], run.characters[k], run.designAdvances[k]));
        return codes;
    }
    const auto first = m_codes.find({keyIndex, run.glyphs.front()});
    const int open = m_openFont[static_cast<size_t>(keyIndex)];
    if (first != m_codes.end() && missingFrom(first->second.font) == 0)
        font = first->second.font; // the run as it was set before
    else if (open >= 0 &&
        static_cast<int>(m_fonts[static_cast<size_t>(open)].glyphs.size()) + missingFrom(open) <=
            kCodesPerFont)
        font = open;
    else
        font = OpenNewFont(keyIndex);
    for (size_t k = 0; k < run.glyphs.size(); ++k) {
        const auto found = m_codeInFont.find({font, run.glyphs[k]});
        codes.push_back(found != m_codeInFont.end()
                ? CCode{font, found->second}
                : AddCode(font, run.glyphs[k], run.characters[k], run.designAdvances[k]));
    }
    return codes;
}

QByteArray CPdfWriter::TextOperators(const CPdfGlyphRun& run, std::vector<int>& fontsUsed)
{
    if (run.glyphs.empty() || run.pixelSize <= 0)
        return QByteArray();
    const QTransform& t = run.transform;
    QByteArray out = "q\n" + Number(t.m11()) + ' ' + Number(t.m12()) + ' ' + Number(t.m21()) + ' ' +
        Number(t.m22()) + ' ' + Number(t.dx()) + ' ' + Number(t.dy()) + " cm\nBT\n" +
        Number(run.color.redF()) + ' ' + Number(run.color.greenF()) + ' ' + Number(run.color.blueF()) +
        " rg\n1 0 0 -1 " + Number(run.origin.x()) + ' ' + Number(run.origin.y()) + " Tm\n";
    const QByteArray size = Number(run.pixelSize);
    int currentFont = -1;
    QByteArray shown;
    const auto flush = [&] {
        if (!shown.isEmpty())
            out += '[' + shown + "] TJ\n";
        shown.clear();
    };
    const std::vector<CCode> codes = CodesFor(run);
    for (size_t k = 0; k < run.glyphs.size(); ++k) {
        const CCode code = codes[k];
        if (code.font != currentFont) {
            flush();
            currentFont = code.font;
            out += "/F" + QByteArray::number(code.font) + ' ' + size + " Tf\n";
            if (std::find(fontsUsed.begin(), fontsUsed.end(), code.font) == fontsUsed.end())
                fontsUsed.push_back(code.font);
        }
        shown += '<' + Hex8(code.code) + '>';
        // The glyph advances by its width in the font; laid out with kerning it may advance by
        // a little less or more.
        const double width = m_fonts[static_cast<size_t>(code.font)].widths[static_cast<size_t>(code.code)];
        const double adjust = width - run.advances[k] * kGlyphUnits / run.pixelSize;
        if (std::abs(adjust) > 0.01)
            shown += ' ' + Number(adjust) + ' ';
    }
    flush();
    return out + "ET\nQ\n";
}

void CPdfWriter::AddPage(const CPdfPageRecord& page)
{
    std::vector<int> images;
    for (const CPdfImage& image : page.images) {
        const int object = Reserve();
        images.push_back(object);
        const QByteArray columns = QByteArray::number(image.width);
        const QByteArray bits = QByteArray::number(image.bitsPerComponent);
        const QByteArray colors = QByteArray::number(image.colors);
        WriteStream(object,
            " /Type /XObject /Subtype /Image /Width " + columns + " /Height " +
                QByteArray::number(image.height) + " /ColorSpace " +
                (image.colors == 1 ? "/DeviceGray" : "/DeviceRGB") + " /BitsPerComponent " + bits +
                " /Filter /FlateDecode /DecodeParms << /Predictor 15 /Colors " + colors +
                " /BitsPerComponent " + bits + " /Columns " + columns + " >>",
            image.data);
    }

    // Device units, y down from the paint rectangle's corner, to points, y up from the page's
    // corner; the paint rectangle placed in whole device units, as QPdfWriter places it.
    const QRect paint = m_layout.paintRectPixels(m_dpi);
    const QRect full = m_layout.fullRectPoints();
    const double scale = 72.0 / m_dpi;
    QByteArray content = "q\n" + Number(scale) + " 0 0 " + Number(-scale) + ' ' +
        Number(paint.left() * scale) + ' ' + Number(full.height() - paint.top() * scale) + " cm\n";
    std::vector<int> fontsUsed;
    for (size_t k = 0; k < page.pieces.size(); ++k) {
        content += page.pieces[k];
        if (k < page.runs.size())
            content += TextOperators(page.runs[k], fontsUsed);
    }
    content += "Q\n";
    const int contentObject = Reserve();
    WriteCompressed(contentObject, content);

    QByteArray resources = "<< /ProcSet [/PDF /Text /ImageB /ImageC]";
    if (!images.empty()) {
        resources += " /XObject <<";
        for (size_t k = 0; k < images.size(); ++k)
            resources += " /Im" + QByteArray::number(static_cast<qulonglong>(k)) + ' ' + Ref(images[k]);
        resources += " >>";
    }
    if (!fontsUsed.empty()) {
        resources += " /Font <<";
        for (const int font : fontsUsed)
            resources +=
                " /F" + QByteArray::number(font) + ' ' + Ref(m_fonts[static_cast<size_t>(font)].object);
        resources += " >>";
    }
    resources += " >>";
    const int pageObject = Reserve();
    m_pages.push_back(pageObject);
    Begin(pageObject);
    Write("<< /Type /Page /Parent " + Ref(m_pageTree) + " /MediaBox [0 0 " +
        QByteArray::number(full.width()) + ' ' + QByteArray::number(full.height()) + "] /Resources " +
        resources + " /Contents " + Ref(contentObject) + " >>\nendobj\n");
}

void CPdfWriter::WriteFont(const CFont& font)
{
    const CPdfFontKey& key = m_keys[static_cast<size_t>(font.key)];
    QRectF box;
    QByteArray procs = "<<";
    QByteArray differences = "[0";
    QByteArray widths = "[";
    std::optional<QRawFont> raw; // made when a glyph is new to the process
    const auto glyphFont = [&]() -> const QRawFont& {
        if (!raw)
            raw = GlyphFont(key);
        return *raw;
    };
    for (size_t code = 0; code < font.glyphs.size(); ++code) {
        const CGlyphProcedure& glyph = GlyphProcedure(key, font.glyphs[code], font.widths[code], glyphFont);
        box |= glyph.bounds;
        const int object = Reserve();
        WriteStream(object, " /Filter /FlateDecode", glyph.compressed);
        const QByteArray name = "/g" + QByteArray::number(static_cast<qulonglong>(code));
        procs += ' ' + name + ' ' + Ref(object);
        differences += ' ' + name;
        widths += Number(font.widths[code]) + ' ';
    }
    const int toUnicode = Reserve();
    WriteCompressed(toUnicode, ToUnicodeMap(font.characters));
    Begin(font.object);
    Write("<< /Type /Font /Subtype /Type3 /FontBBox [" + Number(std::floor(box.left())) + ' ' +
        Number(std::floor(box.top())) + ' ' + Number(std::ceil(box.right())) + ' ' +
        Number(std::ceil(box.bottom())) + "] /FontMatrix [0.001 0 0 0.001 0 0] /CharProcs " + procs +
        " >> /Encoding << /Type /Encoding /Differences " + differences + "] >> /FirstChar 0 /LastChar " +
        QByteArray::number(static_cast<qulonglong>(font.glyphs.size() - 1)) + " /Widths " + widths +
        "] /Resources << >> /ToUnicode " + Ref(toUnicode) + " >>\nendobj\n");
}

void CPdfWriter::PrepareGlyphs(const CPdfPageRecord& page)
{
    for (const CPdfGlyphRun& run : page.runs) {
        std::optional<QRawFont> raw;
        const auto glyphFont = [&]() -> const QRawFont& {
            if (!raw)
                raw = GlyphFont(run.font);
            return *raw;
        };
        for (size_t k = 0; k < run.glyphs.size() && k < run.designAdvances.size(); ++k)
            GlyphProcedure(run.font, run.glyphs[k], run.designAdvances[k], glyphFont);
    }
}

void CPdfWriter::Finish()
{
    for (const CFont& font : m_fonts)
        WriteFont(font);
    QByteArray kids;
    for (const int page : m_pages)
        kids += Ref(page) + ' ';
    const int info = Reserve();
    Begin(m_pageTree);
    Write("<< /Type /Pages /Kids [" + kids + "] /Count " +
        QByteArray::number(static_cast<qulonglong>(m_pages.size())) + " >>\nendobj\n");
    Begin(m_catalog);
    Write("<< /Type /Catalog /Pages " + Ref(m_pageTree) + " >>\nendobj\n");
    Begin(info);
    Write("<< /Title " + pdf::TextString(m_title) + " /Creator " + pdf::TextString(m_creator) +
        " /Producer " + pdf::TextString(m_creator) + " >>\nendobj\n");

    const qint64 xref = m_written;
    QByteArray table = "xref\n0 " + QByteArray::number(static_cast<qulonglong>(m_offsets.size())) +
        "\n0000000000 65535 f \n";
    for (size_t k = 1; k < m_offsets.size(); ++k) {
        char entry[48];
        std::snprintf(entry, sizeof entry, "%010lld 00000 n \n",
            static_cast<long long>(std::max<qint64>(0, m_offsets[k])));
        table += entry;
    }
    table += "trailer\n<< /Size " + QByteArray::number(static_cast<qulonglong>(m_offsets.size())) +
        " /Root " + Ref(m_catalog) + " /Info " + Ref(info) + " >>\nstartxref\n" + QByteArray::number(xref) +
        "\n%%EOF\n";
    Write(table);
}
