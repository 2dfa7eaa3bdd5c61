// Jumps once the exact pages are known: every kind of jump lands on the
// start of the exact page that holds its target, in the state that page
// begins in, and turning forward and back from there walks the exact pages;
// without an index, or with one that does not answer, every jump lands as
// it always did. Turning back with them walks the exact pages from any page
// shown. In the Refined typesetting a page reached by a jump is
// drawn as turning onto it drew it. A find shows the lines above it: a line or two before its
// own without the exact pages, its exact page with them; the next search
// goes on from the find while its page is shown.

#include "book_open.hpp"
#include "layout/book_search.hpp"
#include "layout/page_composition.hpp"
#include "layout/page_text.hpp"
#include "layout/paging.hpp"
#include "layout/search_landing.hpp"
#include "layout/word_start.hpp"
#include "markup/refined_style.hpp"
#include "markup/typesetting_state.hpp"
#include "pagination.hpp"
#include "reader_state.hpp"
#include "store/text_cursor.hpp"
#include "support/book_builder.hpp"
#include "support/fake_surface.hpp"
#include "support/temp_folder.hpp"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace palmleaf {
namespace {

using test::BookBuilder;
using test::FakeSurface;
using test::TempFolder;

constexpr Size view{320, 245};

// An index over a list of page marks, as the shell's answers once its
// pagination is done; `known` false plays one that is not done.
class FakeIndex final : public ExactPageIndex {
  public:
    explicit FakeIndex(std::vector<PageMark> marks) : marks_(std::move(marks)) {}
    bool pageHolding(BookPosition p, ExactPage& page) override {
        ++asked;
        if (!known || marks_.empty()) {
            return false;
        }
        const auto after = std::upper_bound(
            marks_.begin(), marks_.end(), p,
            [](BookPosition q, const PageMark& m) { return isBefore(q, m.start); });
        const auto k = after == marks_.begin() ? 0 : after - marks_.begin() - 1;
        page.number = static_cast<int32_t>(k) + 1;
        page.mark = marks_[static_cast<std::size_t>(k)];
        return true;
    }
    const PageMark& mark(int32_t number) const {
        return marks_[static_cast<std::size_t>(number - 1)];
    }
    int32_t count() const { return static_cast<int32_t>(marks_.size()); }

    bool known = true;
    int asked = 0;

  private:
    std::vector<PageMark> marks_;
};

// Some words, with a tag that changes the alignment and one that changes
// the style, so that pages begin in states other than the plain one.
std::string text() {
    std::string t;
    for (int i = 0; i < 2400; ++i) {
        if (i % 150 == 40) {
            t += "<center>";
        }
        if (i % 150 == 90) {
            t += "</center><b>";
        }
        if (i % 150 == 120) {
            t += "</b>";
        }
        t += "w" + std::to_string(i) + " ";
        if (i % 37 == 36) {
            t += "<p>";
        }
    }
    return t;
}

struct Book {
    TempFolder folder;
    std::string path;
    std::unique_ptr<ReaderState> state = makeReaderState();
    FakeSurface surface{view};
    std::unique_ptr<FakeIndex> index;

