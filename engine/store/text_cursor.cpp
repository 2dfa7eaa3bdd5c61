#include "store/text_cursor.hpp"

#include "base/clamp.hpp"
#include "store/store_state.hpp"

#include <algorithm>
#include <limits>

namespace palmleaf {

namespace {

constexpr int32_t bytesPerPageUnit = 650;
constexpr int64_t pixelsPerPageUnit = 136800;

// Makes `record` the one in recordBuffer; false (and no record held) when
// it cannot be loaded.
bool holdRecord(RecordState& state, int32_t record) {
    if (record == state.loadedRecord) {
        return true;
    }
    if (!loadTextRecord(state, record)) {
        state.loadedRecord = -1;
        state.recordLength = 0;
        return false;
    }
    state.loadedRecord = record;
    return true;
}

} // namespace

bool readNextChar(TextState& state, uint8_t& byte) {
    // Within the record in the buffer, short of its last byte: an index.
    const int32_t at = state.cursor.offset;
    if (state.cursor.record == state.loadedRecord && state.loadedRecord >= 0 && at >= 0 &&
        at < state.recordLength - 1) {
        byte = state.recordBuffer[at];
        state.cursor.offset = at + 1;
        return true;
    }
    int32_t record = state.cursor.record;
    int32_t offset = state.cursor.offset;
    if (record < 0 || offset < 0 || record > state.textRecordCount - 1 ||
        !holdRecord(state, record)) {
        return false;
    }
    if (offset >= state.recordLength) {
        // An empty record inside the text holds no byte: read on from the
        // next record that has one. Anything else is the end of the text.
        if (offset != 0) {
            return false;
        }
        do {
            if (++record > state.textRecordCount - 1 || !holdRecord(state, record)) {
                return false;
            }
        } while (state.recordLength == 0);
        state.cursor = {record, 0};
    }
    byte = state.recordBuffer[state.cursor.offset];
    stepForward(state);
    return true;
}

// The steps give the new cursor from the words just computed rather than
// reading the cursor back as a whole: reading it back right after storing
// one of its words stalls the processor, and the scanners step on every byte.
BookPosition stepForward(TextState& state) {
    BookPosition& cursor = state.cursor;
    if (cursor.offset < state.recordLength - 1) {
        const int32_t offset = cursor.offset + 1;
        cursor.offset = offset;
        return {cursor.record, offset};
    }
    const int32_t record = cursor.record + 1;
    cursor = {record, 0};
    return {record, 0};
}

BookPosition stepBack(TextState& state) {
    BookPosition& cursor = state.cursor;
    if (cursor.offset > 0) {
        const int32_t offset = cursor.offset - 1;
        cursor.offset = offset;
        return {cursor.record, offset};
    }
    const int32_t floor = std::max(state.lowerBound.record, 0);
    if (cursor.record <= floor) {
        return cursor;
    }
    // The previous record's last byte is taken from that record's own
    // length, which need not be the record size: a record is loaded here
    // when it is not the one in the buffer (the read that follows needs it
    // anyway). Empty records hold no byte and are stepped over.
    for (int32_t record = std::min(cursor.record - 1, state.textRecordCount - 1); record >= floor;
         --record) {
        if (!holdRecord(state, record)) {
            break;
        }
        if (state.recordLength > 0) {
            cursor = {record, state.recordLength - 1};
            return cursor;
        }
    }
    // No byte before the cursor down to the lower bound's record: stand at
    // its start, which counts as at or before the lower bound.
    cursor = {floor, 0};
    return cursor;
}

BookPosition getCursor(const CursorState& state) {
    return state.cursor;
}

void setCursor(CursorState& state, BookPosition position) {
    state.cursor = position;
}

void setLowerBound(CursorState& state, BookPosition position) {
    state.lowerBound = position;
}

BookPosition rewindToLowerBound(CursorState& state) {
    state.cursor = state.lowerBound;
    return state.cursor;
}

bool isAtOrBeforeLowerBound(const CursorState& state, BookPosition position) {
    return position.record <= state.lowerBound.record && position.offset <= state.lowerBound.offset;
}

bool isPastLastRecord(const ContainerState& state, int32_t record) {
    return record > state.textRecordCount - 1;
}

int32_t linearOffset(const ContainerState& state, int32_t record, int32_t offset) {
    return clampTo<int32_t>(int64_t{record} * state.recordSize + offset);
}

BookPosition positionFromLinear(const ContainerState& state, int32_t linear) {
    if (linear <= 0 || state.recordSize <= 0) {
        return noPosition();
    }
    return {linear / state.recordSize, linear % state.recordSize};
}

namespace {

// The bytes a page of the view holds by the estimate: 650 for 136800
// pixels, scaled by the area; 0 for a view too small to measure.
int64_t estimatedBytesPerPage(PageArea area) {
    const int64_t pixels = int64_t{area.width} * area.bottom;
    return pixels * bytesPerPageUnit / pixelsPerPageUnit;
}

} // namespace

// Page n begins where estimatePageNumber begins to call a position n, so a
// jump to page n is labelled n; the design's fixed 650 bytes a page stands
// only while the view has not been measured.
BookPosition positionOfPage(const ContainerState& state, int32_t page, PageArea area) {
    const int64_t bytesPerPage = estimatedBytesPerPage(area);
    return positionFromLinear(
        state,
        clampTo<int32_t>(int64_t{page} * (bytesPerPage > 0 ? bytesPerPage : bytesPerPageUnit)));
}

int32_t estimatePageNumber(const ContainerState& state, BookPosition position, PageArea area) {
    const int64_t bytesPerPage = estimatedBytesPerPage(area);
    if (bytesPerPage <= 0) {
        return 1;
    }
    const int64_t page = linearOffset(state, position.record, position.offset) / bytesPerPage;
    return page < 1 ? 1 : static_cast<int32_t>(page);
}

int16_t percentThrough(const ContainerState& state, BookPosition position) {
    if (state.textRecordCount <= 0 || state.recordSize <= 0) {
        return 0;
    }
    if (isPastLastRecord(state, position.record)) {
        return 100;
    }
    const double total = (static_cast<double>(state.textRecordCount) - 1) * state.recordSize +
                         state.lastRecordLength;
    if (total <= 0) {
        return 0;
    }
    const double percent = linearOffset(state, position.record, position.offset) * 100.0 / total;
    return static_cast<int16_t>(std::clamp(percent, 0.0, 100.0));
}

int64_t fittingTextLength(const ContainerState& state) {
    const int64_t length = state.declaredTextLength;
    const int64_t fullRecords = int64_t{state.textRecordCount} * state.recordSize;
    if (state.textRecordCount <= 0 || state.recordSize <= 0 ||
        length <= fullRecords - state.recordSize || length > fullRecords) {
        return 0;
    }
    return length;
}

int16_t percentThroughText(const ContainerState& state, BookPosition position) {
    const int64_t length = fittingTextLength(state);
    if (length == 0) {
        return percentThrough(state, position);
    }
    if (isPastLastRecord(state, position.record)) {
        return 100;
    }
    const double percent =
        linearOffset(state, position.record, position.offset) * 100.0 / static_cast<double>(length);
    return static_cast<int16_t>(std::clamp(percent, 0.0, 100.0));
}

} // namespace palmleaf
