#pragma once
// Full-width and ASCII forms as one. A label shows every single-byte character it stores in the
// full-width form that label normalization gives it (1 as １, $ as ￥), and a user or a model
// types ASCII: comparisons that should not care which of the two they see fold both texts here
// first.

#include <QString>

#include <string>

/// The ASCII character that `c` is the full-width form of, or `c` itself. Folded: U+FF01 to
/// U+FF5E (the full-width forms of ! to ~), the ideographic space U+3000, and each form that a
/// label shows for a single-byte unit of printable ASCII (the GB 2312 yuan sign for $).
char32_t FoldWidth(char32_t c);

/// The text with every character folded by FoldWidth; the same length.
std::u32string FoldWidth(std::u32string text);
QString FoldWidth(const QString& text);

/// Whether FoldWidth changes the character.
inline bool HasNarrowForm(char32_t c) { return FoldWidth(c) != c; }
