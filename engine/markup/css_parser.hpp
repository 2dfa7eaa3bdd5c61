#pragma once
// The CSS rule parser: a stylesheet (a book's stylesheet flow or a
// <style> element's text) into a CssStyleSheet, and a style attribute into
// a CssInlineStyle, after CSS Syntax Level 3's error handling.
//
// Qualified rules are read; of the at-rules, @font-face gives the sheet's
// font faces, and the others (@media, @page, @import...) are stepped over
// whole. A declaration the reader cannot use is dropped and
// reading goes on after its ";"; a rule whose prelude is not a selector
// list is dropped and reading goes on after its block. Unclosed blocks,
// strings and comments close at the end of the text. Nesting of brackets
// is followed to any depth with a fixed amount of memory, and every token
// is read once, so the work is bounded by the text's length. Nothing here
// fails: what cannot be read is skipped, and what does not fit is left
// out with `truncated` set.

#include "markup/css_stylesheet.hpp"

#include <string_view>

namespace palmleaf {

// Adds the rules of text to sheet, after those already there (later rules
// come later in the cascade order), with the given origin.
void parseCssStyleSheet(std::string_view text, CssOrigin origin, CssStyleSheet& sheet);

// A style attribute's value: declarations only, with no braces around them.
void parseCssStyleAttribute(std::string_view text, CssInlineStyle& style);

} // namespace palmleaf
