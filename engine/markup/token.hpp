#pragma once
// Level markup, above store: what the text says (tokens and their
// scanners, entities, tags, style and block rules, special elements, word
// division, the table model, the guide, the page's first words). Owns
// ScanState, TagState, HyphenationState, TableModelState and GuideState;
// reads the text through the store's cursor and measures table cells
// through the surface. Lays out no line: what a tag does to a line is
// returned to layout, which carries it out.
//
// Tokens: one word or one whole markup token, as the scanners deliver them
// and the line layout keeps them. Owns `scanBuffer` and the scanning
// settings `joinLines` and `charsetCode`.
//
// A scanner collects a token in `scanBuffer` (forward in text order,
// backward in reverse order) and copies it once into the caller's Token, so
// `text` always holds the characters in text order. Users go by `length`:
// only a forward scan writes a terminating zero, and only when there is room.

#include "base/book_position.hpp"
#include "base/clamp.hpp"
#include "base/document_kind.hpp"
#include "base/fixed_text.hpp"

#include <cstdint>
#include <string_view>

namespace palmleaf {

struct MarkupState;

inline constexpr int tokenCapacity = 150;

struct Token {
    FixedArray<char, tokenCapacity> text; // only the first `length` bytes count
    int16_t length = 0;                   // 0..150
    int16_t width = 0;                    // set by token measuring, never by a scanner
    int16_t height = 0;                   // set by token measuring, never by a scanner
    uint8_t isText = 0;                   // 1 a word, 0 markup
    uint8_t inComment = 0;                // 1 an HTML comment ("<!->")
    uint8_t touches = 0; // Refined: a word the book writes right after the word before it
    // Refined: a touching word the line may break before, next to an
    // ideograph or kana: justification may open the joint.
    uint8_t joint = 0;
    int16_t space = 0; // Refined: a space of the font the word is drawn in (line layout)

    std::string_view view() const {
        return {text.data(), static_cast<std::size_t>(clampTo<int>(length, 0, tokenCapacity))};
    }
};

struct ScanState {
    FixedArray<uint8_t, tokenCapacity> scanBuffer;
    // Where the token last delivered begins in the text: its first
    // character (for "<BR>", the line end). Tools and callers that show or
    // record a token's place read it; no scan depends on it.
    BookPosition tokenStart;
    uint8_t joinLines = 1; // PalmDOC: a line end inside a paragraph is a blank
    // Whether white space came before the token last scanned forward (HTML;
    // PalmDOC words white space separates, but for afterCut below).
    uint8_t spaceBefore = 1;
    // Whether the word last scanned forward follows, with nothing between,
    // a word that a character of a script written without blanks ended
    // (PalmDOC text in a UTF-8 book): the two are drawn joined, and a line
    // may still break between them.
    uint8_t afterCut = 0;
    BookPosition cutEnd = noPosition(); // where the last such cut left the cursor
};

} // namespace palmleaf
