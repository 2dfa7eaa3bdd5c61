#pragma once
// The lines of the page composed last, as drawn: where each stands, how
// wide its column is, how its words were spaced and why it ended. Owns
// DrawnLineState; filled by drawLine while recording is on, emptied by page
// composition before the page's first line.
//
// Why: a tool or a test can judge line breaking and justification from
// these facts (a justified line's gaps and words fill its column, a line
// ended inside a paragraph is reasonably full) without looking at pixels.
// Recording is off unless asked for, so the reader's page turns do not pay
// for it.
//
// Guarantees:
// - a line is listed when it draws at least one word (a line of markup
//   only, a picture alone or a Classic inline table is not; each row of a
//   Refined grid table is a line of its cells' words), in drawing order,
//   column after column; a page of more than maxDrawnLines lines lists its
//   first maxDrawnLines;
// - its text is its words' bytes as drawn, in the book's encoding (a
//   divided word's front part with its hyphen), one blank for each gap,
//   words drawn touching joined directly; texts past pageLineTextLimit
//   bytes in all are cut;
// - its gaps are the spaces between the words drawn apart, left to right,
//   each from the right edge of a word to the left edge of the next; a
//   joint that justification opened between touching words is a gap too,
//   with no blank in the text.

#include "base/fixed_text.hpp"

#include <cstdint>
#include <string_view>

namespace palmleaf {

inline constexpr int maxDrawnLines = 1024;
inline constexpr int maxDrawnGaps = 4096;
inline constexpr std::size_t pageLineTextLimit = 65535;

struct DrawnGap {
    int32_t x = 0;
    int32_t width = 0;
};

struct DrawnLine {
    int32_t x = 0;     // the left edge of the line's first word on the view
    int32_t top = 0;   // the line's top on the view
    int32_t width = 0; // from x to the right edge of the line's last word
    int32_t height = 0;
    int32_t columnLeft = 0;
    int32_t columnWidth = 0;
    int32_t spaceWidth = 0;       // a space of the font the line's first word is drawn in
    bool justified = false;       // spread so that its last word ends at the column's edge
    bool lastOfParagraph = false; // ended by the text (a tag, its end), not by the width
    bool hyphenated = false;      // its last word is the front part of a divided word
    int32_t firstGap = 0;         // in DrawnLineState::drawnGaps
    int32_t gapCount = 0;
    int32_t textStart = 0; // in DrawnLineState::drawnText
    int32_t textLength = 0;
};

struct DrawnLineState {
    bool recordLines = false;
    DrawnLine pendingLine;           // the line being drawn, listed at its end
    bool pendingLineHasWord = false; // it has drawn a word
    FixedList<DrawnLine, maxDrawnLines> drawnLines;
    FixedList<DrawnGap, maxDrawnGaps> drawnGaps;
    FixedText<pageLineTextLimit> drawnText;
};

// Page composition: the page's lines begin again.
void beginDrawnLines(DrawnLineState& lines);

// drawLine, while recording: a line begins with the facts known before its
// words are drawn (x, width, gaps and text are filled as words come).
void beginDrawnLine(DrawnLineState& lines, const DrawnLine& facts);

// drawLine, while recording: one word of the line drawn from left to
// right; touching, written right after the word before (no blank between).
void addLineWord(DrawnLineState& lines, std::string_view bytes, int32_t left, int32_t right,
                 bool touching);

// drawLine, while recording: the line is drawn; listed when it drew a word.
void endDrawnLine(DrawnLineState& lines);

// The text of a listed line.
std::string_view drawnLineText(const DrawnLineState& lines, const DrawnLine& line);

} // namespace palmleaf
