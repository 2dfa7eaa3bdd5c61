// Paging and navigation without composition: how turns and jumps move the
// page pairs, the page number and the Back pair, when they are refused,
// and where goToNearPosition settles.

#include "book_open.hpp"
#include "layout/paging.hpp"
#include "reader_state.hpp"
#include "store/text_cursor.hpp"
#include "support/book_builder.hpp"
#include "support/fake_surface.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace palmleaf {
namespace {

using test::BookBuilder;
using test::FakeSurface;
using test::TempFolder;

struct OpenBook {
    TempFolder folder;
    std::unique_ptr<ReaderState> state = makeReaderState();
    FakeSurface surface{{320, 245}};
    explicit OpenBook(const BookBuilder& book) {
        const std::string path = folder.write("book.pdb", book.build());
        EXPECT_TRUE(openBook(*state, path));
    }
    explicit OpenBook(const std::string& text) : OpenBook(BookBuilder().text(text)) {}
    ReaderState& s() { return *state; }
};

std::string words(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "word" + std::to_string(i % 1000) + " ";
    }
    return text;
}

LayoutSnapshot bold() {
    LayoutSnapshot s;
    s.weight = 301;
    return s;
}

// What a composition leaves for paging: the page's end and its style, and
// the change drawn.
void composed(ReaderState& state, BookPosition end, const LayoutSnapshot& endState = {}) {
    state.pageEnd = end;
    state.pageEndState = endState;
    state.turnPending = 0;
}

TEST(Paging, TurningForwardMovesThePairsAndWaitsForTheDraw) {
    OpenBook book(words(3000));
    ReaderState& state = book.s();
    ASSERT_EQ(state.pageStart, (BookPosition{0, 0}));
    ASSERT_EQ(state.pageNumber, 1);
    state.pageStartState = bold();
    composed(state, {0, 700}, bold());
    state.pageEndState.indent = 20;

    EXPECT_TRUE(nextPage(state, book.surface));
    EXPECT_EQ(state.pageStart, (BookPosition{0, 700}));
    EXPECT_EQ(state.pageStartState.indent, 20);
    EXPECT_EQ(state.previousPageStart, (BookPosition{0, 0}));
    EXPECT_EQ(state.previousPageStartState.weight, 301);
    EXPECT_EQ(state.pageEndState, LayoutSnapshot{});
    EXPECT_EQ(state.pageNumber, 2);
    EXPECT_EQ(state.turnPending, 1);
    EXPECT_EQ(book.surface.redrawCount(), 1);

    // A second tap before the page is drawn turns nothing.
    state.pageEnd = {0, 1400};
    EXPECT_FALSE(nextPage(state, book.surface));
    EXPECT_FALSE(previousPage(state, book.surface));
    EXPECT_FALSE(goToPosition(state, book.surface, {1, 0}, LayoutSnapshot{}));
    EXPECT_FALSE(goToNearPosition(state, book.surface, {1, 0}));
    EXPECT_EQ(state.pageStart, (BookPosition{0, 700}));
    EXPECT_EQ(state.pageNumber, 2);
    EXPECT_EQ(state.backPosition, noPosition());
    EXPECT_EQ(book.surface.redrawCount(), 1);
}

TEST(Paging, TheLastPageIsTheOneAfterWhichNoTextRemains) {
    // Two full records and the empty record a converter writes after a
    // text whose length is a multiple of 4096, then blanks before the end.
    const std::string full = words(800).substr(0, 4096);
    BookBuilder withEmptyRecord;
    withEmptyRecord.textRecord(full)
        .textRecord(full.substr(0, 4000) + std::string(96, ' '))
        .textRecord("");
    OpenBook book(withEmptyRecord);
    ReaderState& state = book.s();
    ASSERT_EQ(state.textRecordCount, 3);

    struct Case {
        BookPosition end;
        bool turns;
    };
    const Case cases[] = {
        {{0, 2000}, true},     {{1, 3990}, true}, // words remain before the blanks
        {{1, 4000}, false},                       // only blanks follow
        {{2, 0}, false},                          // the empty last record
        {{3, 0}, false},                          // past the last record
        {{0, 0}, false},                          // a page that ends where it starts
        {noPosition(), false},                    // not composed yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.end.record) + ":" + std::to_string(c.end.offset));
        state.pageStart = {0, 0};
        state.previousPageStart = noPosition();
        state.pageNumber = 1;
        composed(state, c.end);
        EXPECT_EQ(nextPage(state, book.surface), c.turns);
        EXPECT_EQ(state.pageStart, (c.turns ? c.end : BookPosition{0, 0}));
        EXPECT_EQ(state.pageNumber, c.turns ? 2 : 1);
    }
}

