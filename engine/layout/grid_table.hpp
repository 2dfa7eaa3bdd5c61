#pragma once
// A grid table's run of rows on the page, in the Refined typesetting: the
// rows the table model read (markup/table_grid.hpp) placed in a column and
// drawn with the frame the book asks for. Owns the table display fields of
// LayoutState for the run; reads the model's grid, frame and row starts.
//
// A run is drawn in place of a line, from the column's current height down:
// the table's outer border, the spacing between cells, each cell with its
// padding (and a one-pixel border when the table has one), its background
// when the book gives one, and its text in the cell's font and alignment.
// At a column's top a run that begins after the table's heading rows shows
// them first; below other lines it does not. Rows are placed while they end,
// with the bottom border, at or above the column's bottom; at a column's top
// at least one row that is not a heading row is placed, so every run makes
// progress. No row is hidden behind an arrow: the rows not placed are where
// the next column or page begins.

#include "base/book_position.hpp"

#include <cstdint>

namespace palmleaf {

struct LayoutState;
class DrawingSurface;

struct GridRunPlaced {
    int32_t bodyRows = 0; // rows placed that are not repeated heading rows
    bool whole = false;   // every row the grid holds was placed
};

// Places the run read last with its top at y = top. columnTop: nothing is
// above it in the column. joined: it goes on right below the table's
// previous run. Rows whose start is not before limit (when limit is a
// position) are left to the page after. Sets firstVisibleRow,
// endVisibleRow and the drawn size.
GridRunPlaced placeGridRun(LayoutState& state, int32_t top, bool columnTop, bool joined,
                           BookPosition limit);

// Draws the run placed by placeGridRun with its top-left corner at (left,
// top). The surface's font is left changed.
void drawGridRun(LayoutState& state, DrawingSurface& surface, int32_t left, int32_t top);

// Where the text goes on after the rows placed: the first row not placed,
// or where the grid's reading ended.
BookPosition gridRunEnd(const LayoutState& state);

// The height a grid row takes in the table, with the spacing below it;
// the table's first row also takes the top border and spacing above it,
// its last the bottom border.
int32_t gridRowExtent(const LayoutState& state, int32_t row, bool firstOfTable, bool lastOfTable);

} // namespace palmleaf
