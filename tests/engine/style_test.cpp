// Text style from tags: applyTagStyle over runs of tags in both directions,
// the link underline rule, colour texts, and the block-tag check.

#include "base/layout_snapshot.hpp"
#include "layout/line_layout.hpp"
#include "markup/style.hpp"
#include "markup/tag.hpp"
#include "reader_state.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace palmleaf {
namespace {

// Keeps a reader state for parsing and one running style that successive tags change. GoogleTest
// builds a new fixture for each test but not for each row of a table, so the loops reset what
// their rows depend on.
class StyleTest : public ::testing::Test {
  protected:
    StyleTest() : owned(makeReaderState()), state(*owned) { resetSnapshot(style); }

    TagRecord tag(std::string_view text) {
        Token token;
        // Text longer than a token can hold is cut here without a word, so a test tag should stay
        // within tokenCapacity to be parsed whole.
        const auto n = std::min<std::size_t>(text.size(), tokenCapacity);
        for (std::size_t i = 0; i < n; ++i) {
            token.text[static_cast<std::ptrdiff_t>(i)] = text[i];
        }
        token.length = static_cast<int16_t>(n);
        // Marks the token as a tag; it is filled by hand, without reading any markup.
        token.isText = 0;
        TagRecord record;
        parseTag(state, token, record);
        return record;
    }
    bool apply(std::string_view text, bool forward = true) {
        // Changes style in place and hands on whether the font must be selected again. A caller
        // that only wants the new style may drop the result.
        return applyTagStyle({state.typesetting, state.fontSize}, tag(text), style, forward);
    }

