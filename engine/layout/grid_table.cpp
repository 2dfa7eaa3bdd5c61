/*
 * Places and draws a measured table as runs of whole rows, one run for each stretch of column it
 * gets. placeGridRun picks the rows that fit and leaves the row range, the edges to close and the
 * drawn size in the layout state; drawGridRun paints from those fields and gridRunEnd reads them
 * to tell where the text goes on, so both need placeGridRun first. Row heights, column widths and
 * row starts must already be in the state.
 */
#include "layout/grid_table.hpp"

#include "base/clamp.hpp"
#include "base/layout_snapshot.hpp"
#include "layout/drawn_lines.hpp"
#include "layout/layout_state.hpp"
#include "markup/style.hpp"
#include "markup/table_model.hpp"
#include "store/text_cursor.hpp"
#include "surface/drawing_surface.hpp"

#include <algorithm>

namespace palmleaf {

namespace {

// Cells get a border of 1 however thick the table's is; frame.border itself is used for the outer
// edge only.
int32_t cellBorder(const TableFrame& frame) {
    return frame.border > 0 ? 1 : 0;
}

// Padding and border count on both sides: a row height of 20 with padding 3 and a border gives 20
// + 2 * (3 + 1) = 28.
int32_t cellHeight(const LayoutState& state, int32_t row) {
    return state.rowHeights[row] + 2 * (state.frame.cellPadding + cellBorder(state.frame));
}

int32_t cellWidth(const LayoutState& state, int32_t column) {
    return state.columnWidths[column] + 2 * (state.frame.cellPadding + cellBorder(state.frame));
}

int32_t columnsOf(const LayoutState& state) {
    return clampTo<int32_t>(state.tableColumnCount, 0, maxTableColumns);
}

int32_t rowsOf(const LayoutState& state) {
    return clampTo<int32_t>(state.tableRowCount, 0, maxTableRows);
}

int32_t headerOf(const LayoutState& state) {
    return clampTo<int32_t>(state.headerRows, 0, rowsOf(state));
}

// Spacing stands before the first column and after each one. Border 2, spacing 1 and two cells 50
// wide give 5 + 51 + 51 = 107.
int32_t gridWidth(const LayoutState& state) {
    int32_t width = 2 * state.frame.border + state.frame.cellSpacing;
    for (int32_t c = 0; c < columnsOf(state); ++c) {
        width += cellWidth(state, c) + state.frame.cellSpacing;
    }
    return width;
}

bool isBefore(const LayoutState& state, BookPosition a, BookPosition b) {
    return linearOffset(state, a.record, a.offset) < linearOffset(state, b.record, b.offset);
}

uint32_t colourOf(std::string_view text, uint32_t unset) {
    if (text.empty()) {
        return unset;
    }
    int16_t red = 0, green = 0, blue = 0;
    parseColourText(text, red, green, blue);
    return packRgb(red, green, blue);
}

void fillStrip(LayoutState& state, DrawingSurface& surface, const Rect& strip, uint32_t colour) {
    if (!strip.empty()) {
        fillBox(state, surface, strip, colour);
    }
}

// The outer border, on the sides the run closes.
void drawOuterBorder(LayoutState& state, DrawingSurface& surface, const Rect& box, uint32_t ink) {
    const int32_t b = state.frame.border;
    if (b <= 0) {
        return;
    }
    fillStrip(state, surface, {box.left, box.top, box.left + b, box.bottom}, ink);
    fillStrip(state, surface, {box.right - b, box.top, box.right, box.bottom}, ink);
    if (state.gridTopEdge) {
        fillStrip(state, surface, {box.left, box.top, box.right, box.top + b}, ink);
    }
    if (state.gridBottomEdge) {
        fillStrip(state, surface, {box.left, box.bottom - b, box.right, box.bottom}, ink);
    }
}

// While lines are recorded, a row is a line: each word of each cell, with
// a gap between words and between cells, the space measured in the font of
// the row's first word.
void recordCellWords(LayoutState& state, DrawingSurface& surface, std::string_view text,
                     int32_t x) {
    int16_t height = 0;
    int16_t width = 0;
    // Measured once per row, before its first word is added, while that word's font is still
    // selected.
    if (!state.pendingLineHasWord) {
        measureText(state, surface, " ", height, width);
        state.pendingLine.spaceWidth = std::max<int32_t>(width, 1);
    }
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t blank = std::min(text.find(' ', at), text.size());
        if (blank > at) {
            // The whole text before the word is measured, blanks included, so the word's left edge
            // follows the cell's text as drawn in one piece, and runs of blanks keep their width.
            measureText(state, surface, text.substr(0, at), height, width);
            const int32_t left = x + (at > 0 ? width : 0);
            measureText(state, surface, text.substr(at, blank - at), height, width);
            addLineWord(state, text.substr(at, blank - at), left, left + width, false);
        }
        at = blank + 1;
    }
}

void drawGridCell(LayoutState& state, DrawingSurface& surface, const TableCell& cell, Rect box,
                  int32_t columnWidth, int32_t& fontWeight) {
    const TableFrame& frame = state.frame;
    const uint32_t ink = styleColour(state, 0);
    const uint32_t background = colourOf(cell.backgroundColour.view(), state.backgroundColour);
    if (!cell.backgroundColour.empty()) {
        fillBox(state, surface, box, background);
    }
    if (cellBorder(frame) > 0) {
        state.paint.fill = false;
        state.paint.outline = true;
        state.paint.penColour = ink;
        drawBox(state, surface, box);
    }
    if (cell.text.empty()) {
        return;
    }
    const int32_t weight = cell.heading ? 2 : 1;
    // fontWeight carries the weight selected last from cell to cell, so the font changes only
    // between heading and body cells. It must be set before the text is drawn, and recordCellWords
    // measures with it too.
    if (fontWeight != weight) {
        LayoutSnapshot style;
        resetSnapshot(style);
        style.weight = weight;
        selectStyleFont(state, surface, style);
        fontWeight = weight;
    }
    const int32_t inset = cellBorder(frame) + frame.cellPadding;
    int32_t x = box.left + inset;
    // Alignment 0 centres, 1 sets right, anything else stays left. Text 40 wide in a column of 100
    // moves by 30 or by 60.
    if (cell.alignment == 0) {
        x += (columnWidth - cell.width) / 2;
    } else if (cell.alignment == 1) {
        x += columnWidth - cell.width;
    }
    drawTextBox(state, surface, cell.text.view(), {x, box.top + inset},
                colourOf(cell.textColour.view(), ink), background);
    if (state.recordLines) {
        recordCellWords(state, surface, cell.text.view(), x);
    }
}

} // namespace

