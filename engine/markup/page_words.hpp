#pragma once
// The first words of the page shown, read through the scanner with markup
// skipped: the name a new bookmark is offered. Owns nothing in MarkupState;
// reads `pageStart` and moves the cursor.

#include "base/fixed_text.hpp"
#include "store/bookmarks.hpp"

namespace palmleaf {

struct MarkupState;

// The first three words of the page (markup skipped), each followed by a
// space, cut to what a given name may hold. Leaves the cursor after the
// last token read.
void defaultBookmarkName(MarkupState& state, BookPosition pageStart,
                         FixedText<maxGivenBookmarkName>& name);

} // namespace palmleaf