    explicit Book(const std::string& html, const TypesettingFlags& typesetting = {}) {
        path = folder.write("book.pdb", BookBuilder().text("<html><body>" + html).build());
        setTypesetting(*state, typesetting);
        EXPECT_TRUE(openBook(*state, path));
        composePage(*state, surface);
        // The exact pages, laid out on a surface that measures as the view.
        Pagination pagination;
        FakeSurface measure{view};
        EXPECT_TRUE(startPagination(pagination, path, paginationSettingsOf(*state, view)));
        while (paginate(pagination, measure, 1000) == PaginationStatus::Running) {
        }
        EXPECT_EQ(pagination.status(), PaginationStatus::Done);
        std::vector<PageMark> marks;
        for (int32_t n = 1; n <= pagination.pageCount(); ++n) {
            PageMark mark;
            EXPECT_TRUE(pageMarkOf(pagination, measure, n, mark));
            marks.push_back(mark);
        }
        index = std::make_unique<FakeIndex>(std::move(marks));
    }
    ReaderState& s() { return *state; }
    void compose() { composePage(*state, surface); }
    int32_t linear(BookPosition p) const { return linearOffset(*state, p.record, p.offset); }
    BookPosition at(int32_t linear) const {
        return {linear / state->recordSize, linear % state->recordSize};
    }
};

LayoutSnapshot italicStyle() {
    LayoutSnapshot s;
    resetSnapshot(s);
    s.italic = 1;
    return s;
}

// The jumps of the reader, each to a target.
struct Jump {
    const char* name;
    std::function<bool(ReaderState&, DrawingSurface&, BookPosition)> go;
};

const Jump jumps[] = {
    {"progress bar",
     [](ReaderState& s, DrawingSurface& v, BookPosition t) { return goToNearPosition(s, v, t); }},
    {"link, contents, bookmark",
     [](ReaderState& s, DrawingSurface& v, BookPosition t) {
         return jumpToPosition(s, v, t, italicStyle());
     }},
    {"search hit",
     [](ReaderState& s, DrawingSurface& v, BookPosition t) {
         return goToSearchHit(s, v, SearchHit{t, t, BookPosition{t.record, t.offset + 4}});
     }},
};

void expectOnExactPage(const Book& book, const ReaderState& state, int32_t number) {
    const PageMark& mark = book.index->mark(number);
    EXPECT_EQ(state.pageStart, mark.start);
    EXPECT_EQ(state.pageStartState, mark.startState);
    EXPECT_EQ(state.lineAlignment, mark.lineAlignment);
    EXPECT_EQ(state.nextAlignment, mark.nextAlignment);
    EXPECT_EQ(state.pageNumber, number);
}

TEST(ExactJumps, EveryJumpLandsOnTheExactPageThatHoldsItsTargetAndTurnsWalkThem) {
    Book book(text());
    ReaderState& state = book.s();
    const FakeIndex& index = *book.index;
    ASSERT_GT(index.count(), 8);
    // The reader's own turns from the start meet the same pages.
    for (int32_t n = 2; n <= index.count(); ++n) {
        ASSERT_TRUE(nextPage(state, book.surface));
        book.compose();
        ASSERT_EQ(state.pageStart, index.mark(n).start) << "page " << n;
    }
    // Pages whose marks carry a style or an alignment are among those tried.
    std::set<int32_t> pages{2, index.count() / 2, index.count()};
    for (int32_t n = 2; n <= index.count(); ++n) {
        if (index.mark(n).startState.weight != 1 || index.mark(n).lineAlignment != alignJustified) {
            pages.insert(n);
            break;
        }
    }
    ASSERT_GT(pages.size(), 3u);
    state.exactPages = book.index.get();
    for (const Jump& jump : jumps) {
        for (const int32_t n : pages) {
            const int32_t start = book.linear(index.mark(n).start);
            const int32_t end =
                n < index.count() ? book.linear(index.mark(n + 1).start) : start + 40;
            for (const int32_t target : {start, start + 1, (start + end) / 2, end - 1}) {
                SCOPED_TRACE(std::string(jump.name) + ", page " + std::to_string(n) + ", target " +
                             std::to_string(target));
                state.pageStart = state.lowerBound; // from page 1
                book.compose();
                ASSERT_TRUE(jump.go(state, book.surface, book.at(target)));
                expectOnExactPage(book, state, n);
                book.compose();
                if (n < index.count()) {
                    // The page ends where the next exact page begins.
                    EXPECT_EQ(state.pageEnd, index.mark(n + 1).start);
                    ASSERT_TRUE(nextPage(state, book.surface));
                    book.compose();
                    expectOnExactPage(book, state, n + 1);
                    ASSERT_TRUE(previousPage(state, book.surface));
                    book.compose();
                    EXPECT_EQ(state.pageStart, index.mark(n).start);
                }
                // Back from a page reached by a jump: the exact page before.
                ASSERT_TRUE(previousPage(state, book.surface));
                expectOnExactPage(book, state, n - 1);
                book.compose();
                EXPECT_EQ(state.pageEnd, index.mark(n).start);
            }
        }
    }
}

TEST(ExactJumps, TurningBackWalksTheExactPagesFromAPageOffTheirList) {
    // Refined lands a link with its target's line on top, where no exact
    // page begins. Turning back from there shows the exact page that holds
    // the text just before it (nothing is left out), and from it the exact
    // pages one by one; turning forward from the landing and back again
    // returns to the landing, the page kept.
    Book book(text(), flagsFor(Typesetting::Refined));
    ReaderState& state = book.s();
    const FakeIndex& index = *book.index;
    ASSERT_GT(index.count(), 6);
    state.exactPages = book.index.get();
    for (int32_t n = 3; n + 1 < index.count(); ++n) {
        SCOPED_TRACE("page " + std::to_string(n));
        const BookPosition target = book.at(book.linear(index.mark(n + 1).start) - 3);
        const auto land = [&] {
            state.pageStart = state.lowerBound;
            book.compose();
            EXPECT_TRUE(jumpToTarget(state, book.surface, target, LayoutSnapshot{}));
            book.compose();
        };
        land();
        const BookPosition landing = state.pageStart;
        ASSERT_NE(landing, index.mark(n).start);
        ASSERT_TRUE(previousPage(state, book.surface));
        expectOnExactPage(book, state, n);
        book.compose();
        ASSERT_TRUE(previousPage(state, book.surface));
        expectOnExactPage(book, state, n - 1);
        book.compose();
        EXPECT_EQ(state.pageEnd, index.mark(n).start);

        land();
        ASSERT_TRUE(nextPage(state, book.surface));
        book.compose();
        ASSERT_TRUE(previousPage(state, book.surface));
        EXPECT_EQ(state.pageStart, landing);
    }
}

TEST(ExactJumps, OnAnExactPageTurningBackShowsTheExactPageBeforeWhateverPageIsKept) {
    // A turn forward from a page off the list may end where an exact page
    // begins; the page kept as the one before it is then not the exact
    // page before. Turning back goes to the exact one, in either
    // typesetting.
    for (const Typesetting typesetting : {Typesetting::Classic, Typesetting::Refined}) {
        SCOPED_TRACE(std::string(typesettingName(typesetting)));
        Book book(text(), flagsFor(typesetting));
        ReaderState& state = book.s();
        const FakeIndex& index = *book.index;
        ASSERT_GT(index.count(), 6);
        state.exactPages = book.index.get();
        for (int32_t n = 2; n <= index.count(); ++n) {
            SCOPED_TRACE("page " + std::to_string(n));
            ASSERT_TRUE(goToExactPageStart(state, book.surface, ExactPage{n, index.mark(n)}));
            book.compose();
            const int32_t before = book.linear(index.mark(n - 1).start);
            state.previousPageStart = wordStartAtOrBefore(
                state, book.at((before + book.linear(index.mark(n).start)) / 2));
            resetSnapshot(state.previousPageStartState);
            ASSERT_TRUE(previousPage(state, book.surface));
            expectOnExactPage(book, state, n - 1);
            book.compose();
            EXPECT_EQ(state.pageEnd, index.mark(n).start);
        }
    }
}

// A long numbered list in a larger font, then in a smaller one, with words
// written touching: Refined pages begin with list numbers and sizes in
// force that only the text before them sets.
std::string refinedText() {
    std::string t = "<font size=\"+2\"><ol>";
    for (int i = 0; i < 240; ++i) {
        if (i == 120) {
            t += "</font><font size=\"-1\">";
        }
        t += "<li>item " + std::to_string(i) + " <b>w" + std::to_string(i) +
             "</b>, and some words after it";
    }
    return t + "</ol></font> the end";
}

// What a page draws: each text with its place and size.
std::vector<std::string> drawnTexts(const FakeSurface& surface) {
    std::vector<std::string> texts;
    for (const FakeSurface::DrawnText& text : surface.texts()) {
        texts.push_back(std::to_string(text.x) + "," + std::to_string(text.baselineY) + " " +
                        std::to_string(text.fontHeight) + " " + text.text);
    }
    return texts;
}

TEST(ExactJumps, InRefinedAJumpDrawsThePageAsTurningOntoItDid) {
    Book book(refinedText(), flagsFor(Typesetting::Refined));
    ReaderState& state = book.s();
    const FakeIndex& index = *book.index;
    ASSERT_GT(index.count(), 8);
    // Turning from the start meets the exact pages; what each draws.
    std::vector<std::vector<std::string>> turned(1);
    book.surface.clearLog();
    book.compose();
    turned.push_back(drawnTexts(book.surface));
    for (int32_t n = 2; n <= index.count(); ++n) {
        ASSERT_TRUE(nextPage(state, book.surface));
        book.surface.clearLog();
        book.compose();
        ASSERT_EQ(state.pageStart, index.mark(n).start) << "page " << n;
        turned.push_back(drawnTexts(book.surface));
    }
    // Pages begin with a list number past the first and in either size.
    std::set<int32_t> sizes;
    int32_t numbered = 0;
    for (int32_t n = 2; n <= index.count(); ++n) {
        numbered += currentListNumber(index.mark(n).startState) > 1 ? 1 : 0;
        sizes.insert(fontSizeChange(index.mark(n).startState));
    }
    EXPECT_GT(numbered, 4);
    EXPECT_LT(*sizes.begin(), 0);
    EXPECT_GT(*sizes.rbegin(), 0);

    state.exactPages = book.index.get();
    for (int32_t n = 2; n <= index.count(); ++n) {
        SCOPED_TRACE("page " + std::to_string(n));
        const int32_t start = book.linear(index.mark(n).start);
        const int32_t end = n < index.count() ? book.linear(index.mark(n + 1).start) : start + 40;
        state.pageStart = state.lowerBound; // from page 1
        book.compose();
        ASSERT_TRUE(jumpToPosition(state, book.surface, book.at((start + end) / 2), italicStyle()));
        expectOnExactPage(book, state, n);
        book.surface.clearLog();
        book.compose();
        EXPECT_EQ(drawnTexts(book.surface), turned[static_cast<std::size_t>(n)]);
        if (n < index.count()) {
            EXPECT_EQ(state.pageEnd, index.mark(n + 1).start);
        }
    }
}

TEST(ExactJumps, InRefinedALinkTargetsLineBeginsThePage) {
    // Targets in the last line of exact pages: Classic shows them at the
    // foot of their exact page, Refined at the top of the page, in the
    // style the text gives there, with their exact page's number.
    for (const bool refined : {false, true}) {
        SCOPED_TRACE(refined ? "refined" : "classic");
        TypesettingFlags flags;
        flags.targetsStartPages = refined;
        Book book(text(), flags);
        ReaderState& state = book.s();
        const FakeIndex& index = *book.index;
        ASSERT_GT(index.count(), 4);
        state.exactPages = book.index.get();
        for (int32_t n = 2; n < index.count(); ++n) {
            SCOPED_TRACE("page " + std::to_string(n));
            const BookPosition target = book.at(book.linear(index.mark(n + 1).start) - 3);
            state.pageStart = state.lowerBound;
            book.compose();
            ASSERT_TRUE(jumpToTarget(state, book.surface, target, LayoutSnapshot{}));
            book.compose();
            EXPECT_EQ(state.pageNumber, n);
            ASSERT_FALSE(state.drawnWords.empty());
            if (!refined) {
                EXPECT_EQ(state.pageStart, index.mark(n).start);
                continue;
            }
            // The first line holds the target: its words begin at or
            // before it, the next line's after it.
            const int32_t firstTop = state.drawnWords[0].lineTop;
            EXPECT_FALSE(isBefore(target, state.drawnWords[0].start));
            for (const DrawnWord& word : state.drawnWords) {
                if (word.lineTop != firstTop) {
                    EXPECT_TRUE(isBefore(target, word.start));
                    break;
                }
            }
            // As turning from the exact page before draws that line.
            LayoutSnapshot expected;
            styleAt(state, index.mark(n).start, index.mark(n).startState, state.pageStart,
                    expected);
            EXPECT_EQ(state.pageStartState, expected);
        }
        // Without the exact pages the page starts at the target itself.
        state.exactPages = nullptr;
        const BookPosition target = book.at(book.linear(index.mark(3).start) - 3);
        ASSERT_TRUE(jumpToTarget(state, book.surface, target, LayoutSnapshot{}));
        book.compose();
        EXPECT_EQ(state.pageStart, target);
    }
}

TEST(ExactJumps, WithoutAnIndexOrAnAnswerEveryJumpLandsAsItAlwaysDid) {
    Book plain(text());
    Book unanswered(text());
    unanswered.index->known = false;
    unanswered.s().exactPages = unanswered.index.get();
    Book answered(text());
    answered.s().exactPages = answered.index.get();
    const int32_t targets[] = {0, 1500, 4099, 9000, 12000};
    int moved = 0; // jumps the exact pages land elsewhere
    for (const Jump& jump : jumps) {
        for (const int32_t target : targets) {
            SCOPED_TRACE(std::string(jump.name) + ", target " + std::to_string(target));
            for (Book* book : {&plain, &unanswered, &answered}) {
                book->s().pageStart = book->s().lowerBound;
                book->compose();
                ASSERT_TRUE(jump.go(book->s(), book->surface, book->at(target)));
            }
            EXPECT_GT(unanswered.index->asked, 0);
            EXPECT_EQ(unanswered.s().pageStart, plain.s().pageStart);
            EXPECT_EQ(unanswered.s().pageStartState, plain.s().pageStartState);
            EXPECT_EQ(unanswered.s().pageNumber, plain.s().pageNumber);
            EXPECT_EQ(unanswered.s().lineAlignment, plain.s().lineAlignment);
            moved += answered.s().pageStart != plain.s().pageStart ? 1 : 0;
        }
    }
    EXPECT_GT(moved, 0);

    // Back, and a jump told where the page starts, go where they are told,
    // whatever page holds it.
    ReaderState& state = answered.s();
    answered.compose();
    const BookPosition inside = answered.at(9001);
    ASSERT_TRUE(goToPosition(state, answered.surface, inside, italicStyle()));
    EXPECT_EQ(state.pageStart, inside);
    answered.compose();
    ASSERT_TRUE(jumpToPosition(state, answered.surface, answered.at(20), italicStyle()));
    answered.compose();
    ASSERT_TRUE(goToPosition(state, answered.surface, state.backPosition, state.backState));
    EXPECT_EQ(state.pageStart, inside);
    EXPECT_EQ(state.pageStartState, italicStyle());
    // Turning back from a page that is no exact page, with none kept
    // before it: the exact page that holds the text just before it.
    answered.compose();
    ExactPage holding;
    ASSERT_TRUE(answered.index->pageHolding(answered.at(9000), holding));
    ASSERT_TRUE(previousPage(state, answered.surface));
    EXPECT_EQ(state.needsBackwardPass, 0);
    EXPECT_EQ(state.pageStart, holding.mark.start);
    EXPECT_EQ(state.pageNumber, holding.number);
}

// The lines of the page drawn last: the words drawn on each baseline, top
// first.
std::vector<std::vector<std::string>> drawnLines(const FakeSurface& surface) {
    std::vector<std::vector<std::string>> lines;
    int32_t y = -1;
    for (const FakeSurface::DrawnText& t : surface.texts()) {
        if (lines.empty() || t.baselineY != y) {
            lines.emplace_back();
            y = t.baselineY;
        }
        lines.back().push_back(t.text);
    }
    return lines;
}

// The line that shows word (or its front, when it is divided at the
// line's end); -1 when none does.
int lineShowing(const std::vector<std::vector<std::string>>& lines, const std::string& word) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string>& words = lines[i];
        if (std::find(words.begin(), words.end(), word) != words.end()) {
            return static_cast<int>(i);
        }
        const std::string& last = words.back();
        if (i + 1 < lines.size() && last.ends_with('-') &&
            last.substr(0, last.size() - 1) + lines[i + 1].front() == word) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

SearchHit findWord(ReaderState& state, const char* word) {
    SearchQuery query;
    query.text.assign(word);
    query.wholeWord = true;
    BookSearch search;
    EXPECT_TRUE(startBookSearch(state, search, query, noPosition(), SearchDirection::Forward));
    while (searchSome(state, search, 8) == SearchStatus::Running) {
    }
    EXPECT_EQ(search.status(), SearchStatus::Found) << word;
    return search.hit();
}

TEST(SearchLanding, WithoutExactPagesAFindIsShownBelowALineOrTwoOfTheTextBeforeIt) {
    Book book(text());
    ReaderState& state = book.s();
    struct Case {
        const char* word;
        int linesAbove; // lines with words above the find's line
    };
    const Case cases[] = {
        {"w0", 0},   // the first word: the page is the first
        {"w25", 1},  // on the second line of the text
        {"w700", 2}, // deep in the book
        {"w1111", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        for (const BookPosition from : {state.lowerBound, book.at(11500)}) {
            // From the first page and from a page after the find: the same
            // page shows it.
            state.pageStart = from;
            resetSnapshot(state.pageStartState);
            book.compose();
            const SearchHit hit = findWord(state, c.word);
            ASSERT_TRUE(goToSearchHit(state, book.surface, hit));
            EXPECT_EQ(state.foundFirst, hit.first);
            EXPECT_EQ(state.foundPageStart, state.pageStart);
            // Marked for the highlight.
            EXPECT_EQ(state.markKind, MarkKind::Found);
            EXPECT_EQ(state.markStart, hit.first);
            EXPECT_EQ(state.markEnd, hit.end);
            book.surface.clearLog();
            book.compose();
            EXPECT_FALSE(isBefore(hit.first, state.pageStart));
            EXPECT_TRUE(isBefore(hit.first, state.pageEnd));
            const std::vector<std::vector<std::string>> lines = drawnLines(book.surface);
            ASSERT_GT(lines.size(), 2u);
            EXPECT_EQ(lineShowing(lines, c.word), c.linesAbove) << lines[0][0];
            // At a word or tag, or in the blanks before one.
            EXPECT_FALSE(isBefore(wordStartAtOrBefore(state, state.pageStart), state.pageStart))
                << lines[0][0];
            if (c.linesAbove == 0) {
                EXPECT_EQ(state.pageStart, state.lowerBound);
            }
        }
    }
}

TEST(SearchLanding, WithExactPagesAFindIsShownOnItsPageAndTheNextSearchGoesOnFromIt) {
    // "needle" twice on one page, neither its first word, then on a later
    // page.
    std::string html = "first words of the page";
    for (int i = 0; i < 20; ++i) {
        html += " filler" + std::to_string(i);
    }
    html += " needle and more filler words needle at last";
    for (int i = 0; i < 800; ++i) {
        html += " more" + std::to_string(i);
    }
    html += " needle";
    Book book(html);
    ReaderState& state = book.s();
    state.exactPages = book.index.get();

    std::vector<BookPosition> finds;
    std::vector<BookPosition> pages;
    for (int i = 0; i < 3; ++i) {
        SearchQuery query;
        query.text.assign("needle");
        BookSearch search;
        ASSERT_TRUE(startBookSearch(state, search, query,
                                    searchOrigin(state, SearchDirection::Forward),
                                    SearchDirection::Forward));
        while (searchSome(state, search, 8) == SearchStatus::Running) {
        }
        ASSERT_EQ(search.status(), SearchStatus::Found) << "find " << i;
        ASSERT_TRUE(goToSearchHit(state, book.surface, search.hit()));
        ExactPage holding;
        ASSERT_TRUE(book.index->pageHolding(search.hit().first, holding));
        expectOnExactPage(book, state, holding.number);
        book.compose();
        finds.push_back(search.hit().first);
        pages.push_back(state.pageStart);
    }
    EXPECT_TRUE(isBefore(finds[0], finds[1]));
    EXPECT_TRUE(isBefore(finds[1], finds[2]));
    EXPECT_EQ(pages[0], pages[1]); // both on the first page
    EXPECT_NE(pages[1], pages[2]);
    // Backward from the last find's page: the find before it.
    EXPECT_EQ(searchOrigin(state, SearchDirection::Backward), finds[2]);
    // A jump leaves the find: the search goes on from the page shown.
    ASSERT_TRUE(jumpToPosition(state, book.surface, state.lowerBound, LayoutSnapshot{}));
    EXPECT_EQ(searchOrigin(state, SearchDirection::Backward), state.lowerBound);
    // Closing the book forgets the find.
    ASSERT_TRUE(closeBook(state));
    EXPECT_TRUE(isNoPosition(state.foundFirst));
    EXPECT_TRUE(isNoPosition(state.foundPageStart));
}

} // namespace
} // namespace palmleaf
