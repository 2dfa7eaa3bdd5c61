// The jump history: sequences of jumps, page turns, Back and Forward as
// the reader meets them, its bound, and how paging walks it: in Refined
// Back and Forward walk every page a jump left, returning to an exact page
// as that page; in Classic Back alternates between two pages as designed;
// a change waiting to be drawn costs no step; a new book starts afresh.

#include "book_open.hpp"
#include "layout/jump_history.hpp"
#include "layout/line_layout.hpp"
#include "layout/paging.hpp"
#include "reader_state.hpp"
#include "support/book_builder.hpp"
#include "support/fake_surface.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace palmleaf {
namespace {

using test::BookBuilder;
using test::FakeSurface;
using test::TempFolder;

// Page n of a book of 100-byte pages starts at n * 100.
BookPosition page(int n) {
    return {0, n * 100};
}
HistoryPlace place(int n) {
    HistoryPlace p;
    p.position = page(n);
    p.style.indent = n; // a style and a number of its own, to see them come back
    p.pageNumber = n;
    return p;
}

// One thing the reader does, and the page shown after it.
struct Step {
    char kind; // 'j' jump to `to`, 't' turn pages to `to`, 'b' Back, 'f' Forward
    int to;    // for 'j' and 't'
    int shown; // the page shown afterwards
    bool canGoBack;
    bool canGoForward;
};

struct Sequence {
    const char* name;
    std::vector<Step> steps;
};

TEST(JumpHistory, SequencesOfJumpsTurnsBackAndForward) {
    const Sequence sequences[] = {
        {"jumps walk back and forward, one page at a time",
         {{'j', 3, 3, true, false},
          {'j', 5, 5, true, false},
          {'b', 0, 3, true, true},
          {'b', 0, 1, false, true},
          {'b', 0, 1, false, true}, // nothing behind: stays
          {'f', 0, 3, true, true},
          {'f', 0, 5, true, false},
          {'f', 0, 5, true, false}}}, // nothing ahead: stays
        {"a jump clears what lay ahead",
         {{'j', 3, 3, true, false},
          {'j', 5, 5, true, false},
          {'b', 0, 3, true, true},
          {'j', 7, 7, true, false},
          {'f', 0, 7, true, false},
          {'b', 0, 3, true, true},
          {'b', 0, 1, false, true},
          {'f', 0, 3, true, true},
          {'f', 0, 7, true, false}}},
        {"turns do not count: Back returns to the page the jump left",
         {{'t', 2, 2, false, false},
          {'j', 6, 6, true, false},
          {'t', 7, 7, true, false},
          {'t', 8, 8, true, false},
          {'j', 20, 20, true, false},
          {'b', 0, 8, true, true},
          {'b', 0, 2, false, true},
          {'f', 0, 8, true, true},
          {'f', 0, 20, true, false}}},
        {"a jump to the page shown is no step",
         {{'j', 1, 1, false, false},
          {'j', 4, 4, true, false},
          {'j', 4, 4, true, false},
          {'b', 0, 1, false, true}}},
        {"a page left twice in a row is kept once",
         {{'j', 3, 3, true, false},
          {'t', 1, 1, false, false}, // turned back by hand to the page left
          {'j', 5, 5, true, false},
          {'b', 0, 1, false, true}}},
        {"a place behind that is the page shown is passed over",
         {{'j', 3, 3, true, false},
          {'j', 5, 5, true, false},
          {'t', 3, 3, true, false}, // turned back by hand to the place behind
          {'b', 0, 1, false, true},
          {'f', 0, 3, true, false}}}, // where Back was pressed
        {"places that are the page shown are passed over",
         {{'j', 3, 3, true, false},
          {'j', 5, 5, true, false},
          {'j', 9, 9, true, false},
          {'b', 0, 5, true, true},
          {'b', 0, 3, true, true},
          {'t', 5, 5, true, true}, // turned on by hand to the next place
          {'f', 0, 9, true, false},
          {'b', 0, 5, true, true},
          {'t', 1, 1, false, true}, // and back by hand to the only place behind
          {'b', 0, 1, false, true},
          {'f', 0, 9, true, false}}},
    };
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        JumpHistory history;
        HistoryPlace here = place(1);
        for (std::size_t i = 0; i < sequence.steps.size(); ++i) {
            const Step& step = sequence.steps[i];
            SCOPED_TRACE("step " + std::to_string(i + 1));
            HistoryPlace target = place(99);
            bool moved = false;
            switch (step.kind) {
            case 'j':
                history.jumped(here, page(step.to));
                here = place(step.to);
                break;
            case 't':
                here = place(step.to);
                break;
            case 'b':
                moved = history.back(here, target);
                break;
            case 'f':
                moved = history.forward(here, target);
                break;
            }
            if (moved) {
                EXPECT_EQ(target.style.indent, target.position.offset / 100); // its own style
                EXPECT_EQ(target.pageNumber, target.position.offset / 100);
                here = target;
            } else if (step.kind == 'b' || step.kind == 'f') {
                EXPECT_EQ(target.position, page(99)); // untouched
            }
            EXPECT_EQ(here.position, page(step.shown));
            EXPECT_EQ(history.canGoBack(here.position), step.canGoBack);
            EXPECT_EQ(history.canGoForward(here.position), step.canGoForward);
        }
    }
}

