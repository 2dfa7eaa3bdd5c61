/*
 * Computes the styles CSS gives to small hand-built elements and compares them with expected text.
 * Sheets are parsed into one CssStyleSheet, elements are linked to their parents by pointer, and
 * computeCssStyle joins the two with the parent's computed style and an optional inline style. A
 * parent's style therefore has to be computed before its child's. Most tests are tables of
 * StyleCase rows: each row builds its own sheet and elements, and field turns one property of the
 * result into the string that is compared. Lengths come out in twips, 20 to the point and 15 to
 * the CSS pixel.
 */
#include "markup/css_cascade.hpp"
#include "markup/css_default_sheet.hpp"
#include "markup/css_parser.hpp"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace palmleaf;

namespace {

// Parses one text into a new sheet owned by the caller. The parser adds to the sheet it is handed,
// so tests that mix origins call it several times on one sheet instead of using this helper.
std::unique_ptr<CssStyleSheet> sheetOf(std::string_view text,
                                       CssOrigin origin = CssOrigin::Author) {
    auto sheet = std::make_unique<CssStyleSheet>();
    parseCssStyleSheet(text, origin, *sheet);
    return sheet;
}

// Keeps the parent's address, not a copy, so the parent record has to outlive the child and stay
// where it is. A null parent makes a root element. Tests pass named locals for that reason, never
// the result of a nested call.
CssElementRecord element(const char* name, const CssElement* parent, const char* id = "",
                         const char* classes = "") {
    CssElementRecord e;
    e.elementName.assign(name);
    e.elementId.assign(id);
    e.classes.assign(classes);
    e.parentElement = parent;
    return e;
}

// Writes a length the way the tables spell it. A percentage is stored in hundredths of a percent,
// so 5% is held as 500 and printed "5%"; the integer division would print 12.5% as "12%". A plain
// length is printed as bare twips, so -1.5em at 240 twips reads "-360".
std::string length(const CssLength& l) {
    switch (l.kind) {
    case CssLength::Kind::Auto:
        return "auto";
    case CssLength::Kind::Percentage:
        return std::to_string(l.value / 100) + "%";
    case CssLength::Kind::Length:
        break;
    }
    return std::to_string(l.value);
}

// "ink" stands for a style that carries no colour of its own or from a parent, which keeps it
// apart from an explicit black, "000000". The colour member is read only when hasColour is set.
std::string colour(const CssComputedStyle& s) {
    if (!s.hasColour) {
        return "ink";
    }
    // Six digits and the terminating null need seven bytes. A value with bits above the low 24
    // would print a seventh digit and so fail the comparison instead of passing unseen.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%06X", s.colour);
    return buffer;
}

// One field of a computed style, as text.
std::string field(const CssComputedStyle& s, std::string_view name) {
    // Prints the sides in the order of the CSS shorthand: top, right, bottom, left. "margin: 1px
    // 2px 3px 4px" thus reads "15 30 45 60", and a left margin alone shows up in the last place.
    // Taking the array by reference lets the compiler check that it has four entries.
    const auto four = [](const CssLength(&sides)[4]) {
        return length(sides[0]) + " " + length(sides[1]) + " " + length(sides[2]) + " " +
               length(sides[3]);
    };
    // Enumerations are printed as their integer values, so the tables depend on the order of the
    // enumerators. Inserting one in the middle, for example in the display values, shifts the
    // expected numbers of those after it.
    const auto number = [](auto value) { return std::to_string(static_cast<int>(value)); };
    if (name == "display")
        return number(s.display);
    if (name == "fontSize")
        return std::to_string(s.fontSize);
    if (name == "fontWeight")
        return std::to_string(s.fontWeight);
    if (name == "fontStyle")
        return number(s.fontStyle);
    // The first named font and the generic family are kept apart, and either may be missing:
    // "Georgia, serif" gives "Georgia/1", plain serif gives "/1", and the quoted "serif" is a
    // font's name, giving "serif/0". A generic further down the list still counts, so "Verdana,
    // Arial, sans-serif" gives "Verdana/2".
    if (name == "family")
        return std::string(s.fontFamily.view()) + "/" + number(s.genericFamily);
    if (name == "textAlign")
        return number(s.textAlign);
    if (name == "textIndent")
        return length(s.textIndent);
    if (name == "margin")
        return four(s.margin);
    if (name == "padding")
        return four(s.padding);
    // The kind tells how to read the value after the colon: 0 is normal, 1 a factor in
    // thousandths, 2 a length in twips. So 1.5 reads "1:1500" and 24px reads "2:360". The
    // difference matters for inheritance, where a factor is applied again by the child but a
    // length is not.
    if (name == "lineHeight") {
        return number(s.lineHeight.kind) + ":" + std::to_string(s.lineHeight.value);
    }
    // Before, then after. In the tables 1 is a forced break, 2 an avoided one and 0 neither;
    // "page-break-after: avoid" reads "0 2".
    if (name == "breaks")
        return number(s.breakBefore) + " " + number(s.breakAfter);
    if (name == "verticalAlign")
        return number(s.verticalAlign);
    if (name == "colour")
        return colour(s);
    // The first number holds the element's own lines, the second those drawn under it with its
    // ancestors' included. Both are sums of bits: underline 1, overline 2, line-through 4. A
    // struck-through child of an underlined parent reads "4 5".
    if (name == "decoration")
        return number(s.textDecoration) + " " + number(s.decorationsInEffect);
    if (name == "transform")
        return number(s.textTransform);
    if (name == "whiteSpace")
        return number(s.whiteSpace);
    if (name == "list")
        return number(s.listStyleType);
    // Each side is style:width, in the same top, right, bottom, left order as margins. A side
    // whose style is none has width 0 whatever width was declared, so "border: 2px" alone gives
    // "0:0" four times.
    if (name == "border") {
        std::string out;
        for (const CssBorderSide& side : s.border) {
            out += (out.empty() ? "" : " ") + number(side.style) + ":" + std::to_string(side.width);
        }
        return out;
    }
    // A misspelt field name in a table yields this text, which equals no expected value, so the
    // row fails and names the culprit.
    return "(no field " + std::string(name) + ")";
}

// One row of a table. The expected text has to be in the format that field produces for the named
// property, and the element it speaks of is the paragraph built by styleOfParagraph.
struct StyleCase {
    const char* sheet;
    const char* styleAttribute; // null: none
    const char* field;
    const char* expected;
};

// The style of <p id="x" class="c"> inside <div class="d">, with medium
// 12 points (240 twips) and the root's font at 10 points.
std::string styleOfParagraph(const StyleCase& c) {
    const auto sheet = sheetOf(c.sheet);
    CssCascadeContext context;
    // The two sizes differ so that a result shows which one was used. The initial font size is the
    // medium one, so 2em on an unstyled paragraph is 480, while 2rem is taken from the root size
    // and gives 400.
    context.mediumFontSize = 240;
    context.rootFontSize = 200;
    // The names match the selectors in the tables: "div", ".d", "p", ".c" and "#x". The paragraph
    // points at the div, so descendant selectors such as "div p" can be matched by following the
    // parent.
    const CssElementRecord div = element("div", nullptr, "", "d");
    const CssElementRecord p = element("p", &div, "x", "c");
    // The div's style comes first because the paragraph inherits from it. It is computed from the
    // same sheet, with the initial style as its parent, so a ".d" rule takes effect here and
    // reaches the paragraph only by inheritance.
    const CssComputedStyle divStyle =
        computeCssStyle(*sheet, div, cssInitialStyle(context), nullptr, context);
    CssInlineStyle inlineStyle;
    if (c.styleAttribute) {
        parseCssStyleAttribute(c.styleAttribute, inlineStyle);
    }
    // The parent is described twice, by the pointer in p for matching selectors and by divStyle
    // for inherited values, and both have to mean the same element. A row without a style
    // attribute passes null, not an empty inline style.
    const CssComputedStyle style =
        computeCssStyle(*sheet, p, divStyle, c.styleAttribute ? &inlineStyle : nullptr, context);
    return field(style, c.field);
}

// Uses EXPECT_EQ, so a failing row does not stop the ones after it. The message repeats the row's
// input, since the reported line is the same for every row.
void expectStyles(const StyleCase* begin, const StyleCase* end) {
    for (const StyleCase* c = begin; c != end; ++c) {
        EXPECT_EQ(styleOfParagraph(*c), c->expected)
            << "sheet: " << c->sheet
            << "\nstyle: " << (c->styleAttribute ? c->styleAttribute : "(none)")
            << "\nfield: " << c->field;
    }
}

// Deduces the number of rows from the array, so a table can grow without a count or an end marker
// to keep in step.
template <std::size_t N> void expectStyles(const StyleCase (&cases)[N]) {
    expectStyles(cases, cases + N);
}

} // namespace

