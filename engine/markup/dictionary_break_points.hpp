#pragma once
// Dictionary word division for a token of the book: the bridge between the
// token's bytes, in the book's encoding, and divideByDictionary's code
// points. The cuts come back as the break points the line layout's cut
// probe reads: byte indexes i after which the token may be cut, always the
// last byte of a character.
//
// Owns nothing in MarkupState. Reads the dictionary the platform gave and
// the language chosen for the book.

#include "base/text_encoding.hpp"
#include "markup/hyphenation.hpp"
#include "markup/hyphenation_dictionary.hpp"

#include <cstdint>
#include <string_view>

namespace palmleaf {

// The dictionary part of the engine's settings: which dictionary (none
// until the platform gives one) and which language divides the book.
struct DictionarySettings {
    HyphenationDictionary* dictionary = nullptr;
    LanguageTag language; // empty: no division by dictionary
};

enum class DictionaryBreaks : uint8_t {
    Found,       // breakPoints holds the cuts (possibly none)
    LetterRules, // no dictionary, no patterns, or bytes it cannot read
};

// Fills breakPoints for word (the bytes of a token) by the dictionary.
// With LetterRules breakPoints is left empty and the caller uses the
// design's rules.
[[nodiscard]] DictionaryBreaks
dictionaryBreakPoints(const DictionarySettings& settings, TextEncoding encoding,
                      std::string_view word, FixedList<int32_t, maxBreakPoints>& breakPoints);

} // namespace palmleaf
