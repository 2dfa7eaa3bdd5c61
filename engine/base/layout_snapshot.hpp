#pragma once
// The layout state at a point of the text: the text style and indent in
// force there. Layout can start anywhere only from a known snapshot, so a
// page is a BookPosition plus the LayoutSnapshot there (the page fields
// that hold such pairs are layout's: layout/page_state.hpp).
//
// A fresh LayoutSnapshot is already the plain style (weight 1): an all-zero
// record would draw bold text. The stored form (64 bytes, these fields in
// this order, little-endian, the stacks as their ten stored words) is
// written by the state file and bookmarks. The spare fields are read by no
// one and carried through every copy; so are the stacks in Classic.

#include "base/fixed_text.hpp"

#include <array>
#include <cstdint>

namespace palmleaf {

// The Refined typesetting's style stacks (markup/refined_style.hpp): what an
// opening tag did that its closing tag undoes, so that a page start knows
// the list numbers and font sizes in force there. Deeper nesting is counted
// but only the innermost `depth` entries are kept, innermost last.
struct RefinedStacks {
    static constexpr int depth = 4;
    int32_t openLists = 0;
    // Per kept open list: 0 a bullet list, else the number its next item takes.
    FixedArray<int32_t, depth> listNumbers;
    int32_t openSizedFonts = 0;
    // Per kept open sized FONT tag: the points it added to the size.
    FixedArray<int32_t, depth> fontPoints;
    // Open monospace tags (TT, CODE, PRE, KBD, SAMP), counted. Not in the
    // stored form, whose words the design fixes: a page start read from a
    // state file or bookmark inside such a tag begins proportional.
    int32_t openMonospace = 0;

    friend bool operator==(const RefinedStacks& a, const RefinedStacks& b);
};

// The stacks as the stored form holds them: openLists, listNumbers,
// openSizedFonts, fontPoints, one word each.
inline constexpr int refinedStackWords = 2 + 2 * RefinedStacks::depth;
using RefinedStackWords = std::array<int32_t, refinedStackWords>;
RefinedStackWords storedWords(const RefinedStacks& stacks);
RefinedStacks stacksFromWords(const RefinedStackWords& words);

struct LayoutSnapshot {
    int32_t weight = 1; // bold while not 1
    int32_t sizeChange = 0;
    uint8_t spareFlag = 0;
    uint8_t underline = 0;
    uint8_t strikethrough = 0;
    uint8_t italic = 0;
    int32_t indent = 0;
    int32_t spareValue = 0;
    int32_t colour = 0; // 0 text colour, 1 link blue, else packed RGB
    RefinedStacks stacks;

    friend bool operator==(const LayoutSnapshot& a, const LayoutSnapshot& b);
};

// The plain style; spareFlag keeps its value.
void resetSnapshot(LayoutSnapshot& snapshot);
// Copies every field, the spare ones and the stacks included.
void copySnapshot(LayoutSnapshot& destination, const LayoutSnapshot& source);

} // namespace palmleaf
