#pragma once
// A text of curation's made in two forms at once, as the reader's problems are (ProblemText.h):
// English, as files and JSON keep it, and the user's language, as messages show it. Each source
// text is marked QT_TRANSLATE_NOOP("Curation", ...) where it is written, so that the
// translation tools find it.

#include "ProblemText.h"

#include <QString>

#include <type_traits>
#include <utility>

class CCurationText : public CProblemText {
public:
    explicit CCurationText(const char* source) : CProblemText("Curation", source) {}
    /// A text made elsewhere in both forms (a system's message).
    CCurationText(QString english, QString shown) : CProblemText(std::move(english), std::move(shown)) {}

    /// Fills the lowest placeholder, in both forms (CProblemText::Arg), keeping the type.
    template <typename Value> CCurationText& Arg(const Value& value)
    {
        if constexpr (std::is_base_of_v<CProblemText, Value>)
            CProblemText::Arg(static_cast<const CProblemText&>(value));
        else
            CProblemText::Arg(value);
        return *this;
    }
};
