#pragma once
// The PalmDOC scanners: plain text without markup. A token is a word of at
// most 150 characters (the 151st is consumed and lost) or the line-break
// token "<BR>" for a hard line end. With `joinLines` 1 a line end that
// follows (forward) or precedes (backward) a letter, blank, '"', ',' or
// ';' joins the lines as a soft break; every CR and every other LF is a
// line break of its own, so CR LF gives two "<BR>" tokens.
//
// Refined (plainParagraphs, lines joined) reads the line ends as
// plain_line_ends.hpp says: a blank, a tab or a line end ends a word, CR
// LF is one line end, and a word divided at a line end comes whole.

#include "markup/token.hpp"

namespace palmleaf {

struct TypesettingFlags;

[[nodiscard]] bool scanPalmDocForward(MarkupState& state, Token& token,
                                      const TypesettingFlags& typesetting);
[[nodiscard]] bool scanPalmDocBackward(MarkupState& state, Token& token,
                                       const TypesettingFlags& typesetting);

// Skip the blanks and line feeds of a soft break. Forward leaves the cursor
// on the first other character; backward leaves it just after the last
// character before the run (or at the lower bound).
void skipBreakForward(MarkupState& state);
void skipBreakBackward(MarkupState& state);

} // namespace palmleaf
