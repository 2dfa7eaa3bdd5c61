#pragma once
// Where a word may be cut when a dictionary of patterns divides it: the
// rules the engine keeps whatever the patterns say. Owns nothing in
// MarkupState; reads the word it is given and asks a HyphenationDictionary.
//
// - A URL, an e-mail address, a number or a word with a digit in it is never
//   cut: a reader copies or types such words whole.
// - A cut leaves at least 2 letters before it and 3 after it in the letters
//   it divides, so no line ends in one letter and no line begins with two.
// - A word is divided run by run: its letters (and apostrophes between
//   them) go to the dictionary, and the dashes between runs are places to
//   cut as well (after the dash, which then needs no hyphen of its own).
// - Soft hyphens are the book's own places: a word that has one is cut
//   there only.
//
// Guarantees: the cuts are character indexes inside the word, increasing,
// never the last character; nothing beyond the word is read.

#include "markup/hyphenation_dictionary.hpp"

#include <cstdint>
#include <string_view>

namespace palmleaf {

inline constexpr int minLettersBeforeCut = 2;
inline constexpr int minLettersAfterCut = 3;

enum class DictionaryDivision : uint8_t {
    Divided,      // cuts holds the places (possibly none)
    NotDivisible, // a URL, an e-mail address, a number or a word with digits
    NoPatterns,   // no patterns for the language: the design's rules apply
};

// A letter for word division: the Latin, Greek and Cyrillic letters.
[[nodiscard]] bool isDivisionLetter(char32_t c);

// A dash after which a word may be cut: - and the Unicode hyphen, en and em
// dashes (not the non-breaking hyphen).
[[nodiscard]] bool isCuttingDash(char32_t c);

// Whether word reads as a URL, an e-mail or other address, a path, a number
// or a word with a digit: such words are never divided.
[[nodiscard]] bool isNeverDivided(std::u32string_view word);

// Fills cuts with the places where word may be cut in language, by the
// rules above and the dictionary's patterns.
[[nodiscard]] DictionaryDivision divideByDictionary(HyphenationDictionary& dictionary,
                                                    std::string_view language,
                                                    std::u32string_view word, WordCuts& cuts);

} // namespace palmleaf
