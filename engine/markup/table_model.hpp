#pragma once
// The inline table model: a table marked for inline display is read ahead
// from the cursor into a fixed grid of up to 6 columns by 25 rows of
// one-line cells (63 characters each), measured in the current font, and
// given column widths and row heights; the table display draws that grid.
// Owns the grid and its measures.
//
// Guarantees: whatever the markup (cells before the first row, more than 6
// cells, more than 25 rows, a table left open at the end of the text), no
// index outside the grid is used, tableColumnCount stays in 0..6 and
// tableRowCount in 0..25. tableColumnCount is the cell count of the widest
// row read, the last row included; a full last row counts like any other;
// a TD before any TR opens the first row; a table the text leaves open
// ends at the end of the text with the rows read so far. A cell that a
// short row does not begin is empty, never what an earlier table left.

#include "base/book_position.hpp"
#include "base/fixed_text.hpp"

#include <cstdint>

namespace palmleaf {

struct MarkupState;
class DrawingSurface;

inline constexpr int maxTableColumns = 6;
inline constexpr int maxTableRows = 25;
inline constexpr int maxCellText = 63;

struct TableCell {
    FixedText<maxCellText> text; // the cell's words, each followed by one blank
    int16_t height = 0;          // line height of the text + 2
    int16_t width = 0;
    int32_t alignment = -1; // -1 left, 0 centred, 1 right (the grid tables only)
    FixedText<7> backgroundColour;
    FixedText<7> textColour;
    uint8_t heading = 0; // a TH cell, set bold (the grid tables only)
};

// The frame a grid table asks for in its TABLE tag, in pixels: the outer
// border (each cell then has a one-pixel border too), the space between
// cells and the space inside them. Unset, they are as a desktop browser
// takes them.
struct TableFrame {
    int32_t border = 0;
    int32_t cellSpacing = 2;
    int32_t cellPadding = 1;
};

struct TableModelState {
    FixedArray<FixedArray<TableCell, maxTableRows>, maxTableColumns> tableCells; // [column][row]
    FixedArray<int32_t, maxTableColumns> columnWidths;
    FixedArray<int32_t, maxTableRows> rowHeights;
    int32_t tableColumnCount = 0;
    int32_t tableRowCount = 0;
    int32_t tableWidth = 0;
    int32_t tableHeight = 0;
    // The grid tables (table_grid.hpp) read a table a run of rows at a time.
    // Where each grid row's TR tag begins in the text; grid rows
    // 0..headerRows-1 are the table's heading rows, read again above rows
    // that come later in the table; the text goes on at gridEnd after the
    // grid's last row, which is the table's last when gridEndsTable is set.
    FixedArray<BookPosition, maxTableRows> rowStarts;
    int32_t headerRows = 0;
    BookPosition gridEnd;
    uint8_t gridEndsTable = 0;
    TableFrame frame;
};

// Clears the measures and every cell (no text, no size, left-aligned,
// "black" on "white"). The rows shown are the table display's.
void resetTable(TableModelState& state);

// Reads the table whose opening tag was just met, from the cursor on; the
// cursor then stands after the token that ended the reading. Cell texts
// are measured with the font selected on surface; the table is fitted to
// a text column columnWidth pixels wide.
void scanTable(MarkupState& state, DrawingSurface& surface, int32_t columnWidth);

// Works out tableWidth and tableHeight and widens the columns in proportion
// when the table is narrower than the text column.
void fitTableWidth(TableModelState& state, int32_t columnWidth);

} // namespace palmleaf
