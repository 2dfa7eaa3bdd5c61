/*
 * Keeps the drawn words of a page and a mark over them, and answers geometry and text queries from
 * that list. Composition calls beginPageText and then recordDrawnWord for each word; the queries
 * rely on the text order this gives. Mark and range functions share one half-open overlap test, so
 * rectangles and extracted text pick the same words. Pointer selection goes from points to list
 * indexes to a mark in book positions. Only text extraction goes back to the scanner, moving the
 * shared cursor and restoring it.
 */
#include "layout/page_text.hpp"

#include "base/text_helpers.hpp"
#include "layout/layout_state.hpp"
#include "layout/line_layout.hpp"
#include "markup/scanner.hpp"
#include "markup/style.hpp"
#include "markup/tag.hpp"
#include "store/text_cursor.hpp"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace palmleaf {

namespace {

// Orders by record first, so offsets count only within one record: (2, 900) lies before (3, 0).
bool isBefore(BookPosition a, BookPosition b) {
    return a.record < b.record || (a.record == b.record && a.offset < b.offset);
}

// Both tests are strict, so ranges that only touch don't overlap: a word from 10 to 15 in one
// record is not covered by [15, 20).
bool covers(const DrawnWord& word, BookPosition from, BookPosition to) {
    return isBefore(word.start, to) && isBefore(from, word.end);
}

// Returns the list's count when nothing is covered, which callers use as an end index rather than
// an error.
int firstCovered(const PageTextState& text, BookPosition from, BookPosition to) {
    const auto& words = text.drawnWords;
    for (int i = 0; i < words.count(); ++i) {
        if (covers(words[i], from, to)) {
            return i;
        }
    }
    return words.count();
}

// How far v lies outside [low, high); 0 inside.
int64_t distanceOutside(int32_t v, int32_t low, int32_t high) {
    // Widened before subtracting, so coordinates far apart cannot overflow 32 bits.
    if (v < low) {
        return int64_t{low} - v;
    }
    // high itself is outside, hence the + 1: for [10, 20), 19 gives 0 and 20 gives 1.
    return v >= high ? int64_t{v} - high + 1 : 0;
}

// Whether a markup token ends a line of the text where it stands, read as
// paragraphs: the block tags that break lines, and the openings of a
// paragraph, a division, a list item and a MOBI page break.
bool breaksText(const MarkupState& state, const Token& token) {
    TagRecord tag;
    parseTag(state, token, tag);
    const std::string_view name = tag.name.view();
    if (tag.isOpening && (equalsIgnoreCase(name, "P") || equalsIgnoreCase(name, "DIV") ||
                          equalsIgnoreCase(name, "LI") || isPageBreak(state, tag))) {
        return true;
    }
    // A row counts only in its own form, opening or closing, so a name may break the line at one
    // end of its element and not at the other.
    for (const BlockTagRow& row : BlockTagTable) {
        if (row.form == tag.isOpening && equalsIgnoreCase(row.name, name) &&
            (row.lineBreak || row.columnBreak)) {
            return true;
        }
    }
    return false;
}

// Tokens read for one range at most: the words of a page and the markup
// between them, with room for markup-heavy pages; a bound, so the read
// always ends.
constexpr int maxRangeTokens = 16 * maxDrawnWords;

} // namespace

void beginPageText(PageTextState& text, bool pageChange) {
    text.drawnWords.clear();
    if (!pageChange) {
        return;
    }
    // The exemption is used up here: a mark set for a waiting page survives that page's
    // composition, and the next page change drops it. A redraw without a page change returns
    // earlier and leaves the flag set.
    if (text.markAwaitsPage) {
        text.markAwaitsPage = false;
    } else {
        clearMark(text);
    }
}

void recordDrawnWord(PageTextState& text, const DrawnWord& word) {
    (void)text.drawnWords.push(word);
}

void setMark(PageTextState& text, BookPosition start, BookPosition end, MarkKind kind,
             bool pageChangeWaits) {
    // An empty or reversed range clears the old mark instead of keeping it, so a kind other than
    // None always comes with start before end.
    if (kind == MarkKind::None || !isBefore(start, end)) {
        clearMark(text);
        return;
    }
    text.markStart = start;
    text.markEnd = end;
    text.markKind = kind;
    text.markAwaitsPage = pageChangeWaits;
}

void clearMark(PageTextState& text) {
    text.markStart = noPosition();
    text.markEnd = noPosition();
    text.markKind = MarkKind::None;
    text.markAwaitsPage = false;
}

void rectanglesOfRange(const PageTextState& text, BookPosition from, BookPosition to,
                       MarkRectangles& out) {
    out.clear();
    const auto& words = text.drawnWords;
    const DrawnWord* previous = nullptr;
    for (int i = firstCovered(text, from, to); i < words.count(); ++i) {
        const DrawnWord& word = words[i];
        if (!covers(word, from, to)) {
            break; // the list is in text order: no later word is covered
        }
        // Both line top and column must match, since lines in neighbouring columns can share a
        // top. Boxes spanning 10 to 40 and 45 to 80 on one line become one from 10 to 80.
        if (previous && previous->lineTop == word.lineTop &&
            previous->columnLeft == word.columnLeft && !out.empty()) {
            Rect& line = out[out.count() - 1];
            line.left = std::min(line.left, word.box.left);
            line.right = std::max(line.right, word.box.right);
            line.top = std::min(line.top, word.box.top);
            line.bottom = std::max(line.bottom, word.box.bottom);
        } else if (!out.push(word.box)) {
            return;
        }
        previous = &word;
    }
}