TEST(JumpHistory, KeepsTheNewestPlacesUpToItsBound) {
    JumpHistory history;
    const int jumps = maxHistoryPlaces + 50;
    for (int n = 1; n <= jumps; ++n) {
        history.jumped(place(n - 1), page(n));
    }
    EXPECT_EQ(history.behind(), maxHistoryPlaces);
    HistoryPlace here = place(jumps);
    HistoryPlace target;
    for (int n = jumps - 1; n >= jumps - maxHistoryPlaces; --n) {
        ASSERT_TRUE(history.back(here, target)) << n;
        EXPECT_EQ(target.position, page(n));
        here = target;
    }
    EXPECT_FALSE(history.back(here, target)); // the oldest are forgotten
    EXPECT_EQ(history.ahead(), maxHistoryPlaces);
    for (int n = jumps - maxHistoryPlaces + 1; n <= jumps; ++n) {
        ASSERT_TRUE(history.forward(here, target)) << n;
        EXPECT_EQ(target.position, page(n));
        here = target;
    }
    EXPECT_FALSE(history.forward(here, target));
    EXPECT_EQ(history.behind() + history.ahead(), maxHistoryPlaces);

    history.clear();
    EXPECT_FALSE(history.canGoBack(noPosition()));
    EXPECT_FALSE(history.canGoForward(noPosition()));
}

// An index that knows one exact page, number 7, which begins centred.
class OnePageIndex final : public ExactPageIndex {
  public:
    explicit OnePageIndex(BookPosition start) { page_.mark.start = start; }
    bool pageHolding(BookPosition p, ExactPage& page) override {
        page = page_;
        page.mark.start = p == page_.mark.start ? p : BookPosition{p.record, 0};
        return true;
    }

  private:
    ExactPage page_{7, {{}, {}, alignCentre, alignCentre, 0, 1}};
};

struct OpenBook {
    TempFolder folder;
    std::unique_ptr<ReaderState> state = makeReaderState();
    FakeSurface surface{{320, 245}};
    std::string path;
    explicit OpenBook(const TypesettingFlags& flags) {
        state->typesetting = flags;
        std::string text;
        for (int i = 0; i < 2000; ++i) {
            text += "word" + std::to_string(i) + " ";
        }
        path = folder.write("book.pdb", BookBuilder().text(text).build());
        EXPECT_TRUE(openBook(*state, path));
    }
    // Jumps to page n, as every jump does, and draws it; page n is shown
    // as page n + 10 (by turns, say, not the estimate).
    void jump(int n) {
        ASSERT_TRUE(goToPosition(*state, surface, page(n), LayoutSnapshot{}));
        state->pageNumber = n + 10;
        state->turnPending = 0;
    }
    int shown() const { return state->pageStart.offset / 100; }
};

TEST(JumpHistory, RefinedBackAndForwardWalkTheJumps) {
    TypesettingFlags flags;
    flags.jumpHistory = true;
    OpenBook book(flags);
    ReaderState& state = *book.state;
    state.pageStart = page(1);
    state.pageNumber = 11;
    EXPECT_FALSE(canGoBack(state, flags));
    EXPECT_FALSE(goBack(state, book.surface));
    book.jump(3);
    book.jump(5);
    EXPECT_TRUE(canGoBack(state, flags));
    EXPECT_FALSE(canGoForward(state, flags));

    // A change waiting to be drawn is refused and costs no step.
    state.turnPending = 1;
    EXPECT_FALSE(goBack(state, book.surface));
    EXPECT_EQ(book.shown(), 5);
    state.turnPending = 0;

    const struct {
        bool (*move)(LayoutState&, DrawingSurface&);
        bool moves;
        int shown;
    } steps[] = {{goBack, true, 3},    {goBack, true, 1},    {goBack, false, 1},
                 {goForward, true, 3}, {goForward, true, 5}, {goForward, false, 5}};
    for (const auto& step : steps) {
        EXPECT_EQ(step.move(state, book.surface), step.moves);
        EXPECT_EQ(book.shown(), step.shown);
        EXPECT_EQ(state.pageNumber, step.shown + 10); // as it was shown
        state.turnPending = 0;
    }
    EXPECT_FALSE(canGoForward(state, flags));
    EXPECT_EQ(book.surface.redrawCount(), 0); // the commands leave the redraw to the shell

    // Opening a book starts a new history.
    ASSERT_TRUE(openBook(state, book.path));
    EXPECT_FALSE(canGoBack(state, flags));
    EXPECT_FALSE(canGoForward(state, flags));
}

