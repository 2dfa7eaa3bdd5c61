#include "layout/page_composition.hpp"

#include "layout/inline_objects.hpp"
#include "layout/line_layout.hpp"
#include "layout/table_display.hpp"
#include "markup/scanner.hpp"
#include "reader_state.hpp"
#include "store/bookmarks.hpp"
#include "store/text_cursor.hpp"
#include "surface/drawing_surface.hpp"

namespace palmleaf {

namespace {

struct TextArea {
    int32_t width = 0;
    int32_t bottom = 0;
    int32_t top = 0;
};

TextArea measureTextArea(ReaderState& state, DrawingSurface& surface) {
    TextArea area;
    getTextArea(state, surface, area.width, area.bottom, area.top);
    state.pageWidth = area.width;
    state.pageBottom = area.bottom;
    computeColumns(state, area.width, area.bottom, state.columnCount);
    return area;
}

int32_t usableColumnCount(int32_t columnCount) {
    return columnCount >= 1 && columnCount <= 3 ? columnCount : 1;
}

// Places and draws the table the last layOutLine read at (left, y).
void placeReadTable(ReaderState& state, DrawingSurface& surface, int32_t left, int32_t y) {
    drawTable(state, surface, left, y);
    state.lineHeight = static_cast<int16_t>(state.tableDrawnHeight);
    state.tableReady = 0;
    state.tablePending = 0;
    state.tableOnPage = 1;
    // The table leaves the plain style's font selected; the lines after it
    // are measured and drawn in their own style again.
    state.fontDirty = 1;
}

// The last line placed in a column: where it began, in which style, and
// whether it showed anything (a word, or markup that takes room).
struct PlacedLine {
    BookPosition start;
    LayoutSnapshot style;
    bool visible = false;
};

bool lineShowsSomething(const ReaderState& state) {
    for (int i = 0; i < state.lineCount; ++i) {
        if (state.lineTokens[i].isText || state.lineTokens[i].width > 0) {
            return true;
        }
    }
    return false;
}

// A table met below other lines of the column whose first row does not fit
// there goes to the next column or page, which shows it from its first row.
// When the line that met its TABLE tag showed nothing, that line goes with it
// (the next column begins at that line, so a page starting there, even one
// opened from the state file, reads the table again); otherwise the next
// column begins right after the tag with the table still pending. True
// when the table is left; `lineEnd` and `style` then say where the column ends.
bool leaveTableForNextColumn(ReaderState& state, int32_t y, BookPosition columnStart,
                             const PlacedLine& tableLine, BookPosition& lineEnd,
                             LayoutSnapshot& style) {
    state.firstVisibleRow = 0;
    placeTable(state, y);
    const bool rowsFit = state.endVisibleRow > state.firstVisibleRow || state.tableRowCount <= 0;
    if (rowsFit || tableLine.start == columnStart) {
        return false;
    }
    state.tableReady = 0;
    if (!tableLine.visible) {
        lineEnd = tableLine.start;
        copySnapshot(style, tableLine.style);
        state.tablePending = 0;
    }
    return true;
}

// Fills one column from columnStart with lines laid out forward, starting
// in style `style`; on return `style` is the style after the last line
// placed and the result is where that line ended.
BookPosition composeColumn(ReaderState& state, DrawingSurface& surface, int32_t column,
                           BookPosition columnStart, int32_t top, LayoutSnapshot& style) {
    const int32_t left = columnLeft(state, column);
    setCursor(state, columnStart);
    int32_t y = top;
    state.columnWords = 0;
    state.tableOnPage = 0;
    BookPosition lineEnd = columnStart;
    PlacedLine last{columnStart, style, false};
    LayoutSnapshot endStyle;
    bool more = layOutLine(state, surface, true, style, endStyle);
    // The first line of a column is placed even when it is taller than the
    // column: otherwise the page would end where it starts.
    while (y + state.lineHeight <= state.columnBottom ||
           (y == top && state.lineCount > 0 && !state.tableReady)) {
        if (state.tableReady) {
            if (leaveTableForNextColumn(state, y, columnStart, last, lineEnd, style)) {
                return lineEnd;
            }
            placeReadTable(state, surface, left, y);
        } else if (state.lineCount > 0) {
            last = PlacedLine{lineEnd, style, lineShowsSomething(state)};
            drawLine(state, surface, y, left, style);
        }
        y += state.lineHeight;
        lineEnd = getCursor(state);
        copySnapshot(style, endStyle);
        if (!more) {
            return lineEnd; // a page break met here ends the page
        }
        more = layOutLine(state, surface, true, style, endStyle);
    }
    state.pageBreakMet = 0; // the line that met it goes to the next column
    return lineEnd;
}

// After the backward pass: when no token lies between the lower bound and
// the start found, or the pass could not move back, the page before is the
// first page, which starts at the lower bound.
void settleAtLowerBound(ReaderState& state, BookPosition oldStart) {
    const BookPosition found = state.pageStart;
    const bool movedBack = linearOffset(state, found.record, found.offset) <
                           linearOffset(state, oldStart.record, oldStart.offset);
    bool tokenBefore = false;
    if (movedBack && !isAtOrBeforeLowerBound(state, found)) {
        Token probe;
        setCursor(state, found);
        tokenBefore = scanBackward(state, probe);
    }
    if (!tokenBefore) {
        state.pageStart = state.lowerBound;
        if (!movedBack) {
            resetSnapshot(state.pageStartState);
        }
    }
}

} // namespace

void computeColumns(ReaderState& state, int32_t pageWidth, int32_t pageBottom,
                    int32_t columnCount) {
    const int32_t count = usableColumnCount(columnCount);
    state.columnWidth = (pageWidth - state.columnMargin) / count - state.columnMargin;
    state.columnBottom = pageBottom;
}

int32_t columnLeft(const ReaderState& state, int32_t column) {
    return (state.columnMargin + state.columnWidth) * column + state.columnMargin;
}

void composePage(ReaderState& state, DrawingSurface& surface) {
    state.columnWords = 0;
    const TextArea area = measureTextArea(state, surface);
    clearPage(state, surface);
    if (!state.bookOpen) {
        return;
    }
    state.tapAreas.clear();
    state.tapAreaOpen = false;
    if (state.needsBackwardPass) {
        findPreviousPageStart(state, surface);
        state.needsBackwardPass = 0;
        if (isAtOrBeforeLowerBound(state, state.pageStart)) {
            state.pageNumber = 1;
        }
    }
    state.pageHasObject = 0;
    BookPosition columnStart = state.pageStart;
    setCursor(state, state.pageStart);
    LayoutSnapshot style;
    copySnapshot(style, state.pageStartState);
    selectStyleFont(state, surface, style);
    const int32_t columns = usableColumnCount(state.columnCount);
    state.pageWords = 0;
    state.pageBreakMet = 0;
    for (int32_t c = 0; c < columns && !state.pageBreakMet; ++c) {
        columnStart = composeColumn(state, surface, c, columnStart, area.top, style);
    }
    state.pageBreakMet = 0;
    copySnapshot(state.pageEndState, style);
    state.pageEnd = columnStart;
    releaseStyleFont(state, surface);
    int32_t index = -1;
    if (!findBookmarkOnPage(state, index)) {
        index = -1;
    }
    drawBookmarkMarker(state, surface, index);
    releaseStyleFont(state, surface);
    state.turnPending = 0;
}

void findPreviousPageStart(ReaderState& state, DrawingSurface& surface) {
    const BookPosition oldStart = state.pageStart;
    BookPosition columnStart = state.pageStart;
    setCursor(state, columnStart);
    LayoutSnapshot style;
    copySnapshot(style, state.pageStartState);
    LayoutSnapshot endStyle;
    copySnapshot(endStyle, style);
    selectStyleFont(state, surface, style);
    state.columnWords = 0;
    const TextArea area = measureTextArea(state, surface);
    const int32_t columns = usableColumnCount(state.columnCount);
    state.pageWords = 0;
    state.pageBreakMet = 0;
    for (int32_t c = 0; c < columns; ++c) {
        setCursor(state, columnStart);
        int32_t y = area.top;
        state.columnWords = 0;
        BookPosition lineEnd = columnStart;
        bool more = layOutLine(state, surface, false, style, endStyle);
        y += state.lineHeight;
        // A line is accepted while one more of its height would still fit.
        while (y + state.lineHeight <= state.pageBottom) {
            lineEnd = getCursor(state);
            copySnapshot(style, endStyle);
            if (!more) {
                break;
            }
            more = layOutLine(state, surface, false, style, endStyle);
            y += state.lineHeight;
        }
        // A page never spans a page break: the page before begins at it.
        if (state.pageBreakMet || isAtOrBeforeLowerBound(state, lineEnd)) {
            break;
        }
        columnStart = lineEnd;
    }
    state.pageBreakMet = 0;
    copySnapshot(state.pageStartState, endStyle);
    state.pageStart = getCursor(state);
    settleAtLowerBound(state, oldStart);
}

} // namespace palmleaf
