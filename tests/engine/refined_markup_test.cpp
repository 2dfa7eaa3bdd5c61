// The markup pieces of the Refined typesetting that stand alone: a
// desktop browser's font sizes, and whether a table fits the grid.

#include "base/layout_snapshot.hpp"
#include "markup/book_language.hpp"
#include "markup/font_sizes.hpp"
#include "markup/refined_style.hpp"
#include "markup/scanner.hpp"
#include "markup/style.hpp"
#include "markup/table_fit.hpp"
#include "markup/tag.hpp"
#include "reader_state.hpp"
#include "store/text_cursor.hpp"
#include "support/book_builder.hpp"

#include <gtest/gtest.h>
#include <string>

using namespace palmleaf;

// Checks the size attribute's reading first, then the points a size gives. A signed value counts
// from size 3, so "+1" is 4 and "-1" is 2, and the result is held to 1 through 7: "+9" ends at 7,
// "-5" at 1. Quotes and surrounding blanks are ignored. Units, fractions, a doubled sign or four
// digits give no size at all rather than a clamped one.
TEST(FontSizes, AbsoluteAndRelativeSizesAsABrowserGivesThem) {
    struct Case {
        std::string_view attribute;
        std::optional<int32_t> size;
    };
    const Case cases[] = {
        {"1", 1},    {"3", 3},     {"7", 7},  {"\"5\"", 5}, {" 2 ", 2},  {"0", 1},     {"9", 7},
        {"+1", 4},   {"+4", 7},    {"+9", 7}, {"-1", 2},    {"-2", 1},   {"-5", 1},    {"", {}},
        {"big", {}}, {"12pt", {}}, {"+", {}}, {"1.5", {}},  {"+-1", {}}, {"1234", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(htmlFontSize(c.attribute), c.size) << c.attribute;
    }
    // A 16-point base gives a browser's pixels; a 12-point one scales them.
    const int32_t at16[] = {10, 13, 16, 18, 24, 32, 48};
    // These are the 16-point values times 12/16, halves rounded up: 10 gives 7.5 and so 8, 13
    // gives 9.75 and so 10, 18 gives 13.5 and so 14.
    const int32_t at12[] = {8, 10, 12, 14, 18, 24, 36};
    for (int32_t size = 1; size <= 7; ++size) {
        EXPECT_EQ(htmlFontPoints(size, 16), at16[size - 1]) << size;
        EXPECT_EQ(htmlFontPoints(size, 12), at12[size - 1]) << size;
    }
    // Sizes outside 1 to 7 are clamped here as well, so 0 gives the points of size 1 and 99 those
    // of size 7.
    EXPECT_EQ(htmlFontPoints(0, 12), 8);
    EXPECT_EQ(htmlFontPoints(99, 12), 36);
}

// Each table is put in a small book of its own and judged from just behind its opening tag. What
// makes a table unfit here is a seventh cell in a row, a cell text that is too long, a nested
// table, a missing closing tag or the lack of any row; the number of rows does not.
TEST(TableFit, TablesThatTheGridHoldsWhole) {
    // Left without a closing tag, so that a case can either end the table here or add a seventh
    // cell to the same row.
    const std::string sixCells = "<tr><td>a<td>b<td>c<td>d<td>e<td>f";
    std::string twentyFiveRows;
    for (int r = 0; r < 25; ++r) {
        twentyFiveRows += "<tr><td>row";
    }
    struct Case {
        std::string table; // what follows the opening TABLE tag
        bool fits;
    };
    // Ten words of five letters with nine blanks between them are 59 characters and stay within
    // the 63 of a cell; eleven words with ten blanks are 65 and do not.
    const Case cases[] = {
        {"<tr><th>Section<th>Words<tr><td>Overview<td>844</table>", true},
        {"<tr><td>one row, one cell</td></tr></table>", true},
        {sixCells + "</table>", true},
        {sixCells + "<td>g</table>", false},
        {twentyFiveRows + "</table>", true},
        // More rows than the grid holds: read a run of rows at a time.
        {twentyFiveRows + "<tr><td>one more</table>", true},
        // 63 characters hold ten words of five letters and their blanks.
        {"<tr><td>aaaaa aaaaa aaaaa aaaaa aaaaa aaaaa aaaaa aaaaa aaaaa aaaaa</table>", true},
        {"<tr><td>aaaaa aaaaa aaaaa aaaaa aaaaa aaaaa aaaaa aaaaa aaaaa aaaaa aaaaa</table>",
         false},
        {"<tr><td><table><tr><td>inner</table></table>", false},
        {"<tr><td>never closed", false},
        {"</table>", false}, // no row
    };
    for (const auto& c : cases) {
        test::TempBook book(test::BookBuilder().text("<table>" + c.table + " after"));
        auto state = makeReaderState();
        ASSERT_TRUE(test::openContainerAt(*state, book.path()));
        state->documentKind = DocumentKind::Html;
        Token token;
        // Consumes the opening TABLE tag, because the look-ahead expects the cursor right behind
        // it. Without this step the outer table would itself be met as a tag inside the table.
        ASSERT_TRUE(scanForward(*state, token));
        const BookPosition afterTag = getCursor(*state);
        EXPECT_EQ(tableFitsGrid(*state), c.fits) << c.table;
        EXPECT_EQ(getCursor(*state), afterTag) << "the cursor is put back";
    }
}

TEST(TableFit, ALongTableStopsTheLookAhead) {
    std::string rows;
    // The B tags alone use up the token limit, and TR, TD and the text come on top, so the closing
    // tag lies beyond the look-ahead. The table is otherwise one short cell, which leaves the
    // limit as the only reason for the refusal.
    for (int32_t n = 0; n < tableFitTokenLimit; ++n) {
        rows += "<b>";
    }
    test::TempBook book(test::BookBuilder().text("<table><tr><td>x " + rows + "</table>"));
    auto state = makeReaderState();
    ASSERT_TRUE(test::openContainerAt(*state, book.path()));
    state->documentKind = DocumentKind::Html;
    Token token;
    ASSERT_TRUE(scanForward(*state, token));
    EXPECT_FALSE(tableFitsGrid(*state));
}

namespace {

// Builds the tag token by hand and parses it, so the style tests need neither a book nor the
// scanner. The text must be a whole tag with its angle brackets and must fit the token's buffer;
// its end is given by the length, as no terminator is written.
TagRecord tagOf(const ReaderState& state, std::string_view text) {
    Token token;
    token.isText = 0;
    token.length = static_cast<int16_t>(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        token.text[static_cast<std::ptrdiff_t>(i)] = text[i];
    }
    TagRecord tag;
    parseTag(state, token, tag);
    return tag;
}

} // namespace

TEST(RefinedStyle, FontSizesNestAndComeOffAgain) {
    auto state = makeReaderState();
    state->fontSize = 12;
    // One style runs through all the steps, so each expected value depends on the tags before it
    // and the order of the table matters.
    LayoutSnapshot style;
    struct Step {
        std::string_view tag;
        bool changed;
        // Points added to the 12-point base by all open sizes together, not by this tag alone.
        int32_t sizeChange;
    };
    const Step steps[] = {
        {"<font size=\"7\">", true, 24}, // 36 points
        {"<font size=+1>", true, 26},    // 14 points inside: 24 + 2
        {"<font color=red>", false, 26}, // no size: not counted
        {"</font>", true, 24},
        {"</font>", true, 0},
        {"</font>", false, 0},       // closes no sized FONT
        {"<font size=3>", false, 0}, // the base size adds nothing
        {"</font>", false, 0},
        {"<font size=1>", true, -4},    // 8 points
        {"<font size=big>", false, -4}, // not a size
        {"</font>", true, 0},
        {"<b>", false, 0},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(applyBrowserFontSize(tagOf(*state, step.tag), state->fontSize, style),
                  step.changed)
            << step.tag;
        EXPECT_EQ(style.sizeChange, step.sizeChange) << step.tag;
    }
    // Deeper than the stack keeps: counted, and the sizes it kept come off.
    LayoutSnapshot deep;
    // Six times size 4 adds 6 * 2 = 12 points. The eight closing tags take off only the four sizes
    // the stack kept, 8 points, which leaves 4. The two closing tags too many must not push the
    // count below zero.
    for (int i = 0; i < 6; ++i) {
        (void)applyBrowserFontSize(tagOf(*state, "<font size=4>"), state->fontSize, deep);
    }
    for (int i = 0; i < 8; ++i) {
        (void)applyBrowserFontSize(tagOf(*state, "</font>"), state->fontSize, deep);
    }
    EXPECT_EQ(deep.sizeChange, 2 * 2); // two sizes beyond the stack stay added
    EXPECT_EQ(deep.stacks.openSizedFonts, 0);
}

// Follows the count of open monospace tags and the italics together. TT and PRE report a change
// only when the count leaves or reaches zero, while CODE, SAMP and KBD report one at every step
// here, even when nested. Going backward the roles swap: a closing tag raises the count and an
// opening tag lowers it, but never below zero.
TEST(RefinedStyle, MonospaceTagsNestUprightInBothDirections) {
    auto state = makeReaderState();
    struct Step {
        std::string_view tag;
        bool forward;
        bool changed; // the font must be selected again
        int32_t openMonospace;
        uint8_t italic;
    };
    const Step steps[] = {
        {"<code>", true, true, 1, 0}, // the design's italics undone
        {"<i>", true, true, 1, 1},
        {"<tt>", true, false, 2, 1}, // TT keeps the italics around it
        {"</tt>", true, false, 1, 1},
        {"</i>", true, true, 1, 0},
        {"</code>", true, true, 0, 0},
        {"</pre>", true, false, 0, 0}, // closes none
        {"<PRE>", true, true, 1, 0},
        {"</pre>", true, true, 0, 0},
        // The backward run enters at the closing tag.
        {"</kbd>", false, true, 1, 0},
        {"</samp>", false, true, 2, 0},
        {"<samp>", false, true, 1, 0},
        {"<kbd>", false, true, 0, 0},
        {"<kbd>", false, true, 0, 0},
    };
    TypesettingFlags flags;
    flags.monospaceCode = true;
    LayoutSnapshot style;
    for (const auto& step : steps) {
        EXPECT_EQ(applyTagStyle({flags, 12}, tagOf(*state, step.tag), style, step.forward),
                  step.changed)
            << step.tag;
        EXPECT_EQ(style.stacks.openMonospace, step.openMonospace) << step.tag;
        EXPECT_EQ(style.italic, step.italic) << step.tag;
    }
    // Classic: CODE is italic, as designed, and nothing is counted.
    LayoutSnapshot classic;
    EXPECT_TRUE(applyTagStyle({TypesettingFlags{}, 12}, tagOf(*state, "<code>"), classic, true));
    EXPECT_EQ(classic.italic, 1);
    EXPECT_EQ(classic.stacks.openMonospace, 0);
}

// Each list keeps its own counter, and taking a number moves it on: after value=10 the next item
// is 11. The inner UL and OL leave the outer counter alone, so the item after them takes 12, its
// unreadable value being ignored. Items of a UL or outside any list get 0, and a negative start
// falls back to 1.
TEST(RefinedStyle, OrderedListsNumberTheirItems) {
    auto state = makeReaderState();
    LayoutSnapshot style;
    struct Step {
        std::string_view tag;
        int32_t number; // what an LI takes; -1 for list tags
    };
    const Step steps[] = {
        {"<li>", 0}, // outside any list
        {"<ol start=3>", -1},  {"<li>", 3},   {"<li value=10>", 10}, {"<li>", 11},  {"<ul>", -1},
        {"<li>", 0},           {"<ol>", -1},  {"<li>", 1},           {"</ol>", -1}, {"</ul>", -1},
        {"<li value=x>", 12},  {"</ol>", -1}, {"<li>", 0},           {"</ol>", -1}, {"<li>", 0},
        {"<ol start=-5>", -1}, {"<li>", 1},
    };
    for (const auto& step : steps) {
        const TagRecord tag = tagOf(*state, step.tag);
        // List tags only open or close a counter; an LI must go through the other call, which also
        // uses up its number.
        if (step.number < 0) {
            applyListNumbering(tag, style);
        } else {
            EXPECT_EQ(takeListNumber(tag, style), step.number) << step.tag;
        }
    }
    // Six digits and the full stop must come out uncut.
    EXPECT_EQ(listNumberLabel(12).view(), "12.");
    EXPECT_EQ(listNumberLabel(999999).view(), "999999.");
}

// A declaration counts on HTML, on BODY, in a META or in the book's metadata, but not on a SPAN
// within the text. The result is normalised: "de_AT" becomes "de-AT" and "eng" becomes "en", while
// "und" counts as no declaration.
TEST(BookLanguage, WhatTheFirstTokensDeclare) {
    struct Case {
        std::string text;
        std::string_view language;
    };
    const Case cases[] = {
        {"<html lang=\"en-US\"><body>Words", "en-US"},
        {"<html xml:lang='de_AT'><body>W\xf6rter", "de-AT"},
        {"<html><head><title>A title</title><meta name=\"language\" content=\"fr\"></head>", "fr"},
        {"<html><head><meta http-equiv=Content-Language content=nl></head><body>", "nl"},
        {"<html><head><metadata><dc:Language>eng</dc:Language></metadata></head>", "en"},
        {"<html><body lang=sv><p>Ord", "sv"},
        {"<html><body><p>Words and <span lang=de>W\xf6rter</span>", ""},
        {"<html lang=\"und\"><body>Words", ""},
        {"Just words, no markup at all", ""},
    };
    for (const auto& c : cases) {
        test::TempBook book(test::BookBuilder().text(c.text));
        auto state = makeReaderState();
        ASSERT_TRUE(test::openContainerAt(*state, book.path()));
        state->documentKind = DocumentKind::Html;
        // The cursor is set away from the beginning on purpose: the search has to go to the start
        // by itself and then restore this very position.
        setCursor(*state, BookPosition{0, 5});
        EXPECT_EQ(findDeclaredLanguage(*state).view(), c.language) << c.text;
        EXPECT_EQ(getCursor(*state), (BookPosition{0, 5}));
        // The same text read as PalmDoc declares nothing, even where it holds a lang attribute, so
        // the document kind decides whether markup is looked at.
        state->documentKind = DocumentKind::PalmDoc;
        EXPECT_TRUE(findDeclaredLanguage(*state).empty());
    }
}
