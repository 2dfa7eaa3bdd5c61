/*
 * Feeds short stylesheets and style attributes to the CSS parser and checks what survives
 * malformed, deeply nested or oversized input. Most checks are indirect: a sheet is parsed into a
 * CssStyleSheet, the cascade computes the style of a made-up paragraph from it, and the resulting
 * colour tells which rules were read. Others look straight into the parsed pools, at declaration
 * counts, font faces and truncation flags. Parsing adds to the sheet it is given, so each test
 * starts from a new sheet or clears the old one first.
 */
#include "markup/css_cascade.hpp"
#include "markup/css_parser.hpp"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace palmleaf;

namespace {

// The colour a <p class="x"> takes from sheet: "RRGGBB", or "ink" when
// none applies.
std::string paragraphColour(std::string_view sheetText) {
    auto sheet = std::make_unique<CssStyleSheet>();
    parseCssStyleSheet(sheetText, CssOrigin::Author, *sheet);
    // The element has both a name and a class, so a case can reach it through p or through .x,
    // whichever its sheet uses.
    CssElementRecord p;
    p.elementName.assign("p");
    p.classes.assign("x");
    CssCascadeContext context;
    const CssComputedStyle style =
        computeCssStyle(*sheet, p, cssInitialStyle(context), nullptr, context);
    // Tested apart from the colour value, so that a missing colour isn't confused with a real
    // black, which would print as 000000.
    if (!style.hasColour) {
        return "ink";
    }
    // Six hex digits and the terminator need 7 bytes. A colour above FFFFFF would print more
    // digits, and snprintf would cut it to 7 rather than overrun.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%06X", style.colour);
    return buffer;
}

// The expected colour is compared with a std::string, so the text is compared and not the
// pointers.
struct SheetCase {
    const char* sheet;
    const char* colour;
};

} // namespace

