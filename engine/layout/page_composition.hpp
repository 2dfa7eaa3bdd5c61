#pragma once
// Level layout, above markup, below the engine state and book opening:
// lines, token measuring, pictures, pages, paging, tables on the page, tap
// areas and search. Owns PageState, GeometryState, LineState,
// InlineObjectState, TableDisplayState, TapState and SearchState; reads
// tokens and rules from markup and draws through the surface. Guarantees:
// every page is laid out from a known BookPosition and LayoutSnapshot.
//
// Page composition: clears the view, divides the text area into one to
// three columns and fills each with lines laid out forward from the page
// start, drawing an inline table in place of a line; records where the page
// ends and marks a bookmark on the page. A measuring-only pass lays lines
// out backward from the page start to find where the page before it starts.
// Owns the column geometry of LayoutState (GeometryState); writes the page
// end, the table flags and tableOnPage, empties the tap areas; reads the
// page start, the line layout and the bookmarks.
//
// Guarantees that paging relies on:
// - every composition that finds any token at the page start places at
//   least one line, so the page ends after its start: the first line of a
//   column is placed even when it is taller than the column;
// - a table met too low in a column for its first row to fit is left, with
//   the line it ends, to the next column or page, which reads it again from
//   its start; no row is lost behind a scroll arrow at the page's seam;
// - Refined: a grid table goes on over columns and pages a run of rows at a
//   time (layout/grid_table.hpp); a column that begins at one of its rows,
//   however it was reached, goes on with the table there, its heading rows
//   drawn first; lines after a run that ends the table go on below it;
// - the backward pass finds a start before the current one, or the lower
//   bound (then pageNumber is 1) when no token lies between them.

#include "base/book_position.hpp"
#include "base/layout_snapshot.hpp"

#include <cstdint>

namespace palmleaf {

struct GeometryState;
struct LayoutState;
class DrawingSurface;

// columnWidth = (pageWidth - columnMargin) / columnCount - columnMargin and
// columnBottom = pageBottom. A count outside 1..3 is taken as 1.
void computeColumns(GeometryState& geometry, int32_t pageWidth, int32_t pageBottom,
                    int32_t columnCount);

// The left edge of column `column` (counting from 0).
int32_t columnLeft(const GeometryState& geometry, int32_t column);

// Draws the page that starts at pageStart (first running the backward pass
// when needsBackwardPass is set); sets pageEnd, pageEndState and
// bookmarkOnPage and clears turnPending. With no book open it only clears
// the view.
void composePage(LayoutState& state, DrawingSurface& surface);

// Replaces pageStart and pageStartState by the start of the page that ends
// where the current page starts. Draws nothing.
void findPreviousPageStart(LayoutState& state, DrawingSurface& surface);

// Where a line of the forward layout begins: a page may begin there, in
// that style and with that alignment, and shows the same lines.
struct LineStart {
    BookPosition start;
    LayoutSnapshot style;
    int16_t lineAlignment = 2;
    int16_t nextAlignment = 2;
};

// The start of the line `above` lines with words above the line that holds
// target, among the lines laid out forward (measuring only) from `from` in
// fromStyle, justified, as a page begun there by a jump lays them out; so
// that a page begun there shows target with the lines that lead to it.
// Only a line that begins at a word or tag start is taken (not the tail
// of a divided word): fewer lines above when fewer lie between or when
// those lines and target's would not all fit in one column; more when
// target's own line begins inside a word and the nearest clean one lies
// further up. False, with start untouched, when target does not lie after
// from, no clean line start fits, or the lines cannot be told without
// drawing (a table) or are too many. Draws nothing; the page fields are
// left as they were (the tap areas are emptied, as after a jump).
[[nodiscard]] bool lineStartAbove(LayoutState& state, DrawingSurface& surface, BookPosition from,
                                  const LayoutSnapshot& fromStyle, BookPosition target,
                                  int32_t above, LineStart& start);

} // namespace palmleaf