TEST(JumpHistory, EveryJumpIsOneStepAndTurnsAreNone) {
    TypesettingFlags flags;
    flags.jumpHistory = true;
    const struct {
        const char* name;
        bool (*jump)(LayoutState&, DrawingSurface&);
    } jumps[] = {
        {"goToPosition",
         [](LayoutState& s, DrawingSurface& v) { return goToPosition(s, v, page(9), {}); }},
        {"goToNearPosition",
         [](LayoutState& s, DrawingSurface& v) { return goToNearPosition(s, v, page(9)); }},
        {"goToEstimatedPage",
         [](LayoutState& s, DrawingSurface& v) { return goToEstimatedPage(s, v, 4); }},
        {"jumpToPosition",
         [](LayoutState& s, DrawingSurface& v) { return jumpToPosition(s, v, page(9), {}); }},
        {"jumpToTarget",
         [](LayoutState& s, DrawingSurface& v) { return jumpToTarget(s, v, page(9), {}); }},
    };
    for (const auto& jump : jumps) {
        SCOPED_TRACE(jump.name);
        OpenBook book(flags);
        ReaderState& state = *book.state;
        state.pageStart = page(1);
        ASSERT_TRUE(jump.jump(state, book.surface));
        const BookPosition landed = state.pageStart;
        ASSERT_NE(landed, page(1));
        state.turnPending = 0;
        ASSERT_TRUE(goBack(state, book.surface));
        EXPECT_EQ(state.pageStart, page(1));
        EXPECT_FALSE(canGoBack(state, flags)); // one step, not two
        state.turnPending = 0;
        ASSERT_TRUE(goForward(state, book.surface));
        EXPECT_EQ(state.pageStart, landed);
        // Turning pages is no jump: Back still returns to the page left.
        state.pageEnd = {landed.record, landed.offset + 300};
        state.turnPending = 0;
        ASSERT_TRUE(nextPage(state, book.surface));
        state.turnPending = 0;
        ASSERT_TRUE(previousPage(state, book.surface));
        state.turnPending = 0;
        EXPECT_FALSE(canGoForward(state, flags));
        ASSERT_TRUE(goBack(state, book.surface));
        EXPECT_EQ(state.pageStart, page(1));
    }
}

TEST(JumpHistory, RefinedBackReturnsToAnExactPageAsThatPage) {
    TypesettingFlags flags;
    flags.jumpHistory = true;
    OpenBook book(flags);
    ReaderState& state = *book.state;
    OnePageIndex index(page(3));
    state.pageStart = page(1);
    book.jump(3);
    book.jump(8);
    state.exactPages = &index;
    ASSERT_TRUE(goBack(state, book.surface));
    EXPECT_EQ(book.shown(), 3);
    EXPECT_EQ(state.pageNumber, 7);
    EXPECT_EQ(state.lineAlignment, alignCentre);
    // A place that is no exact page start keeps its number and style.
    state.turnPending = 0;
    ASSERT_TRUE(goForward(state, book.surface));
    EXPECT_EQ(book.shown(), 8);
    EXPECT_EQ(state.pageNumber, 18);
    EXPECT_EQ(state.lineAlignment, alignJustified);
    state.exactPages = nullptr;
}

TEST(JumpHistory, ClassicBackAlternatesBetweenTheLastTwoPages) {
    const TypesettingFlags classic;
    OpenBook book(classic);
    ReaderState& state = *book.state;
    state.pageStart = page(1);
    EXPECT_FALSE(canGoBack(state, classic));
    book.jump(3);
    book.jump(5);
    for (const int shown : {3, 5, 3}) {
        ASSERT_TRUE(goBack(state, book.surface));
        EXPECT_EQ(book.shown(), shown);
        EXPECT_TRUE(canGoBack(state, classic));
        EXPECT_FALSE(canGoForward(state, classic));
        EXPECT_FALSE(goForward(state, book.surface));
        state.turnPending = 0;
    }
}

} // namespace
} // namespace palmleaf
