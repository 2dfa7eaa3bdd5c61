#pragma once
// The layout state at a point of the text: the text style and indent in
// force there. A page is a BookPosition plus the LayoutSnapshot there. Also
// the page-state and geometry fields of ReaderState, so one place shows
// what identifies the page shown and its neighbours.

#include <cstdint>

#include "store/book_position.hpp"
#include "store/fixed_text.hpp"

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

struct PageState {
    BookPosition pageStart;
    LayoutSnapshot pageStartState;
    BookPosition pageEnd;
    LayoutSnapshot pageEndState;
    BookPosition previousPageStart;
    LayoutSnapshot previousPageStartState;
    uint8_t needsBackwardPass = 0;
    int32_t pageNumber = 0;
    BookPosition backPosition;
    LayoutSnapshot backState;
    uint8_t turnPending = 0;
};

struct GeometryState {
    int32_t pageWidth = 0;
    int32_t pageBottom = 0;
    int32_t columnCount = 1;
    int32_t columnMargin = 20;
    int32_t columnWidth = 0;
    int32_t columnBottom = 0;
};

} // namespace palmleaf
