#pragma once
// Line layout: fills, measures and justifies one line of tokens, forward
// (to draw) or backward (to find the previous page), and draws it. Owns the
// line fields of LayoutState.
//
// A line is a buffer of whole tokens: words and markup, no spaces. Layout
// pulls tokens from the text cursor one at a time, measures them in the
// current style, applies their style and block rules, and stops when the
// next token no longer leaves more than 3 pixels per gap; that token goes
// back to the text (or is cut with a hyphen) and is read again by the next
// line. So a forward run over the text places every token exactly once,
// and every call that reads a token makes progress: a word or markup token
// too wide for an empty line stays on it (divided where it can be).
//
// Reads: the cursor, the scanners, tag parsing, special elements, token
// measuring, the style and block-tag tables, word division, the table
// reader, the column geometry. Allocates nothing.

#include "base/book_position.hpp"
#include "base/fixed_text.hpp"
#include "markup/style.hpp"
#include "markup/token.hpp"

#include <cstdint>

namespace palmleaf {

struct LayoutState;
struct MobiState;
struct LayoutSnapshot;
struct TagRecord;
class DrawingSurface;

inline constexpr int lineTokenSlots = 50;
inline constexpr int maxLineTokens =
    lineTokenSlots - 1; // the last slot only takes the token after a full line

// Values of lineAlignment and nextAlignment.
inline constexpr int16_t alignLeft = -1;
inline constexpr int16_t alignCentre = 0;
inline constexpr int16_t alignRight = 1;
inline constexpr int16_t alignJustified = 2;

struct LineState {
    FixedArray<Token, lineTokenSlots> lineTokens;
    // Forward layout: where each word of the line begins in the text (its
    // token's first character) and where the scan of it ended (for a word
    // divided at the line's end, where its front part ends).
    FixedArray<BookPosition, lineTokenSlots> lineTokenStart;
    FixedArray<BookPosition, lineTokenSlots> lineTokenEnd;
    // Whether the line's last word is the front part of a divided word.
    uint8_t lineEndDivided = 0;
    // Whether the line ended because the next token did not fit (rather
    // than at a line-breaking tag or the end of the text).
    uint8_t lineWrapped = 0;
    int16_t lineCount = 0;   // tokens placed, 0..49
    int32_t lineWords = 0;   // words among them
    int16_t lineTouches = 0; // Refined: words among them drawn touching the word before
    int32_t lineWidth = 0;   // start indent plus the widths of the tokens
    int32_t lineExtent = 0;  // sum of (width + 3), for centring and right alignment
    int16_t lineHeight = 0;
    int16_t gapWidth = 0; // pixels between two words when drawn
    int16_t lineAlignment = alignJustified;
    int16_t nextAlignment = alignJustified;
    int32_t columnWords = 0; // words laid out since the column began
    uint8_t pageHasObject = 0;
    uint8_t fontDirty = 0;
    uint8_t tablePending = 0; // an inline table begins at tableStart
    uint8_t tableReady = 0;   // the table model holds the table to draw next
    BookPosition tableStart;  // cursor right after the TABLE tag that set tablePending
    // A grid table read a run of rows at a time: where the pending run
    // begins (a row's start), or no position for the table's first run.
    BookPosition tableResume;
    // A MOBI book's page breaks: words laid out since the page (or the
    // backward pass) began, and whether a page break ended the last line.
    int32_t pageWords = 0;
    uint8_t pageBreakMet = 0;
};

// Lays out one line from the cursor: forward (text order, for drawing) or
// backward (measuring only). startState is the style at the line's start;
// endState receives the style at its end. Leaves the line in lineTokens and
// the line fields and the cursor where the next line begins. Returns true
// when more lines follow in this column; false at the end of the text (the
// tokens placed stay in the line), when a table has been read to be drawn
// next (tableReady), or at a column break.
[[nodiscard]] bool layOutLine(LayoutState& state, DrawingSurface& surface, bool forward,
                              const LayoutSnapshot& startState, LayoutSnapshot& endState);

// Starts an empty line: no tokens, gap 3, the alignment carried from the
// line before, no height, no table pending or ready.
void resetLine(LineState& line);

// Starts a column: no word laid out in it yet (the block-tag check of its
// first lines counts them).
void beginColumn(LineState& line);

// Whether tag is a MOBI book's page break (<mbp:pagebreak>, opening or
// written empty).
bool isPageBreak(const MobiState& mobi, const TagRecord& tag);

// Draws the line left by the last forward layOutLine with its top at y =
// top in the column whose left edge is columnLeft. lineState must be a copy
// of the line's start style; the line's tags are applied to it on the way,
// so afterwards it holds the line's end style.
void drawLine(LayoutState& state, DrawingSurface& surface, int32_t top, int32_t columnLeft,
              LayoutSnapshot& lineState);

// The alignment rule of block tags: an opening tag makes this and the
// following lines justified, centred (CENTER, ALIGN=CENTER), left or right
// (ALIGN=LEFT, ALIGN=RIGHT); a closing tag makes the following lines
// justified and leaves the current one as it is.
void setAlignmentFromTag(LayoutState& state, const TagRecord& tag);

// The block-tag check of the markup layer, carried out: the tag's alignment
// rule when it sets alignment, then at a column break this and the next
// line justified. Gives what the tag does to the line.
BlockBreak applyBlockTag(LayoutState& state, const TagRecord& tag, bool forward);

} // namespace palmleaf
