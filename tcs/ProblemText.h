#pragma once
// The words of a problem the reader met, made twice as the problem is found: in English, the
// form that JSON output and other files keep whatever the user's language, and in the user's
// language, the form that messages show. Each piece is an English text of the reader marked
// with QT_TRANSLATE_NOOP("CPageReader", ...), filled in with QString::arg's placeholders.

#include "Translation.h"

#include <QString>

#include <utility>

class CProblemText {
public:
    explicit CProblemText(const char* source) : CProblemText("CPageReader", source) {}
    /// A text of another part, marked with QT_TRANSLATE_NOOP(context, ...).
    CProblemText(const char* context, const char* source)
        : m_strEnglish(QString::fromUtf8(source)), m_strShown(Translate(context, source))
    {
    }
    /// A text made elsewhere in both forms (a system's message).
    CProblemText(QString english, QString shown) : m_strEnglish(std::move(english)), m_strShown(std::move(shown)) {}

    /// Fills the lowest placeholder with a number, in both forms.
    template <typename Number> CProblemText& Arg(Number value)
    {
        m_strEnglish = m_strEnglish.arg(value);
        m_strShown = m_strShown.arg(value);
        return *this;
    }
    /// Fills the lowest placeholder with text that is the same in every language.
    CProblemText& Arg(const QString& text)
    {
        m_strEnglish = m_strEnglish.arg(text);
        m_strShown = m_strShown.arg(text);
        return *this;
    }
    /// Fills the lowest placeholder with another problem text, each form with its own.
    CProblemText& Arg(const CProblemText& text)
    {
        m_strEnglish = m_strEnglish.arg(text.m_strEnglish);
        m_strShown = m_strShown.arg(text.m_strShown);
        return *this;
    }
    /// Appends another piece, each form its own.
    CProblemText& operator+=(const CProblemText& more)
    {
        m_strEnglish += more.m_strEnglish;
        m_strShown += more.m_strShown;
        return *this;
    }

    const QString& English() const { return m_strEnglish; }
    const QString& Shown() const { return m_strShown; }

private:
    QString m_strEnglish;
    QString m_strShown;
};
