#pragma once
// `pages --turn-back-check`: turning back judged against turning forward.
// The pages turning forward shows from the body start are the exact pages;
// from the start of each but the first, reached as a jump reaches it (no
// page before it kept), the check turns back once and compares the page
// it gets with the exact page before:
// - the same page: it begins and ends where that page does;
// - repeating lines: it draws lines (1, 2, 3 or more) with text of the
//   page after it, the page turned back from (a word, or the part of one,
//   that ends after that page's start);
// - skipping text: it begins at or before the last word of the exact page
//   before, yet does not draw that word to its end, so that turning back
//   never shows it;
// - fewer lines: it draws fewer lines than the exact page before.
// Then it turns back from the last page to the first, as a reader turning
// back through the book does, and counts the pages that repeat lines of the
// page turned back from or skip text before it.
// The check does not write the book's state file.

#include "base/book_position.hpp"
#include "reader_state.hpp"
#include "surface/drawing_surface.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace palmleaf::cli {

// One turn back whose page is not the exact page before.
struct TurnBackCase {
    int32_t fromPage = 0; // the page turned back from
    BookPosition exactStart;
    BookPosition exactEnd; // where the page turned back from begins
    BookPosition start;    // the page turning back gave
    BookPosition end;
    int32_t repeatedLines = 0;
    bool skipsText = false;
    int32_t linesShort = 0; // lines fewer than the exact page before draws
};

// Turning back from the last page to the first, each page compared with the
// page turned back from.
struct WalkFigures {
    int32_t turns = 0;
    std::array<int32_t, 3> repeating{};
    int32_t skipping = 0;
};

struct TurnBackFigures {
    int32_t pages = 0;
    int32_t turns = 0;
    int32_t samePage = 0;
    std::array<int32_t, 3> repeating{}; // 1, 2, 3 or more lines
    int32_t skipping = 0;
    int32_t fewerLines = 0;
    int64_t linesShort = 0; // over all turns
    std::vector<TurnBackCase> cases;
    WalkFigures walk;
};

// Pages state forward from its page start (the body start) to the last
// page, then turns back once from each page after the first as described
// above. False when paging forward makes no progress within pageLimit
// pages.
[[nodiscard]] bool checkTurningBack(ReaderState& state, DrawingSurface& surface, int64_t pageLimit,
                                    TurnBackFigures& figures);

} // namespace palmleaf::cli