// Sets declarations that compete for one colour against each other, so the colour left over names
// the winner. Importance is weighed first, then the style attribute against the sheet, then the
// selector's specificity, and last the order, where the later one wins.
TEST(CssCascade, WeightDecidesWhichDeclarationWins) {
    // Specificity compares ids, then classes, then element names. ".d .c" has two classes and
    // beats "p.c" with one class and one name, though the latter comes later. An invalid value is
    // dropped when parsed, so "color: nonsense" leaves the earlier red standing. A style attribute
    // beats even "#x" but loses to an important rule in the sheet unless it is important itself.
    // An important rule on the parent still loses to any rule that matches the child, because
    // inheritance only fills what no declaration sets.
    const StyleCase cases[] = {
        {"p { color: #f00 }", nullptr, "colour", "FF0000"},
        {"", nullptr, "colour", "ink"},
        {"p { color: #f00 } p { color: #00f }", nullptr, "colour", "0000FF"},
        {"p { color: #f00; color: #00f }", nullptr, "colour", "0000FF"},
        {"p { color: #f00; color: nonsense }", nullptr, "colour", "FF0000"},
        {"#x { color: #f00 } p { color: #00f }", nullptr, "colour", "FF0000"},
        {".c { color: #f00 } p { color: #00f }", nullptr, "colour", "FF0000"},
        {"div p { color: #f00 } p { color: #00f }", nullptr, "colour", "FF0000"},
        {"p.c { color: #f00 } #x { color: #00f }", nullptr, "colour", "0000FF"},
        {".d .c { color: #f00 } p.c { color: #00f }", nullptr, "colour", "FF0000"},
        // A group's members weigh apart: the heaviest that matches counts.
        {"#x, p { color: #f00 } .c { color: #00f }", nullptr, "colour", "FF0000"},
        {"#y, p { color: #f00 } .c { color: #00f }", nullptr, "colour", "0000FF"},
        {"#x { color: #f00 } p { color: #00f !important }", nullptr, "colour", "0000FF"},
        {"p { color: #00f !important } #x { color: #f00 !important }", nullptr, "colour", "FF0000"},
        {"p { color: #00f !important; color: #f00 }", nullptr, "colour", "0000FF"},
        {"#x { color: #f00 }", "color: #0f0", "colour", "00FF00"},
        {"p { color: #00f !important }", "color: #0f0", "colour", "0000FF"},
        {"p { color: #00f !important }", "color: #0f0 !important", "colour", "00FF00"},
        {"", "color: #0f0; color: #00f", "colour", "0000FF"},
        {"", "color: #0f0; color: bad", "colour", "00FF00"},
        // The parent's rules reach the child only through inheritance.
        {".d { color: #f00 } p { color: #00f }", nullptr, "colour", "0000FF"},
        {".d { color: #f00 !important } p { color: #00f }", nullptr, "colour", "0000FF"},
    };
    expectStyles(cases);
}

