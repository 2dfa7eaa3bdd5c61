#include "markup/table_model.hpp"

#include "base/clamp.hpp"
#include "base/text_helpers.hpp"
#include "markup/markup_state.hpp"
#include "markup/scanner.hpp"
#include "markup/tag.hpp"
#include "surface/drawing_surface.hpp"

#include <algorithm>

namespace palmleaf {

namespace {

// The reading position in the grid: column and row of the current cell,
// -1 for none. The reading is in a cell from a row's first TD to its TR.
struct GridPosition {
    int32_t column = -1;
    int32_t row = -1;
    bool inCell() const { return column >= 0 && row >= 0; }
};

void finishCell(MarkupState& state, DrawingSurface& surface, const GridPosition& at) {
    if (!at.inCell() || at.column >= maxTableColumns || at.row >= maxTableRows) {
        return;
    }
    TableCell& cell = state.tableCells[at.column][at.row];
    int16_t height = 0;
    int16_t width = 0;
    measureText(state, surface, cell.text.view(), height, width);
    cell.width = width;
    cell.height = static_cast<int16_t>(height + 2);
    state.rowHeights[at.row] = std::max<int32_t>(state.rowHeights[at.row], cell.height);
    state.columnWidths[at.column] = std::max<int32_t>(state.columnWidths[at.column], cell.width);
}

// The number of columns is that of the widest row read, the last included.
void countColumns(MarkupState& state, const GridPosition& at) {
    int32_t cells = std::min<int32_t>(at.column + 1, maxTableColumns);
    state.tableColumnCount = std::max(state.tableColumnCount, cells);
}

void endTable(MarkupState& state, DrawingSurface& surface, const GridPosition& at) {
    finishCell(state, surface, at);
    countColumns(state, at);
    state.tableRowCount = clampTo<int32_t>(at.row + 1, 0, maxTableRows);
}

void addWord(TableCell& cell, const Token& word) {
    if (cell.text.size() + static_cast<std::size_t>(word.length) + 1 <= maxCellText) {
        cell.text.append(word.view());
        cell.text.push(' ');
    }
}

// An opening TR; false when it begins a row past the grid.
bool beginRow(MarkupState& state, DrawingSurface& surface, const TagRecord& tag, GridPosition& at) {
    countColumns(state, at);
    int32_t next = at.row + 1;
    const TagAttribute* background = findAttributeEntry(tag, "bgcolor");
    if (background != nullptr && next < maxTableRows) {
        for (int32_t c = 0; c < maxTableColumns; ++c) {
            state.tableCells[c][next].backgroundColour.assign(background->value);
        }
    }
    finishCell(state, surface, at);
    at.row = next;
    at.column = -1;
    if (at.row == maxTableRows) {
        state.tableRowCount = maxTableRows;
        return false;
    }
    return true;
}

// An opening TD; false when it is a seventh cell.
bool beginCell(MarkupState& state, DrawingSurface& surface, const TagRecord& tag,
               GridPosition& at) {
    finishCell(state, surface, at);
    if (at.row < 0) {
        at.row = 0; // a cell before any TR opens the first row
    }
    at.column += 1;
    if (at.column == maxTableColumns) {
        state.tableRowCount = at.row; // the row being read is not counted
        return false;
    }
    TableCell& cell = state.tableCells[at.column][at.row];
    cell.text.clear();
    cell.alignment = -1;
    const TagAttribute* align = findAttributeEntry(tag, "align");
    if (align != nullptr && equalsIgnoreCase(align->value, "center")) {
        cell.alignment = 0;
    }
    const TagAttribute* background = findAttributeEntry(tag, "bgcolor");
    if (background != nullptr) {
        cell.backgroundColour.assign(background->value);
    }
    return true;
}

// TD begins a cell; so does TH (a heading cell) in the Refined tables.
bool isCellTag(const TagRecord& tag, bool tablesAsGrids) {
    return tag.name == std::string_view("TD") ||
           (tablesAsGrids && tag.name == std::string_view("TH"));
}

} // namespace

void resetTable(TableModelState& state) {
    state.columnWidths.fill(0);
    state.rowHeights.fill(0);
    state.tableColumnCount = 0;
    state.tableRowCount = 0;
    state.tableHeight = 0;
    state.rowStarts.fill(noPosition());
    state.headerRows = 0;
    state.gridEnd = noPosition();
    state.gridEndsTable = 0;
    state.frame = TableFrame{};
    for (int c = 0; c < maxTableColumns; ++c) {
        for (int r = 0; r < maxTableRows; ++r) {
            TableCell& cell = state.tableCells[c][r];
            // A cell that this table does not begin (a short row) must not
            // show what an earlier table left in it.
            cell.text.clear();
            cell.width = 0;
            cell.height = 0;
            cell.alignment = -1;
            cell.heading = 0;
            cell.backgroundColour.assign("white");
            cell.textColour.assign("black");
        }
    }
}

void scanTable(MarkupState& state, DrawingSurface& surface, int32_t columnWidth) {
    const bool tablesAsGrids = state.typesetting.tablesAsGrids;
    resetTable(state);
    GridPosition at;
    Token work;
    TagRecord& tag = state.currentTag;
    for (;;) {
        if (!scanForward(state, work)) {
            endTable(state, surface, at); // the text ended inside the table
            break;
        }
        parseTag(state, work, tag);
        if (at.inCell()) {
            TableCell& cell = state.tableCells[at.column][at.row];
            if (work.isText) {
                addWord(cell, work);
            } else if (tag.isOpening && equalsIgnoreCase(tag.name, "FONT")) {
                const TagAttribute* colour = findAttributeEntry(tag, "color");
                if (colour != nullptr) {
                    cell.textColour.assign(colour->value);
                }
            }
        }
        if (work.isText) {
            continue;
        }
        if (!tag.isOpening && tag.name == std::string_view("TABLE")) {
            endTable(state, surface, at);
            break;
        }
        if (tag.isOpening && tag.name == std::string_view("TR") &&
            !beginRow(state, surface, tag, at)) {
            break;
        }
        if (tag.isOpening && isCellTag(tag, tablesAsGrids) && !beginCell(state, surface, tag, at)) {
            break;
        }
    }
    fitTableWidth(state, columnWidth);
}

void fitTableWidth(TableModelState& state, int32_t columnWidth) {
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
    if (width > 0 && width < columnWidth) {
        for (int32_t c = 0; c < columns; ++c) {
            state.columnWidths[c] =
                static_cast<int32_t>(int64_t{state.columnWidths[c]} * columnWidth / width);
        }
        state.tableWidth = columnWidth;
    }
}

} // namespace palmleaf
