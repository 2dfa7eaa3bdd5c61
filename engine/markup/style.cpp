/*
 * Applies one markup tag at a time to a LayoutSnapshot, and separately decides whether a tag ends
 * a line or a column. Styling enters at applyTagStyle, which runs list numbering, font size, the
 * table-driven rule and monospace in that order on one snapshot. The table-driven rule moves the
 * indent first, then takes the first case that applies: a style row, a "color" attribute, or a
 * closing tag that ends a colour. The code here keeps nothing between calls, so nesting shows only
 * in the snapshot's counters.
 */
#include "markup/style.hpp"

#include "base/clamp.hpp"
#include "base/layout_snapshot.hpp"
#include "markup/refined_style.hpp"
#include "markup/special.hpp"
#include "markup/tag.hpp"
#include "surface/drawing_surface.hpp"

namespace palmleaf {

namespace {

constexpr int32_t listIndent = 20;
constexpr int32_t smallestSizeChange = -2;

// Counters of open tags stop at the ends of their range: a book of millions
// of unclosed bold tags keeps drawing bold instead of wrapping around.
int32_t saturatingAdd(int32_t value, int32_t change) {
    // The sum is formed in 64 bits, where two 32-bit values cannot overflow, and only then cut to
    // the range.
    return clampTo<int32_t>(int64_t{value} + change);
}

bool isListOrQuote(std::string_view name) {
    return equalsIgnoreCase(name, "UL") || equalsIgnoreCase(name, "DL") ||
           equalsIgnoreCase(name, "BLOCKQUOTE") || equalsIgnoreCase(name, "OL");
}

// The packed colour of the tag's "color" attribute, when it has one.
bool attributeColour(const TagRecord& tag, int32_t& colour) {
    // A local copy, because parseColour upper-cases its text in place. An attribute with an empty
    // value still counts and gives white; without the attribute, colour is left untouched.
    FixedText<attributeValueLimit> value;
    if (!findAttribute(tag, "color", value)) {
        return false;
    }
    int16_t red = 0;
    int16_t green = 0;
    int16_t blue = 0;
    parseColour(value, red, green, blue);
    colour = static_cast<int32_t>(packRgb(red, green, blue));
    return true;
}

void enterStyleTag(const TagRecord& tag, const StyleTagRow& row, LayoutSnapshot& style) {
    style.italic = row.italic;
    style.strikethrough = row.strike;
    style.weight = saturatingAdd(style.weight, row.weight);
    style.sizeChange = saturatingAdd(style.sizeChange, row.size);
    style.colour = row.colour;
    if (linkTakesUnderline(tag)) {
        style.underline = row.underline;
    }
    // Headings and BIG go back to the left edge, and leaving them does not restore the indent.
    // SMALL, at -2, keeps it.
    if (row.size > 0) {
        style.indent = 0;
    }
    // Read after the row's colour is set, so the tag's own attribute wins over the link colour.
    int32_t colour = 0;
    if (attributeColour(tag, colour)) {
        style.colour = colour;
    }
}

// floor: the size change that tags of this table did not make (0 as
// designed; the open sized FONT tags' in the Refined typesetting), which
// the clamp of stray closing tags goes back to.
void leaveStyleTag(const StyleTagRow& row, LayoutSnapshot& style, int32_t floor) {
    style.italic = 0;
    style.strikethrough = 0;
    style.underline = 0;
    style.weight = saturatingAdd(style.weight, -row.weight);
    style.sizeChange = saturatingAdd(style.sizeChange, -row.size);
    // With floor 0, a stray closing H1 takes 0 to -8, which returns to 0; a stray closing BIG
    // gives -2, which is not below the limit and stays.
    if (int64_t{style.sizeChange} - floor < smallestSizeChange) {
        style.sizeChange = floor;
    }
    style.colour = 0;
}

// A bad digit counts as -1, so two bad ones give -17 and clamp to 0, while "F" with a bad second
// digit gives 240 - 1 = 239.
int16_t colourComponent(char high, char low) {
    const int32_t value = 16 * hexDigitValue(toUpperAscii(high)) + hexDigitValue(toUpperAscii(low));
    return clampTo<int16_t>(value, 0, 255);
}

} // namespace

const StyleTagRow* findStyleTag(std::string_view name) {
    for (const StyleTagRow& row : StyleTagTable) {
        if (equalsIgnoreCase(row.name, name)) {
            return &row;
        }
    }
    return nullptr;
}

namespace {

bool applyDesignTagStyle(const StyleSettings& settings, const TagRecord& tag, LayoutSnapshot& style,
                         bool forward) {
    const bool entering = (tag.isOpening != 0) == forward;
    // The indent moves without a return here, so a list tag still reaches the colour rules below.
    if (isListOrQuote(tag.name.view())) {
        style.indent = saturatingAdd(style.indent, entering ? listIndent : -listIndent);
        style.spareValue = 0;
        if (style.indent < 0) {
            style.indent = 0;
        }
    }
    if (const StyleTagRow* row = findStyleTag(tag.name.view())) {
        if (entering) {
            enterStyleTag(tag, *row, style);
        } else {
            leaveStyleTag(*row, style,
                          settings.typesetting.browserFontSizes ? fontSizeChange(style) : 0);
        }
        return true;
    }
    int32_t colour = 0;
    if (attributeColour(tag, colour)) {
        style.colour = colour;
        return true;
    }
    // Any closing tag without a style row ends a colour, P as well as FONT. When the colour is
    // already 0 the answer is false, which spares a font selection.
    if (!tag.isOpening && style.colour != 0) {
        style.colour = 0;
        return true;
    }
    return false;
}

} // namespace

bool applyTagStyle(const StyleSettings& settings, const TagRecord& tag, LayoutSnapshot& style,
                   bool forward) {
    // The Refined sizes and list numbers run forward only (see
    // refined_style.hpp); the design's rules run in both directions.
    const TypesettingFlags& flags = settings.typesetting;
    if (forward && flags.numberedLists) {
        applyListNumbering(tag, style);
    }
    // Each result is kept in its own variable: written straight into the final "or", a true answer
    // would skip the rules after it.
    const bool sized =
        forward && flags.browserFontSizes && applyBrowserFontSize(tag, settings.fontSize, style);
    const bool designed = applyDesignTagStyle(settings, tag, style, forward);
    // After the design's rule, whose italics it undoes.
    const bool monospace = flags.monospaceCode && applyMonospace(tag, forward, style);
    return designed || sized || monospace;
}

bool linkTakesUnderline(const TagRecord& tag) {
    if (!equalsIgnoreCase(tag.name.view(), "A")) {
        return true;
    }
    FixedText<attributeValueLimit> position;
    return findAttribute(tag, "FILEPOS", position) && position.view() != unresolvedFilePosition;
}

void parseColourText(std::string_view text, int16_t& red, int16_t& green, int16_t& blue) {
    struct Named {
        std::string_view name;
        int16_t red, green, blue;
    };
    static constexpr Named names[] = {
        {"BLUE", 0, 0, 255}, {"WHITE", 255, 255, 255}, {"BLACK", 0, 0, 0}, {"RED", 255, 0, 0}};
    if (text.empty()) {
        red = green = blue = 255;
        return;
    }
    for (const Named& named : names) {
        if (equalsIgnoreCase(text, named.name)) {
            red = named.red;
            green = named.green;
            blue = named.blue;
            return;
        }
    }
    // "#FF8000" gives 255, 128, 0. The short "F00" is not expanded: it reads as "F0", "0" and
    // nothing, giving 240, 0, 0. An unlisted name is read as digits too.
    const std::string_view digits = text[0] == '#' ? text.substr(1) : text;
    // A digit past the end of a short text reads as NUL, which is no digit.
    auto digit = [&](std::size_t i) { return i < digits.size() ? digits[i] : '\0'; };
    red = colourComponent(digit(0), digit(1));
    green = colourComponent(digit(2), digit(3));
    blue = colourComponent(digit(4), digit(5));
}

BlockDecision checkBlockTag(const TagRecord& tag, bool forward, ColumnFill fill) {
    BlockDecision decision;
    for (const BlockTagRow& row : BlockTagTable) {
        if (!equalsIgnoreCase(row.name, tag.name.view())) {
            continue;
        }
        if (forward && row.alignment) {
            decision.setsAlignment = true;
        }
        // Compared as numbers, so isOpening must be exactly 0 or 1. The search goes on because the
        // opening and closing forms have separate rows.
        if (row.form != tag.isOpening) {
            continue;
        }
        const bool columnHasContent = fill.words != 0 || (forward && fill.pageHasObject);
        // In an empty column the row falls through to its line break, so an H1 at the top does not
        // leave a blank column behind; with 3 words laid out it ends the column.
        if (row.columnBreak && columnHasContent) {
            decision.end = BlockBreak::Column;
            return decision;
        }
        if (row.lineBreak) {
            decision.end = BlockBreak::Line;
            return decision;
        }
    }
    return decision;
}

} // namespace palmleaf
