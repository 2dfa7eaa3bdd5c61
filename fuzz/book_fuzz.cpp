// A whole book file as the reader meets it: opened with openBook (container,
// state-file probe, guide scan), its text exported record by record, then
// pages composed on a FakeSurface as the reader shows them: the first page,
// up to eight pages forward, three back (kept pages first, then backward
// passes), the table of contents from the guide, a progress-bar jump near
// the end, and the close that writes the reading state. The input's length
// picks the font size (10 to 22) and the columns (1 to 3).
//
// What must hold, whatever the bytes: nothing reads or writes outside
// memory, every step ends, a composed page that has text at its start ends
// after it, a page turned to starts where the last one ended, a page
// turned back to starts before the page left, and the counts stay in their
// lists.

#include "layout/page_composition.hpp"
#include "layout/paging.hpp"
#include "store/book_open.hpp"
#include "store/guide.hpp"
#include "store/reader_state.hpp"
#include "store/text_cursor.hpp"
#include "support/book_builder.hpp"
#include "support/fake_surface.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

namespace {

using namespace palmleaf;

constexpr int forwardTurns = 8;
constexpr int backwardTurns = 3;

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

int64_t linear(BookPosition p) {
    return int64_t{p.record} * maxRecordText + p.offset;
}

void compose(ReaderState& state, test::FakeSurface& surface) {
    surface.clearLog();
    composePage(state, surface);
    require(state.turnPending == 0 && state.needsBackwardPass == 0);
    require(state.tapAreas.count() >= 0 && state.tapAreas.count() <= maxTapAreas);
    require(state.tableColumnCount >= 0 && state.tableColumnCount <= maxTableColumns);
    require(state.tableRowCount >= 0 && state.tableRowCount <= maxTableRows);
    require(state.pageNumber >= 1);
    const BookPosition end = state.pageEnd;
    if (linear(end) <= linear(state.pageStart)) {
        require(!textRemainsAt(state, state.pageStart));
    }
}

void exportText(ReaderState& state) {
    for (int32_t record = 0; record < state.textRecordCount; ++record) {
        if (loadTextRecord(state, record)) {
            require(state.recordLength >= 0 && state.recordLength <= maxRecordText);
        }
    }
    state.loadedRecord = -1; // the cursor loads afresh
}

void turnForward(ReaderState& state, test::FakeSurface& surface) {
    for (int turn = 0; turn < forwardTurns; ++turn) {
        const BookPosition end = state.pageEnd;
        if (!nextPage(state, surface)) {
            return;
        }
        require(state.pageStart == end);
        compose(state, surface);
    }
}

void turnBack(ReaderState& state, test::FakeSurface& surface) {
    for (int turn = 0; turn < backwardTurns; ++turn) {
        const BookPosition left = state.pageStart;
        const bool moved = previousPage(state, surface);
        compose(state, surface);
        if (moved) {
            require(linear(state.pageStart) < linear(left) ||
                    isAtOrBeforeLowerBound(state, state.pageStart));
        } else {
            require(state.pageStart == left);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    test::TempBook book(std::span<const uint8_t>(data, size), ".pdb");
    auto state = makeReaderState();
    if (!openBook(*state, book.path())) {
        require(!state->bookOpen && !state->bookFile.isOpen());
        return 0;
    }
    require(state->guideReferences.count() <= guideReferenceCapacity);
    state->fontSize = static_cast<int32_t>(10 + size / 3 % 13);
    state->columnCount = static_cast<int32_t>(1 + size % 3);

    exportText(*state);
    test::FakeSurface surface({320, 240});
    compose(*state, surface);
    turnForward(*state, surface);
    turnBack(*state, surface);

    const BookPosition contents = findTableOfContents(*state);
    if (!isNoPosition(contents) && goToNearPosition(*state, surface, contents)) {
        compose(*state, surface);
    }
    // A tap near the right end of the progress band of a 320-pixel page.
    const int64_t offset = int64_t{319} * state->recordSize * state->textRecordCount / 320;
    if (offset > 0 && offset <= INT32_MAX &&
        goToNearPosition(*state, surface,
                         positionFromLinear(*state, static_cast<int32_t>(offset)))) {
        compose(*state, surface);
        turnForward(*state, surface);
    }

    closeBook(*state);
    require(!state->bookOpen && !state->bookFile.isOpen() && !state->imageFile.isOpen());
    FixedText<maxStatePath> statePath;
    if (statePathFor(*state, book.path(), statePath)) {
        std::remove(statePath.c_str());
    }
    return 0;
}
