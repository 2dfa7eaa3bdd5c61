#pragma once
// Drawing an inline table on the page and scrolling its rows. Owns the
// table display fields of LayoutState; reads the table model (the grid,
// its column widths and row heights) and the column geometry.
//
// A table is drawn in place of a line: a white area as wide as the table
// and as high as the room left in the column, one coloured cell per grid
// cell with a one-pixel white grid between them, as many rows as end above
// the column's bottom (with readableColours, the white is the page's paper
// and the cells' default black its ink). Arrows at the page's left edge tell of rows hidden
// above or below; a tap on an arrow scrolls by one screen of rows and
// redraws only the table. Row ranges stay inside the grid whatever the
// model holds: firstVisibleRow <= endVisibleRow <= tableRowCount.

#include <cstdint>

namespace palmleaf {

struct LayoutState;
class DrawingSurface;

// Pictures of the scroll arrows.
inline constexpr int32_t tableArrowDownPicture = 10;
inline constexpr int32_t tableArrowUpPicture = 11;

struct TableDisplayState {
    int32_t firstVisibleRow = 0;
    int32_t endVisibleRow = 0; // one past the last row drawn
    int32_t rowsPerScreen = 0; // rows drawn from row 0, plus 1: the step of scrolling up
    int32_t tableLeft = 0;
    int32_t tableTop = 0;
    int32_t tableDrawnWidth = 0;
    int32_t tableDrawnHeight = 0; // the table's height, limited to the room left in the column
    uint8_t tableOnPage = 0;      // a table was drawn in the last column composed
    // A grid table's run of rows (grid_table.hpp): whether its frame is
    // closed at the top (it does not go on from the run just above it) and
    // at the bottom (no run follows right below it).
    uint8_t gridTopEdge = 1;
    uint8_t gridBottomEdge = 1;
};

// Forgets the rows shown and the drawn size, for a table about to be read.
void resetTableDisplay(TableDisplayState& display);

// Works out the drawn size and the rows that fit for a table whose top is
// at y = top: rows are taken from firstVisibleRow while they end above the
// column's bottom (a row reaching it exactly is not drawn).
void placeTable(LayoutState& state, int32_t top);

// Draws the table placed by placeTable with its top-left corner at (left,
// top), in the plain style, with the arrows for rows hidden above or below.
void drawTable(LayoutState& state, DrawingSurface& surface, int32_t left, int32_t top);

// A tap at (x, y) on the down-arrow strip (the 10 pixels above the table's
// bottom, x 0..10) shows the rows after the last one drawn; on the up-arrow
// strip (the table's top 10 pixels) it goes back one screen. True when the
// tap was taken and the table redrawn; only while tableOnPage is set.
[[nodiscard]] bool scrollTableDown(LayoutState& state, DrawingSurface& surface, int32_t x,
                                   int32_t y);
[[nodiscard]] bool scrollTableUp(LayoutState& state, DrawingSurface& surface, int32_t x, int32_t y);

} // namespace palmleaf
