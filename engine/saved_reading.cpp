/*
 * Joins the whole engine state to the store's state-file code, which works on a StoredReading
 * value. A call that changes stored fields gathers them into a copy, has an overload of its own
 * name work on that copy, then puts it back; writing and encoding only gather. The differing
 * parameter types pick the overload, so these calls do not recurse.
 */
#include "saved_reading.hpp"

#include "base/layout_snapshot.hpp"
#include "layout/page_state.hpp"
#include "reader_state.hpp"
#include "store/store_state.hpp"
#include "store/text_cursor.hpp"

#include <algorithm>

namespace palmleaf {

// The list must match restoreStoredReading: a field restored but not gathered here would be reset
// by each round trip, and one gathered but not restored would lose what was loaded.
StoredReading storedReadingOf(const ReaderState& state) {
    StoredReading reading;
    reading.pageStart = state.pageStart;
    reading.pageEnd = state.pageEnd;
    reading.previousPageStart = state.previousPageStart;
    reading.fontSize = state.fontSize;
    reading.previousPageStartState = state.previousPageStartState;
    reading.pageStartState = state.pageStartState;
    reading.pageEndState = state.pageEndState;
    reading.bookmarks = state.bookmarks;
    reading.fontName = state.fontName;
    reading.joinLines = state.joinLines;
    reading.backgroundColour = state.backgroundColour;
    reading.textColour = state.textColour;
    reading.columnCount = state.columnCount;
    reading.charsetCode = state.charsetCode;
    return reading;
}

void restoreStoredReading(ReaderState& state, const StoredReading& reading) {
    state.pageStart = reading.pageStart;
    state.pageEnd = reading.pageEnd;
    state.previousPageStart = reading.previousPageStart;
    state.fontSize = reading.fontSize;
    state.previousPageStartState = reading.previousPageStartState;
    state.pageStartState = reading.pageStartState;
    state.pageEndState = reading.pageEndState;
    state.bookmarks = reading.bookmarks;
    state.fontName = reading.fontName;
    state.joinLines = reading.joinLines;
    state.backgroundColour = reading.backgroundColour;
    state.textColour = reading.textColour;
    state.columnCount = reading.columnCount;
    state.charsetCode = reading.charsetCode;
}

void setStateDefaults(ReaderState& state) {
    // Starts from the present values, not an empty StoredReading, which would lose what the
    // defaults keep, such as spareFlag.
    StoredReading reading = storedReadingOf(state);
    setStateDefaults(reading, state.readingDefaults);
    restoreStoredReading(state, reading);
}

void readFromBodyStart(ReaderState& state) {
    setStateDefaults(state);
    state.pageStart = rewindToLowerBound(state);
    resetSnapshot(state.pageStartState);
    // Comes last, as it counts from the page start just found; an estimate of 0 becomes 1.
    state.pageNumber = std::max(1, estimatePageNumber(state, state.pageStart, pageArea(state)));
}

StateFileResult readStateFile(ReaderState& state, std::string_view statePath) {
    StoredReading reading = storedReadingOf(state);
    const StateFileResult result =
        readStateFile(state, state.bookPath.view(), statePath, textExtentOf(state), reading);
    // Copied back whatever the result, so that the defaults reach the state even when the file is
    // not used.
    restoreStoredReading(state, reading);
    return result;
}

bool writeStateFile(ReaderState& state, std::string_view statePath) {
    return writeStateFile(state, storedReadingOf(state), statePath);
}

StateFileResult openStateForReading(StoreState& state, std::string_view statePath) {
    return openStateForReading(state, state.bookPath.view(), statePath);
}

StateFileResult readOpenStateFile(ReaderState& state, StateLoadReport& report, TextExtent extent) {
    StoredReading reading = storedReadingOf(state);
    const StateFileResult result = readOpenStateFile(state, reading, report, extent);
    restoreStoredReading(state, reading);
    return result;
}

TextExtent textExtentOf(const StoreState& state) {
    // closeBookFile leaves textRecordCount as it was, so the count speaks for a book only while
    // its file is open.
    return state.bookFile.isOpen() ? TextExtent{state.textRecordCount} : TextExtent{};
}

bool decodeStateFile(ReaderState& state, std::span<const uint8_t> bytes, StateLoadReport& report) {
    StoredReading reading = storedReadingOf(state);
    const bool whole = decodeStateFile(reading, bytes, report);
    // Runs for a false result too: whatever the decoder put in the copy by then lands in state.
    restoreStoredReading(state, reading);
    return whole;
}

int32_t encodeStateFile(const ReaderState& state, std::span<uint8_t> out) {
    return encodeStateFile(storedReadingOf(state), out);
}

} // namespace palmleaf