// Origin is weighed before specificity, which is why several rows give the weaker origin the
// heavier "#x" selector and still expect it to lose. Among normal rules the author beats the user,
// who beats the user agent; among important ones that order is reversed.
TEST(CssCascade, OriginsOrderAsCss21) {
    CssCascadeContext context;
    // A root element whose name and id let both "p" and "#x" rules match it.
    const CssElementRecord p = element("p", nullptr, "x");
    struct OriginCase {
        const char* userAgent;
        const char* user;
        const char* author;
        const char* expected;
    } const cases[] = {
        {"#x { color: #f00 }", "", "p { color: #00f }", "0000FF"},
        // The user agent's important rules stand above all, as the later CSS
        // cascade has it.
        {"p { color: #f00 !important }", "", "#x { color: #00f !important }", "FF0000"},
        {"", "#x { color: #f00 }", "p { color: #00f }", "0000FF"},
        {"", "p { color: #f00 !important }", "#x { color: #00f !important }", "FF0000"},
        {"", "p { color: #f00 }", "", "FF0000"},
        {"p { color: #0f0 }", "p { color: #f00 }", "", "FF0000"},
    };
    for (const OriginCase& c : cases) {
        // All in one sheet, in the order a reader reads them: the book's last.
        auto sheet = std::make_unique<CssStyleSheet>();
        // The three origins are added to one sheet, so the origin has to be remembered with the
        // rules; an empty text adds none.
        parseCssStyleSheet(c.userAgent, CssOrigin::UserAgent, *sheet);
        parseCssStyleSheet(c.user, CssOrigin::User, *sheet);
        parseCssStyleSheet(c.author, CssOrigin::Author, *sheet);
        const CssComputedStyle style =
            computeCssStyle(*sheet, p, cssInitialStyle(context), nullptr, context);
        EXPECT_EQ(colour(style), c.expected) << c.userAgent << " | " << c.user << " | " << c.author;
    }
    // The author's sheet read first still outweighs the user agent's read after
    // it.
    auto sheet = std::make_unique<CssStyleSheet>();
    // Both selectors weigh the same, so if reading order decided, the red read last would win.
    // Blue shows that origin is compared before order.
    parseCssStyleSheet("p { color: #00f }", CssOrigin::Author, *sheet);
    parseCssStyleSheet("p { color: #f00 }", CssOrigin::UserAgent, *sheet);
    EXPECT_EQ(colour(computeCssStyle(*sheet, p, cssInitialStyle(context), nullptr, context)),
              "0000FF");
}

