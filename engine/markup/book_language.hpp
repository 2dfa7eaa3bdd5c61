#pragma once
// The language an HTML book declares for itself, read from its first
// tokens: the "lang" (or "xml:lang") of its HTML or BODY tag, a META tag
// naming the language or the content language, or a metadata language
// element ("dc:language"). Word division by dictionary takes its patterns
// from it.
//
// Owns nothing in MarkupState; the cursor is where it was on return.

#include "markup/hyphenation_dictionary.hpp"

#include <cstdint>

namespace palmleaf {

struct MarkupState;

// The most tokens read from the start of the text before giving up.
inline constexpr int32_t languageScanTokens = 400;

// The tag of the declared language ("en-US"), empty when the first tokens
// declare none (or the book is not HTML). The text is read from its very
// start, the head included, up to the body's first word.
[[nodiscard]] LanguageTag findDeclaredLanguage(MarkupState& state);

} // namespace palmleaf
