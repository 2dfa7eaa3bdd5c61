#pragma once
// Dividing a word that does not fit at the end of a line. Owns
// `breakPoints`: the character indexes after which the word last given to
// computeBreakPoints may be cut (the first part is characters 0..i and a
// hyphen). The rules are letter patterns for Latin-alphabet languages; there
// is no dictionary. Only a to z and A to Z are letters here.
//
// Guarantees: the break-point rules only look inside the word's `length`
// (0 to 150 characters), and scanHtmlHyphenated never takes more of the
// text than the word it re-reads.

#include "base/fixed_text.hpp"
#include "base/text_encoding.hpp"
#include "markup/token.hpp"

#include <cstdint>
#include <string_view>

namespace palmleaf {

struct MarkupState;
class DrawingSurface;

inline constexpr int maxBreakPoints = 200;

struct HyphenationState {
    FixedList<int32_t, maxBreakPoints> breakPoints;
    // The break points are an address's own separators: a line ends there
    // without a hyphen.
    uint8_t breaksWithoutHyphen = 0;
    // The dictionary gave the break points: a cut after any dash it cuts
    // after (an en or em dash too, not only "-") takes no hyphen.
    uint8_t dashesTakeNoHyphen = 0;
};

// A, E, I, O, U or Y in either case.
bool isVowel(char c);
// A letter a to z or A to Z that is not a vowel.
bool isConsonant(char c);
// Whether the word's last character is one of ! " ) , . : ; ? ] }.
bool endsWithClosingPunctuation(std::string_view word);

// Fills breakPoints for word. With allPositions every index 0..199 may be
// cut (a word alone in a line and wider than it); otherwise the vowel-
// before-consonant, two-consonant and hyphen rules give the indexes, never
// cutting before the second character nor within the last three (a closing
// punctuation mark not counted).
void computeBreakPoints(HyphenationState& state, TextEncoding encoding, const Token& word,
                        bool allPositions);

// Whether index is one of breakPoints.
[[nodiscard]] bool isBreakPoint(const HyphenationState& state, int32_t index);

// Re-reads the word at the cursor with the forward HTML scan itself
// (collectHtmlForward; for a PalmDOC book its plain reading: "<" is an
// ordinary character, no entities), watching it at each break point, and
// keeps the longest prefix that ends at a break point and, with a hyphen
// appended, still leaves at least 3 pixels per word in the line: words is
// the number of words in the line (0 counts as 1), usedWidth the width they
// take with the indent. On success token holds the prefix and its hyphen,
// the cursor stands right after the prefix, and quotient holds the spare
// pixels per word. The part is the front of the word the forward scan
// reads: when the longest prefix that fits would end in a character the
// run's overflow slot (its 147th) holds but the word does not, or is only
// a leading hyphen, the word is not divided at all (no shorter part is
// taken). On failure the cursor is meaningless and the caller restores it.
[[nodiscard]] bool scanHtmlHyphenated(MarkupState& state, DrawingSurface& surface, Token& token,
                                      int32_t words, int32_t usedWidth, int32_t columnWidth,
                                      int32_t& quotient);

} // namespace palmleaf
