#pragma once
// Reading one declaration's value: the property names the reader knows
// (and the shorthands that set them), each with the values CSS allows for
// it. A value that is not one of those, or a property the reader does not
// use, gives nothing, so the declaration is dropped and an earlier one
// stays in force. Owns nothing; reads only the tokens it is given.

#include "base/fixed_text.hpp"
#include "markup/css_stylesheet.hpp"
#include "markup/css_tokenizer.hpp"

#include <string_view>

namespace palmleaf {

// What one declaration sets: a longhand, or the several a shorthand
// stands for. A font-family value's named family is in `family`, for the
// caller to store and point the values at.
struct CssParsedDeclaration {
    FixedList<CssDeclaration, 8> longhands;
    FixedText<63> family;
};

// The value tokens of `property` (blanks and comments left out; a
// function's arguments follow it up to its ")"), without "!important".
// True and out filled when the property is one the reader uses and the
// value is one it allows.
[[nodiscard]] bool readCssDeclaration(std::string_view property, const CssToken* values, int count,
                                      CssParsedDeclaration& out);

// True for the properties an element takes from its parent when no rule
// sets them.
bool cssPropertyInherits(CssProperty property);

} // namespace palmleaf