// Takes rows from the first visible one until one does not fit or begins at or after limit.
// Heading rows are taken only with columnTop; joined continues a grid directly above, so no top
// edge or spacing is added. bodyRows of 0 means nothing is to be drawn here.
GridRunPlaced placeGridRun(LayoutState& state, int32_t top, bool columnTop, bool joined,
                           BookPosition limit) {
    const TableFrame& frame = state.frame;
    const int32_t rows = rowsOf(state);
    const int32_t header = headerOf(state);
    state.firstVisibleRow = columnTop ? 0 : header;
    state.gridTopEdge = joined ? 0 : 1;
    const int32_t firstBody = std::max(state.firstVisibleRow, header);
    // Heading rows are never held back by limit, and a limit of no position holds back nothing.
    const auto leftForLater = [&](int32_t row) {
        return row >= header && !isNoPosition(limit) &&
               !isBefore(state, state.rowStarts[row], limit);
    };
    const int32_t above = joined ? 0 : frame.border + frame.cellSpacing;
    int32_t height = above;
    int32_t end = state.firstVisibleRow;
    // Each row must leave room for the spacing and border below it. With top 100, border 2,
    // spacing 2, cells 30 high and the column bottom at 200, two rows reach 138 and 170; a third
    // would reach 202 and is left.
    while (end < rows && !leftForLater(end) &&
           top + height + cellHeight(state, end) + frame.cellSpacing + frame.border <=
               state.columnBottom) {
        height += cellHeight(state, end) + frame.cellSpacing;
        end += 1;
    }
    if (end <= firstBody && columnTop && firstBody < rows && !leftForLater(firstBody)) {
        // Too tall for the column even alone: placed all the same.
        end = firstBody + 1;
        // The loop above may have stopped among the heading rows, so the height is summed afresh
        // over every row now taken.
        height = above;
        for (int32_t r = state.firstVisibleRow; r < end; ++r) {
            height += cellHeight(state, r) + frame.cellSpacing;
        }
    }
    GridRunPlaced placed;
    placed.bodyRows = std::max(0, end - firstBody);
    if (placed.bodyRows == 0) {
        end = state.firstVisibleRow; // heading rows alone are not shown
    }
    placed.whole = end >= rows;
    state.endVisibleRow = end;
    // A run cut short is closed with a border; one that took all its rows is closed only if the
    // table ends with it, and otherwise stays open below.
    state.gridBottomEdge = !placed.whole || state.gridEndsTable ? 1 : 0;
    state.tableDrawnWidth = gridWidth(state);
    state.tableDrawnHeight =
        placed.bodyRows > 0 ? height + (state.gridBottomEdge ? frame.border : 0) : 0;
    return placed;
}

