#pragma once
// Entities as the standard reads them, for the Refined typesetting, which
// keeps typographic characters: "&ldquo;" is the curly opening quote,
// "&#8217;" the curly apostrophe, "&mdash;" the em dash, and any numeric
// reference its code point. The result is a Windows-1252 byte, the
// design's set, in which the scanners collect text.
//
// Owns nothing; a pure look-up.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace palmleaf {

// The Windows-1252 byte of a named or numeric entity ("&name;", "&#NNN;",
// "&#xHH;"), or nothing when the standard gives none that the set holds
// (the design's table is then used). Numeric references 128 to 159 name
// the Windows-1252 characters of those bytes, as browsers read them.
[[nodiscard]] std::optional<uint8_t> standardEntityByte(std::string_view entity);

} // namespace palmleaf
