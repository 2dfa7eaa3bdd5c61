#include "layout/table_display.hpp"

#include "base/layout_snapshot.hpp"
#include "layout/layout_state.hpp"
#include "markup/style.hpp"
#include "markup/table_model.hpp"
#include "surface/drawing_surface.hpp"

namespace palmleaf {

void resetTableDisplay(TableDisplayState& display) {
    display.firstVisibleRow = 0;
    display.endVisibleRow = 0;
    display.rowsPerScreen = 0;
    display.tableDrawnWidth = 0;
    display.tableDrawnHeight = 0;
}

namespace {

constexpr int32_t gridLine = 2;    // pixels between the cells of a row or column
constexpr int32_t cellPadding = 2; // text inset from the cell's top-left corner
constexpr int32_t arrowStrip = 10; // height (and tap width) of an arrow's strip
constexpr int32_t arrowLeft = 1;

int32_t rowHeight(const TableModelState& table, int32_t row) {
    return table.rowHeights[row];
}

void drawArrow(SurfaceState& state, DrawingSurface& surface, int32_t top, bool show,
               int32_t picture) {
    drawArrowBitmap(state, surface, {arrowLeft, top}, show, picture);
}

// The paper of the table and of a cell that the book leaves white: with
// readableColours the page's own, so that a table is no white block on a
// dark page; white as designed otherwise.
uint32_t tablePaper(const SurfaceState& state) {
    return state.readableColours ? state.backgroundColour : packRgb(255, 255, 255);
}

void drawCell(MarkupState& state, DrawingSurface& surface, TableCell& cell, int32_t column,
              int32_t row, int32_t cellLeft, int32_t cellTop) {
    int16_t bgRed = 255, bgGreen = 255, bgBlue = 255;
    parseColour(cell.backgroundColour, bgRed, bgGreen, bgBlue);
    uint32_t background = packRgb(bgRed, bgGreen, bgBlue);
    if (background == packRgb(255, 255, 255)) {
        background = tablePaper(state);
    }
    fillBox(state, surface,
            Rect{cellLeft, cellTop, cellLeft + state.columnWidths[column] + 1,
                 cellTop + rowHeight(state, row) + 1},
            background);
    int16_t red = 0, green = 0, blue = 0;
    parseColour(cell.textColour, red, green, blue);
    uint32_t ink = packRgb(red, green, blue);
    // Black, the cell's default, is the page's ink on the page's paper.
    if (ink == 0 && state.readableColours && background == state.backgroundColour) {
        ink = state.textColour;
    }
    int32_t x = cellLeft + cellPadding;
    if (cell.alignment == 0) {
        x += (state.columnWidths[column] - cell.width) / 2;
    }
    drawTextBox(state, surface, cell.text.view(), {x, cellTop + cellPadding}, ink, background);
}

bool inArrowColumn(int32_t x) {
    return x >= 0 && x <= arrowStrip;
}

void redrawTable(LayoutState& state, DrawingSurface& surface) {
    placeTable(state, state.tableTop);
    drawTable(state, surface, state.tableLeft, state.tableTop);
    // Scrolling happens outside a page composition: hold no font afterwards.
    releaseStyleFont(state, surface);
}

} // namespace

void placeTable(LayoutState& state, int32_t top) {
    const int32_t room = state.columnBottom - top;
    state.tableDrawnHeight = state.tableHeight >= room ? room : state.tableHeight;
    if (state.tableDrawnHeight < 0) {
        state.tableDrawnHeight = 0;
    }
    state.tableDrawnWidth = state.tableWidth;
    const int32_t rowCount = state.tableRowCount < 0 ? 0 : state.tableRowCount;
    if (state.firstVisibleRow < 0) {
        state.firstVisibleRow = 0;
    }
    int32_t h = 0;
    state.endVisibleRow = state.firstVisibleRow;
    while (top + h < state.columnBottom && state.endVisibleRow < rowCount) {
        h += rowHeight(state, state.endVisibleRow) + gridLine;
        state.endVisibleRow += 1;
    }
    // The row that reaches or crosses the bottom is not drawn; with no room
    // at all no row is, and the range stays empty rather than reversed.
    if (top + h >= state.columnBottom && state.endVisibleRow > state.firstVisibleRow) {
        state.endVisibleRow -= 1;
    }
    if (state.firstVisibleRow == 0) {
        state.rowsPerScreen = state.endVisibleRow + 1;
    }
}

void drawTable(LayoutState& state, DrawingSurface& surface, int32_t left, int32_t top) {
    state.tableLeft = left;
    state.tableTop = top;
    LayoutSnapshot plain;
    resetSnapshot(plain);
    selectStyleFont(state, surface, plain);
    drawArrow(state, surface, top, state.firstVisibleRow > 0, tableArrowUpPicture);
    drawArrow(state, surface, top + state.tableDrawnHeight - arrowStrip,
              state.endVisibleRow < state.tableRowCount, tableArrowDownPicture);
    fillBox(state, surface,
            Rect{left, top, left + state.tableDrawnWidth, top + state.tableDrawnHeight},
            tablePaper(state));
    const int32_t columns =
        state.tableColumnCount < maxTableColumns ? state.tableColumnCount : maxTableColumns;
    const int32_t endRow = state.endVisibleRow < maxTableRows ? state.endVisibleRow : maxTableRows;
    int32_t cellLeft = left;
    for (int32_t c = 0; c < columns; ++c) {
        int32_t cellTop = top;
        for (int32_t r = state.firstVisibleRow; r < endRow; ++r) {
            drawCell(state, surface, state.tableCells[c][r], c, r, cellLeft, cellTop);
            cellTop += rowHeight(state, r) + gridLine;
        }
        cellLeft += state.columnWidths[c] + gridLine;
    }
}

bool scrollTableDown(LayoutState& state, DrawingSurface& surface, int32_t x, int32_t y) {
    const int32_t bottom = state.tableTop + state.tableDrawnHeight;
    if (!state.tableOnPage || !inArrowColumn(x) || y < bottom - arrowStrip || y > bottom) {
        return false;
    }
    state.firstVisibleRow = state.endVisibleRow;
    redrawTable(state, surface);
    return true;
}

bool scrollTableUp(LayoutState& state, DrawingSurface& surface, int32_t x, int32_t y) {
    if (!state.tableOnPage || !inArrowColumn(x) || y < state.tableTop ||
        y > state.tableTop + arrowStrip) {
        return false;
    }
    state.firstVisibleRow += 1 - state.rowsPerScreen;
    if (state.firstVisibleRow < 0) {
        state.firstVisibleRow = 0;
    }
    redrawTable(state, surface);
    return true;
}

} // namespace palmleaf
