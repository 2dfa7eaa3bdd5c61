#pragma once
// The text of the page shown, as it was drawn, and one marked range of it.
// Owns PageTextState: the words page composition drew (where each word's
// token begins and where the scan of it ended, its box on the view, its
// line and column), in text order, and the mark (the words a search found
// or the reader selected). Reads the scanner and the tag rules to give the
// marked words' text.
//
// Why a list: the shell highlights the mark over the page image, finds the
// word under the pointer and copies the text without laying the page out
// again, and a page turn costs only a few stores per word for it.
//
// Guarantees:
// - the list describes the page composed last: composition empties it
//   before the page's first line and adds each word of a line as the line
//   is drawn (words of inline tables are not listed); a page of more than
//   maxDrawnWords words lists its first maxDrawnWords, and the later ones
//   cannot be marked;
// - a mark lasts while its page is shown: the first composition after a
//   page change (a turn or a jump) drops it, except when the mark was set
//   for the page that change leads to (a search sets its find after the
//   jump to it); opening or closing a book drops it too;
// - a word is covered by a range [from, to) when it begins before `to` and
//   ends after `from`: a range that begins or ends inside a word covers it
//   whole, and a word divided at a line end is two listed parts.

#include "base/book_position.hpp"
#include "base/fixed_text.hpp"
#include "surface/drawing_surface.hpp"

#include <cstdint>

namespace palmleaf {

struct LayoutState;

inline constexpr int maxDrawnWords = 4096;
// A mark's rectangles: one per line part; a page has far fewer lines.
inline constexpr int maxMarkRectangles = 1024;
// The most text markedText gives: cut at a word, never inside one.
inline constexpr std::size_t pageTextLimit = 65535;

// One word as drawn: its box runs from the word's left edge to its right
// (the hyphen of a divided word included) and from the word's top to the
// bottom of its line.
struct DrawnWord {
    BookPosition start;
    BookPosition end;
    Rect box;
    int32_t lineTop = 0;
    int32_t columnLeft = 0;
    bool continues = false; // the front part of a divided word: the next listed word ends it
};

enum class MarkKind : uint8_t { None, Found, Selected };

struct PageTextState {
    FixedList<DrawnWord, maxDrawnWords> drawnWords;
    BookPosition markStart;
    BookPosition markEnd;
    MarkKind markKind = MarkKind::None;
    bool markAwaitsPage = false; // set while a page change waits to be drawn
};

using MarkRectangles = FixedList<Rect, maxMarkRectangles>;

// Page composition: the page's words begin again; when the page drawn is
// a page change (pageChange), the mark is dropped unless it was set for it.
void beginPageText(PageTextState& text, bool pageChange);

// Page composition: one word of a line, drawn in `box`.
void recordDrawnWord(PageTextState& text, const DrawnWord& word);

// Marks [start, end) as kind (None clears). Set while a page change waits
// to be drawn (pageChangeWaits), the mark is kept for that page.
void setMark(PageTextState& text, BookPosition start, BookPosition end, MarkKind kind,
             bool pageChangeWaits);
void clearMark(PageTextState& text);

// The rectangles covering the drawn words of [from, to): consecutive
// covered words of one line make one rectangle, the gaps between them
// included.
void rectanglesOfRange(const PageTextState& text, BookPosition from, BookPosition to,
                       MarkRectangles& out);

// The same for the mark; empty without one.
void markRectangles(const PageTextState& text, MarkRectangles& out);

// The drawn word at view point (x, y), or the nearest: in the column
// (columnWidth wide) nearest x, the line nearest y, then the word nearest
// x on it. -1 when the page lists no word.
int32_t wordAtPoint(const PageTextState& text, int32_t columnWidth, int32_t x, int32_t y);

// Marks the words from the one at (x0, y0) to the one at (x1, y1), in
// text order whichever comes first, as the selection; a divided word is
// taken whole. False (the mark unchanged) when the page lists no word.
bool selectWords(LayoutState& state, int32_t x0, int32_t y0, int32_t x1, int32_t y1);

// The text of the drawn words covered by [from, to), as the scanner reads
// their tokens (entities decoded, typographic bytes replaced as drawn, a
// divided word whole and without its hyphen), in the book's encoding:
// words the book writes with white space between are joined by one space,
// words it writes touching are joined directly, and a line-breaking tag
// (a paragraph's end, a break, a heading, a list item, a table row)
// between two words makes one line feed instead. Reads the text through
// the cursor, which is put back.
void textOfRange(LayoutState& state, BookPosition from, BookPosition to,
                 FixedText<pageTextLimit>& out);

// The same for the mark; empty without one.
void markedText(LayoutState& state, FixedText<pageTextLimit>& out);

} // namespace palmleaf
