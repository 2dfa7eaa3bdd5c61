#pragma once
// The grid tables of the Refined typesetting: a table that fits the table
// model (table_fit.hpp) is read a run of rows at a time into the model's
// grid, so that a table longer than the page goes on over the pages that
// follow, each run headed again by the table's heading rows. Owns nothing
// beyond the table model's fields; reads the scanners, tags and the
// surface's measures.
//
// A run begins where a row's TR tag begins (or right after the TABLE tag,
// for the first row), and every position a run ends at is the beginning of
// the next row's TR tag or the position after the closing TABLE tag. So a
// page may begin at any row, and a page begun there, however it was
// reached, reads the same run again. Column widths are measured over the
// whole table, so that every run of one table has the same columns.
//
// Cells: a TH cell is bold and centred; a cell whose text is a figure
// (digits with signs, separators, per cent or currency signs) is set to
// the right; an ALIGN on the cell, else on its row, wins over both. The
// colours are the book's where it gives them; a cell without them keeps
// empty colour texts, for the reader's colours.

#include "base/book_position.hpp"

#include <cstdint>
#include <string_view>

namespace palmleaf {

struct MarkupState;
struct TextEncodingState;
class DrawingSurface;

// Heading rows read again above a later run, at most.
inline constexpr int32_t maxRepeatedHeaderRows = 2;

// Fills the grid with the rows of the table whose TABLE tag ends at
// tableStart, from the first row whose TR tag begins at or after `from`:
// first the table's heading rows when that row comes after them (then
// headerRows counts them), then as many rows as the grid holds. Sets
// rowStarts, gridEnd and gridEndsTable, the frame the TABLE tag asks for,
// the measures of every cell stored (TH cells in the bold font) and column
// widths that hold every cell of the table. Leaves the cursor at gridEnd
// and the surface's font changed.
void scanTableGrid(MarkupState& state, DrawingSurface& surface, BookPosition tableStart,
                   BookPosition from);

// Where a row of a grid table lies around a position: the TABLE tag's
// start and end, and where the row's run begins.
struct GridRowPlace {
    BookPosition tableTag;   // where the TABLE tag begins
    BookPosition tableStart; // where it ends
    BookPosition rowStart;
};

// Whether position lies at or in a row of a table of an HTML book that fits
// the grid: only blanks and the table's grouping tags (TBODY, THEAD, TFOOT
// and closing cell and row tags) lie between position and an opening TR tag
// (then rowStart is position); or, with withinRows, position lies inside a
// row, whose TR tag reading back meets first (then rowStart is where that
// tag begins; reading back to a block that no grid cell holds, such as P or
// LI, tells that position is outside every row). Either way reading back
// from position meets an opening TABLE tag before a closing one. The
// cursor is put back.
[[nodiscard]] bool gridRowAt(MarkupState& state, BookPosition position, bool withinRows,
                             GridRowPlace& place);

// Whether a cell's text, in the book's encoding, is a figure: at least one
// digit, and besides digits only signs (+ - − ±), separators (. , ' ’ and
// blanks), parentheses, per cent and per mille signs and currency signs.
[[nodiscard]] bool isFigureText(const TextEncodingState& encoding, std::string_view text);

} // namespace palmleaf
