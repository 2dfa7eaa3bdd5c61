#pragma once
// Font sizes as a desktop browser gives them: the seven sizes of a FONT
// tag's "size" attribute, absolute ("1" to "7") or relative to the base
// size 3 ("+2", "-1"), as multiples of the reader's base size. Size 3 is
// the base size; 1 is 10/16 of it and 7 is three times it, the steps of
// the CSS keywords x-small to xxx-large.
//
// Owns nothing; pure functions of the attribute and the base size.

#include <cstdint>
#include <optional>
#include <string_view>

namespace palmleaf {

// The HTML size (1 to 7) that a "size" attribute gives, or nothing for a
// value that is not a size ("", "big", "12pt").
[[nodiscard]] std::optional<int32_t> htmlFontSize(std::string_view attribute);

// The points of HTML size htmlSize (1 to 7, clamped) for a base of
// basePoints, rounded to the nearest point.
[[nodiscard]] int32_t htmlFontPoints(int32_t htmlSize, int32_t basePoints);

} // namespace palmleaf
