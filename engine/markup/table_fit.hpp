#pragma once
// Whether a table can be drawn as a grid: read ahead from just after its
// opening TABLE tag, it closes within reach, has no table inside it, at most
// 6 cells in a row and 25 rows, and no cell whose words would overflow the
// 63 characters of a grid cell. A table that fits loses nothing when the
// table display draws it; one that does not stays text, as designed.
//
// Owns nothing in MarkupState; the cursor is where it was on return.

#include <cstdint>

namespace palmleaf {

struct MarkupState;

// The most tokens looked at before a table counts as too long to fit.
inline constexpr int32_t tableFitTokenLimit = 4000;

// TH cells count as TD cells here (converter-made tables head their
// columns with them).
[[nodiscard]] bool tableFitsGrid(MarkupState& state);

} // namespace palmleaf
