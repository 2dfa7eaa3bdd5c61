/*
 * Holds the built-in rules for HTML elements as one CSS text and hands it out for the caller to
 * parse; nothing is parsed or kept here.
 */
#include "markup/css_default_sheet.hpp"

namespace palmleaf {

namespace {

// Order matters among rules of equal specificity, where the later wins. The margin shorthand of
// 1.12em 0 sets all four sides of blockquote, ol and ul, so the rules giving them 40px at the left
// must follow it, or the left margin would be 0.
constexpr std::string_view defaultSheet = R"(
html, address, blockquote, body, dd, div, dl, dt, fieldset, form, frame, frameset,
h1, h2, h3, h4, h5, h6, noframes, ol, p, ul, center, dir, hr, menu, pre,
article, aside, figcaption, figure, footer, header, main, nav, section { display: block }
li { display: list-item }
head, script, style, title, meta, link, base, template { display: none }
table { display: table }
tr { display: table-row }
thead { display: table-header-group }
tbody { display: table-row-group }
tfoot { display: table-footer-group }
col { display: table-column }
colgroup { display: table-column-group }
td, th { display: table-cell }
caption { display: table-caption; text-align: center }
h1 { font-size: 2em; margin: .67em 0 }
h2 { font-size: 1.5em; margin: .75em 0 }
h3 { font-size: 1.17em; margin: .83em 0 }
h4, p, blockquote, ul, fieldset, form, ol, dl, dir, menu { margin: 1.12em 0 }
h5 { font-size: .83em; margin: 1.5em 0 }
h6 { font-size: .75em; margin: 1.67em 0 }
h1, h2, h3, h4, h5, h6, b, strong { font-weight: bolder }
th { font-weight: bolder; text-align: center }
blockquote { margin-left: 40px; margin-right: 40px }
i, cite, em, var, address, dfn { font-style: italic }
pre, tt, code, kbd, samp { font-family: monospace }
pre { white-space: pre }
big { font-size: 1.17em }
small, sub, sup { font-size: .83em }
sub { vertical-align: sub }
sup { vertical-align: super }
s, strike, del { text-decoration: line-through }
u, ins { text-decoration: underline }
hr { border: 1px inset }
ol, ul, dir, menu, dd { margin-left: 40px }
ol { list-style-type: decimal }
ol ul, ul ol, ul ul, ol ol { margin-top: 0; margin-bottom: 0 }
center { text-align: center }
)";

} // namespace

// The view points at a literal, so it stays valid for the whole run.
std::string_view cssDefaultSheet() {
    return defaultSheet;
}

} // namespace palmleaf