// What cannot be read is skipped, and reading goes on where CSS says.
TEST(CssParser, SkipsWhatItCannotReadAndGoesOn) {
    // Where two rules compete, the colour shows how far skipping went. In "p{color:#f00;} }}
    // p{color:#00f}" the stray braces join the next rule's selector and spoil it, so red stays. An
    // unclosed string stops at a newline, letting the next declaration or rule be read, but
    // without one it swallows the rest of the sheet. An open ( or [ likewise hides any } inside
    // it, so "p[{color:#f00} p{color:#00f}" gives ink. An unknown at-rule ends at its semicolon or
    // its block, whichever comes first.
    const SheetCase cases[] = {
        {"p{color:#00f}", "0000FF"},
        {"p{color:#f00", "FF0000"},
        {"p { color : #00f ; }", "0000FF"},
        {"p{;;color:#00f;;}", "0000FF"},
        {"p{}p{color:#00f}", "0000FF"},
        {"p{color:#f00;} }} p{color:#00f}", "FF0000"},
        {"} p{color:#00f}", "ink"},
        {"p{color:'oops\n;color:#00f}", "0000FF"},
        {"p{color:'oops\n} p{color:#00f}", "0000FF"},
        {"p{color:\"never closed} p{color:#00f}", "ink"},
        {"p{color:#f00}/* never closed p{color:#00f}", "FF0000"},
        {"p{color:#f00}/**/p{color:#00f}", "0000FF"},
        {"<!-- p{color:#00f} -->", "0000FF"},
        {"@media print { p { color: #f00 } } p{color:#00f}", "0000FF"},
        {"@media print { p { color: #f00 } }", "ink"},
        {"@import url(x.css); p{color:#00f}", "0000FF"},
        {"@charset \"utf-8\"; .x{color:#00f}", "0000FF"},
        {"@font-face { font-family: X; src: url(kindle:embed:0001) } .x{color:#00f}", "0000FF"},
        {"@page { margin: 5pt } @page :first { } p{color:#00f}", "0000FF"},
        {"@media screen { @media print { p{color:#f00} } p{color:#f00} } p{color:#00f}", "0000FF"},
        {"p{color:#f00; @foo bar; color:#0f0}", "00FF00"},
        {"p{color:#f00; @foo { color: #00f } color:#0f0}", "00FF00"},
        {"p{color:#f00; @foo bar }", "FF0000"},
        {"p{color:#f00; {color:#00f} ; }", "FF0000"},
        {"p{color:#f00; q { color: #00f } }", "FF0000"},
        {"p{color #00f; color:#0f0}", "00FF00"},
        {"p{color:red;\"bad\" : x; color:#00f}", "0000FF"},
        {"p{color:#f00} p{color:}", "FF0000"},
        {"p{color:#f00} p{color}", "FF0000"},
        {"p{color:#f00} p{:#00f}", "FF0000"},
        {"p{color:[#00f}", "ink"},
        {"p{color:[#00f]; color: #0f0}", "00FF00"},
        {"p{color:(#f00)} p{color:#00f}", "0000FF"},
        {"p{color:rgb(0,0,255}", "ink"},
        {"p{color:rgb(0,0,255)}", "0000FF"},
        {"p{color:rgb(0,0,255);}", "0000FF"},
        {"p{color:#f00 !important; color:#00f}", "FF0000"},
        {"p{color:#00f ! important}", "0000FF"},
        {"p{color:#00f !IMPORTANT}", "0000FF"},
        {"p{color:#00f !importantx}", "ink"},
        {"p{color:#00f important}", "ink"},
        {"p{color:#00f !important !important}", "ink"},
        {"p q, {color:#f00} p{color:#00f}", "0000FF"},
        {"p ; q {color:#f00} p{color:#00f}", "0000FF"},
        {".x::before{color:#f00} .x{color:#00f}", "0000FF"},
        {"p{color:#00f} p:hover{color:#f00}", "0000FF"},
        {"p[{color:#f00} p{color:#00f}", "ink"},
        {"p({color:#f00)} p{color:#00f}", "ink"},
        {"h1\n{\n color : #f00 ;\n}\np\n{\n color : #00f ;\n}", "0000FF"},
        {"p{color:#00f}\\", "0000FF"},
        {"p{color:#00f} url(", "0000FF"},
        {"p{color:#00f} @", "0000FF"},
        {"p{color:#00f} @media {", "0000FF"},
        {"p{color:#00f} a", "0000FF"},
    };
    for (const SheetCase& c : cases) {
        // The rows have no names, so the sheet text is printed to show which one failed; EXPECT
        // lets the remaining rows run.
        EXPECT_EQ(paragraphColour(c.sheet), c.colour) << "sheet: " << c.sheet;
    }
}

// Brackets nested beyond any reasonable depth are followed with fixed
// memory, and the rule after them is still read.
TEST(CssParser, DeepNestingIsBounded) {
    // The deep value sits in a rule for x, which can't match the paragraph. Blue therefore proves
    // that all 100000 levels were matched up and the closing brace was found; a miscount would
    // swallow the p rule.
    const std::string parens =
        "x{a:" + std::string(100000, '(') + std::string(100000, ')') + "} p{color:#00f}";
    EXPECT_EQ(paragraphColour(parens), "0000FF");
    // Here each level is opened by a function name with its parenthesis, not by a bare one.
    const std::string functions = [] {
        std::string text = "x{a:";
        for (int i = 0; i < 20000; ++i) {
            text += "f(";
        }
        return text + std::string(20000, ')') + "} p{color:#00f}";
    }();
    EXPECT_EQ(paragraphColour(functions), "0000FF");
    // Blocks in a prelude, and at-rules, likewise.
    const std::string blocks =
        "q " + std::string(50000, '{') + std::string(50000, '}') + " p{color:#00f}";
    EXPECT_EQ(paragraphColour(blocks), "0000FF");
    // The brackets belong to the at-rule's prelude, and the empty {} after them ends the rule.
    const std::string atRule =
        "@media " + std::string(50000, '[') + std::string(50000, ']') + "{} p{color:#00f}";
    EXPECT_EQ(paragraphColour(atRule), "0000FF");
    // Never closed: nothing after the opening counts, and reading ends.
    EXPECT_EQ(paragraphColour(std::string(50000, '{') + "p{color:#00f}"), "ink");
}

