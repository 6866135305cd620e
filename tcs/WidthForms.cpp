#include "WidthForms.h"

#include "LabelText.h"
#include "TcsFormat.h"

#include <utility>
#include <vector>

namespace {

/// The forms a label shows for single-byte units of printable ASCII where they are not the
/// Unicode full-width forms (the yuan sign for $): asked of the converter once, as the reader
/// shows them. A handful at most.
class CShownForms {
public:
    CShownForms()
    {
        for (char32_t c = 0x21; c < 0x7F; ++c) {
            unsigned char unit[3] = {static_cast<unsigned char>(c), 0, 0};
            tcs::NormalizeLabelUnit(unit[0], unit[1]);
            const std::u32string text = LabelToText(unit, 2).toStdU32String();
            if (text.size() == 1 && text[0] != c + 0xFEE0 && text[0] != 0xFFFD && text[0] != c)
                m_forms.push_back({text[0], c});
        }
    }

    char32_t Narrow(char32_t c) const
    {
        for (const auto& [shown, ascii] : m_forms)
            if (shown == c)
                return ascii;
        return c;
    }

private:
    std::vector<std::pair<char32_t, char32_t>> m_forms; // shown form, ASCII character
};

} // namespace

char32_t FoldWidth(char32_t c)
{
    if (c >= 0xFF01 && c <= 0xFF5E)
        return c - 0xFEE0;
    if (c == 0x3000)
        return U' ';
    if (c < 0x3000)
        return c; // every ASCII character, and every other character below the CJK blocks
    static const CShownForms forms;
    return forms.Narrow(c);
}

std::u32string FoldWidth(std::u32string text)
{
    for (char32_t& c : text)
        c = FoldWidth(c);
    return text;
}

QString FoldWidth(const QString& text)
{
    // Every character folded is in the Basic Multilingual Plane, and so is what it folds to:
    // a surrogate stays as it is.
    QString folded = text;
    for (QChar& c : folded)
        if (!c.isSurrogate())
            c = QChar(static_cast<char16_t>(FoldWidth(c.unicode())));
    return folded;
}
