#pragma once
// What a line end of plain text means when Refined reflows it. A plain book
// is text wrapped by whoever wrote it: most line ends only fold a
// paragraph, a few end one. This unit tells them apart from the two source
// lines around a line end, and nothing else: the line before it and the
// line after it, each read at most `sourceLineWindow` bytes away. So the
// answer for a line end is the same whichever way the scanners meet it, and
// reading forward and backward gives the same tokens.
//
// A line end is a break ("<BR>") after or before a blank line, after or
// before a heading in capitals, before a list item, before a line indented
// more than the one before it (except where that line's text resumes at the
// same column, as in a list item or a tagged paragraph), and before or after
// a rule (one mark repeated, such as "-----" or "* * *"). A run of blank
// lines is one paragraph gap: the line ends after the first are dropped.
// Every other line end is a blank, except after a hyphen between letters,
// where the word is joined (the hyphen dropped, or kept before a capital,
// as in "Handbuch-" "Seiten"), and between two characters of scripts
// written without blanks, where nothing comes between. A hyphen before a
// small letter joins even where the next line is indented more: that is
// how a tagged paragraph's first line goes on under its text.
//
// Reads the text through the cursor and puts the cursor back.

#include "base/book_position.hpp"

#include <cstdint>
#include <span>

namespace palmleaf {

struct MarkupState;
struct TextEncodingState;

enum class LineEndKind : uint8_t {
    Break,      // ends the line: "<BR>"
    Blank,      // a blank between two words
    Touch,      // nothing: the words on either side are drawn joined
    JoinWord,   // the hyphen before it is dropped and the word goes on
    JoinHyphen, // the hyphen before it stays and the word goes on
    Drop,       // the line end of a blank line after a blank line
};

inline constexpr int sourceLineWindow = 256;

// A source line as far as it was read, without its line end.
struct SourceLine {
    std::span<const uint8_t> bytes;
    bool whole = true;        // the line's far end was reached (for the line before, its start)
    bool exists = true;       // false before the first line or after the last
    bool blankBefore = false; // for the line before: the line before it is blank, or none
};

// The meaning of the line end between `before` and `after`.
LineEndKind classifyLineEnd(const TextEncodingState& encoding, const SourceLine& before,
                            const SourceLine& after);

// The meaning of the line end whose first byte ("\n", "\r", or the "\r" of
// "\r\n") is at `at`. Leaves the cursor where it found it.
LineEndKind lineEndAt(MarkupState& state, BookPosition at);

} // namespace palmleaf