// A sheet with more rules than the pools hold keeps the first ones whole,
// says it was cut, and leaves out the rest.
TEST(CssParser, FullSheetKeepsWholeRules) {
    std::string text;
    for (int i = 0; i < 6000; ++i) {
        // Each rule expands to 5 declarations: one for color and four for the sides of margin.
        text += ".c" + std::to_string(i) + " { color: #00f; margin: 1px }\n";
    }
    auto sheet = std::make_unique<CssStyleSheet>();
    parseCssStyleSheet(text, CssOrigin::Author, *sheet);
    EXPECT_TRUE(sheet->truncated);
    // Without at least one block the loop below would check nothing and still pass.
    ASSERT_GT(sheet->blocks.count(), 0);
    // Every rule has a single selector, so equal counts mean that the cut left no selector without
    // its block.
    EXPECT_EQ(sheet->selectors.count(), sheet->blocks.count());
    for (int i = 0; i < sheet->selectors.count(); ++i) {
        const CssSelector& selector = sheet->selectors[i];
        // Fatal on failure, because the next line uses this index to read the block.
        ASSERT_LT(static_cast<int>(selector.block), sheet->blocks.count());
        EXPECT_EQ(sheet->blocks[selector.block].declarationCount, 5u) << i;
    }
    // The first and last rules written: c0 must have been kept and c5999 left out.
    CssElementRecord first, last;
    first.elementName.assign("p");
    last.elementName.assign("p");
    first.classes.assign("c0");
    last.classes.assign("c5999");
    CssCascadeContext context;
    EXPECT_TRUE(
        computeCssStyle(*sheet, first, cssInitialStyle(context), nullptr, context).hasColour);
    EXPECT_FALSE(
        computeCssStyle(*sheet, last, cssInitialStyle(context), nullptr, context).hasColour);

    // Clearing must free the pools and reset the truncated flag, so that the class left out before
    // now fits and matches.
    sheet->clear();
    parseCssStyleSheet(".c5999 { color: #00f }", CssOrigin::Author, *sheet);
    EXPECT_FALSE(sheet->truncated);
    EXPECT_TRUE(
        computeCssStyle(*sheet, last, cssInitialStyle(context), nullptr, context).hasColour);
}

// The counts are of stored declarations after shorthands are expanded, so "margin: 0 auto" gives
// 4. A stray } ends a declaration without ending the attribute, while a whole rule such as "p {
// color: red }" yields nothing. Unknown properties add nothing to the count.
TEST(CssParser, StyleAttributesHoldDeclarationsOnly) {
    struct AttributeCase {
        const char* text;
        int declarations;
    } const cases[] = {
        {"", 0},
        {"color: red", 1},
        {"color: red;", 1},
        {" color : red ; margin-left : 1em ", 2},
        {"margin: 0 auto", 4},
        {"border: 1px solid", 8},
        {"color: red } margin-left: 1em", 2},
        {"color: red; { margin-left: 1em } text-indent: 1em; line-height: 1", 2},
        {"p { color: red }", 0},
        {"color: red !important; bogus: 1; width: 3em", 1},
        {"color: 'unclosed", 0},
        {"font-family: Georgia, serif", 1},
    };
    for (const AttributeCase& c : cases) {
        CssInlineStyle style;
        parseCssStyleAttribute(c.text, style);
        EXPECT_EQ(style.declarations.count(), c.declarations) << "style: " << c.text;
        EXPECT_FALSE(style.truncated) << c.text;
    }
    CssInlineStyle important;
    parseCssStyleAttribute("color: red !important", important);
    ASSERT_EQ(important.declarations.count(), 1);
    EXPECT_TRUE(important.declarations[0].important);

    CssInlineStyle family;
    parseCssStyleAttribute("font-family: 'Linux Libertine O', serif", family);
    ASSERT_EQ(family.declarations.count(), 1);
    // The declaration holds a reference into the text of its own style, so it must be looked up
    // there. The name comes back without quotes, and only the first family of the list is kept.
    EXPECT_EQ(family.text.view(family.declarations[0].value.family), "Linux Libertine O");

    std::string many;
    // Repeats of one property aren't merged: each takes a slot, so 100 of them overfill the style,
    // which then stops exactly at its capacity.
    for (int i = 0; i < 100; ++i) {
        many += "margin-left: " + std::to_string(i) + "px;";
    }
    CssInlineStyle full;
    parseCssStyleAttribute(many, full);
    EXPECT_TRUE(full.truncated);
    EXPECT_EQ(full.declarations.count(), static_cast<int>(cssInlineDeclarationCapacity));
}

