#include "cli/turn_back_check.hpp"

#include "layout/exact_pages.hpp"
#include "layout/page_composition.hpp"
#include "layout/page_text.hpp"
#include "layout/paging.hpp"
#include "pagination.hpp"

#include <algorithm>

namespace palmleaf::cli {

namespace {

// A page as turning forward composed it.
struct ForwardPage {
    ExactPage page;
    int32_t lines = 0;
};

// A word turning forward drew: where its token begins and where the scan
// of it ended (a divided word is two: its front part and its tail).
struct ForwardWord {
    BookPosition start;
    BookPosition end;
};

bool sameLine(const DrawnWord& a, const DrawnWord& b) {
    return a.lineTop == b.lineTop && a.columnLeft == b.columnLeft;
}

// The lines of the page composed last that draw text at or after from
// (a word that ends after it); with no position, every line with a word.
int32_t linesReaching(const PageTextState& text, BookPosition from) {
    int32_t lines = 0;
    const DrawnWord* last = nullptr;
    for (const DrawnWord& word : text.drawnWords) {
        if (!isNoPosition(from) && !isBefore(from, word.end)) {
            continue;
        }
        if (!last || !sameLine(*last, word)) {
            ++lines;
        }
        last = &word;
    }
    return lines;
}

// Whether the page composed last leaves out text that turning forward drew
// before `from` and after the page's start: the last word drawn forward
// before from, or the end of it, is not drawn.
bool skipsTextBefore(const ReaderState& state, const std::vector<ForwardWord>& words,
                     BookPosition from) {
    const auto after =
        std::lower_bound(words.begin(), words.end(), from,
                         [](const ForwardWord& w, BookPosition p) { return isBefore(w.start, p); });
    if (after == words.begin()) {
        return false;
    }
    const ForwardWord& wanted = *(after - 1);
    if (isBefore(wanted.start, state.pageStart)) {
        return false; // before this page: the turn after it shows it
    }
    BookPosition reached = noPosition();
    for (const DrawnWord& word : state.drawnWords) {
        if (isBefore(word.start, from) && (isNoPosition(reached) || isBefore(reached, word.end))) {
            reached = word.end;
        }
    }
    return isNoPosition(reached) || isBefore(reached, wanted.end);
}

bool pagesForward(ReaderState& state, DrawingSurface& surface, int64_t pageLimit,
                  std::vector<ForwardPage>& pages, std::vector<ForwardWord>& words) {
    for (int64_t count = 0;; ++count) {
        if (count > pageLimit) {
            return false;
        }
        ForwardPage page;
        page.page.number = state.pageNumber;
        page.page.mark = markOfPage(state);
        composePage(state, surface);
        page.lines = linesReaching(state, noPosition());
        pages.push_back(page);
        for (const DrawnWord& word : state.drawnWords) {
            words.push_back(ForwardWord{word.start, word.end});
        }
        if (!nextPage(state, surface)) {
            return true;
        }
    }
}

void countRepeats(std::array<int32_t, 3>& repeating, int32_t lines) {
    if (lines > 0) {
        repeating[static_cast<std::size_t>(std::min(lines, 3) - 1)] += 1;
    }
}

// From the last page back to the first, each page compared with the page
// turned back from.
void walkBack(ReaderState& state, DrawingSurface& surface, const std::vector<ForwardPage>& pages,
              const std::vector<ForwardWord>& words, WalkFigures& walk) {
    if (!goToExactPageStart(state, surface, pages.back().page)) {
        return;
    }
    composePage(state, surface);
    for (std::size_t turns = 0; turns <= words.size() + pages.size(); ++turns) {
        const BookPosition from = state.pageStart;
        if (!previousPage(state, surface)) {
            break;
        }
        composePage(state, surface);
        walk.turns += 1;
        countRepeats(walk.repeating, linesReaching(state, from));
        walk.skipping += skipsTextBefore(state, words, from) ? 1 : 0;
    }
    composePage(state, surface); // the refused turn still redraws
}

} // namespace

bool checkTurningBack(ReaderState& state, DrawingSurface& surface, int64_t pageLimit,
                      TurnBackFigures& figures) {
    std::vector<ForwardPage> pages;
    std::vector<ForwardWord> words;
    if (!pagesForward(state, surface, pageLimit, pages, words)) {
        return false;
    }
    figures.pages = static_cast<int32_t>(pages.size());
    for (std::size_t k = 1; k < pages.size(); ++k) {
        const ForwardPage& before = pages[k - 1];
        const ForwardPage& from = pages[k];
        // Shown as a jump shows it: composed from its start alone.
        if (!goToExactPageStart(state, surface, from.page)) {
            continue;
        }
        composePage(state, surface);
        if (!previousPage(state, surface)) {
            continue;
        }
        composePage(state, surface);
        figures.turns += 1;
        TurnBackCase turn;
        turn.fromPage = from.page.number;
        turn.exactStart = before.page.mark.start;
        turn.exactEnd = from.page.mark.start;
        turn.start = state.pageStart;
        turn.end = state.pageEnd;
        if (turn.start == turn.exactStart && turn.end == turn.exactEnd) {
            figures.samePage += 1;
            continue;
        }
        turn.repeatedLines = linesReaching(state, from.page.mark.start);
        turn.skipsText = skipsTextBefore(state, words, from.page.mark.start);
        turn.linesShort = std::max(0, before.lines - linesReaching(state, noPosition()));
        countRepeats(figures.repeating, turn.repeatedLines);
        figures.skipping += turn.skipsText ? 1 : 0;
        figures.fewerLines += turn.linesShort > 0 ? 1 : 0;
        figures.linesShort += turn.linesShort;
        figures.cases.push_back(turn);
    }
    walkBack(state, surface, pages, words, figures.walk);
    return true;
}

} // namespace palmleaf::cli
