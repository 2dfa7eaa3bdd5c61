/*
 * Walks the tokens after a TABLE tag, counting rows, cells in the row and text in the cell, and
 * gives up at the first count over its limit. The next TABLE tag settles the answer, and
 * tableFitsGrid puts the cursor back either way.
 */
#include "markup/table_fit.hpp"

#include "markup/markup_state.hpp"
#include "markup/scanner.hpp"
#include "markup/table_model.hpp"
#include "markup/tag.hpp"
#include "store/text_cursor.hpp"

namespace palmleaf {

namespace {

bool isCellTag(const TagRecord& tag) {
    return tag.isOpening &&
           (tag.name == std::string_view("TD") || tag.name == std::string_view("TH"));
}

bool fitsFromCursor(MarkupState& state) {
    Token work;
    TagRecord tag;
    int32_t rows = 0;
    int32_t cells = 0;
    std::size_t cellText = 0;
    bool inCell = false;
    for (int32_t n = 0; n < tableFitTokenLimit; ++n) {
        if (!scanForward(state, work)) {
            return false; // the text ends inside the table
        }
        if (work.isText) {
            if (inCell) {
                // The added one is the blank after a word, counted for the last word too: words of
                // 4 and 5 characters count as 11, though joined they take 10.
                cellText += static_cast<std::size_t>(work.length) + 1;
                if (cellText > static_cast<std::size_t>(maxCellText)) {
                    return false;
                }
            }
            continue;
        }
        parseTag(state, work, tag);
        if (tag.name == std::string_view("TABLE")) {
            // The closing tag ends it; a table inside a cell does not fit.
            return !tag.isOpening && rows > 0;
        }
        // A new row resets the cell count; closing cell tags do not clear inCell, so text after
        // one still counts towards that cell.
        if (tag.isOpening && tag.name == std::string_view("TR")) {
            ++rows;
            cells = 0;
            inCell = false;
        } else if (isCellTag(tag)) {
            // A cell before any TR opens the first row itself.
            if (rows == 0) {
                rows = 1;
            }
            if (++cells > maxTableColumns) {
                return false;
            }
            cellText = 0;
            inCell = true;
        }
    }
    return false;
}

} // namespace

bool tableFitsGrid(MarkupState& state) {
    const BookPosition start = getCursor(state);
    const bool fits = fitsFromCursor(state);
    setCursor(state, start);
    return fits;
}

} // namespace palmleaf