// Most rows style only the div and then look at the paragraph, so the expected value is either the
// div's, when the property inherits, or the initial one, when it does not. The rest give the
// paragraph a keyword such as inherit, initial or unset, or a value relative to its parent's.
TEST(CssCascade, InheritanceAsCss21) {
    // Worked numbers: a div at 10pt (200 twips) with a 2em margin computes 400, and a paragraph at
    // 20pt that inherits it stays at 400, not 800. With line-height 150% the div computes 300 and
    // passes that on, while 1.5 passes on as the factor 1500. Unset acts as inherit for colour but
    // as initial for a margin, which goes back to 0. Bolder steps from 300 to 400, from 400 to 700
    // and from 700 to 900; lighter steps from 700 to 400. An inline-block does not take over the
    // lines drawn under its parent.
    const StyleCase cases[] = {
        // Inherited when unset: colour, font, alignment, indent, spacing, list
        // style.
        {".d { color: #f00 }", nullptr, "colour", "FF0000"},
        {".d { font-size: 20pt }", nullptr, "fontSize", "400"},
        {".d { font-weight: bold; font-style: italic }", nullptr, "fontWeight", "700"},
        {".d { font-family: Georgia, serif }", nullptr, "family", "Georgia/1"},
        {".d { text-align: center }", nullptr, "textAlign", "2"},
        {".d { text-indent: 2em }", nullptr, "textIndent", "480"},
        {".d { white-space: pre; text-transform: uppercase }", nullptr, "whiteSpace", "1"},
        {".d { list-style-type: decimal }", nullptr, "list", "3"},
        // Not inherited: display, margins, paddings, breaks, borders,
        // vertical-align.
        {".d { display: none }", nullptr, "display", "0"},
        {".d { margin: 1em }", nullptr, "margin", "0 0 0 0"},
        {".d { padding: 1em }", nullptr, "padding", "0 0 0 0"},
        {".d { page-break-before: always }", nullptr, "breaks", "0 0"},
        {".d { border: 1px solid }", nullptr, "border", "0:0 0:0 0:0 0:0"},
        {".d { vertical-align: super }", nullptr, "verticalAlign", "0"},
        // inherit takes the parent's computed value, which is already in twips.
        {".d { margin-left: 2em; font-size: 10pt } p { margin-left: inherit; "
         "font-size: 20pt }",
         nullptr, "margin", "0 0 0 400"},
        {".d { display: table-cell } p { display: inherit }", nullptr, "display", "12"},
        {".d { color: #f00 } p { color: initial }", nullptr, "colour", "ink"},
        {".d { font-size: 20pt } p { font-size: initial }", nullptr, "fontSize", "240"},
        {".d { margin: 1px 2px } p { margin: inherit }", nullptr, "margin", "15 30 15 30"},
        {".d { border: 2px dotted } p { border-left: inherit }", nullptr, "border",
         "0:0 0:0 0:0 3:30"},
        {".d { color: #f00 } p { color: unset; margin-left: 3px } p { "
         "margin-left: unset }",
         nullptr, "colour", "FF0000"},
        {"p { margin-left: 3px } p { margin-left: unset }", nullptr, "margin", "0 0 0 0"},
        {".d { color: #f00 } p { color: currentColor }", nullptr, "colour", "FF0000"},
        // A number's line height is inherited as the factor, a percentage's
        // as the length it gave the parent.
        {".d { line-height: 1.5; font-size: 10pt } p { font-size: 20pt }", nullptr, "lineHeight",
         "1:1500"},
        {".d { line-height: 150%; font-size: 10pt } p { font-size: 20pt }", nullptr, "lineHeight",
         "2:300"},
        {".d { line-height: 2em; font-size: 10pt } p { font-size: 20pt }", nullptr, "lineHeight",
         "2:400"},
        // Lines under the parent are drawn under the child, whose own are apart.
        {".d { text-decoration: underline } p { text-decoration: line-through }", nullptr,
         "decoration", "4 5"},
        {".d { text-decoration: underline } p { display: inline-block }", nullptr, "decoration",
         "0 0"},
        {".d { font-weight: bold } p { font-weight: bolder }", nullptr, "fontWeight", "900"},
        {".d { font-weight: bold } p { font-weight: lighter }", nullptr, "fontWeight", "400"},
        {"p { font-weight: bolder }", nullptr, "fontWeight", "700"},
        {".d { font-weight: 300 } p { font-weight: bolder }", nullptr, "fontWeight", "400"},
    };
    expectStyles(cases);
}

