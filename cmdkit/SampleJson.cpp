/*
 * Builds one JSON object by appending bytes to the caller's buffer. AppendSampleJson writes keys
 * and punctuation by hand in one fixed order and passes text that may need escaping through
 * AppendString. The export's keys are woven in between the sample's own, so the commas have to
 * come out right with and without them. No newline follows the object.
 */
#include "SampleJson.h"

#include "LabelText.h"

namespace tool {

namespace {

/// A JSON string: quotes, backslash and control characters escaped, everything else as UTF-8.
void AppendString(QByteArray& out, const QString& text)
{
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    // Going byte by byte is enough: in UTF-8 the bytes of a character beyond ASCII are all 0x80 or
    // more, so none can pass for a quote, a backslash or a control character.
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        // Where char is signed, a byte such as 0xC3 would be negative, pass the 0x20 test below
        // and index kHex out of range.
        const auto u = static_cast<unsigned char>(c);
        switch (u) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (u < 0x20) {
                out += "\\u00";
                out += kHex[u >> 4];
                out += kHex[u & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// The key goes out unescaped, so it must be plain text without quotes, backslashes or control
// characters.
void AppendKey(QByteArray& out, const char* key)
{
    out += '"';
    out += key;
    out += "\":";
}

} // namespace

void AppendSampleJson(QByteArray& out, const CSampleRef& sample, const CSampleExportFields* exported)
{
    // The keys in the order QJsonObject keeps them: sorted.
    out += '{';
    if (exported && !exported->file.isEmpty()) {
        AppendKey(out, "file");
        AppendString(out, exported->file);
        out += ',';
    }
    AppendKey(out, "height");
    out += QByteArray::number(sample.nHeight);
    out += ',';
    if (exported) {
        AppendKey(out, "index");
        out += QByteArray::number(exported->index);
        out += ',';
    }
    AppendKey(out, "label");
    out += '"';
    out += LabelToHex(sample.label.data(), sample.label.size());
    out += "\",";
    // Sorts before "lines" because '_' (0x5F) is less than 's' (0x73).
    AppendKey(out, "line_count");
    out += QByteArray::number(sample.nLineCount);
    out += ',';
    AppendKey(out, "lines");
    out += '[';
    for (size_t j = 0; j < sample.lines.size(); ++j) {
        const CGroundTruthLine& l = sample.lines[j];
        if (j > 0)
            out += ',';
        out += '[';
        out += QByteArray::number(l.x1) + ',' + QByteArray::number(l.y1) + ',' + QByteArray::number(l.x2) +
            ',' + QByteArray::number(l.y2);
        out += ']';
    }
    out += "],";
    if (exported) {
        AppendKey(out, "offset");
        out += QByteArray::number(static_cast<qulonglong>(sample.nOffset));
        out += ',';
        AppendKey(out, "page");
        out += QByteArray::number(static_cast<qlonglong>(exported->page));
        out += ',';
        AppendKey(out, "png");
        if (exported->png.isEmpty())
            out += "null";
        else
            AppendString(out, exported->png);
        out += ',';
    }
    AppendKey(out, "text");
    AppendString(out, LabelToText(sample.label.data(), sample.label.size()));
    out += ',';
    AppendKey(out, "width");
    out += QByteArray::number(sample.nWidth);
    out += '}';
}

} // namespace tool
