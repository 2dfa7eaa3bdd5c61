#pragma once
// The one text cursor over the book text, the lower bound below which
// backward reading does not go, and the arithmetic that turns positions into
// linear offsets, page numbers and percentages. Owns `cursor` and
// `lowerBound`; reads the record cache of book_container.hpp.

#include "base/book_position.hpp"

#include <cstdint>

namespace palmleaf {

struct StoreState;

// The text area a page estimate scales by: the view's width and bottom in
// pixels, as page composition measured them (0 while not measured).
struct PageArea {
    int32_t width = 0;
    int32_t bottom = 0;
};

struct CursorState {
    BookPosition cursor;
    BookPosition lowerBound{0, 0};
};

// Reads the byte at the cursor and advances; false at the end of the text
// (the cursor is then unchanged).
[[nodiscard]] bool readNextChar(StoreState& state, uint8_t& byte);
BookPosition stepForward(StoreState& state);
BookPosition stepBack(StoreState& state);
BookPosition getCursor(const StoreState& state);
void setCursor(StoreState& state, BookPosition position);
void setLowerBound(StoreState& state, BookPosition position);
BookPosition rewindToLowerBound(StoreState& state);
bool isAtOrBeforeLowerBound(const StoreState& state, BookPosition position);
bool isPastLastRecord(const StoreState& state, int32_t record);

int32_t linearOffset(const StoreState& state, int32_t record, int32_t offset);
BookPosition positionFromLinear(const StoreState& state, int32_t linear);
BookPosition positionOfPage(const StoreState& state, int32_t page, PageArea area);
int32_t estimatePageNumber(const StoreState& state, BookPosition position, PageArea area);
int16_t percentThrough(const StoreState& state, BookPosition position);

} // namespace palmleaf
