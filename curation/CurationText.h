#pragma once
// A text of curation's made in two forms at once: English, as files and JSON keep it, and the
// user's language, as messages show it. Each source text is marked
// QT_TRANSLATE_NOOP("Curation", ...) where it is written, so that the translation tools find it.

#include "Translation.h"

#include <QString>

#include <utility>

class CCurationText {
public:
    explicit CCurationText(const char* source)
        : m_english(QString::fromUtf8(source)), m_shown(Translate("Curation", source))
    {
    }

    /// A text made elsewhere in both forms (a system's message).
    CCurationText(QString english, QString shown) : m_english(std::move(english)), m_shown(std::move(shown)) {}

    /// Fills the lowest placeholder with a number, in both forms.
    template <typename Number> CCurationText& Arg(Number value)
    {
        m_english = m_english.arg(value);
        m_shown = m_shown.arg(value);
        return *this;
    }
    /// Fills the lowest placeholder with text that is the same in every language (a name).
    CCurationText& Arg(const QString& text)
    {
        m_english = m_english.arg(text);
        m_shown = m_shown.arg(text);
        return *this;
    }
    CCurationText& Arg(const CCurationText& text)
    {
        m_english = m_english.arg(text.m_english);
        m_shown = m_shown.arg(text.m_shown);
        return *this;
    }

    const QString& English() const { return m_english; }
    const QString& Shown() const { return m_shown; }

private:
    QString m_english;
    QString m_shown;
};
