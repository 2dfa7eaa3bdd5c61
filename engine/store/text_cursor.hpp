#pragma once
// The one text cursor over the book text, the lower bound below which
// backward reading does not go, and the arithmetic that turns positions into
// linear offsets, page numbers and percentages. Owns `cursor` and
// `lowerBound`; reads the record cache of book_container.hpp. Moving the
// cursor over the text takes a TextState (store_state.hpp): the cursor
// and the records it loads; the arithmetic takes only the container.

#include "base/book_position.hpp"

#include <cstdint>

namespace palmleaf {

struct ContainerState;
struct TextState;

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
[[nodiscard]] bool readNextChar(TextState& state, uint8_t& byte);
BookPosition stepForward(TextState& state);
BookPosition stepBack(TextState& state);
BookPosition getCursor(const CursorState& state);
void setCursor(CursorState& state, BookPosition position);
void setLowerBound(CursorState& state, BookPosition position);
BookPosition rewindToLowerBound(CursorState& state);
bool isAtOrBeforeLowerBound(const CursorState& state, BookPosition position);
bool isPastLastRecord(const ContainerState& state, int32_t record);

int32_t linearOffset(const ContainerState& state, int32_t record, int32_t offset);
BookPosition positionFromLinear(const ContainerState& state, int32_t linear);
BookPosition positionOfPage(const ContainerState& state, int32_t page, PageArea area);
int32_t estimatePageNumber(const ContainerState& state, BookPosition position, PageArea area);
int16_t percentThrough(const ContainerState& state, BookPosition position);
// The same against the length of the text itself: the length record 0
// declares, when it fits the text records (more than all records but the
// last hold, at most all of them full). percentThrough divides by the
// stored length of the file's last record in place of the last text
// record's, which is a picture's or a closing record's in many books and,
// until that record has been read, its compressed length; so the same
// page reads two percentages before and after. Where the declared length
// does not fit, percentThrough.
int16_t percentThroughText(const ContainerState& state, BookPosition position);
// The declared length percentThroughText divides by; 0 where it does not
// fit the text records.
int64_t fittingTextLength(const ContainerState& state);

} // namespace palmleaf