// In font-size itself, em, ex and percentages refer to the parent's font size; in the other
// properties they refer to the element's own, even when font-size is declared in the same rule.
// rem refers to the root size of 200 in both.
TEST(CssCascade, LengthsResolveAgainstTheRightFontSize) {
    // An inch is 1440 twips, so 2.54cm and 25.4mm give 1440 as well. An ex counts as half an em:
    // 2ex under a 200 twip parent is 200. Keywords scale medium, so large is 240 * 6 / 5 = 288,
    // while larger and smaller scale the parent: 200 becomes 240 and 240 becomes 200. A negative
    // or unitless size is invalid and leaves the inherited 240. Results are held within 16777216
    // (2 to the 24th) either way, and the font size is held before a margin in ems is worked out
    // from it.
    const StyleCase cases[] = {
        {"p { font-size: 12pt }", nullptr, "fontSize", "240"},
        {"p { font-size: 16px }", nullptr, "fontSize", "240"},
        {"p { font-size: 1in }", nullptr, "fontSize", "1440"},
        {"p { font-size: 1pc }", nullptr, "fontSize", "240"},
        {"p { font-size: 2.54cm }", nullptr, "fontSize", "1440"},
        {"p { font-size: 25.4mm }", nullptr, "fontSize", "1440"},
        {".d { font-size: 10pt } p { font-size: 2em }", nullptr, "fontSize", "400"},
        {".d { font-size: 10pt } p { font-size: 150% }", nullptr, "fontSize", "300"},
        {".d { font-size: 10pt } p { font-size: 2ex }", nullptr, "fontSize", "200"},
        {".d { font-size: 10pt } p { font-size: 2rem }", nullptr, "fontSize", "400"},
        {"p { font-size: medium }", nullptr, "fontSize", "240"},
        {"p { font-size: xx-small }", nullptr, "fontSize", "144"},
        {"p { font-size: large }", nullptr, "fontSize", "288"},
        {"p { font-size: xx-large }", nullptr, "fontSize", "480"},
        {".d { font-size: 10pt } p { font-size: larger }", nullptr, "fontSize", "240"},
        {".d { font-size: 12pt } p { font-size: smaller }", nullptr, "fontSize", "200"},
        {"p { font-size: -1em }", nullptr, "fontSize", "240"},
        {"p { font-size: 12 }", nullptr, "fontSize", "240"},
        // Other properties' ems are the element's own font size.
        {".d { font-size: 10pt } p { font-size: 20pt; margin-left: 1em; "
         "text-indent: 0.5em }",
         nullptr, "margin", "0 0 0 400"},
        {".d { font-size: 10pt } p { font-size: 20pt; text-indent: 0.5em }", nullptr, "textIndent",
         "200"},
        {"p { font-size: 20pt; line-height: 120% }", nullptr, "lineHeight", "2:480"},
        {"p { padding-left: 2rem }", nullptr, "padding", "0 0 0 400"},
        {"p { border: 0.5em solid }", nullptr, "border", "2:120 2:120 2:120 2:120"},
        // Held finite, however large the sheet's number.
        {"p { margin-left: 1e30px }", nullptr, "margin", "0 0 0 16777216"},
        {"p { margin-left: -99999999999999999999in }", nullptr, "margin", "0 0 0 -16777216"},
        {"p { font-size: 123456789012345678901234567890pt }", nullptr, "fontSize", "16777216"},
        {"p { font-size: 1e38em; margin-left: 1e38em }", nullptr, "margin", "0 0 0 16777216"},
    };
    expectStyles(cases);
}