TEST(Paging, TurningBackUsesTheKeptPageOnceThenTheBackwardPass) {
    OpenBook book(words(3000));
    ReaderState& state = book.s();
    composed(state, {0, 700});
    ASSERT_TRUE(nextPage(state, book.surface));
    composed(state, {0, 1400});

    EXPECT_TRUE(previousPage(state, book.surface));
    EXPECT_EQ(state.pageStart, (BookPosition{0, 0}));
    EXPECT_EQ(state.previousPageStart, noPosition());
    EXPECT_EQ(state.needsBackwardPass, 0);
    EXPECT_EQ(state.pageNumber, 1);
    EXPECT_EQ(state.turnPending, 1);

    // From a page reached by a jump there is no kept page.
    composed(state, {0, 700});
    ASSERT_TRUE(goToPosition(state, book.surface, {2, 100}, LayoutSnapshot{}));
    composed(state, {2, 800});
    const int32_t estimate = state.pageNumber;
    ASSERT_GT(estimate, 1);
    EXPECT_TRUE(previousPage(state, book.surface));
    EXPECT_EQ(state.pageStart, (BookPosition{2, 100})); // found by the next composition
    EXPECT_EQ(state.needsBackwardPass, 1);
    EXPECT_EQ(state.pageNumber, estimate - 1);
}

TEST(Paging, TurningBackOnTheFirstPageChangesNothingButRedraws) {
    OpenBook book(words(300));
    ReaderState& state = book.s();
    state.pageNumber = 43; // an estimate left by a jump
    composed(state, {0, 700});
    EXPECT_FALSE(previousPage(state, book.surface));
    EXPECT_EQ(state.pageStart, (BookPosition{0, 0}));
    EXPECT_EQ(state.needsBackwardPass, 0);
    EXPECT_EQ(state.pageNumber, 1);
    EXPECT_EQ(state.turnPending, 1);
    EXPECT_EQ(book.surface.redrawCount(), 1);
}

TEST(Paging, BackAlternatesBetweenTheTwoPagesOfAJump) {
    OpenBook book(words(3000));
    ReaderState& state = book.s();
    state.pageStart = {0, 500};
    state.pageStartState = bold();
    composed(state, {0, 1200});
    ASSERT_TRUE(nextPage(state, book.surface)); // a kept previous page, forgotten by the jump
    composed(state, {0, 1900});

    ASSERT_TRUE(goToPosition(state, book.surface, {3, 0}, LayoutSnapshot{}));
    EXPECT_EQ(state.pageStart, (BookPosition{3, 0}));
    EXPECT_EQ(state.backPosition, (BookPosition{0, 1200}));
    EXPECT_EQ(state.previousPageStart, noPosition());
    EXPECT_EQ(state.previousPageStartState, LayoutSnapshot{});
    EXPECT_EQ(state.lineAlignment, alignJustified);
    EXPECT_EQ(state.nextAlignment, alignJustified);
    EXPECT_EQ(book.surface.redrawCount(), 1); // a jump leaves the redraw to its caller

    // Back, as the command does it: to the Back pair, which may be passed
    // by reference while goToPosition overwrites it.
    for (int i = 0; i < 3; ++i) {
        composed(state, {3, 700});
        const BookPosition here = state.pageStart;
        const BookPosition back = state.backPosition;
        ASSERT_TRUE(goToPosition(state, book.surface, state.backPosition, state.backState));
        EXPECT_EQ(state.pageStart, back);
        EXPECT_EQ(state.backPosition, here);
    }
    EXPECT_EQ(state.pageStart, (BookPosition{0, 1200}));
    EXPECT_EQ(state.pageStartState.weight,
              1); // the style it had: nextPage took the reset end state
}

