#pragma once
// Word division by a dictionary of hyphenation patterns. The patterns, and
// the library that reads them, belong to the platform: the engine only asks
// "where may this word be cut in this language?" through this interface and
// keeps the rules of where it will cut (dictionary_division.hpp).
//
// A word crosses the seam as code points, so the interface knows nothing of
// the book's character set and the platform nothing of the engine's bytes.
// The answer is bounded: at most one cut per character of a word of at most
// maxDictionaryWord characters.

#include "base/fixed_text.hpp"
#include "base/language_tag.hpp"

#include <cstdint>
#include <string_view>

namespace palmleaf {

// A word is never longer than a token (150 bytes), so never more than 150
// characters in any character set.
inline constexpr int maxDictionaryWord = 150;

// Character indexes i after which a word may be cut: the first part is
// characters 0..i, the rest begins with character i + 1. Increasing order.
using WordCuts = FixedList<int16_t, maxDictionaryWord>;

class HyphenationDictionary {
  public:
    virtual ~HyphenationDictionary() = default;

    // Whether patterns for language (or for its main language: "de" for
    // "de-AT") are at hand.
    [[nodiscard]] virtual bool hasPatterns(std::string_view language) = 0;

    // Fills cuts with the places where the patterns of language allow word,
    // a run of letters in any case, to be cut; no cut when the word cannot be
    // spelt in the patterns' character set. False, with cuts empty, when there
    // are no patterns for language.
    [[nodiscard]] virtual bool findCuts(std::string_view language, std::u32string_view word,
                                        WordCuts& cuts) = 0;
};

} // namespace palmleaf