// Every property the reader uses, through a style attribute.
TEST(CssCascade, PropertiesTakeTheValuesCssAllows) {
    // The sheet is empty, so a rejected value shows as the initial one: five margins or "border:
    // 1px 2px solid" drop the whole shorthand, not just the surplus. A valid shorthand resets what
    // it leaves out, so "font: 1em serif" after italic and bold gives style 0, weight 400 and a
    // normal line height. A border style without a width gets medium, 45 twips; thin is 15 and
    // thick 75. Colour components are clamped, so rgb(300, -5, 0) is FF0000, and 50% rounds up to
    // 80 in hex. Alpha is read but does not reach the result.
    const StyleCase cases[] = {
        {"", "display: none", "display", "14"},
        {"", "display: block", "display", "1"},
        {"", "display: LIST-ITEM", "display", "2"},
        {"", "display: table-row", "display", "9"},
        {"", "display: table-header-group", "display", "7"},
        {"", "display: flex", "display", "0"},
        {"", "display: block inline", "display", "0"},
        {"", "font-style: italic", "fontStyle", "1"},
        {"", "font-style: oblique", "fontStyle", "2"},
        {"", "font-weight: 600", "fontWeight", "600"},
        {"", "font-weight: normal", "fontWeight", "400"},
        {"", "font-weight: 1001", "fontWeight", "400"},
        {"", "font-family: 'Charis SIL', serif", "family", "Charis SIL/1"},
        {"", "font-family: Times New Roman, Georgia", "family", "Times New Roman/0"},
        {"", "font-family: monospace", "family", "/3"},
        {"", "font-family: serif, Foo", "family", "/1"},
        {"", "font-family: \"serif\"", "family", "serif/0"},
        {"", "font-family: Verdana, Arial, sans-serif", "family", "Verdana/2"},
        {"", "font-family: Foo,", "family", "/0"},
        {"", "font-family: 12px", "family", "/0"},
        {"", "text-align: center", "textAlign", "2"},
        {"", "text-align: justify", "textAlign", "3"},
        {"", "text-align: end", "textAlign", "1"},
        {"", "text-align: start", "textAlign", "0"},
        {"", "text-align: middle", "textAlign", "0"},
        {"", "text-indent: -1.5em", "textIndent", "-360"},
        {"", "text-indent: 5%", "textIndent", "5%"},
        {"", "text-indent: auto", "textIndent", "0"},
        {"", "margin: 1em 2em", "margin", "240 480 240 480"},
        {"", "margin: 1px 2px 3px", "margin", "15 30 45 30"},
        {"", "margin: 1px 2px 3px 4px", "margin", "15 30 45 60"},
        {"", "margin: 0 auto", "margin", "0 auto 0 auto"},
        {"", "margin: 1px 2px 3px 4px 5px", "margin", "0 0 0 0"},
        {"", "margin: 10%", "margin", "10% 10% 10% 10%"},
        {"", "margin: 1px; margin-top: -2px", "margin", "-30 15 15 15"},
        {"", "margin-left: 1", "margin", "0 0 0 0"},
        {"", "margin-left: 0", "margin", "0 0 0 0"},
        {"", "padding: -1px", "padding", "0 0 0 0"},
        {"", "padding: 1px 2px", "padding", "15 30 15 30"},
        {"", "padding-left: 10px", "padding", "0 0 0 150"},
        {"", "padding: auto", "padding", "0 0 0 0"},
        {"", "line-height: normal", "lineHeight", "0:0"},
        {"", "line-height: 1.2", "lineHeight", "1:1200"},
        {"", "line-height: 24px", "lineHeight", "2:360"},
        {"", "line-height: 150%", "lineHeight", "2:360"},
        {"", "line-height: -1", "lineHeight", "0:0"},
        {"", "page-break-before: always", "breaks", "1 0"},
        {"", "page-break-after: avoid", "breaks", "0 2"},
        {"", "page-break-after: left", "breaks", "0 1"},
        {"", "break-before: page; break-after: avoid-page", "breaks", "1 2"},
        {"", "break-before: column", "breaks", "0 0"},
        {"", "break-before: always", "breaks", "0 0"},
        {"", "vertical-align: super", "verticalAlign", "2"},
        {"", "vertical-align: sub", "verticalAlign", "1"},
        {"", "vertical-align: middle", "verticalAlign", "3"},
        {"", "vertical-align: -2px", "verticalAlign", "3"},
        {"", "color: #f00", "colour", "FF0000"},
        {"", "color: #123456", "colour", "123456"},
        {"", "color: #1234", "colour", "112233"},
        {"", "color: #12345678", "colour", "123456"},
        {"", "color: #12", "colour", "ink"},
        {"", "color: #ggg", "colour", "ink"},
        {"", "color: RED", "colour", "FF0000"},
        {"", "color: gray", "colour", "808080"},
        {"", "color: rgb(10, 20, 30)", "colour", "0A141E"},
        {"", "color: rgb(100%, 0%, 50%)", "colour", "FF0080"},
        {"", "color: rgba(1, 2, 3, 0.5)", "colour", "010203"},
        {"", "color: rgb(1 2 3 / 50%)", "colour", "010203"},
        {"", "color: rgb(300, -5, 0)", "colour", "FF0000"},
        {"", "color: rgb(1, 2)", "colour", "ink"},
        {"", "color: hsl(0, 0%, 0%)", "colour", "ink"},
        {"", "color: #f00 #00f", "colour", "ink"},
        {"", "color: #f00; color: transparent", "colour", "ink"},
        {"", "text-decoration: underline line-through", "decoration", "5 5"},
        {"", "text-decoration: overline", "decoration", "2 2"},
        {"", "text-decoration: underline dotted red", "decoration", "1 1"},
        {"", "text-decoration: underline; text-decoration: none", "decoration", "0 0"},
        {"", "text-decoration: bogus", "decoration", "0 0"},
        {"", "text-decoration-line: underline", "decoration", "1 1"},
        {"", "text-transform: uppercase", "transform", "1"},
        {"", "text-transform: capitalize", "transform", "3"},
        {"", "white-space: pre", "whiteSpace", "1"},
        {"", "white-space: pre-wrap", "whiteSpace", "3"},
        {"", "list-style-type: upper-roman", "list", "6"},
        {"", "list-style-type: lower-latin", "list", "7"},
        {"", "list-style-type: klingon", "list", "0"},
        {"", "list-style: square inside", "list", "2"},
        {"", "list-style: none", "list", "10"},
        {"", "list-style: outside url(x.png)", "list", "0"},
        {"", "list-style: decimal; list-style: inside", "list", "0"},
        {"", "list-style: none none none", "list", "0"},
        {"", "border: 1px solid black", "border", "2:15 2:15 2:15 2:15"},
        {"", "border: solid", "border", "2:45 2:45 2:45 2:45"},
        {"", "border: 2px", "border", "0:0 0:0 0:0 0:0"},
        {"", "border: thin double #000", "border", "5:15 5:15 5:15 5:15"},
        {"", "border: currentColor inset 1px", "border", "8:15 8:15 8:15 8:15"},
        {"", "border: 1px solid; border-top: 2pt dashed", "border", "4:40 2:15 2:15 2:15"},
        {"", "border-style: solid none", "border", "2:45 0:0 2:45 0:0"},
        {"", "border-width: 1px 2px; border-style: solid", "border", "2:15 2:30 2:15 2:30"},
        {"", "border-left-style: groove; border-left-width: thick", "border", "0:0 0:0 0:0 6:75"},
        {"", "border: 1px solid; border: none", "border", "0:0 0:0 0:0 0:0"},
        {"", "border: 1px 2px solid", "border", "0:0 0:0 0:0 0:0"},
        {"", "border: 1px solid black red", "border", "0:0 0:0 0:0 0:0"},
        {"", "border: 1px solid; border-width: -1px", "border", "2:15 2:15 2:15 2:15"},
        {"", "font: italic bold 12px/30px Georgia, serif", "fontSize", "180"},
        {"", "font: italic bold 12px/30px Georgia, serif", "lineHeight", "2:450"},
        {"", "font: italic bold 12px/30px Georgia, serif", "family", "Georgia/1"},
        {"", "font: italic bold 12px/30px Georgia, serif", "fontStyle", "1"},
        {"", "font: bold 1em serif", "fontWeight", "700"},
        {"", "font: 2em/1.5 sans-serif", "lineHeight", "1:1500"},
        {"", "font: normal small-caps 120% monospace", "fontSize", "288"},
        {"", "font: 600 small-caps oblique large 'A B'", "family", "A B/0"},
        {"", "font: 600 small-caps oblique large 'A B'", "fontWeight", "600"},
        {"", "font-style: italic; font-weight: bold; font: 1em serif", "fontStyle", "0"},
        {"", "font-style: italic; font-weight: bold; font: 1em serif", "fontWeight", "400"},
        {"", "line-height: 2; font: 1em serif", "lineHeight", "0:0"},
        {"", "font: bold", "fontWeight", "400"},
        {"", "font: 18px", "fontSize", "240"},
        {"", "font: 18px/ serif", "fontSize", "240"},
        {"", "font: bold bold 18px serif", "fontSize", "240"},
        {"", "font: caption", "fontSize", "240"},
        {"", "font: 18px serif, ", "fontSize", "240"},
        // Properties the reader does not use are read past.
        {"", "float: left; color: #00f; width: 10em", "colour", "0000FF"},
        {"", "COLOR: #00F", "colour", "0000FF"},
    };
    // Each row is computed afresh and reads one field, which is why a shorthand such as "font" is
    // repeated with a different field for every part it sets.
    expectStyles(cases);
}

