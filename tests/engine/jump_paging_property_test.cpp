// From jump targets all over every book of tests/data (a table of fixed
// targets and seeded random ones), a jump lands at the start of a word or
// tag; turning back from there to the first page shows every byte of the
// text before the landing page (no page ends before the page after it
// begins) and no page reached by turning back begins inside a word or a
// tag; turning forward again from the first page shows every page up to
// the landing page, each beginning where the one before ended.

#include "book_open.hpp"
#include "layout/page_composition.hpp"
#include "layout/paging.hpp"
#include "reader_state.hpp"
#include "saved_reading.hpp"
#include "store/state_file.hpp"
#include "store/text_cursor.hpp"
#include "support/fake_surface.hpp"
#include "support/json_reader.hpp"
#include "support/test_data.hpp"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace palmleaf {
namespace {

using test::JsonValue;

using test::dataPath;
using test::manifestBooks;

struct Layout {
    Size view;
    int32_t fontSize;
    int32_t columns;
};

constexpr Layout layouts[] = {
    {{800, 600}, 10, 1},
    {{300, 200}, 22, 2},
};

std::string text(BookPosition p) {
    return std::to_string(p.record) + ":" + std::to_string(p.offset);
}

class Reader {
  public:
    Reader(const std::string& path, const Layout& layout) : surface_(layout.view) {
        state_->pageWidth = layout.view.width;
        state_->pageBottom = layout.view.height - 5;
        opened_ = static_cast<bool>(
            openBook(*state_, path)); // never closed through closeBook: nothing is written
        setStateDefaults(*state_);
        state_->pageStart = rewindToLowerBound(*state_);
        resetSnapshot(state_->pageStartState);
        state_->pageNumber = 1;
        state_->fontSize = layout.fontSize;
        state_->columnCount = layout.columns;
    }
    bool opened() const { return opened_; }
    ReaderState& state() { return *state_; }
    DrawingSurface& surface() { return surface_; }
    int64_t linear(BookPosition p) const { return linearOffset(*state_, p.record, p.offset); }

    // The byte at p; false past the text.
    bool byteAt(BookPosition p, uint8_t& c) {
        setCursor(*state_, p);
        return readNextChar(*state_, c);
    }
    BookPosition after(BookPosition p) {
        uint8_t c = 0;
        setCursor(*state_, p);
        (void)readNextChar(*state_, c);
        return getCursor(*state_);
    }

    // The bytes around p up to the nearest blanks: more than a token holds.
    bool inOverlongRun(BookPosition p) {
        int64_t run = 0;
        uint8_t c = 0;
        for (BookPosition q = p; run <= tokenCapacity && byteAt(q, c) && !blank(c); q = after(q)) {
            ++run;
        }
        setCursor(*state_, p);
        for (BookPosition q = stepBack(*state_);
             run <= tokenCapacity && byteAt(q, c) && !blank(c);) {
            ++run;
            setCursor(*state_, q);
            const BookPosition back = stepBack(*state_);
            if (back == q) {
                break;
            }
            q = back;
        }
        return run > tokenCapacity;
    }

    // A page start that splits a run of word bytes, or lies inside a tag. A
    // word longer than any token may be begun inside: it has no whole start.
    bool isFragment(BookPosition p) { return splitsWordOrTag(p) && !inOverlongRun(p); }

    bool splitsWordOrTag(BookPosition p) {
        if (linear(p) <= linear(state_->lowerBound)) {
            return false;
        }
        uint8_t c = 0;
        if (!byteAt(p, c) || blank(c)) {
            return false;
        }
        const bool html = state_->documentKind == DocumentKind::Html;
        if (html && c == '<') {
            return false;
        }
        setCursor(*state_, p);
        BookPosition q = stepBack(*state_);
        uint8_t previous = 0;
        if (!byteAt(q, previous)) {
            return false;
        }
        if (html) {
            // Inside a tag: a "<" is met going back before any ">".
            for (int k = 0; k < 400 && linear(q) > linear(state_->lowerBound); ++k) {
                uint8_t b = 0;
                if (!byteAt(q, b) || b == '>') {
                    break;
                }
                if (b == '<') {
                    return true;
                }
                setCursor(*state_, q);
                const BookPosition back = stepBack(*state_);
                if (back == q) {
                    break;
                }
                q = back;
            }
            return !(blank(previous) || previous == '>');
        }
        return !(previous == ' ' || previous == '\n' || previous == '\r');
    }

    // Whether only blanks lie in [from, to).
    bool onlyBlanks(BookPosition from, BookPosition to) {
        setCursor(*state_, from);
        uint8_t c = 0;
        while (linear(getCursor(*state_)) < linear(to) && readNextChar(*state_, c)) {
            if (!blank(c)) {
                return false;
            }
        }
        return true;
    }

