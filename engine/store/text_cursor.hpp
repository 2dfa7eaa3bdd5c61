#pragma once
// The one text cursor over the book text, the lower bound below which
// backward reading does not go, and the arithmetic that turns positions into
// linear offsets, page numbers and percentages. Owns `cursor` and
// `lowerBound`; reads the record cache of book_container.hpp.

#include "base/book_position.hpp"

#include <cstdint>

namespace palmleaf {

struct ReaderState;

struct CursorState {
    BookPosition cursor;
    BookPosition lowerBound{0, 0};
};

// Reads the byte at the cursor and advances; false at the end of the text
// (the cursor is then unchanged).
[[nodiscard]] bool readNextChar(ReaderState& state, uint8_t& byte);
BookPosition stepForward(ReaderState& state);
BookPosition stepBack(ReaderState& state);
BookPosition getCursor(const ReaderState& state);
void setCursor(ReaderState& state, BookPosition position);
void setLowerBound(ReaderState& state, BookPosition position);
BookPosition rewindToLowerBound(ReaderState& state);
bool isAtOrBeforeLowerBound(const ReaderState& state, BookPosition position);
bool isPastLastRecord(const ReaderState& state, int32_t record);

int32_t linearOffset(const ReaderState& state, int32_t record, int32_t offset);
BookPosition positionFromLinear(const ReaderState& state, int32_t linear);
BookPosition positionOfPage(const ReaderState& state, int32_t page);
int32_t estimatePageNumber(const ReaderState& state, BookPosition position);
int16_t percentThrough(const ReaderState& state, BookPosition position);

} // namespace palmleaf