// A real book's stylesheet: the classes of headings, lists and rules.
TEST(CssCascade, BookSheetGivesItsHeadingsTheirStyle) {
    // The sheet also holds rules that should leave these elements alone: the @page margins must
    // not reach the body, and "a:hover" must not colour a plain link.
    const auto sheet = sheetOf(R"(
.calibre { display: block; font-size: 1em; padding-left: 0; padding-right: 0; margin: 0 5pt }
.calibre1 { display: block; list-style-type: disc; margin: 1em 0 }
.calibre3 { display: block; font-size: 2em; font-weight: bold; line-height: 1.2; margin: 0.67em 0 }
.calibre5 { color: gray; display: block; height: 2px; margin: 0.5em auto; border: currentColor inset 1px }
@page { margin-bottom: 5pt; margin-top: 5pt }
a:hover { color: red }
a { text-decoration: none }
)");
    // The default context is used here. Its medium size is 240 twips, as the results show: the
    // body's 1em keeps it and the heading's 2em doubles it to 480.
    CssCascadeContext context;
    const CssElementRecord body = element("body", nullptr, "", "calibre");
    const CssComputedStyle bodyStyle =
        computeCssStyle(*sheet, body, cssInitialStyle(context), nullptr, context);
    // The side margins are 5pt, 5 * 20 = 100 twips. The body has no parent, so its style starts
    // from the initial one.
    EXPECT_EQ(field(bodyStyle, "margin"), "0 100 0 100");
    const CssElementRecord h1 = element("h1", &body, "", "calibre3");
    const CssComputedStyle h1Style = computeCssStyle(*sheet, h1, bodyStyle, nullptr, context);
    EXPECT_EQ(h1Style.display, CssDisplay::Block);
    EXPECT_EQ(h1Style.fontSize, 480);
    EXPECT_EQ(h1Style.fontWeight, 700);
    EXPECT_EQ(field(h1Style, "lineHeight"), "1:1200");
    // The margin's em is the heading's own 480 twips, not the body's 240: 0.67 * 480 = 321.6,
    // rounded to 322.
    EXPECT_EQ(field(h1Style, "margin"), "322 0 322 0");
    const CssElementRecord hr = element("hr", &body, "", "calibre5");
    const CssComputedStyle hrStyle = computeCssStyle(*sheet, hr, bodyStyle, nullptr, context);
    // The vertical 0.5em is half of the inherited 240. Auto stays auto in the computed style, as
    // no width of a containing block is known at this point.
    EXPECT_EQ(field(hrStyle, "margin"), "120 auto 120 auto");
    // The border parts are written colour first, which the shorthand allows; 8 is inset and 15 is
    // one pixel.
    EXPECT_EQ(field(hrStyle, "border"), "8:15 8:15 8:15 8:15");
    EXPECT_EQ(colour(hrStyle), "808080");
    const CssElementRecord a = element("a", &body);
    const CssComputedStyle aStyle = computeCssStyle(*sheet, a, bodyStyle, nullptr, context);
    // No colour at all, so the red of "a:hover" was not applied to the link, and the body had none
    // to pass on.
    EXPECT_EQ(colour(aStyle), "ink");
    EXPECT_EQ(aStyle.textDecoration, 0);
}

