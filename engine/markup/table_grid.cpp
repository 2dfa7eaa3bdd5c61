#include "markup/table_grid.hpp"

#include "base/clamp.hpp"
#include "base/document_kind.hpp"
#include "base/layout_snapshot.hpp"
#include "base/text_encoding.hpp"
#include "base/text_helpers.hpp"
#include "markup/markup_state.hpp"
#include "markup/scanner.hpp"
#include "markup/table_fit.hpp"
#include "markup/table_model.hpp"
#include "markup/tag.hpp"
#include "store/text_cursor.hpp"
#include "surface/drawing_surface.hpp"

#include <algorithm>
#include <array>

namespace palmleaf {

namespace {

// A table read without end (an unclosed one) is read this far at most.
constexpr int32_t gridTokenLimit = 4 * tableFitTokenLimit;
// The grouping tags met between a row start and its TR tag, at most.
constexpr int32_t rowLeadLimit = 8;
// The tokens read back from a position inside a row to find its TR tag, at
// most: six cells of a one-line grid row, their words and their markup.
constexpr int32_t rowReachTokens = 256;
constexpr int32_t mostBorder = 8;
constexpr int32_t mostSpacing = 16;

bool isName(const TagRecord& tag, std::string_view name) {
    return tag.name == name;
}

bool isBefore(const MarkupState& state, BookPosition a, BookPosition b) {
    return linearOffset(state, a.record, a.offset) < linearOffset(state, b.record, b.offset);
}

// Attribute names are kept cut to their first attributeNameLimit characters
// ("cellspacing" is kept as "cellspacin").
const TagAttribute* findCutAttribute(const TagRecord& tag, std::string_view name) {
    return findAttributeEntry(
        tag, name.substr(0, std::min<std::size_t>(name.size(), attributeNameLimit)));
}

int32_t frameValue(const TagRecord& tag, std::string_view name, int32_t unset, int32_t most) {
    const TagAttribute* attribute = findCutAttribute(tag, name);
    if (attribute == nullptr) {
        return unset;
    }
    return clampTo<int32_t>(decimalValue(attribute->value.view()), 0, most);
}

// The frame the TABLE tag that ends at tableStart asks for; BORDER written
// without a value is a border of 1.
TableFrame readFrame(MarkupState& state, BookPosition tableStart) {
    TableFrame frame;
    setCursor(state, tableStart);
    Token token;
    TagRecord tag;
    (void)scanBackward(state, token);
    parseTag(state, token, tag);
    if (token.isText || !isName(tag, "TABLE")) {
        return frame;
    }
    const TagAttribute* border = findAttributeEntry(tag, "border");
    if (border != nullptr) {
        frame.border = border->value.empty()
                           ? 1
                           : clampTo<int32_t>(decimalValue(border->value.view()), 0, mostBorder);
    }
    frame.cellSpacing = frameValue(tag, "cellspacing", frame.cellSpacing, mostSpacing);
    frame.cellPadding = frameValue(tag, "cellpadding", frame.cellPadding, mostSpacing);
    return frame;
}

int32_t alignmentOf(const TagRecord& tag, int32_t none) {
    const TagAttribute* align = findAttributeEntry(tag, "align");
    if (align == nullptr) {
        return none;
    }
    if (equalsIgnoreCase(align->value.view(), "center")) {
        return 0;
    }
    if (equalsIgnoreCase(align->value.view(), "right")) {
        return 1;
    }
    return equalsIgnoreCase(align->value.view(), "left") ? -1 : none;
}

constexpr int32_t automaticAlignment = -2; // by the cell's kind and text

// Where the reading stands in the table and in the grid.
struct GridReading {
    BookPosition from;
    int32_t tableRow = -1; // the table's row being read, from 0
    int32_t gridRow = -1;  // the grid row it fills, -1 when it is only measured
    int32_t column = -1;
    int32_t storedRows = 0;
    bool inCell = false;
    bool runBegun = false; // the row at `from` has been met
    bool gridFull = false;
    int32_t headRun = 0;  // leading rows of the table that are heading rows
    bool headOpen = true; // every row so far has been one
    bool rowHeading = true;
    bool rowHasCells = false;
    bool inHead = false; // inside THEAD
    bool spaceSinceWord = false;
    int32_t rowAlignment = automaticAlignment;
    FixedText<7> rowBackground;
    int32_t cellAlignment = automaticAlignment;
    int32_t fontWeight = 0; // of the font selected for measuring; 0 none yet
    TableCell scratch;      // a cell that is measured only
};

TableCell& currentCell(MarkupState& state, GridReading& r) {
    if (r.gridRow >= 0 && r.column >= 0 && r.column < maxTableColumns) {
        return state.tableCells[r.column][r.gridRow];
    }
    return r.scratch;
}

void measureCell(MarkupState& state, DrawingSurface& surface, GridReading& r, TableCell& cell,
                 int16_t& height, int16_t& width) {
    const int32_t weight = cell.heading ? 2 : 1;
    if (r.fontWeight != weight) {
        LayoutSnapshot style;
        resetSnapshot(style);
        style.weight = weight;
        selectStyleFont(state, surface, style);
        r.fontWeight = weight;
    }
    measureText(state, surface, cell.text.view(), height, width);
}

void finishCell(MarkupState& state, DrawingSurface& surface, GridReading& r) {
    if (!r.inCell) {
        return;
    }
    r.inCell = false;
    TableCell& cell = currentCell(state, r);
    if (r.cellAlignment != automaticAlignment) {
        cell.alignment = r.cellAlignment;
    } else if (cell.heading) {
        cell.alignment = 0;
    } else {
        cell.alignment = isFigureText(state, cell.text.view()) ? 1 : -1;
    }
    int16_t height = 0;
    int16_t width = 0;
    measureCell(state, surface, r, cell, height, width);
    state.columnWidths[r.column] = std::max<int32_t>(state.columnWidths[r.column], width);
    state.tableColumnCount = std::max(state.tableColumnCount, r.column + 1);
    if (r.gridRow >= 0) {
        cell.width = width;
        cell.height = height;
        state.rowHeights[r.gridRow] = std::max<int32_t>(state.rowHeights[r.gridRow], height);
    }
}

void closeRow(GridReading& r) {
    if (r.tableRow < 0) {
        return;
    }
    const bool heading = r.rowHasCells && (r.rowHeading || r.inHead);
    if (r.headOpen && heading) {
        r.headRun += 1;
    } else {
        r.headOpen = false;
    }
}

void clearGridRow(MarkupState& state, int32_t row, BookPosition start) {
    for (int32_t c = 0; c < maxTableColumns; ++c) {
        state.tableCells[c][row] = TableCell{}; // no colours: the reader's
    }
    state.rowHeights[row] = 0;
    state.rowStarts[row] = start;
}

// Which grid row the table's next row fills: before the run, a row that
// may be a heading row is kept where the heading rows go; the row at
// `from` follows the heading rows before it; the rows after it follow it
// until the grid is full.
int32_t gridRowFor(MarkupState& state, GridReading& r, BookPosition rowStart) {
    if (!r.runBegun && !isBefore(state, rowStart, r.from)) {
        r.runBegun = true;
        state.headerRows =
            std::min({r.headRun, r.tableRow, maxRepeatedHeaderRows, maxTableRows - 1});
        return state.headerRows;
    }
    if (!r.runBegun) {
        return r.headOpen && r.tableRow < maxRepeatedHeaderRows ? r.tableRow : -1;
    }
    if (r.gridFull) {
        return -1;
    }
    if (r.gridRow + 1 >= maxTableRows) {
        r.gridFull = true;
        state.gridEnd = rowStart;
        return -1;
    }
    return r.gridRow + 1;
}

void beginRow(MarkupState& state, DrawingSurface& surface, GridReading& r, const TagRecord* tag,
              BookPosition rowStart) {
    finishCell(state, surface, r);
    closeRow(r);
    r.tableRow += 1;
    r.column = -1;
    r.rowHeading = true;
    r.rowHasCells = false;
    r.rowAlignment = tag != nullptr ? alignmentOf(*tag, automaticAlignment) : automaticAlignment;
    r.rowBackground.clear();
    if (tag != nullptr) {
        (void)findAttribute(*tag, "bgcolor", r.rowBackground);
    }
    r.gridRow = gridRowFor(state, r, rowStart);
    if (r.gridRow >= 0) {
        clearGridRow(state, r.gridRow, rowStart);
        if (r.runBegun) {
            r.storedRows = r.gridRow + 1;
        }
    }
}

void beginCell(MarkupState& state, DrawingSurface& surface, GridReading& r, const TagRecord& tag,
               bool heading) {
    finishCell(state, surface, r);
    if (r.tableRow < 0) {
        beginRow(state, surface, r, nullptr, state.tokenStart); // a cell before any TR
    }
    r.column += 1;
    r.rowHasCells = true;
    r.rowHeading = r.rowHeading && heading;
    if (r.column >= maxTableColumns) {
        return; // a seventh cell is not read
    }
    r.inCell = true;
    r.spaceSinceWord = false;
    TableCell& cell = currentCell(state, r);
    cell.text.clear();
    cell.heading = heading ? 1 : 0;
    r.cellAlignment = alignmentOf(tag, r.rowAlignment);
    if (!findAttribute(tag, "bgcolor", cell.backgroundColour)) {
        cell.backgroundColour.assign(r.rowBackground.view());
    }
    cell.textColour.clear();
}

// Words of a cell are kept whole, with one blank where the book has space
// between them (words with only markup between them stay joined).
void addWord(GridReading& r, TableCell& cell, const Token& word) {
    const std::size_t blank = !cell.text.empty() && r.spaceSinceWord ? 1 : 0;
    if (cell.text.size() + blank + static_cast<std::size_t>(word.length) <= maxCellText) {
        if (blank) {
            cell.text.push(' ');
        }
        cell.text.append(word.view());
    }
    r.spaceSinceWord = false;
}

bool isCellTag(const TagRecord& tag) {
    return isName(tag, "TD") || isName(tag, "TH");
}

// A tag that only groups rows or closes a cell or row: it may lie between
// a row start and the row's TR tag.
bool isRowLead(const TagRecord& tag) {
    return isName(tag, "TBODY") || isName(tag, "THEAD") || isName(tag, "TFOOT") ||
           (!tag.isOpening && (isCellTag(tag) || isName(tag, "TR")));
}

void endGrid(MarkupState& state, DrawingSurface& surface, GridReading& r) {
    finishCell(state, surface, r);
    closeRow(r);
    if (!r.gridFull) {
        state.gridEnd = getCursor(state);
        state.gridEndsTable = 1;
    }
}

// Reads one token of the table; false when the table has ended.
bool readGridToken(MarkupState& state, DrawingSurface& surface, GridReading& r, Token& work,
                   TagRecord& tag) {
    if (!scanForward(state, work)) {
        if (work.isText && work.length > 0 && r.inCell) {
            addWord(r, currentCell(state, r), work);
        }
        return false; // the text ended inside the table
    }
    if (state.spaceBefore) {
        r.spaceSinceWord = true;
    }
    if (work.isText) {
        if (r.inCell) {
            addWord(r, currentCell(state, r), work);
        }
        return true;
    }
    parseTag(state, work, tag);
    if (isName(tag, "TABLE")) {
        return tag.isOpening; // an inner table does not fit; it is read over
    }
    if (tag.isOpening && isName(tag, "TR")) {
        beginRow(state, surface, r, &tag, state.tokenStart);
    } else if (tag.isOpening && isCellTag(tag)) {
        beginCell(state, surface, r, tag, isName(tag, "TH"));
    } else if (!tag.isOpening && (isCellTag(tag) || isName(tag, "TR"))) {
        finishCell(state, surface, r);
    } else if (isName(tag, "THEAD")) {
        r.inHead = tag.isOpening;
    } else if (isName(tag, "BR") || isName(tag, "P") || isName(tag, "DIV")) {
        r.spaceSinceWord = true;
    } else if (r.inCell && tag.isOpening && isName(tag, "FONT")) {
        const TagAttribute* colour = findAttributeEntry(tag, "color");
        if (colour != nullptr) {
            currentCell(state, r).textColour.assign(colour->value.view());
        }
    }
    return true;
}

constexpr std::array<char32_t, 25> figureMarks = {
    U'+',      U'-',      U'\u2212', U'\u2013', U'\u00B1', U'.',      U',',
    U'\'',     U'\u2019', U' ',      U'\u00A0', U'\u2009', U'\u202F', U'(',
    U')',      U'%',      U'\u2030', U'$',      U'\u00A2', U'\u00A3', U'\u00A5',
    U'\u20AC', U'\u20A9', U'\u20B9', U'\u20BD',
};

// Whether only grouping tags lie between position and an opening TR tag.
bool rowLeadsAt(MarkupState& state, BookPosition position) {
    Token token;
    TagRecord tag;
    setCursor(state, position);
    for (int32_t n = 0; n < rowLeadLimit; ++n) {
        if (!scanForward(state, token) || token.isText) {
            return false;
        }
        parseTag(state, token, tag);
        if (tag.isOpening && isName(tag, "TR")) {
            return true;
        }
        if (!isRowLead(tag)) {
            return false;
        }
    }
    return false;
}

// A block that a one-line grid cell does not hold: reading back to one, a
// position is taken to lie outside every row.
bool isOutsideRows(const TagRecord& tag) {
    constexpr std::string_view blocks[] = {"P",  "H1", "H2", "H3", "H4",         "H5",  "H6",
                                           "LI", "UL", "OL", "DL", "BLOCKQUOTE", "PRE", "HR"};
    return std::find(std::begin(blocks), std::end(blocks), tag.name.view()) != std::end(blocks);
}

// The start of the TR tag of the row that holds position; position itself
// when it lies between a TABLE tag and the table's first row; no position
// when neither is found within reach.
BookPosition rowHolding(MarkupState& state, BookPosition position) {
    Token token;
    TagRecord tag;
    setCursor(state, position);
    for (int32_t n = 0; n < rowReachTokens; ++n) {
        const bool more = scanBackward(state, token);
        if (!token.isText) {
            parseTag(state, token, tag);
            if (tag.isOpening && isName(tag, "TR")) {
                return state.tokenStart;
            }
            if (isName(tag, "TABLE")) {
                return tag.isOpening ? position : noPosition();
            }
            if (isOutsideRows(tag)) {
                return noPosition();
            }
        }
        if (!more) {
            break;
        }
    }
    return noPosition();
}

// Whether position lies inside a table that fits the grid: reading back
// from it meets an opening TABLE tag before a closing one, whose start is
// tagStart then.
bool insideGridTable(MarkupState& state, BookPosition position, BookPosition& tagStart) {
    Token token;
    TagRecord tag;
    setCursor(state, position);
    bool inside = false;
    for (int32_t n = 0; n < tableFitTokenLimit; ++n) {
        const bool more = scanBackward(state, token);
        if (!token.isText) {
            parseTag(state, token, tag);
            if (isName(tag, "TABLE")) {
                inside = tag.isOpening;
                break;
            }
        }
        if (!more) {
            break;
        }
    }
    if (inside) {
        tagStart = state.tokenStart;
        // Read forward over the TABLE tag, as the line layout meets it.
        setCursor(state, tagStart);
        inside = scanForward(state, token) && !token.isText && tableFitsGrid(state);
    }
    setCursor(state, position);
    return inside;
}

} // namespace

void scanTableGrid(MarkupState& state, DrawingSurface& surface, BookPosition tableStart,
                   BookPosition from) {
    resetTable(state);
    state.frame = readFrame(state, tableStart);
    setCursor(state, tableStart);
    GridReading r;
    r.from = from;
    Token work;
    TagRecord& tag = state.currentTag;
    bool open = true;
    for (int32_t n = 0; n < gridTokenLimit && open; ++n) {
        open = readGridToken(state, surface, r, work, tag);
    }
    endGrid(state, surface, r);
    state.tableRowCount = r.runBegun ? r.storedRows : 0;
    if (!r.runBegun) {
        state.headerRows = 0;
    }
    setCursor(state, state.gridEnd);
}

bool gridRowAt(MarkupState& state, BookPosition position, bool withinRows, GridRowPlace& place) {
    if (state.documentKind != DocumentKind::Html) {
        return false; // only markup makes tables
    }
    BookPosition row = rowLeadsAt(state, position) ? position : noPosition();
    if (isNoPosition(row) && withinRows) {
        row = rowHolding(state, position);
    }
    BookPosition tagStart;
    if (isNoPosition(row) || !insideGridTable(state, position, tagStart)) {
        setCursor(state, position);
        return false;
    }
    Token token;
    setCursor(state, tagStart);
    (void)scanForward(state, token);
    place.tableTag = tagStart;
    place.tableStart = getCursor(state);
    place.rowStart = row;
    setCursor(state, position);
    return true;
}

bool isFigureText(const TextEncodingState& encoding, std::string_view text) {
    const bool utf8 = isMultiByte(encoding.bookEncoding.encoding);
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    std::size_t i = 0;
    int32_t digits = 0;
    while (i < text.size()) {
        char32_t c = 0;
        if (utf8) {
            const DecodedCharacter d = decodeUtf8({bytes + i, text.size() - i});
            c = d.valid ? d.codePoint : replacementCharacter;
            i += std::max<std::size_t>(1, d.length);
        } else {
            c = eightBitCharacter(encoding, bytes[i]);
            i += 1;
        }
        if (c >= U'0' && c <= U'9') {
            digits += 1;
        } else if (std::find(figureMarks.begin(), figureMarks.end(), c) == figureMarks.end()) {
            return false;
        }
    }
    return digits > 0;
}

} // namespace palmleaf