TEST(Paging, AJumpToTheLowerBoundIsPageOneAndOthersAreEstimated) {
    OpenBook book(words(3000));
    ReaderState& state = book.s();
    state.lowerBound = {0, 500};
    state.pageWidth = 640;
    state.pageBottom = 235; // 714 bytes a page
    composed(state, {0, 700});
    ASSERT_TRUE(goToPosition(state, book.surface, {0, 400}, LayoutSnapshot{}));
    EXPECT_EQ(state.pageNumber, 1);
    composed(state, {0, 1100});
    ASSERT_TRUE(goToPosition(state, book.surface, {3, 100}, LayoutSnapshot{}));
    EXPECT_EQ(state.pageNumber, 17);

    // Without a measured view the page size is taken from the surface.
    state.pageWidth = 0;
    composed(state, {3, 800});
    ASSERT_TRUE(goToPosition(state, book.surface, {3, 100}, LayoutSnapshot{}));
    EXPECT_EQ(state.pageWidth, 320);
    EXPECT_EQ(state.pageBottom, 240);
    EXPECT_EQ(state.pageNumber, 12388 / (320 * 240 * 650 / 136800));
}

TEST(Paging, GoToNearPositionSettlesOnATagBoundaryASpaceOrTheWordStart) {
    // Record 1: a tag a few characters in, then a space and 150 letters,
    // then a word of 300 letters with neither space nor tag. In PalmDOC
    // text "<b>" is no tag: "abc<b>def" is one word, which begins with the
    // last word of record 0 (at 4090); a page never begins inside a word.
    const std::string record0 = words(800).substr(0, 4096);
    const std::string record1 =
        "abc<b>def ghi" + std::string(150, 'k') + " " + std::string(300, 'x') + " end";
    BookBuilder builder;
    builder.textRecord(record0).textRecord(record1);
    OpenBook book(builder);
    ReaderState& state = book.s();

    struct Case {
        BookPosition target;
        BookPosition page;
    };
    const Case cases[] = {
        {{1, 0}, {0, 4090}},  // the "<" inside a word: that word's start
        {{1, 4}, {0, 4090}},  // just after the ">", likewise
        {{1, 7}, {1, 10}},    // after the space, once 100 more characters passed
        {{1, 170}, {1, 164}}, // inside the 300-letter word: its start
        {{2, 0}, {1, 0}},     // past the text: nothing changes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.target.record) + ":" + std::to_string(c.target.offset));
        state.pageStart = {1, 0};
        state.pageStartState = bold();
        state.turnPending = 0;
        const bool went = goToNearPosition(state, book.surface, c.target);
        EXPECT_EQ(went, c.target.record < 2);
        EXPECT_EQ(state.pageStart, c.page);
        if (went) {
            EXPECT_EQ(state.pageStartState, LayoutSnapshot{}); // always the plain style
            EXPECT_EQ(state.backPosition, (BookPosition{1, 0}));
            EXPECT_EQ(state.backState.weight, 301);
        }
    }
}

TEST(Paging, GoToNearPositionAtOrBeforeTheLowerBoundGoesToIt) {
    OpenBook book("<html><head><title>Head words</title></head><body>" + words(500));
    ReaderState& state = book.s();
    const BookPosition body = state.lowerBound;
    ASSERT_GT(body.offset, 0);
    for (BookPosition target : {BookPosition{0, 1}, BookPosition{0, 20}, body}) {
        state.pageStart = {0, 900};
        state.turnPending = 0;
        ASSERT_TRUE(goToNearPosition(state, book.surface, target));
        EXPECT_EQ(state.pageStart, body);
        EXPECT_EQ(state.pageNumber, 1);
    }
    state.turnPending = 0;
    EXPECT_FALSE(goToNearPosition(state, book.surface, noPosition()));
}

} // namespace
} // namespace palmleaf