// The user agent's sheet makes HTML's elements what they are, and the
// book's own rules outweigh it.
TEST(CssCascade, DefaultSheetGivesHtmlItsShape) {
    auto sheet = std::make_unique<CssStyleSheet>();
    parseCssStyleSheet(cssDefaultSheet(), CssOrigin::UserAgent, *sheet);
    // Checked before the author's rules are added, so a flag set here can only come from the
    // default sheet. The figures below depend on its having been read completely.
    EXPECT_FALSE(sheet->truncated);
    // Read into the same sheet under the author's origin, so these rules win by origin. The
    // "plain" class undoes a heading's display and weight, and the id removes a paragraph's
    // margins.
    parseCssStyleSheet(".plain { display: inline; font-weight: normal } #x { margin: 0 }",
                       CssOrigin::Author, *sheet);
    CssCascadeContext context;
    const CssElementRecord body = element("body", nullptr);
    const CssComputedStyle bodyStyle =
        computeCssStyle(*sheet, body, cssInitialStyle(context), nullptr, context);
    // Each row is a child of the body with an id and classes, either of which may be empty. Em
    // margins follow the element's own size, so a heading at 480 twips gets 322 where a paragraph
    // at 240 gets 269. The 600 beside lists and quotations is 40 pixels of 15 twips each. The
    // "plain" rows show that author rules replace only the properties they name.
    struct ElementCase {
        const char* name;
        const char* id;
        const char* classes;
        const char* field;
        const char* expected;
    } const cases[] = {
        {"body", "", "", "display", "1"},
        {"p", "", "", "display", "1"},
        {"p", "", "", "margin", "269 0 269 0"},
        {"p", "x", "", "margin", "0 0 0 0"},
        {"li", "", "", "display", "2"},
        {"span", "", "", "display", "0"},
        {"head", "", "", "display", "14"},
        {"td", "", "", "display", "12"},
        {"thead", "", "", "display", "7"},
        {"h1", "", "", "fontSize", "480"},
        {"h1", "", "", "fontWeight", "700"},
        {"h1", "", "", "margin", "322 0 322 0"},
        {"h1", "", "plain", "display", "0"},
        {"h1", "", "plain", "fontWeight", "400"},
        {"h6", "", "", "fontSize", "180"},
        {"em", "", "", "fontStyle", "1"},
        {"pre", "", "", "whiteSpace", "1"},
        {"code", "", "", "family", "/3"},
        {"sup", "", "", "verticalAlign", "2"},
        {"sub", "", "", "fontSize", "199"},
        {"del", "", "", "decoration", "4 4"},
        {"u", "", "", "decoration", "1 1"},
        {"ol", "", "", "list", "3"},
        {"ul", "", "", "margin", "269 0 269 600"},
        {"blockquote", "", "", "margin", "269 600 269 600"},
        {"center", "", "", "textAlign", "2"},
        {"th", "", "", "textAlign", "2"},
        {"hr", "", "", "border", "8:15 8:15 8:15 8:15"},
    };
    for (const ElementCase& c : cases) {
        // The record lives for one turn of the loop, which is enough because it is used only in
        // the call below; the body it points to outlives the loop.
        const CssElementRecord e = element(c.name, &body, c.id, c.classes);
        EXPECT_EQ(field(computeCssStyle(*sheet, e, bodyStyle, nullptr, context), c.field),
                  c.expected)
            << c.name << "#" << c.id << "." << c.classes << " " << c.field;
    }
    // Nested lists lose their vertical margins.
    const CssElementRecord ul = element("ul", &body);
    // The outer list's style is needed as the parent style of the inner one, just as its record is
    // needed as the parent for matching.
    const CssComputedStyle ulStyle = computeCssStyle(*sheet, ul, bodyStyle, nullptr, context);
    const CssElementRecord inner = element("ol", &ul);
    // Only the top and bottom margins fall away. The left 600 stays, so each nested level is
    // indented further than the one around it.
    EXPECT_EQ(field(computeCssStyle(*sheet, inner, ulStyle, nullptr, context), "margin"),
              "0 0 0 600");
}