// Later sheets come later in the order: a book's second stylesheet
// overrides its first at equal weight.
TEST(CssParser, SheetsReadInOrder) {
    auto sheet = std::make_unique<CssStyleSheet>();
    parseCssStyleSheet("p { color: #f00 } .x { margin-left: 1px }", CssOrigin::Author, *sheet);
    // The second call adds to the sheet without clearing it. Both p selectors weigh the same, so
    // order alone decides the colour.
    parseCssStyleSheet("p { color: #00f }", CssOrigin::Author, *sheet);
    CssElementRecord p;
    p.elementName.assign("p");
    p.classes.assign("x");
    CssCascadeContext context;
    const CssComputedStyle style =
        computeCssStyle(*sheet, p, cssInitialStyle(context), nullptr, context);
    EXPECT_EQ(style.colour, 0x0000FFu);
    // The margin is set only in the first sheet, and its 1px, computed as 15, shows that the
    // second parse left those rules in place.
    EXPECT_EQ(style.margin[cssLeft].value, 15);
}

// @font-face rules name the fonts a book embeds.
TEST(CssParser, FontFacesGiveFamilyAndSource) {
    auto sheet = std::make_unique<CssStyleSheet>();
    parseCssStyleSheet(R"(
@font-face { font-family: "Charis SIL"; src: url(kindle:embed:0004?mime=application/x-font-ttf) }
@font-face { font-family: Charis SIL; font-weight: bold; font-style: italic;
             src: local(Charis), url("kindle:embed:0005") format("truetype") }
@font-face { font-family: NoSource }
@font-face { src: url(kindle:embed:0006) }
@font-face junk { font-family: X; src: url(x) }
@font-face { font-family: 12px; src: url(y) }
@font-face { font-weight: 600; font-family: Y; src: url(z); font-family: Z }
p { color: #00f }
)",
                       CssOrigin::Author, *sheet);
    // Three of the seven rules are kept: the first two and the last. The others lack a source or a
    // family, have junk before the block, or give 12px where a name is needed. Fatal on failure,
    // since the checks below index up to 2.
    ASSERT_EQ(sheet->fontFaces.count(), 3);
    const auto family = [&](int i) { return sheet->text.view(sheet->fontFaces[i].family); };
    const auto source = [&](int i) { return sheet->text.view(sheet->fontFaces[i].source); };
    EXPECT_EQ(family(0), "Charis SIL");
    EXPECT_EQ(source(0), "kindle:embed:0004?mime=application/x-font-ttf");
    EXPECT_FALSE(sheet->fontFaces[0].bold);
    EXPECT_FALSE(sheet->fontFaces[0].italic);
    // Unquoted words are joined with a space, giving the same name as the quoted form in the first
    // rule.
    EXPECT_EQ(family(1), "Charis SIL");
    // The local() entry is passed over for the first url(), and the format() hint isn't part of
    // the source.
    EXPECT_EQ(source(1), "kindle:embed:0005");
    EXPECT_TRUE(sheet->fontFaces[1].bold);
    EXPECT_TRUE(sheet->fontFaces[1].italic);
    // The later font-family replaces the earlier Y, as with ordinary declarations.
    EXPECT_EQ(family(2), "Z");
    EXPECT_EQ(source(2), "z");
    // A numeric weight of 600 counts as bold, just as the keyword does.
    EXPECT_TRUE(sheet->fontFaces[2].bold);
    // The rules after them are read as ever.
    EXPECT_EQ(sheet->selectors.count(), 1);
}
