#pragma once
// Whether a table can be drawn as a grid: read ahead from just after its
// opening TABLE tag, it closes within reach, has no table inside it, at most
// 6 cells in a row, and no cell whose words would overflow the 63
// characters of a grid cell. Its rows may be more than the grid holds: the
// grid tables read a long table a run of rows at a time (table_grid.hpp). A table that fits loses
// nothing when the table display draws it; one that does not stays text, as designed.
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