    // Declared before state, because members are initialised in this order and the reference is
    // bound to what this pointer owns.
    std::unique_ptr<ReaderState> owned;
    ReaderState& state;
    LayoutSnapshot style;
};

// The style after each tag of a run, as weight/size/italic/underline/strike/colour/indent.
std::string describe(const LayoutSnapshot& s) {
    // A style just reset reads 1 0 i0 u0 s0 c0 in0. The weight starts at 1 and a bold tag adds
    // 300, hence the 301 and 601 in the table below.
    return std::to_string(s.weight) + " " + std::to_string(s.sizeChange) + " i" +
           std::to_string(s.italic) + " u" + std::to_string(s.underline) + " s" +
           std::to_string(s.strikethrough) + " c" + std::to_string(s.colour) + " in" +
           std::to_string(s.indent);
}

// Each tag works on the style the previous one left, so the expected texts are running totals.
// Three SMALL tags bring the size change to -6; the closing one adds 2, and as -4 is still below
// -2 the result is 0.
TEST_F(StyleTest, RunsOfTags) {
    struct Case {
        const char* name;
        // When false, the tags are met in backward reading order: a closing tag then enters its
        // element and adds, and the opening tag takes away again.
        bool forward;
        std::vector<std::string_view> tags;
        std::vector<std::string> after; // the style after each tag
    };
    // Colours appear as decimal words with red in the lowest byte: red is 255, #00FF00 is 65280
    // and blue is 16711680. The 1 after a link is the code for the link colour. Indents move in
    // steps of 20 and do not fall below 0, so surplus closing list tags leave 0.
    const std::vector<Case> cases = {
        {"a B inside an I ends the italics",
         true,
         {"<i>", "<b>", "</b>", "</i>"},
         {"1 0 i1 u0 s0 c0 in0", "301 0 i0 u0 s0 c0 in0", "1 0 i0 u0 s0 c0 in0",
          "1 0 i0 u0 s0 c0 in0"}},
        {"nested bold adds up",
         true,
         {"<b>", "<B>", "</b>", "</b>"},
         {"301 0 i0 u0 s0 c0 in0", "601 0 i0 u0 s0 c0 in0", "301 0 i0 u0 s0 c0 in0",
          "1 0 i0 u0 s0 c0 in0"}},
        {"SMALL below -2 after a closing tag becomes 0",
         true,
         {"<small>", "<small>", "<small>", "</small>"},
         {"1 -2 i0 u0 s0 c0 in0", "1 -4 i0 u0 s0 c0 in0", "1 -6 i0 u0 s0 c0 in0",
          "1 0 i0 u0 s0 c0 in0"}},
        {"backward: the closing tag enters",
         false,
         {"</b>", "<b>"},
         {"301 0 i0 u0 s0 c0 in0", "1 0 i0 u0 s0 c0 in0"}},
        {"stray closing tags",
         true,
         {"</b>", "</h1>"},
         {"-299 0 i0 u0 s0 c0 in0", "-299 0 i0 u0 s0 c0 in0"}},
        {"lists indent; a heading resets it for good",
         true,
         {"<ul>", "<UL>", "</ul>", "<h2>", "</h2>", "</ul>", "</ul>"},
         {"1 0 i0 u0 s0 c0 in20", "1 0 i0 u0 s0 c0 in40", "1 0 i0 u0 s0 c0 in20",
          "1 6 i0 u0 s0 c0 in0", "1 0 i0 u0 s0 c0 in0", "1 0 i0 u0 s0 c0 in0",
          "1 0 i0 u0 s0 c0 in0"}},
        {"block quotes backward",
         false,
         {"</blockquote>", "</ol>", "<ol>", "<blockquote>", "<dl>"},
         {"1 0 i0 u0 s0 c0 in20", "1 0 i0 u0 s0 c0 in40", "1 0 i0 u0 s0 c0 in20",
          "1 0 i0 u0 s0 c0 in0", "1 0 i0 u0 s0 c0 in0"}},
        {"H3 is bold and larger; BIG resets indent",
         true,
         {"<ol>", "<h3>", "<ol>", "<big>", "</big>", "</h3>"},
         {"1 0 i0 u0 s0 c0 in20", "301 4 i0 u0 s0 c0 in0", "301 4 i0 u0 s0 c0 in20",
          "301 6 i0 u0 s0 c0 in0", "301 4 i0 u0 s0 c0 in0", "1 0 i0 u0 s0 c0 in0"}},
        {"strike and underline tags",
         true,
         {"<strike>", "<u>", "</u>", "<s>"},
         {"1 0 i0 u0 s1 c0 in0", "1 0 i0 u1 s0 c0 in0", "1 0 i0 u0 s0 c0 in0",
          "1 0 i0 u0 s1 c0 in0"}},
        {"a link with a file position is blue and underlined",
         true,
         {"<a filepos=0000001234>", "</a>"},
         {"1 0 i0 u1 s0 c1 in0", "1 0 i0 u0 s0 c0 in0"}},
        {"an unresolved link keeps the underline as it was",
         true,
         {"<u>", "<a filepos=XXXXXXXXXX>", "<a href=x>"},
         {"1 0 i0 u1 s0 c0 in0", "1 0 i0 u1 s0 c1 in0", "1 0 i0 u1 s0 c1 in0"}},
        {"colour attributes on any tag, and the reset of a closing tag",
         true,
         {"<font color=#00FF00>", "</font>", "<b color=red>", "<p color=blue>", "</p>"},
         {"1 0 i0 u0 s0 c65280 in0", "1 0 i0 u0 s0 c0 in0", "301 0 i0 u0 s0 c255 in0",
          "301 0 i0 u0 s0 c16711680 in0", "301 0 i0 u0 s0 c0 in0"}},
        {"a colour attribute applies backward too",
         false,
         {"</font color=0000ff>", "<font>"},
         {"1 0 i0 u0 s0 c16711680 in0", "1 0 i0 u0 s0 c16711680 in0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this a row would start from the style the row before it ended with.
        resetSnapshot(style);
        // The loop uses one index for both lists, so a row with too few expected texts must stop
        // the test before it reads past their end.
        ASSERT_EQ(c.tags.size(), c.after.size());
        for (std::size_t i = 0; i < c.tags.size(); ++i) {
            (void)apply(c.tags[i], c.forward);
            EXPECT_EQ(describe(style), c.after[i]) << "after " << c.tags[i];
        }
    }
}

// Weight and colour matter to the font, indent does not, so list tags report no change. A closing
// P reports one only when there is a colour to reset: from 7 it does, from 0 it does not. A colour
// attribute reports a change even where its text is no colour.
TEST_F(StyleTest, ResultSaysWhenTheFontMustBeSelectedAgain) {
    struct Case {
        std::string_view tag;
        bool forward;
        int32_t colourBefore;
        bool changed;
    };
    const Case cases[] = {
        {"<b>", true, 0, true},
        {"</b>", true, 0, true},
        {"<ul>", true, 0, false},
        {"</ul>", true, 0, false},
        {"<p>", true, 0, false},
        {"</p>", true, 0, false},
        {"</p>", true, 7, true},
        {"<p>", false, 7, false},
        {"<font color=x>", true, 0, true},
        {"<span>", true, 5, false},
        {"</table>", false, 5, true}, // the colour reset goes by the tag's form,
        {"<table>", false, 5, false}, // not by the direction
    };
    for (const Case& c : cases) {
        resetSnapshot(style);
        // Comes after the reset, which would wipe it out.
        style.colour = c.colourBefore;
        EXPECT_EQ(apply(c.tag, c.forward), c.changed) << c.tag << " forward " << c.forward;
    }
}

// Colour words 0 and 1 mean the text and link colours, so FONT colours that
// pack to them are drawn so.
TEST_F(StyleTest, ColoursThatPackToTheColourCodes) {
    (void)apply("<font color=#010000>");
    // Red 01 lands in the lowest byte and makes the word 1, the same as the link code.
    EXPECT_EQ(style.colour, 1);
    (void)apply("<font color=black>");
    EXPECT_EQ(style.colour, 0);
    (void)apply("<font color=zz>"); // not a colour: every component clamps to 0
    EXPECT_EQ(style.colour, 0);
    (void)apply("<font color=#FFFF>");
    // Digit pairs are taken from the left: FF is red, FF is green and the missing blue is 0. Red
    // is the low byte, so the word is 0x00ffff.
    EXPECT_EQ(style.colour, 0x00ffff);
}

// Millions of unclosed tags stop at the counters' ends instead of wrapping.
TEST_F(StyleTest, CountersSaturate) {
    // Each start lies closer to the end than the step to come: H3 adds 300 to a weight 100 short
    // of the limit, and 4 to a size change 1 short of it.
    style.weight = INT32_MAX - 100;
    style.sizeChange = INT32_MAX - 1;
    style.indent = INT32_MAX - 5;
    (void)apply("<h3>");
    EXPECT_EQ(style.weight, INT32_MAX);
    EXPECT_EQ(style.sizeChange, INT32_MAX);
    EXPECT_EQ(style.indent, 0); // a heading resets it
    // Set again because the heading has just cleared it. The list adds 20 where only 5 are left.
    style.indent = INT32_MAX - 5;
    (void)apply("<ol>");
    EXPECT_EQ(style.indent, INT32_MAX);
    // The lower end needs its own check: a closing STRONG takes away 300 with only 100 to spare.
    style.weight = INT32_MIN + 100;
    (void)apply("</strong>");
    EXPECT_EQ(style.weight, INT32_MIN);
}

// A link is underlined when it has a file position other than the placeholder of ten capital X.
// Tag and attribute names match in either case, but the placeholder does not. For the links
// refused here, applyTagStyle leaves the underline as it was, as the unresolved link row above
// shows.
TEST_F(StyleTest, LinkTakesUnderline) {
    EXPECT_TRUE(linkTakesUnderline(tag("<u>")));
    EXPECT_TRUE(linkTakesUnderline(tag("<a filepos=0000000012>")));
    EXPECT_TRUE(linkTakesUnderline(tag("<A FILEPOS=xxxxxxxxxx>"))); // only the exact placeholder
    EXPECT_FALSE(linkTakesUnderline(tag("<a filepos=XXXXXXXXXX>")));
    EXPECT_FALSE(linkTakesUnderline(tag("<a href=#x>")));
    EXPECT_FALSE(linkTakesUnderline(tag("<a>")));
}

// Slash, colon, at sign and G are the direct neighbours of the two accepted ranges in ASCII, where
// a limit wrong by one would show. Small letters give -1, so hexadecimal text has to be in
// capitals before its digits are valued.
TEST(HexDigitValue, DigitsAndCapitalsOnly) {
    const std::pair<char, int32_t> cases[] = {{'0', 0},   {'9', 9},  {'A', 10}, {'F', 15},
                                              {'a', -1},  {'f', -1}, {'G', -1}, {'#', -1},
                                              {'\0', -1}, {'/', -1}, {':', -1}, {'@', -1}};
    for (auto [c, value] : cases) {
        EXPECT_EQ(hexDigitValue(c), value) << c;
    }
}

// The row for green fits the -1 that hexDigitValue gives for a character that is no digit: GR
// comes to -16 - 1 = -17 and is clamped to 0, EE is 0xee, and the lone N ends at 0 as well. Empty
// text gives white, and digits after the sixth are ignored.
TEST_F(StyleTest, ParseColour) {
    struct Case {
        std::string_view text;
        int16_t red, green, blue;
        std::string_view upper;
    };
    const Case cases[] = {
        {"", 255, 255, 255, ""},
        {"red", 255, 0, 0, "RED"},
        {"RED", 255, 0, 0, "RED"},
        {"Red", 255, 0, 0, "RED"},
        {"blue", 0, 0, 255, "BLUE"},
        {"White", 255, 255, 255, "WHITE"},
        {"black", 0, 0, 0, "BLACK"},
        {"#00FF00", 0, 255, 0, "#00FF00"},
        {"#a0b1c2", 0xa0, 0xb1, 0xc2, "#A0B1C2"},
        {"102030", 0x10, 0x20, 0x30, "102030"},
        {"10203040", 0x10, 0x20, 0x30, "10203040"},
        // Not hexadecimal or short: each component is clamped to 0..255.
        {"green", 0, 0xee, 0, "GREEN"},
        {"#12", 0x12, 0, 0, "#12"},
        {"#", 0, 0, 0, "#"},
        {"G0FFFF", 0, 255, 255, "G0FFFF"},
        {"0GFFFF", 0, 255, 255, "0GFFFF"},
    };
    for (const Case& c : cases) {
        // parseColour turns the text into capitals in place, so it gets a copy of its own and not
        // the table's view.
        FixedText<10> text(c.text);
        // No component can come out as -1, so one that was never written would be found.
        int16_t red = -1, green = -1, blue = -1;
        parseColour(text, red, green, blue);
        EXPECT_EQ(red, c.red) << c.text;
        EXPECT_EQ(green, c.green) << c.text;
        EXPECT_EQ(blue, c.blue) << c.text;
        EXPECT_EQ(text.view(), c.upper);
    }
}

TEST_F(StyleTest, BlockTagCheck) {
    struct Case {
        std::string_view tag;
        bool forward;
        // Words already in the column. They turn the line break of HR and H1 into a column break,
        // but H2 keeps its line break even with 4.
        int32_t columnWords;
        uint8_t pageHasObject;
        BlockBreak result;
        // Only whether this is above 0 is compared; the number itself documents the table rows and
        // is not checked.
        int32_t alignmentRows; // rows met that set alignment (the rule applies when any does)
    };
    // Direction matters beside the tag's form. An HR on a page with an object breaks the column
    // forward but only the line backward, and a closing CENTER sets alignment forward but not
    // backward. No backward row here sets any alignment.
    const Case cases[] = {
        {"<br>", true, 0, 0, BlockBreak::Line, 0},
        {"<br/>", true, 0, 0, BlockBreak::Line, 0},
        {"<br />", true, 0, 0, BlockBreak::Line, 0},
        {"</br>", true, 0, 0, BlockBreak::None, 0},
        {"<p>", true, 3, 0, BlockBreak::None, 1}, // aligns through the closing P's row
        {"</p>", true, 3, 0, BlockBreak::Line, 1},
        {"<div>", true, 3, 0, BlockBreak::None, 1},
        {"</div>", true, 3, 0, BlockBreak::Line, 1},
        {"<li>", true, 3, 0, BlockBreak::None, 0},
        {"</li>", true, 3, 0, BlockBreak::Line, 0},
        {"<center>", true, 0, 0, BlockBreak::Line, 1},
        {"</center>", true, 0, 0, BlockBreak::None, 1}, // aligns, breaks nothing
        {"</center>", false, 0, 0, BlockBreak::None, 0},
        {"<hr>", true, 0, 0, BlockBreak::Line, 1},
        {"<hr>", true, 1, 0, BlockBreak::Column, 1},
        {"<hr>", true, 0, 1, BlockBreak::Column, 1},
        {"<hr>", false, 0, 1, BlockBreak::Line, 0}, // backward only words count
        {"<hr>", false, 2, 0, BlockBreak::Column, 0},
        {"</hr>", true, 5, 0, BlockBreak::None, 1},
        {"<h1>", true, 0, 0, BlockBreak::Line, 1},
        {"<H1>", true, 4, 0, BlockBreak::Column, 1},
        {"</h1>", true, 4, 0, BlockBreak::Line, 2}, // both H1 rows align first
        {"<h2>", true, 4, 0, BlockBreak::Line, 1},
        {"</h2>", true, 4, 0, BlockBreak::Line, 2},
        {"</h2>", false, 4, 0, BlockBreak::Line, 0},
        {"<blockquote>", true, 0, 0, BlockBreak::Line, 1},
        {"</blockquote>", true, 0, 0, BlockBreak::Line, 2},
        {"<tr>", true, 0, 0, BlockBreak::Line, 0},
        {"</pre>", false, 0, 0, BlockBreak::Line, 0},
        {"<table>", true, 9, 1, BlockBreak::None, 0},
        {"<b>", true, 9, 1, BlockBreak::None, 0},
    };
    for (const Case& c : cases) {
        // Known values set before each row, so that a change made while parsing or checking the
        // tag shows in the comparisons below.
        state.lineAlignment = -1;
        state.nextAlignment = 1;
        const BlockDecision decision =
            checkBlockTag(tag(c.tag), c.forward, {c.columnWords, c.pageHasObject == 1});
        EXPECT_EQ(decision.end, c.result) << c.tag << " forward " << c.forward;
        EXPECT_EQ(decision.setsAlignment, c.alignmentRows > 0) << c.tag << " forward " << c.forward;
        // The check only decides; the line layout sets the alignment.
        EXPECT_EQ(state.lineAlignment, -1) << c.tag;
        EXPECT_EQ(state.nextAlignment, 1) << c.tag;
    }
}

// Carried out by the line layout: the column break's justified alignment
// comes after the tag's own alignment rule.
TEST_F(StyleTest, ColumnBreakJustifiesAfterTheAlignmentRule) {
    // One word in the column is enough for H1 to break the column. Both alignments start left, so
    // neither justified nor centred can be a leftover.
    state.columnWords = 1;
    state.lineAlignment = alignLeft;
    state.nextAlignment = alignLeft;
    // The tag asks for centre and the column break for justified. Were the two steps exchanged,
    // centre would win and the checks below would fail.
    EXPECT_EQ(applyBlockTag(state, tag("<h1 align=center>"), true), BlockBreak::Column);
    EXPECT_EQ(state.lineAlignment, alignJustified);
    EXPECT_EQ(state.nextAlignment, alignJustified);
    // With no words in the column the same tag only breaks the line, nothing justifies afterwards,
    // and its centre alignment stays.
    state.columnWords = 0;
    EXPECT_EQ(applyBlockTag(state, tag("<h1 align=center>"), true), BlockBreak::Line);
    EXPECT_EQ(state.lineAlignment, alignCentre);
    EXPECT_EQ(state.nextAlignment, alignCentre);
}

TEST(StyleTables, RowsInOrder) {
    EXPECT_EQ(StyleTagTable.front().name, "A");
    EXPECT_EQ(StyleTagTable.back().name, "DT");
    EXPECT_EQ(BlockTagTable.front().name, "HR");
    EXPECT_EQ(BlockTagTable.back().name, "DIV");
    for (const BlockTagRow& row : BlockTagTable) {
        EXPECT_EQ(row.lineBreak, 1) << row.name;
    }
    // Lookup ignores case, as the small letters show. The 300 is the step that the bold tags above
    // add and take away.
    EXPECT_EQ(findStyleTag("strong")->weight, 300);
    // FONT has no row, yet its colour works in the tests above, because a colour attribute is
    // applied on tags without regard to this table.
    EXPECT_EQ(findStyleTag("FONT"), nullptr);
}

} // namespace
} // namespace palmleaf
