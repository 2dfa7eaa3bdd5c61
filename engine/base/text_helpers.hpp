#pragma once
// The small text operations the engine uses on 8-bit texts. Letters are
// only a to z and A to Z: the engine never interprets the book's character
// set, so upper-casing and the letter test leave every other byte alone.

#include "base/fixed_text.hpp"

#include <cstdint>
#include <string_view>

namespace palmleaf {

constexpr bool isAsciiLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
constexpr char toUpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

// Equal ignoring the case of a to z (tag names, attribute names, extensions,
// guide types).
bool equalsIgnoreCase(std::string_view a, std::string_view b);
// Whether text contains part, byte for byte.
bool containsText(std::string_view text, std::string_view part);
// Whether the first byte of text is a letter; false for an empty text.
bool beginsWithLetter(std::string_view text);
// Optional leading white space and sign, then digits; stops at the first
// other character; 0 without digits. Saturates instead of overflowing.
int32_t decimalValue(std::string_view text);

template <std::size_t N> void upperCaseInPlace(FixedText<N>& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        text.set(static_cast<std::ptrdiff_t>(i),
                 toUpperAscii(text[static_cast<std::ptrdiff_t>(i)]));
    }
}

// The decimal text of value ("-12", "0").
FixedText<11> decimalText(int32_t value);

} // namespace palmleaf
