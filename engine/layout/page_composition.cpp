#include "layout/page_composition.hpp"

#include "layout/grid_table.hpp"
#include "layout/inline_objects.hpp"
#include "layout/layout_state.hpp"
#include "layout/line_layout.hpp"
#include "layout/page_bookmarks.hpp"
#include "layout/page_text.hpp"
#include "layout/table_display.hpp"
#include "layout/word_start.hpp"
#include "markup/scanner.hpp"
#include "markup/style.hpp"
#include "markup/table_fit.hpp"
#include "markup/table_grid.hpp"
#include "markup/tag.hpp"
#include "store/bookmarks.hpp"
#include "store/text_cursor.hpp"
#include "surface/drawing_surface.hpp"
#include "surface/measuring_surface.hpp"

#include <algorithm>

namespace palmleaf {

namespace {

struct TextArea {
    int32_t width = 0;
    int32_t bottom = 0;
    int32_t top = 0;
};

TextArea measureTextArea(LayoutState& state, DrawingSurface& surface) {
    TextArea area;
    getTextArea(surface, area.width, area.bottom, area.top);
    state.pageWidth = area.width;
    state.pageBottom = area.bottom;
    computeColumns(state, area.width, area.bottom, state.columnCount);
    return area;
}

int32_t usableColumnCount(int32_t columnCount) {
    return columnCount >= 1 && columnCount <= 3 ? columnCount : 1;
}

// Places and draws the table the last layOutLine read at (left, y).
void placeReadTable(LayoutState& state, DrawingSurface& surface, int32_t left, int32_t y) {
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

bool lineShowsSomething(const LineState& line) {
    for (int i = 0; i < line.lineCount; ++i) {
        if (line.lineTokens[i].isText || line.lineTokens[i].width > 0) {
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
bool leaveTableForNextColumn(LayoutState& state, int32_t y, BookPosition columnStart,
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

bool isBefore(BookPosition a, BookPosition b) {
    return a.record < b.record || (a.record == b.record && a.offset < b.offset);
}

// Refined: a column that begins where a row of a grid table begins goes on
// with that table, from that row, whatever page or jump led there. With
// withinRows, so does one that begins inside a row (a jump or a find may
// land there): from the start of that row, where the cursor is then put.
void resumeGridTable(LayoutState& state, BookPosition columnStart, bool withinRows) {
    GridRowPlace place;
    if (gridRowAt(state, columnStart, withinRows, place)) {
        state.tablePending = 1;
        state.tableStart = place.tableStart;
        state.tableResume = place.rowStart;
        setCursor(state, place.rowStart);
    }
}

// Where the grid run just read begins.
BookPosition gridRunStart(const LayoutState& state) {
    return isNoPosition(state.tableResume) ? state.tableStart : state.tableResume;
}

// After a grid run placed whole, the table's next run follows right below.
void continueGridTable(LayoutState& state) {
    if (!state.gridEndsTable) {
        state.tablePending = 1;
        state.tableResume = state.gridEnd;
    }
}

// Places and draws the grid run the last layOutLine read at (left, y), as
// many rows as fit above the column's bottom and before limit. A run of
// which no row fits below other lines is left to the next column (false;
// lineEnd and style then say where this column ends): with the line that
// met its TABLE tag when that line showed nothing, as for the design's
// tables. more: whether lines go on below the run.
bool placeGridTable(LayoutState& state, DrawingSurface& surface, int32_t left, int32_t y,
                    bool columnTop, BookPosition columnStart, const PlacedLine& tableLine,
                    BookPosition limit, BookPosition& lineEnd, LayoutSnapshot& style, bool& more) {
    const BookPosition from = gridRunStart(state);
    const bool joined = !columnTop && !isNoPosition(state.tableResume);
    state.tableReady = 0;
    state.tablePending = 0;
    state.tableResume = noPosition();
    GridRunPlaced placed = placeGridRun(state, y, columnTop, joined, limit);
    if (placed.bodyRows == 0 && !placed.whole && columnTop) {
        // A limit at the column's first row would end the page where it
        // begins: a column always places a row.
        placed = placeGridRun(state, y, columnTop, joined, noPosition());
    }
    if (placed.bodyRows == 0 && !placed.whole) {
        const bool withTagLine = !joined && from == state.tableStart && !tableLine.visible &&
                                 tableLine.start != columnStart;
        lineEnd = withTagLine ? tableLine.start : from;
        if (withTagLine) {
            copySnapshot(style, tableLine.style);
        }
        return false;
    }
    drawGridRun(state, surface, left, y);
    state.lineHeight = static_cast<int16_t>(state.tableDrawnHeight);
    state.fontDirty = 1;
    setCursor(state, gridRunEnd(state));
    if (placed.whole) {
        continueGridTable(state);
    }
    more = placed.whole;
    return true;
}

// The end a page reached by turning back must keep, when it was found for
// the geometry in force; no position otherwise.
BookPosition pageEndLimitInForce(const LayoutState& state) {
    if (isNoPosition(state.pageEndLimit) || state.pageEndLimitWidth != state.pageWidth ||
        state.pageEndLimitBottom != state.pageBottom ||
        state.pageEndLimitColumns != state.columnCount) {
        return noPosition();
    }
    return state.pageEndLimit;
}

// Fills one column from columnStart with lines laid out forward, starting
// in style `style`; on return `style` is the style after the last line
// placed and the result is where that line ended. With a limit, the column
// (and the page) ends after the first line that reaches it.
BookPosition composeColumn(LayoutState& state, DrawingSurface& surface, int32_t column,
                           BookPosition columnStart, int32_t top, LayoutSnapshot& style,
                           BookPosition limit, bool& limitReached) {
    const int32_t left = columnLeft(state, column);
    setCursor(state, columnStart);
    int32_t y = top;
    state.columnWords = 0;
    state.tableOnPage = 0;
    BookPosition lineEnd = columnStart;
    PlacedLine last{columnStart, style, false};
    LayoutSnapshot endStyle;
    const bool grids = state.typesetting.tablesAsGrids;
    if (grids) {
        // Only a page's start may have been reached by a jump.
        resumeGridTable(state, columnStart, column == 0);
    }
    bool more = layOutLine(state, surface, true, style, endStyle);
    // The first line of a column is placed even when it is taller than the
    // column: otherwise the page would end where it starts.
    while (y + state.lineHeight <= state.columnBottom ||
           (y == top && state.lineCount > 0 && !state.tableReady)) {
        if (state.tableReady && grids) {
            if (!placeGridTable(state, surface, left, y, y == top, columnStart, last, limit,
                                lineEnd, style, more)) {
                return lineEnd;
            }
        } else if (state.tableReady) {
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
        if (!isNoPosition(limit) && !isBefore(lineEnd, limit)) {
            limitReached = true;
            break;
        }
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
void settleAtLowerBound(LayoutState& state, BookPosition oldStart) {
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

// A line the forward layout makes between the start found by the backward
// pass and the page turned back from: where it begins and in which state,
// how much room it takes, and whether it ends its column.
struct ForwardLine {
    BookPosition start;
    LayoutSnapshot style;
    int16_t lineAlignment = alignJustified;
    int16_t nextAlignment = alignJustified;
    int32_t height = 0;
    bool hasTokens = false;
    bool endsColumn = false;
};

constexpr int maxCheckedLines = 600;

// The rows of the grid run the last layOutLine read, one line each, as
// composeColumn places them below other lines: each row begins a line (the
// run's first at the line's own start); the rows from `until` on are left,
// and the cursor stands at the first of them. False when the list is full.
bool pushGridRows(LayoutState& state, const ForwardLine& runLine, BookPosition until,
                  FixedList<ForwardLine, maxCheckedLines>& lines) {
    const bool tableFirstRun = gridRunStart(state) == state.tableStart;
    state.tableReady = 0;
    state.tablePending = 0;
    state.tableResume = noPosition();
    const int32_t rows = state.tableRowCount;
    for (int32_t r = state.headerRows; r < rows; ++r) {
        ForwardLine row = runLine;
        row.start = r == state.headerRows ? runLine.start : state.rowStarts[r];
        if (!isBefore(row.start, until)) {
            setCursor(state, row.start);
            return true;
        }
        row.height = gridRowExtent(state, r, tableFirstRun && r == state.headerRows,
                                   state.gridEndsTable && r == rows - 1);
        row.hasTokens = true;
        row.endsColumn = false;
        if (!lines.push(row)) {
            return false;
        }
    }
    continueGridTable(state);
    return true;
}

// Lays lines out forward from `from` (measuring only) until one begins at
// or after `until`. False when the lines cannot be told without drawing (a
// table) or are too many.
bool forwardLines(LayoutState& state, DrawingSurface& measure, BookPosition from,
                  const LayoutSnapshot& fromStyle, BookPosition until,
                  FixedList<ForwardLine, maxCheckedLines>& lines) {
    lines.clear();
    setCursor(state, from);
    LayoutSnapshot style;
    copySnapshot(style, fromStyle);
    LayoutSnapshot endStyle;
    state.fontDirty = 1;
    state.tablePending = 0;
    state.columnWords = 0;
    const bool grids = state.typesetting.tablesAsGrids;
    if (grids) {
        resumeGridTable(state, from, true);
    }
    while (isBefore(getCursor(state), until)) {
        ForwardLine line;
        line.start = getCursor(state);
        copySnapshot(line.style, style);
        line.lineAlignment = state.lineAlignment;
        line.nextAlignment = state.nextAlignment;
        const bool more = layOutLine(state, measure, true, style, endStyle);
        if (grids && state.tableReady) {
            if (!pushGridRows(state, line, until, lines) ||
                !isBefore(line.start, getCursor(state))) {
                return false;
            }
            copySnapshot(style, endStyle);
            continue;
        }
        if (!grids && (state.tableReady || state.tablePending)) {
            state.tableReady = 0;
            state.tablePending = 0;
            return false;
        }
        line.height = state.lineHeight;
        line.hasTokens = state.lineCount > 0;
        line.endsColumn = !more;
        if (!lines.push(line) || !isBefore(line.start, getCursor(state))) {
            return false;
        }
        copySnapshot(style, endStyle);
    }
    return !lines.empty();
}

// Whether the lines from `first` on all fit on one page, filling the
// columns as composeColumn does.
bool linesFit(const FixedList<ForwardLine, maxCheckedLines>& lines, int first, int32_t columns,
              int32_t top, int32_t bottom) {
    int j = first;
    const int n = lines.count();
    for (int32_t c = 0; c < columns && j < n; ++c) {
        int32_t y = top;
        while (j < n) {
            const ForwardLine& line = lines[j];
            if (!(y + line.height <= bottom || (y == top && line.hasTokens))) {
                break;
            }
            y += line.height;
            ++j;
            if (line.endsColumn) {
                break;
            }
        }
    }
    return j == n;
}

// Whether the page composed from `from` (measuring only) reaches limit:
// the lines counted by linesFit may still break otherwise, since a block
// tag breaks the column only where the column already holds words.
bool pageReaches(LayoutState& state, DrawingSurface& surface, const ForwardLine& from,
                 BookPosition limit, const TextArea& area) {
    MeasuringSurface measure(surface);
    const KeptPaint keepPaint(state);
    state.lineAlignment = from.lineAlignment;
    state.nextAlignment = from.nextAlignment;
    state.fontDirty = 1;
    state.tablePending = 0;
    state.pageHasObject = 0;
    LayoutSnapshot style;
    copySnapshot(style, from.style);
    BookPosition columnStart = from.start;
    bool reached = false;
    const int32_t columns = usableColumnCount(state.columnCount);
    state.pageWords = 0;
    state.pageBreakMet = 0;
    for (int32_t c = 0; c < columns && !reached && !state.pageBreakMet; ++c) {
        columnStart =
            composeColumn(state, measure, c, columnStart, area.top, style, limit, reached);
    }
    state.tapAreas.clear();
    state.tapAreaOpen = false;
    state.drawnWords.clear();
    state.pageWords = 0;
    state.pageBreakMet = 0;
    state.tableReady = 0;
    state.tablePending = 0;
    state.pageHasObject = 0;
    return reached || !isBefore(columnStart, limit);
}

constexpr int maxFitTries = 6;

// A page may begin at the start of a word or tag, or in blanks before one;
// never inside a word or a tag.
bool beginsCleanly(StoreState& state, BookPosition p) {
    const BookPosition start = wordStartAtOrBefore(state, p);
    return isNoPosition(start) || !isBefore(start, p);
}

// A token start at least `bytes` before `from` (or the lower bound), and in
// `style`, given as the style at from, the style there: the tags read back
// over applied backward, as the backward pass does.
BookPosition tokenStartBefore(MarkupState& state, BookPosition from, int64_t bytes,
                              LayoutSnapshot& style) {
    const int64_t goal = int64_t{linearOffset(state, from.record, from.offset)} - bytes;
    BookPosition anchor = from;
    setCursor(state, from);
    for (int k = 0; k < 8 * maxCheckedLines; ++k) {
        if (linearOffset(state, anchor.record, anchor.offset) <= goal ||
            isAtOrBeforeLowerBound(state, anchor)) {
            break;
        }
        Token token;
        if (!scanBackward(state, token)) {
            return state.lowerBound; // met the lower bound
        }
        if (!token.isText) {
            parseTag(state, token, state.currentTag);
            (void)applyTagStyle({state.typesetting, state.fontSize}, state.currentTag, style,
                                false);
        }
        anchor = getCursor(state);
    }
    // Refined: lines are told from before a grid table, never from inside.
    GridRowPlace place;
    if (state.typesetting.tablesAsGrids && gridRowAt(state, anchor, true, place)) {
        setCursor(state, anchor);
        for (int k = 0; k < tableFitTokenLimit && isBefore(place.tableTag, anchor); ++k) {
            Token token;
            const bool more = scanBackward(state, token);
            if (!token.isText) {
                parseTag(state, token, state.currentTag);
                (void)applyTagStyle({state.typesetting, state.fontSize}, state.currentTag, style,
                                    false);
            }
            anchor = getCursor(state);
            if (!more) {
                break;
            }
        }
    }
    return anchor;
}

// The backward pass lays lines out in the other direction, and their
// breaks differ from the forward ones: the page it finds may end before the
// page turned back from begins (text never shown) or after it. So the page
// before is taken from the forward lines between the start it found and
// the old start: it begins at the earliest line start (of a whole word or
// a tag) from which those lines fill no more than one page, and it ends
// where the old page begins.
void fitPageBefore(LayoutState& state, DrawingSurface& surface, BookPosition oldStart,
                   const LayoutSnapshot& oldStyle, int64_t oldLength, const TextArea& area) {
    const BookPosition found = state.pageStart;
    if (!isBefore(found, oldStart)) {
        return;
    }
    const int16_t savedLine = state.lineAlignment;
    const int16_t savedNext = state.nextAlignment;
    // The pass may stop short (with more than one column) or run far back
    // (over blank lines): the forward lines are laid out from half as far
    // again as it went back, or twice the page turned back from when that
    // is nearer, reading back from the old start in its known style.
    const int64_t span = int64_t{linearOffset(state, oldStart.record, oldStart.offset)} -
                         linearOffset(state, found.record, found.offset);
    const int64_t reach = (oldLength > 0 ? std::min(span, 2 * oldLength) : span) * 3 / 2;
    LayoutSnapshot anchorStyle;
    copySnapshot(anchorStyle, oldStyle);
    const BookPosition anchor = tokenStartBefore(state, oldStart, reach, anchorStyle);
    MeasuringSurface measure(surface);
    const KeptPaint keepPaint(state);
    FixedList<ForwardLine, maxCheckedLines> lines;
    const bool told = forwardLines(state, measure, anchor, anchorStyle, oldStart, lines);
    state.lineAlignment = savedLine;
    state.nextAlignment = savedNext;
    state.fontDirty = 1;
    if (!told) {
        return;
    }
    const int32_t columns = usableColumnCount(state.columnCount);
    int chosen = -1;
    int tries = 0;
    // A word longer than the page leaves no clean start: then the page may
    // begin inside it, where its division put a line start.
    for (int pass = 0; pass < 2 && chosen < 0; ++pass) {
        for (int i = 0; i < lines.count() && chosen < 0 && tries < maxFitTries; ++i) {
            if (linesFit(lines, i, columns, area.top, area.bottom) &&
                (pass == 1 || beginsCleanly(state, lines[i].start))) {
                ++tries;
                if (pageReaches(state, surface, lines[i], oldStart, area)) {
                    chosen = i;
                }
            }
        }
    }
    state.lineAlignment = savedLine;
    state.nextAlignment = savedNext;
    state.fontDirty = 1;
    if (chosen < 0) {
        return;
    }
    const ForwardLine& start = lines[chosen];
    state.pageStart = start.start;
    copySnapshot(state.pageStartState, start.style);
    state.lineAlignment = start.lineAlignment;
    state.nextAlignment = start.nextAlignment;
    state.pageEndLimit = oldStart;
    state.pageEndLimitWidth = state.pageWidth;
    state.pageEndLimitBottom = state.pageBottom;
    state.pageEndLimitColumns = state.columnCount;
}

} // namespace

void computeColumns(GeometryState& geometry, int32_t pageWidth, int32_t pageBottom,
                    int32_t columnCount) {
    const int32_t count = usableColumnCount(columnCount);
    geometry.columnWidth = (pageWidth - geometry.columnMargin) / count - geometry.columnMargin;
    geometry.columnBottom = pageBottom;
}

int32_t columnLeft(const GeometryState& geometry, int32_t column) {
    return (geometry.columnMargin + geometry.columnWidth) * column + geometry.columnMargin;
}

void composePage(LayoutState& state, DrawingSurface& surface) {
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
    beginPageText(state, state.turnPending != 0);
    beginDrawnLines(state);
    BookPosition columnStart = state.pageStart;
    setCursor(state, state.pageStart);
    LayoutSnapshot style;
    copySnapshot(style, state.pageStartState);
    selectStyleFont(state, surface, style);
    const int32_t columns = usableColumnCount(state.columnCount);
    const BookPosition limit = pageEndLimitInForce(state);
    bool limitReached = false;
    state.pageWords = 0;
    state.pageBreakMet = 0;
    for (int32_t c = 0; c < columns && !state.pageBreakMet && !limitReached; ++c) {
        columnStart =
            composeColumn(state, surface, c, columnStart, area.top, style, limit, limitReached);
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

void findPreviousPageStart(LayoutState& state, DrawingSurface& surface) {
    const BookPosition oldStart = state.pageStart;
    LayoutSnapshot oldStyle;
    copySnapshot(oldStyle, state.pageStartState);
    // The page turned back from, as last composed (none after a jump).
    const int64_t oldLength =
        isNoPosition(state.pageEnd) || !isBefore(oldStart, state.pageEnd)
            ? 0
            : int64_t{linearOffset(state, state.pageEnd.record, state.pageEnd.offset)} -
                  linearOffset(state, oldStart.record, oldStart.offset);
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
    fitPageBefore(state, surface, oldStart, oldStyle, oldLength, area);
}

bool lineStartAbove(LayoutState& state, DrawingSurface& surface, BookPosition from,
                    const LayoutSnapshot& fromStyle, BookPosition target, int32_t above,
                    LineStart& start) {
    if (!isBefore(from, target)) {
        return false;
    }
    const TextArea area = measureTextArea(state, surface);
    const int16_t savedLine = state.lineAlignment;
    const int16_t savedNext = state.nextAlignment;
    // As a jump to `from` begins its page.
    state.lineAlignment = alignJustified;
    state.nextAlignment = alignJustified;
    MeasuringSurface measure(surface);
    const KeptPaint keepPaint(state);
    FixedList<ForwardLine, maxCheckedLines> lines;
    // Up to the line that holds target: the first that ends after it.
    const BookPosition pastTarget{target.record, target.offset + 1};
    const bool told = forwardLines(state, measure, from, fromStyle, pastTarget, lines);
    state.lineAlignment = savedLine;
    state.nextAlignment = savedNext;
    state.fontDirty = 1;
    if (!told) {
        return false;
    }
    // The lines with words above target's that begin cleanly, nearest
    // first, while they end no column and fit with target's line: up to
    // `above` of them, or on to the first clean one when target's line
    // begins inside a word.
    const int held = lines.count() - 1;
    const bool heldClean = beginsCleanly(state, lines[held].start);
    FixedList<int, 8> candidates;
    int32_t height = lines[held].height;
    int32_t wordLines = 0;
    for (int i = held - 1; i >= 0; --i) {
        height += lines[i].height;
        if (height > area.bottom - area.top || lines[i].endsColumn) {
            break;
        }
        if (!lines[i].hasTokens) {
            continue;
        }
        wordLines += 1;
        if (wordLines > above && (heldClean || !candidates.empty())) {
            break;
        }
        if (beginsCleanly(state, lines[i].start) && !candidates.push(i)) {
            break;
        }
    }
    // The farthest of them from which the page still reaches past target
    // (a block tag may end a column early once it holds words).
    int chosen = heldClean ? held : -1;
    for (int k = candidates.count() - 1; k >= 0; --k) {
        if (pageReaches(state, surface, lines[candidates[k]], pastTarget, area)) {
            chosen = candidates[k];
            break;
        }
    }
    if (chosen < 0) {
        state.lineAlignment = savedLine;
        state.nextAlignment = savedNext;
        state.fontDirty = 1;
        return false;
    }
    state.lineAlignment = savedLine;
    state.nextAlignment = savedNext;
    state.fontDirty = 1;
    const ForwardLine& line = lines[chosen];
    start.start = line.start;
    copySnapshot(start.style, line.style);
    start.lineAlignment = line.lineAlignment;
    start.nextAlignment = line.nextAlignment;
    return true;
}

} // namespace palmleaf
