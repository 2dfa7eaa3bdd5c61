#pragma once
// Text style from markup. Two tables carry the vocabulary: StyleTagTable,
// the tags that change size, weight, italic, underline, strike-through and
// link colour, applied to a LayoutSnapshot by applyTagStyle (which also
// indents lists and block quotes and honours a "color" attribute on any
// tag); and BlockTagTable, the tags that end a line or a column or set the
// alignment, read by checkBlockTag for the line layout.
//
// Both run forward (text order) and backward (the previous-page search),
// where closing tags are met before opening ones: a tag is entered when it
// opens forward or closes backward. Size and weight are counters, so nested
// tags add up and come off again; italic, underline, strike-through and
// colour are plain flags that the last style tag sets and leaving any style
// tag clears. No stack of open tags is kept and unbalanced tags are not
// repaired; only `indent` is kept from going below 0, and `sizeChange`
// from staying below -2 after a closing tag.
//
// Owns nothing; reads the tag and the settings given, and for the block
// check `columnWords` and `pageHasObject`. The block check only decides:
// the alignment it calls for is set by the line layout.

#include "base/fixed_text.hpp"
#include "base/text_helpers.hpp"
#include "base/typesetting.hpp"

#include <array>
#include <cstdint>
#include <string_view>

namespace palmleaf {

struct MarkupState;
struct LayoutSnapshot;
struct TagRecord;

struct StyleTagRow {
    std::string_view name;
    int32_t size;   // points added to sizeChange
    int32_t weight; // added to weight (300 makes the text bold)
    uint8_t spare;
    uint8_t underline;
    uint8_t italic;
    uint8_t strike;
    int32_t colour; // 0 the text colour, 1 the link colour
};

// Searched in order; the first row whose name equals the tag's applies.
inline constexpr std::array<StyleTagRow, 26> StyleTagTable{{
    {"A", 0, 0, 0, 1, 0, 0, 1},      {"H1", 8, 0, 0, 0, 0, 0, 0},
    {"H2", 6, 0, 0, 0, 0, 0, 0},     {"H3", 4, 300, 0, 0, 0, 0, 0},
    {"H4", 2, 300, 0, 0, 0, 0, 0},   {"H5", 2, 300, 0, 0, 0, 0, 0},
    {"H6", 2, 300, 0, 0, 0, 0, 0},   {"BIG", 2, 0, 0, 0, 0, 0, 0},
    {"SMALL", -2, 0, 0, 0, 0, 0, 0}, {"U", 0, 0, 0, 1, 0, 0, 0},
    {"I", 0, 0, 0, 0, 1, 0, 0},      {"BOLD", 0, 300, 0, 0, 0, 0, 0},
    {"B", 0, 300, 0, 0, 0, 0, 0},    {"STRONG", 0, 300, 0, 0, 0, 0, 0},
    {"STRIKE", 0, 0, 0, 0, 0, 1, 0}, {"S", 0, 0, 0, 0, 0, 1, 0},
    {"CODE", 0, 0, 0, 0, 1, 0, 0},   {"KBD", 0, 0, 0, 0, 1, 0, 0},
    {"SAMPLE", 0, 0, 0, 0, 1, 0, 0}, {"SAMP", 0, 0, 0, 0, 1, 0, 0},
    {"Q", 0, 0, 0, 0, 1, 0, 0},      {"CITE", 0, 0, 0, 0, 1, 0, 0},
    {"EM", 0, 0, 0, 0, 1, 0, 0},     {"VAR", 0, 0, 0, 0, 1, 0, 0},
    {"DFN", 0, 0, 0, 0, 1, 0, 0},    {"DT", 0, 300, 0, 0, 0, 0, 0},
}};

struct BlockTagRow {
    std::string_view name; // as currentTag holds it ("BR/" is <BR/>)
    uint8_t form;          // 1 the opening tag, 0 the closing tag
    uint8_t columnBreak;   // ends a column that already holds words
    uint8_t lineBreak;     // ends the line
    uint8_t alignment;     // sets the alignment, whatever the form
};

inline constexpr std::array<BlockTagRow, 33> BlockTagTable{{
    {"HR", 1, 1, 1, 1},         {"CENTER", 1, 0, 1, 1}, {"H1", 1, 1, 1, 1},
    {"H2", 1, 0, 1, 1},         {"H3", 1, 0, 1, 1},     {"H4", 1, 0, 1, 1},
    {"H5", 1, 0, 1, 1},         {"H6", 1, 0, 1, 1},     {"H1", 0, 0, 1, 1},
    {"H2", 0, 0, 1, 1},         {"H3", 0, 0, 1, 1},     {"H4", 0, 0, 1, 1},
    {"H5", 0, 0, 1, 1},         {"H6", 0, 0, 1, 1},     {"P", 0, 0, 1, 1},
    {"BR", 1, 0, 1, 0},         {"BR/", 1, 0, 1, 0},    {"BLOCKQUOTE", 1, 0, 1, 1},
    {"BLOCKQUOTE", 0, 0, 1, 1}, {"OL", 1, 0, 1, 0},     {"UL", 1, 0, 1, 0},
    {"DL", 1, 0, 1, 0},         {"OL", 0, 0, 1, 0},     {"UL", 0, 0, 1, 0},
    {"DL", 0, 0, 1, 0},         {"DD", 0, 0, 1, 0},     {"DT", 0, 0, 1, 0},
    {"LI", 0, 0, 1, 0},         {"TR", 1, 0, 1, 0},     {"TR", 0, 0, 1, 0},
    {"PRE", 1, 0, 1, 0},        {"PRE", 0, 0, 1, 0},    {"DIV", 0, 0, 1, 1},
}};

// The first StyleTagTable row named name (ignoring case), or null.
const StyleTagRow* findStyleTag(std::string_view name);

// What styling a tag reads of the reader's settings: the typesetting, and
// the base font size (points) that Refined's FONT sizes step from.
struct StyleSettings {
    TypesettingFlags typesetting;
    int32_t fontSize = 0;
};

// Applies tag to style, forward or backward. True when the style changed
// so that the font must be selected again; an indent change alone is false.
[[nodiscard]] bool applyTagStyle(const StyleSettings& settings, const TagRecord& tag,
                                 LayoutSnapshot& style, bool forward);

// Whether entering tag sets `underline`: every tag but A; an A only with a
// FILEPOS other than the unresolved placeholder "XXXXXXXXXX".
[[nodiscard]] bool linkTakesUnderline(const TagRecord& tag);

// "0".."9" give 0..9, "A".."F" 10..15, every other character -1.
constexpr int32_t hexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The components of a colour text, each 0..255: empty is white; "blue",
// "white", "black" and "red" by name (any case); otherwise six hexadecimal
// digits, after a leading "#" if there is one, in either case. A component
// whose digits are missing or not hexadecimal would come out of 0..255 and
// is clamped into it. parseColour upper-cases the text in place first.
void parseColourText(std::string_view text, int16_t& red, int16_t& green, int16_t& blue);
template <std::size_t N>
void parseColour(FixedText<N>& text, int16_t& red, int16_t& green, int16_t& blue) {
    upperCaseInPlace(text);
    parseColourText(text.view(), red, green, blue);
}

// What a block tag does to the line being laid out.
enum class BlockBreak { None, Line, Column };

// The decision of the block-tag check; the line layout carries it out
// (applyBlockTag): first the alignment rule, when the tag sets alignment,
// then, at a column break, justified alignment for this and the next line.
struct BlockDecision {
    BlockBreak end = BlockBreak::None;
    bool setsAlignment = false; // the tag's alignment rule applies

    friend bool operator==(const BlockDecision&, const BlockDecision&) = default;
};

// The block-tag check after each markup token. Goes through BlockTagTable
// in order; for each row named like the tag: forward, a row that sets
// alignment makes the tag set alignment (before the form is compared, so
// closing CENTER and H2 tags align too); a row of the other form is passed
// over; a column-break row ends the column when the column holds words
// (forward: or the page holds an object); otherwise the row ends the line.
// Backward, no tag sets alignment and only the column's words count for a
// column break. Changes nothing.
struct ColumnFill {
    int32_t words = 0;          // words laid out in the column so far
    bool pageHasObject = false; // an object stands on the page
};
[[nodiscard]] BlockDecision checkBlockTag(const TagRecord& tag, bool forward, ColumnFill fill);

} // namespace palmleaf
