// A whole book file as the reader meets it: opened with openBook (container,
// state-file probe, guide scan), its text exported record by record, then
// pages composed on a FakeSurface as the reader shows them: the first page,
// up to eight pages forward, three back (kept pages first, then backward
// passes), the table of contents from the guide, a progress-bar jump near
// the end, and the close that writes the reading state. The input's length
// picks the font size (10 to 22), the columns (1 to 3) and the character
// set: as opening decided it (half the inputs), or UTF-8 or Windows-1252
// chosen once the book is open, so that every book is also read in the
// encoding it was not written in; and the typesetting the book opens in
// (Classic or Refined, whose encoding rules pass over a declaration of
// UTF-8 that the bytes belie). Then every text record is checked for
// damage (checkTextRecords), which must leave the reading as it was.
//
// What must hold, whatever the bytes: nothing reads or writes outside
// memory, every step ends, a composed page that has text at its start ends
// after it, a page turned to starts where the last one ended, a page turned
// back to starts before the page left, the counts stay in their lists, and
// a page is a function of its start, its start style and the alignment
// carried in from the line before: composed twice, or turned back to as the
// kept page, from the same alignment it draws the same.

#include "book_open.hpp"
#include "layout/page_composition.hpp"
#include "layout/paging.hpp"
#include "markup/guide.hpp"
#include "reader_state.hpp"
#include "store/record_damage.hpp"
#include "store/text_cursor.hpp"
#include "support/book_builder.hpp"
#include "support/fake_surface.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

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

// The alignment a composition starts with: carried over from the lines
// laid out before, by design, so the one input of a page besides its start
// and start style that may differ from one drawing to the next.
struct Alignment {
    int16_t line = 0;
    int16_t next = 0;
};

Alignment alignmentNow(const ReaderState& state) {
    return {state.lineAlignment, state.nextAlignment};
}

void restore(ReaderState& state, Alignment alignment) {
    state.lineAlignment = alignment.line;
    state.nextAlignment = alignment.next;
}

// Composes the page and gives the alignment it started from.
Alignment compose(ReaderState& state, test::FakeSurface& surface) {
    const Alignment start = alignmentNow(state);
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
    return start;
}

void exportText(ReaderState& state) {
    for (int32_t record = 0; record < state.textRecordCount; ++record) {
        if (loadTextRecord(state, record)) {
            require(state.recordLength >= 0 && state.recordLength <= maxRecordText);
        }
    }
    state.loadedRecord = -1; // the cursor loads afresh
}

// What a composition put on the view: every drawing call, and each text
// with the pen and font it was drawn in (the fonts asked for and given back
// on the way are left out).
std::vector<std::string> drawing(const test::FakeSurface& surface) {
    std::vector<std::string> out;
    for (const std::string& line : surface.log()) {
        if (line.starts_with("draw") || line.starts_with("plotPoint")) {
            out.push_back(line);
        }
    }
    for (const test::FakeSurface::DrawnText& t : surface.texts()) {
        out.push_back(std::to_string(t.penColour) + " " + std::to_string(t.fontHeight) + " " +
                      std::to_string(t.bold) + std::to_string(t.italic) +
                      std::to_string(t.underline) + std::to_string(t.strikethrough));
    }
    return out;
}

// The same page composed again from the same alignment draws the same:
// nothing else carries over from one drawing to the next.
Alignment composeTwice(ReaderState& state, test::FakeSurface& surface) {
    const Alignment start = compose(state, surface);
    const std::vector<std::string> drawn = drawing(surface);
    const BookPosition end = state.pageEnd;
    restore(state, start);
    compose(state, surface);
    require(drawing(surface) == drawn && state.pageEnd == end);
    return start;
}

// Turns forward from the page on the view, which was composed from
// `pageAlignment`; then one turn back, to the kept page, from the alignment
// it was first drawn with, must show it exactly as it was drawn.
void turnForward(ReaderState& state, test::FakeSurface& surface, Alignment pageAlignment) {
    std::vector<std::string> before;
    Alignment beforeAlignment = pageAlignment;
    for (int turn = 0; turn < forwardTurns; ++turn) {
        const BookPosition end = state.pageEnd;
        const std::vector<std::string> drawn = drawing(surface);
        if (!nextPage(state, surface)) {
            return;
        }
        require(state.pageStart == end);
        before = drawn;
        beforeAlignment = pageAlignment;
        pageAlignment = compose(state, surface);
    }
    require(previousPage(state, surface));
    restore(state, beforeAlignment);
    compose(state, surface);
    require(drawing(surface) == before);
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
    if (size / 156 % 2 == 1) {
        state->typesetting = flagsFor(Typesetting::Refined);
    }
    if (!openBook(*state, book.path())) {
        require(!state->bookOpen && !state->bookFile.isOpen());
        return 0;
    }
    require(state->guideReferences.count() <= guideReferenceCapacity);
    state->fontSize = static_cast<int32_t>(10 + size / 3 % 13);
    state->columnCount = static_cast<int32_t>(1 + size % 3);
    switch (size / 39 % 4) {
    case 2:
        chooseCharacterSet(*state, charsetCodeFor(TextEncoding::Utf8));
        break;
    case 3:
        chooseCharacterSet(*state, charsetCodeFor(TextEncoding::Windows1252));
        break;
    default:
        break;
    }
    require(state->guideReferences.count() <= guideReferenceCapacity);

    const RecordDamage damage = checkTextRecords(*state);
    require(damage.damaged >= 0 && damage.damaged <= damage.records &&
            damage.records >= state->textRecordCount);
    exportText(*state);
    test::FakeSurface surface({320, 240});
    turnForward(*state, surface, composeTwice(*state, surface));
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
        turnForward(*state, surface, compose(*state, surface));
    }

    closeBook(*state);
    require(!state->bookOpen && !state->bookFile.isOpen() && !state->imageFile.isOpen());
    FixedText<maxStatePath> statePath;
    if (statePathFor(book.path(), statePath)) {
        std::remove(statePath.c_str());
    }
    return 0;
}