void markRectangles(const PageTextState& text, MarkRectangles& out) {
    // Emptied here as well, because without a mark the range function that clears it is not
    // called.
    out.clear();
    if (text.markKind != MarkKind::None) {
        rectanglesOfRange(text, text.markStart, text.markEnd, out);
    }
}

int32_t wordAtPoint(const PageTextState& text, int32_t columnWidth, int32_t x, int32_t y) {
    const auto& words = text.drawnWords;
    if (words.empty()) {
        return -1;
    }
    // A width of at least 1 keeps the column interval from being empty, so an x exactly on a
    // column's left edge has distance 0.
    columnWidth = std::max<int32_t>(columnWidth, 1);
    int32_t column = words[0].columnLeft;
    int64_t columnDistance = distanceOutside(x, column, column + columnWidth);
    // Picks the column before looking at lines, so a nearer line in another column cannot win. The
    // strict comparison leaves a tie with the column listed first.
    for (const DrawnWord& word : words) {
        const int64_t d = distanceOutside(x, word.columnLeft, word.columnLeft + columnWidth);
        if (d < columnDistance) {
            column = word.columnLeft;
            columnDistance = d;
        }
    }
    int32_t best = -1;
    int64_t bestLine = 0;
    int64_t bestAcross = 0;
    for (int i = 0; i < words.count(); ++i) {
        const DrawnWord& word = words[i];
        if (word.columnLeft != column) {
            continue;
        }
        // Measured from the line's top, not the word's, so a point above a small word on a tall
        // line still counts as on that line.
        const int64_t line = distanceOutside(y, word.lineTop, word.box.bottom);
        const int64_t across = distanceOutside(x, word.box.left, word.box.right);
        // Vertical distance decides first, horizontal only among equals. With x = 100 on a line
        // whose words span 10 to 40 and 45 to 80, the distances are 61 and 21, so the second wins.
        if (best < 0 || line < bestLine || (line == bestLine && across < bestAcross)) {
            best = i;
            bestLine = line;
            bestAcross = across;
        }
    }
    return best;
}

bool selectWords(LayoutState& state, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    const int32_t a = wordAtPoint(state, state.columnWidth, x0, y0);
    const int32_t b = wordAtPoint(state, state.columnWidth, x1, y1);
    if (a < 0 || b < 0) {
        return false;
    }
    const auto& words = state.drawnWords;
    int32_t low = std::min(a, b);
    int32_t high = std::max(a, b);
    // The flag sits on the front part, so going back tests the word before, while going on below
    // tests the word itself.
    while (low > 0 && words[low - 1].continues) {
        --low;
    }
    while (high + 1 < words.count() && words[high].continues) {
        ++high;
    }
    const DrawnWord& first = words[low];
    const DrawnWord& last = words[high];
    setMark(state, first.start, last.end, MarkKind::Selected, state.turnPending != 0);
    return true;
}

void textOfRange(LayoutState& state, BookPosition from, BookPosition to,
                 FixedText<pageTextLimit>& out) {
    out.clear();
    const auto& words = state.drawnWords;
    int d = firstCovered(state, from, to);
    if (d >= words.count()) {
        return;
    }
    // Saved only after the early return above; from here on every way out of the loop reaches the
    // restore at the end.
    const BookPosition kept = getCursor(state);
    setCursor(state, words[d].start);
    bool spaced = false;
    bool broken = false;
    for (int k = 0; k < maxRangeTokens; ++k) {
        Token token;
        const bool more = scanForward(state, token);
        const BookPosition start = state.tokenStart;
        const BookPosition end = getCursor(state);
        if (token.length <= 0 || !isBefore(start, to)) {
            break;
        }
        // Both flags stay set across tags and undrawn tokens until a word is appended, so a space
        // before a tag still separates the words around it.
        spaced = spaced || state.spaceBefore;
        if (!token.isText) {
            broken = broken || breaksText(state, token);
        } else {
            // Listed words that end before this token are passed; a token
            // no listed word overlaps was not drawn (a script, a table).
            while (d < words.count() && !isBefore(start, words[d].end)) {
                ++d;
            }
            // d stays on the word after a match; the loop above passes it, along with the other
            // part of a divided word, once a later token begins beyond their ends.
            if (d < words.count() && isBefore(words[d].start, end) && covers(words[d], from, to)) {
                const std::string_view separator = out.empty() ? ""
                                                   : broken    ? "\n"
                                                   : spaced    ? " "
                                                               : "";
                // Stops rather than skipping to a shorter word, so the result is an unbroken
                // beginning of the range: 65530 characters, a space and a 6-letter word would make
                // 65537, over the limit of 65535.
                if (out.size() + separator.size() + token.view().size() > pageTextLimit) {
                    break;
                }
                out.append(separator);
                out.append(token.view());
                spaced = false;
                broken = false;
            }
        }
        // Tested after the token is used, because the last scan can still deliver one.
        if (!more) {
            break;
        }
    }
    setCursor(state, kept);
}

void markedText(LayoutState& state, FixedText<pageTextLimit>& out) {
    out.clear();
    if (state.markKind != MarkKind::None) {
        textOfRange(state, state.markStart, state.markEnd, out);
    }
}

} // namespace palmleaf
