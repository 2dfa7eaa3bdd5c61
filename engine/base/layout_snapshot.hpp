#pragma once
// The layout state at a point of the text: the text style and indent in
// force there. Layout can start anywhere only from a known snapshot, so a
// page is a BookPosition plus the LayoutSnapshot there. Also the page-state
// and geometry fields of ReaderState, so one place shows what identifies
// the page shown and its neighbours.
//
// A fresh LayoutSnapshot is already the plain style (weight 1): an all-zero
// record would draw bold text. The stored form (64 bytes, these fields in
// this order, little-endian) is written by the state file and bookmarks;
// the spare fields are read by no one and carried through every copy.

#include <cstdint>

#include "base/book_position.hpp"
#include "base/fixed_text.hpp"

namespace palmleaf {

struct LayoutSnapshot {
    int32_t weight = 1; // bold while not 1
    int32_t sizeChange = 0;
    uint8_t spareFlag = 0;
    uint8_t underline = 0;
    uint8_t strikethrough = 0;
    uint8_t italic = 0;
    int32_t indent = 0;
    int32_t spareValue = 0;
    int32_t colour = 0; // 0 text colour, 1 link blue, else packed RGB
    FixedArray<int32_t, 10> spareWords;

    friend bool operator==(const LayoutSnapshot& a, const LayoutSnapshot& b);
};

// The plain style; spareFlag keeps its value.
void resetSnapshot(LayoutSnapshot& snapshot);
// Copies every field, the spare ones included.
void copySnapshot(LayoutSnapshot& destination, const LayoutSnapshot& source);

// The page shown and its neighbours; the three page pairs are saved in the
// reading-state file.
struct PageState {
    BookPosition pageStart;
    LayoutSnapshot pageStartState;
    BookPosition pageEnd; // valid once the page has been composed
    LayoutSnapshot pageEndState;
    BookPosition previousPageStart; // no position when the page was not reached forward
    LayoutSnapshot previousPageStartState;
    uint8_t needsBackwardPass = 0; // find pageStart by laying out backward first
    int32_t pageNumber = 0;        // counted by turns, estimated after jumps
    BookPosition backPosition;     // pageStart before the last jump
    LayoutSnapshot backState;
    uint8_t turnPending = 0; // a page change waits to be drawn
};

// Pixels, view coordinates; measured by page composition each time.
struct GeometryState {
    int32_t pageWidth = 0;
    int32_t pageBottom = 0;    // the view's height - 5
    int32_t columnCount = 1;   // 1 to 3; saved in the reading-state file
    int32_t columnMargin = 20; // before each column and after the last
    int32_t columnWidth = 0;
    int32_t columnBottom = 0;
};

} // namespace palmleaf
