#pragma once
// Where a jump may begin a page: the start of a word or of a tag, never a
// place inside one. A jump to an arbitrary byte (a tap on the progress
// bar, a page number turned into a position, a page start kept from
// another layout) first moves to such a start, so that the page does not
// begin with the tail of a word ("h the following" for "attach") or with
// the inside of a tag read as text.
//
// The boundaries are the scanners' own: in PalmDOC text a word ends at a
// blank or a line end; in HTML a word ends at white space or "<", a tag
// runs from "<" to ">", and text resumes after a tag's ">". Reads the text
// through the cursor (and moves it); looks at most wordStartReach bytes
// away, so a run without any boundary that long (longer than any token)
// gives the position itself.

#include "base/book_position.hpp"

#include <cstdint>

namespace palmleaf {

struct StoreState;

inline constexpr int32_t wordStartReach = 600;

// The start of the word or tag that holds p: p itself when a word or tag
// begins there; the first token after the gap when p lies in white space
// between tokens; for p after the last byte of the text (in the room of the
// last record), the start of the last word. The lower bound for p at or
// before it; no position for no position or a position past the text.
BookPosition wordStartAtOrBefore(StoreState& state, BookPosition p);

// The first start of a word or tag at or after p (p itself when one begins
// there); the lower bound for p at or before it; no position when the text
// ends first, or for a position past the text.
BookPosition wordStartAtOrAfter(StoreState& state, BookPosition p);

// Whether a word or tag begins at p (or p is the lower bound): false inside
// a word, inside a tag, and on white space.
[[nodiscard]] bool isWordStart(StoreState& state, BookPosition p);

} // namespace palmleaf
