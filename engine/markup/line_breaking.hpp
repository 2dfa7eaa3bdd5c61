#pragma once
// Where Refined lets a line break: between two words by the platform's
// Unicode rules (LineBreakRules), and inside an address at its own
// separators. Owns nothing in MarkupState; reads the words it is given,
// the book's encoding to decode them, and the rules the platform gave.
//
// - Between words: the end of the word before, the blank between them (one
//   stands for any run of white space) and the start of the word after go
//   to the rules together. Two words of ASCII letters and digits are judged
//   here without asking: a blank between them is a break, none is not, as
//   the rules say. Without rules, or for text they cannot read, the
//   caller's own answer stands.
// - An address (a URL, an e-mail address, a path) may be cut after a "/",
//   a "." or a "-" inside it, and the line then ends without a hyphen: a
//   reader copies the address as written.
//
// Guarantees: only the given words are read, at most maxLineBreakText
// characters of them go to the rules, and every cut is the index of the
// last byte of a character inside the word, never its last one.

#include "base/text_encoding.hpp"
#include "markup/hyphenation.hpp"
#include "markup/line_break_rules.hpp"

#include <cstdint>
#include <string_view>

namespace palmleaf {

// How two words of a line meet.
struct WordJoin {
    bool breakAllowed = true;
    // A character of a script written without blanks on either side: the
    // two are set without a space, and justification may open the joint.
    bool betweenCharacters = false;
};

// Judges the meeting of `before` and `after` (bytes in the book's
// encoding), with white space between them when `blank`. Without rules
// (nullptr) or when they fail, breakAllowed is `fallback`.
[[nodiscard]] WordJoin judgeWordJoin(LineBreakRules* rules, const TextEncodingState& encoding,
                                     std::string_view before, bool blank, std::string_view after,
                                     bool fallback);

// Whether word (bytes in the book's encoding) reads as an address: a
// scheme ("://"), "www." at its start, an "@", a "/" or "\" inside it, or
// two full stops between letters or digits (a host name).
[[nodiscard]] bool readsAsAddress(const TextEncodingState& encoding, std::string_view word);

// Fills points with the byte indexes after which an address may be cut:
// each "/" not followed by another, each "." and "-" between letters or
// digits, leaving at least two characters on either side. Empty for a word
// that does not read as an address.
void addressBreakPoints(const TextEncodingState& encoding, std::string_view word,
                        FixedList<int32_t, maxBreakPoints>& points);

} // namespace palmleaf