// The position is stored even for an empty run, which then draws nothing.
void drawGridRun(LayoutState& state, DrawingSurface& surface, int32_t left, int32_t top) {
    state.tableLeft = left;
    state.tableTop = top;
    if (state.tableDrawnHeight <= 0) {
        return;
    }
    const TableFrame& frame = state.frame;
    const uint32_t ink = styleColour(state, 0);
    drawOuterBorder(state, surface,
                    {left, top, left + state.tableDrawnWidth, top + state.tableDrawnHeight}, ink);
    // Neither weight a cell can ask for, so the first cell with text always selects its font.
    int32_t fontWeight = 0;
    // The same space placeGridRun counted above the first row; a joined run starts its cells right
    // at top.
    int32_t y = top + (state.gridTopEdge ? frame.border + frame.cellSpacing : 0);
    for (int32_t r = state.firstVisibleRow; r < state.endVisibleRow && r < maxTableRows; ++r) {
        int32_t x = left + frame.border + frame.cellSpacing;
        if (state.recordLines) {
            DrawnLine facts;
            facts.top = y;
            facts.height = cellHeight(state, r);
            facts.columnLeft = left;
            facts.columnWidth = state.columnWidth;
            facts.lastOfParagraph = true; // a row ends where the book ends it
            beginDrawnLine(state, facts);
        }
        for (int32_t c = 0; c < columnsOf(state); ++c) {
            const Rect box{x, y, x + cellWidth(state, c), y + cellHeight(state, r)};
            drawGridCell(state, surface, state.tableCells[c][r], box, state.columnWidths[c],
                         fontWeight);
            x = box.right + frame.cellSpacing;
        }
        if (state.recordLines) {
            endDrawnLine(state);
        }
        y += cellHeight(state, r) + frame.cellSpacing;
    }
}

// Where the next run starts. An empty run may end at row 0, so the heading count is the lower
// bound and the first body row's start is returned; with no row left it is the grid's end.
BookPosition gridRunEnd(const LayoutState& state) {
    const int32_t next = std::max(state.endVisibleRow, headerOf(state));
    return next < rowsOf(state) ? state.rowStarts[next] : state.gridEnd;
}

// The height one row adds to a run, by the sums placeGridRun uses. With border 2, spacing 2 and
// cells 30 high, a first row takes 36 and a last one 34, together the 70 of a closed run of two.
int32_t gridRowExtent(const LayoutState& state, int32_t row, bool firstOfTable, bool lastOfTable) {
    const TableFrame& frame = state.frame;
    return cellHeight(state, row) + frame.cellSpacing +
           (firstOfTable ? frame.border + frame.cellSpacing : 0) + (lastOfTable ? frame.border : 0);
}

} // namespace palmleaf
