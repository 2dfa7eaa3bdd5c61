#include "markup/table_model.hpp"

#include "store/reader_state.hpp"

namespace palmleaf {

void resetTable(ReaderState& state) {
    state.columnWidths.fill(0);
    state.rowHeights.fill(0);
    state.tableColumnCount = 0;
    state.tableRowCount = 0;
    state.tableHeight = 0;
    state.firstVisibleRow = 0;
    state.endVisibleRow = 0;
    state.rowsPerScreen = 0;
    state.tableDrawnWidth = 0;
    state.tableDrawnHeight = 0;
    for (int c = 0; c < maxTableColumns; ++c) {
        for (int r = 0; r < maxTableRows; ++r) {
            TableCell& cell = state.tableCells[c][r];
            // A cell that this table does not begin (a short row) must not
            // show what an earlier table left in it.
            cell.text.clear();
            cell.width = 0;
            cell.height = 0;
            cell.alignment = -1;
            cell.backgroundColour.assign("white");
            cell.textColour.assign("black");
        }
    }
}

void fitTableWidth(ReaderState& state) {
    int32_t columns = state.tableColumnCount;
    int32_t width = -2;
    for (int32_t c = 0; c < columns; ++c) {
        width += state.columnWidths[c] + 2;
    }
    int32_t height = -2;
    for (int32_t r = 0; r < state.tableRowCount; ++r) {
        height += state.rowHeights[r] + 2;
    }
    state.tableWidth = width;
    state.tableHeight = height;
    // A table of empty columns (width 0 or less) has nothing to widen.
    if (width > 0 && width < state.columnWidth) {
        for (int32_t c = 0; c < columns; ++c) {
            state.columnWidths[c] =
                static_cast<int32_t>(int64_t{state.columnWidths[c]} * state.columnWidth / width);
        }
        state.tableWidth = state.columnWidth;
    }
}

} // namespace palmleaf
