#pragma once
// The style rules the Refined typesetting adds to the design's: FONT tags
// with a "size" set the sizes a desktop browser gives, and ordered lists
// number their items. Both need to know what an opening tag did when its
// closing tag comes, so they keep small stacks in the LayoutSnapshot
// (RefinedStacks, which the state file stores where the design keeps spare
// words that it carries through every copy and reads nowhere): a page start
// knows the sizes and list numbers in force there.
//
// Deeper nesting is counted but not kept (the innermost four are). The
// backward run meets closing tags first and cannot know what they undo, so
// these rules run forward only; the backward run keeps the snapshot's words
// as they are.
//
// Owns nothing; reads the tag and, for sizes, the reader's base font size.

#include "base/fixed_text.hpp"

#include <cstdint>

namespace palmleaf {

struct LayoutSnapshot;
struct TagRecord;

// The size a FONT tag with a "size" gives, met forward, stepping from
// baseFontSize (points). True when the
// snapshot's size changed (the font must be selected again).
bool applyBrowserFontSize(const TagRecord& tag, int32_t baseFontSize, LayoutSnapshot& style);

// TT, CODE, PRE, KBD and SAMP, met forward or backward: entering one (its
// opening tag forward, its closing tag backward) counts it open and sets
// the text upright, leaving one counts it closed. True when the text
// changed between monospace and proportional or upright.
bool applyMonospace(const TagRecord& tag, bool forward, LayoutSnapshot& style);

// OL/UL/LI numbering for tag, met forward (an opening LI takes its number,
// takeListNumber). The size never changes.
void applyListNumbering(const TagRecord& tag, LayoutSnapshot& style);

// The number of the list item last begun in the innermost list; 0 in a
// bullet list or outside any list.
int32_t currentListNumber(const LayoutSnapshot& style);

// The points the open sized FONT tags have added to sizeChange (those the
// stack keeps).
int32_t fontSizeChange(const LayoutSnapshot& style);

// The number an opening LI takes in the innermost list (its "value"
// attribute, else the list's next number), which then counts on; 0 in a
// bullet list or outside any list.
int32_t takeListNumber(const TagRecord& tag, LayoutSnapshot& style);

// "12." for 12.
FixedText<12> listNumberLabel(int32_t number);

} // namespace palmleaf