    struct Page {
        BookPosition start;
        BookPosition end;
        std::string lastWord;
    };
    // Composes the page shown; its last word is the last drawn.
    Page compose() {
        surface_.clearLog();
        composePage(*state_, surface_);
        std::string last;
        for (const auto& drawn : surface_.texts()) {
            const std::size_t end = drawn.text.find_last_not_of(' ');
            if (end != std::string::npos) {
                const std::size_t start = drawn.text.find_last_of(' ', end);
                last = drawn.text.substr(start == std::string::npos ? 0 : start + 1,
                                         end - (start == std::string::npos ? 0 : start + 1) + 1);
            }
        }
        return {state_->pageStart, state_->pageEnd, last};
    }

  private:
    static bool blank(uint8_t c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

    std::unique_ptr<ReaderState> state_ = makeReaderState();
    test::FakeSurface surface_;
    bool opened_ = false;
};

void checkJump(const std::string& path, const Layout& layout, int64_t target) {
    Reader reader(path, layout);
    ASSERT_TRUE(reader.opened());
    ReaderState& state = reader.state();
    const BookPosition to = positionFromLinear(state, static_cast<int32_t>(target));
    ASSERT_TRUE(goToNearPosition(state, reader.surface(), to));
    const Reader::Page landing = reader.compose();
    EXPECT_FALSE(reader.isFragment(landing.start)) << "the jump lands at " << text(landing.start);

    // Back to the first page.
    std::vector<Reader::Page> back{landing};
    const int64_t limit = reader.linear(landing.start) + 2;
    for (int64_t turns = 0; previousPage(state, reader.surface()); ++turns) {
        ASSERT_LT(turns, limit) << "turning back makes no progress";
        const Reader::Page page = reader.compose();
        const Reader::Page& later = back.back();
        EXPECT_LT(reader.linear(page.start), reader.linear(later.start))
            << "back from " << text(later.start);
        EXPECT_FALSE(reader.isFragment(page.start))
            << "turning back begins a page at " << text(page.start);
        if (reader.linear(page.end) < reader.linear(later.start)) {
            EXPECT_TRUE(reader.onlyBlanks(page.end, later.start))
                << "turning back from " << text(later.start) << " to " << text(page.start)
                << " skips the text from " << text(page.end);
        }
        back.push_back(page);
    }
    (void)reader.compose(); // the refused turn still redraws
    EXPECT_EQ(text(state.pageStart), text(state.lowerBound));
    EXPECT_EQ(state.pageNumber, 1);

    // Forward again up to the landing page: each page begins where the one
    // before ended, and only the tail of a word divided on the page before
    // may begin it.
    Reader::Page previous = reader.compose();
    while (reader.linear(previous.end) <= reader.linear(landing.start)) {
        ASSERT_TRUE(nextPage(state, reader.surface())) << "the text ends before the landing page";
        const Reader::Page page = reader.compose();
        EXPECT_EQ(text(page.start), text(previous.end));
        if (reader.isFragment(page.start)) {
            EXPECT_TRUE(!previous.lastWord.empty() && previous.lastWord.back() == '-')
                << "turning forward begins a page at " << text(page.start) << " after '"
                << previous.lastWord << "'";
        }
        previous = page;
    }
}

TEST(JumpPaging, FromAnyJumpTargetBackToTheStartAndForwardAgainEveryWordIsShown) {
    int bookIndex = 0;
    for (const JsonValue& book : manifestBooks().items) {
        const std::string path = dataPath(book["file"].text);
        Reader probe(path, layouts[0]);
        ASSERT_TRUE(probe.opened()) << path;
        const int64_t lower = probe.linear(probe.state().lowerBound);
        const int64_t end = probe.linear({probe.state().textRecordCount - 1, 0}) +
                            probe.state().recordSize - 1; // up to the last record's room
        // Fixed targets: just after the body start, record starts and their
        // last bytes, the last record; then seeded random ones.
        std::vector<int64_t> targets{lower + 1, lower + 7};
        for (int32_t r = 1; r < probe.state().textRecordCount && r <= 3; ++r) {
            targets.push_back(int64_t{r} * probe.state().recordSize);
            targets.push_back(int64_t{r} * probe.state().recordSize - 1);
        }
        std::mt19937 random(static_cast<uint32_t>(1000 + bookIndex++));
        for (int k = 0; k < 10; ++k) {
            targets.push_back(std::uniform_int_distribution<int64_t>(lower + 1, end)(random));
        }
        for (const Layout& layout : layouts) {
            for (int64_t target : targets) {
                SCOPED_TRACE(book["file"].text + " view " + std::to_string(layout.view.width) +
                             " jump to " + std::to_string(target));
                checkJump(path, layout, target);
            }
        }
    }
}

} // namespace
} // namespace palmleaf
