// Page composition and paging over composed pages, on FakeSurface's fixed
// metrics: at the base size 10 a byte is 5 pixels wide and a line of words
// 12 pixels high; the text area begins at y = 5 and ends 5 pixels above
// the view's bottom.

#include "book_open.hpp"
#include "layout/page_composition.hpp"
#include "layout/paging.hpp"
#include "markup/typesetting_state.hpp"
#include "reader_state.hpp"
#include "store/bookmarks.hpp"
#include "store/text_cursor.hpp"
#include "support/book_builder.hpp"
#include "support/fake_surface.hpp"
#include "support/temp_folder.hpp"
#include "surface/fixed_metrics_surface.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace palmleaf {
namespace {

using test::BookBuilder;
using test::FakeSurface;
using test::TempFolder;

constexpr int32_t lineHeight = 12; // 1 + 11 x 10 / 10
constexpr int32_t wordBytes = 5;   // "w123" and its space

// Words of four bytes, all of one width; in a 280-pixel column a line holds
// 11 of them (gap 6) and the twelfth neither fits nor is divided, so lines
// break alike forward and backward.
std::string equalWords(int count, int first = 0) {
    std::string text;
    for (int i = first; i < first + count; ++i) {
        const int n = i % 1000;
        text += "w" + std::string(n < 10 ? "00" : (n < 100 ? "0" : "")) + std::to_string(n) + " ";
    }
    return text;
}
constexpr int wordsPerLine = 11;

std::string wordName(int i) {
    return equalWords(1, i).substr(0, 4);
}

struct Book {
    TempFolder folder;
    std::unique_ptr<ReaderState> state = makeReaderState();
    FakeSurface surface;
    Book(const BookBuilder& builder, Size view, std::string_view name = "book.pdb")
        : surface(view) {
        const std::string path = folder.write(name, builder.build());
        EXPECT_TRUE(openBook(*state, path));
        state->fontSize = 10;
    }
    Book(const std::string& text, Size view, std::string_view name = "book.pdb")
        : Book(BookBuilder().text(text), view, name) {}
    ReaderState& s() { return *state; }

    void compose() {
        surface.clearLog();
        composePage(*state, surface);
    }
    // The words drawn in lines (the filler under gaps and table cells left
    // out), with where they were drawn.
    std::vector<FakeSurface::DrawnText> words() const {
        std::vector<FakeSurface::DrawnText> words;
        for (const auto& text : surface.texts()) {
            if (!text.inBox && text.text.find_first_not_of(' ') != std::string::npos) {
                words.push_back(text);
            }
        }
        return words;
    }
    // Distinct line baselines drawn in each column.
    std::vector<int> linesPerColumn() const {
        std::vector<std::set<int>> baselines(static_cast<std::size_t>(state->columnCount));
        for (const auto& word : words()) {
            int32_t column = state->columnCount - 1;
            while (column > 0 && word.x < columnLeft(*state, column)) {
                --column;
            }
            baselines[static_cast<std::size_t>(column)].insert(word.baselineY);
        }
        std::vector<int> counts;
        for (const auto& set : baselines) {
            counts.push_back(static_cast<int>(set.size()));
        }
        return counts;
    }
    int32_t linear(BookPosition p) const { return linearOffset(*state, p.record, p.offset); }
};

// A view whose text area holds `lines` lines of 12 pixels exactly, plus
// `extra` pixels, in columns of 280 pixels.
Size viewFor(int lines, int extra = 0, int columns = 1) {
    return {20 + columns * 300, 5 + lines * lineHeight + extra + 5};
}

TEST(PageComposition, ColumnsDivideTheTextArea) {
    struct Case {
        int32_t columns, width, lefts[3];
    };
    const Case cases[] = {{1, 520, {20}}, {2, 250, {20, 290}}, {3, 160, {20, 200, 380}}};
    for (const Case& c : cases) {
        auto state = makeReaderState();
        computeColumns(*state, 560, 400, c.columns);
        EXPECT_EQ(state->columnWidth, c.width);
        EXPECT_EQ(state->columnBottom, 400);
        for (int32_t k = 0; k < c.columns; ++k) {
            EXPECT_EQ(columnLeft(*state, k), c.lefts[k]);
        }
    }
    // The remainder of the division is the last column's right margin's.
    auto state = makeReaderState();
    computeColumns(*state, 561, 400, 2);
    EXPECT_EQ(state->columnWidth, 250);
}

TEST(PageComposition, ALineReachingTheColumnBottomExactlyIsDrawn) {
    for (int extra : {0, -1}) {
        Book book(equalWords(400), viewFor(10, extra, 2));
        book.s().columnCount = 2;
        book.compose();
        SCOPED_TRACE(extra);
        const int firstColumn = extra == 0 ? 10 : 9;
        EXPECT_EQ(book.linesPerColumn(), (std::vector<int>{firstColumn, firstColumn}));
        EXPECT_EQ(book.s().pageEnd, (BookPosition{0, 2 * firstColumn * wordsPerLine * wordBytes}));
        EXPECT_EQ(book.s().turnPending, 0);
    }
}

TEST(PageComposition, AHeadingBreaksTheColumnOnlyAfterContent) {
    // Three columns; the second column's text begins with an H1 when the
    // first column is full.
    const std::string text =
        "<html><body>" + equalWords(60) + "<h1>Head</h1>" + equalWords(300, 60) + "</body></html>";
    Book book(text, viewFor(10, 0, 3));
    book.s().columnCount = 3;
    book.compose();
    const auto words = book.words();
    ASSERT_FALSE(words.empty());
    // The H1 ends the first column after the words before it, and "Head" begins column 2.
    auto head =
        std::find_if(words.begin(), words.end(), [](const auto& w) { return w.text == "Head"; });
    ASSERT_NE(head, words.end());
    EXPECT_EQ(head->x, columnLeft(book.s(), 1));

    // On an empty column the heading only ends its line: the page starting
    // at it keeps "Head" in column 1.
    const BookPosition atHeading = book.s().pageStart;
    ASSERT_TRUE(goToNearPosition(book.s(), book.surface, BookPosition{0, 12 + 60 * wordBytes}));
    book.compose();
    ASSERT_NE(book.s().pageStart, atHeading);
    const auto again = book.words();
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(again.front().text, "Head");
    EXPECT_EQ(again.front().x, columnLeft(book.s(), 0));
    EXPECT_EQ(again[1].x, columnLeft(book.s(), 0)); // the words after it stay in column 1
}

TEST(PageComposition, ATableFirstOnThePageFillsTheFirstColumn) {
    const std::string text =
        "<html><body><table inline=\"true\"><tr><td>A<td>B<tr><td>C<td>D</table>" + equalWords(40) +
        "</body></html>";
    Book book(text, viewFor(10, 0, 2), "table.prc");
    book.s().columnCount = 2;
    book.compose();
    std::vector<std::string> cells;
    for (const auto& drawn : book.surface.texts()) {
        if (drawn.inBox) {
            cells.push_back(drawn.text);
            EXPECT_LT(drawn.box.left, columnLeft(book.s(), 1));
        }
    }
    EXPECT_EQ(cells, (std::vector<std::string>{"A ", "C ", "B ", "D "}));
    const auto words = book.words();
    const auto firstWord =
        std::find_if(words.begin(), words.end(), [](const auto& w) { return w.text == "w000"; });
    ASSERT_NE(firstWord, words.end());
    EXPECT_EQ(firstWord->x, columnLeft(book.s(), 1)); // the text goes on in the second column
    EXPECT_EQ(book.s().tableOnPage, 0);               // the second column's composition clears it
    EXPECT_EQ(book.s().tablePending, 0);
}

std::string threeRowTable() {
    std::string table = "<table inline=\"true\">";
    for (const char* row : {"one", "two", "three"}) {
        table += std::string("<tr><td>") + row + "<td>cell";
    }
    return table + "</table>";
}

std::vector<std::pair<std::string, int32_t>> cellsDrawn(const FakeSurface& surface) {
    std::vector<std::pair<std::string, int32_t>> cells;
    for (const auto& drawn : surface.texts()) {
        if (drawn.inBox) {
            cells.emplace_back(drawn.text, drawn.box.top);
        }
    }
    return cells;
}

TEST(PageComposition, ATableWhoseFirstRowDoesNotFitMovesToTheNextColumn) {
    // Nine lines of words (the first, with its paragraph tag, 20 high),
    // then a table whose first row (12 + 2 high) does not fit below them.
    const std::string text = "<html><body><p>" + equalWords(9 * wordsPerLine) + "</p>" +
                             threeRowTable() + equalWords(30, 500) + "</body></html>";
    Book book(text, viewFor(10, 1, 2), "table.prc");
    book.s().columnCount = 2;
    book.compose();
    const auto cells = cellsDrawn(book.surface);
    ASSERT_EQ(cells.size(), 6u);
    EXPECT_EQ(cells[0],
              (std::pair<std::string, int32_t>{"one ", 5 + 2})); // at the second column's top
    EXPECT_EQ(book.s().tableOnPage, 1); // drawn in the last column composed
    EXPECT_EQ(book.linesPerColumn(), (std::vector<int>{9, 0}));
}

TEST(PageComposition, ATableWhoseFirstRowDoesNotFitMovesToTheNextPage) {
    // On its own line the TABLE tag goes to the next page with the table:
    // that page reads it again from its start, even when it is opened afresh
    // (as from the state file). After words on its line, the page ends
    // right after the tag with the table pending for the next page.
    struct Case {
        std::string before;
        int32_t end;
        uint8_t pending;
    };
    const std::string words = equalWords(9 * wordsPerLine);
    const Case cases[] = {
        {"<p>" + words + "</p>", 12 + 3 + 9 * wordsPerLine * wordBytes + 4, 0},
        {words, 12 + 9 * wordsPerLine * wordBytes + 21, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pending);
        Book book("<html><body>" + c.before + threeRowTable() + equalWords(30, 500) +
                      "</body></html>",
                  viewFor(10, 1), "table.prc");
        book.compose();
        EXPECT_TRUE(cellsDrawn(book.surface).empty());
        EXPECT_EQ(book.s().pageEnd, (BookPosition{0, c.end}));
        EXPECT_EQ(book.s().tablePending, c.pending);
        ASSERT_TRUE(nextPage(book.s(), book.surface));
        book.compose();
        const auto cells = cellsDrawn(book.surface);
        ASSERT_EQ(cells.size(), 6u);
        EXPECT_EQ(cells[0], (std::pair<std::string, int32_t>{"one ", 5 + 2}));
        EXPECT_EQ(book.s().endVisibleRow, 3);
        EXPECT_EQ(book.s().tableOnPage, 1);
        EXPECT_TRUE(book.words().empty()); // a table ends its column
        if (c.pending == 0) {
            book.s().tablePending = 0;
            ASSERT_TRUE(goToPosition(book.s(), book.surface, book.s().pageStart, LayoutSnapshot{}));
            book.compose();
            EXPECT_EQ(cellsDrawn(book.surface).size(), 6u);
        }
    }
}

TEST(PageComposition, TheBookmarkMarkerShowsForAMarkAtTheStartNotAtTheEnd) {
    Book book(equalWords(400), viewFor(10));
    book.compose();
    const BookPosition start = book.s().pageStart;
    const BookPosition end = book.s().pageEnd;
    struct Case {
        BookPosition mark;
        int32_t found;
    };
    for (const Case& c : {Case{end, -1}, Case{start, 1}, Case{{0, end.offset - 1}, 1}}) {
        book.s().bookmarks.clear();
        book.s().pageStart = {0, end.offset + 50};
        addBookmark(book.s(), "elsewhere");
        book.s().pageStart = c.mark;
        addBookmark(book.s(), "here");
        book.s().pageStart = start;
        book.compose();
        EXPECT_EQ(book.s().bookmarkOnPage, c.found);
        EXPECT_EQ(book.surface.logOf("fillRectangle 310 4 316 10").size(), c.found == -1 ? 0u : 1u);
    }
}

TEST(PageComposition, TurningBackShowsAWholePageBeforeAndSkipsNothing) {
    // Ten lines a column. From a page reached by a jump, turning back lays
    // out backward, which with n columns finds a page n - 1 lines short;
    // the forward lines from further back give the page before whole:
    // every column full, ending with the line that reaches the page turned
    // back from (so at most that one line is shown twice, and none is
    // skipped).
    for (int columns : {1, 2, 3}) {
        Book book(equalWords(3000), viewFor(10, 0, columns));
        book.s().columnCount = columns;
        book.compose();
        ASSERT_EQ(book.s().columnWidth, 280);
        const int32_t pageWords = columns * 10 * wordsPerLine;
        const int32_t targetLinear = 3 * pageWords * wordBytes;
        const BookPosition target = positionFromLinear(book.s(), targetLinear);
        ASSERT_TRUE(goToPosition(book.s(), book.surface, target, LayoutSnapshot{}));
        book.compose();
        ASSERT_TRUE(previousPage(book.s(), book.surface));
        book.compose();
        SCOPED_TRACE(columns);
        ASSERT_FALSE(book.words().empty());
        EXPECT_EQ(book.s().needsBackwardPass, 0);
        EXPECT_EQ(book.linesPerColumn(), std::vector<int>(static_cast<std::size_t>(columns), 10));
        const BookPosition end = book.s().pageEnd;
        const int32_t endLinear = linearOffset(book.s(), end.record, end.offset);
        EXPECT_GE(endLinear, targetLinear);
        EXPECT_LT(endLinear, targetLinear + wordsPerLine * wordBytes);
        // Drawn again it is the same page, and turning forward goes on from its end.
        book.compose();
        EXPECT_EQ(book.s().pageEnd, end);
        ASSERT_TRUE(nextPage(book.s(), book.surface));
        EXPECT_EQ(book.s().pageStart, end);
    }
}

TEST(PageComposition, TurningForwardThreeTimesAndBackThreeTimesReturns) {
    Book book(equalWords(3000), viewFor(10));
    book.compose();
    std::vector<std::string> firstWords{book.words().front().text};
    std::vector<int32_t> numbers{book.s().pageNumber};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(nextPage(book.s(), book.surface));
        book.compose();
        firstWords.push_back(book.words().front().text);
        numbers.push_back(book.s().pageNumber);
    }
    EXPECT_EQ(firstWords,
              (std::vector<std::string>{"w000", wordName(110), wordName(220), wordName(330)}));
    EXPECT_EQ(numbers, (std::vector<int32_t>{1, 2, 3, 4}));
    for (int i = 2; i >= 0; --i) {
        ASSERT_TRUE(previousPage(book.s(), book.surface));
        // The first turn back uses the kept page; the others lay out backward.
        EXPECT_EQ(book.s().needsBackwardPass, i == 2 ? 0 : 1);
        book.compose();
        EXPECT_EQ(book.words().front().text, firstWords[static_cast<std::size_t>(i)]);
        EXPECT_EQ(book.s().pageNumber, numbers[static_cast<std::size_t>(i)]);
    }
    EXPECT_FALSE(previousPage(book.s(), book.surface));
    book.compose();
    EXPECT_EQ(book.s().pageNumber, 1);
}

TEST(PageComposition, TurningBackToTheStartAfterAJumpShowsPageOne) {
    // The jump estimates a page number far above the pages turned back.
    Book book(equalWords(3000), viewFor(10));
    book.compose();
    ASSERT_TRUE(goToPosition(book.s(), book.surface, {0, 1200}, LayoutSnapshot{}));
    book.s().pageNumber = 43;
    book.compose();
    // The backward pass that reaches the start of the text numbers that
    // page 1 at once, not only at the next refused turn.
    for (int turns = 0; book.s().pageStart != book.s().lowerBound; ++turns) {
        ASSERT_LT(turns, 10);
        ASSERT_TRUE(previousPage(book.s(), book.surface));
        book.compose();
        EXPECT_GE(book.s().pageNumber, 1);
    }
    EXPECT_EQ(book.s().pageNumber, 1);
    EXPECT_EQ(book.words().front().text, "w000");
}

TEST(PageComposition, ThePageFoundBeforeOnlyBlanksIsTheFirstPage) {
    // Blanks before the first word: the backward pass stops at that word,
    // and the page found there is the first page, which starts at the lower bound.
    Book book("   \n\n   " + equalWords(400), viewFor(10));
    book.compose();
    const BookPosition second = book.s().pageEnd;
    ASSERT_TRUE(goToPosition(book.s(), book.surface, second, LayoutSnapshot{}));
    book.compose();
    ASSERT_TRUE(previousPage(book.s(), book.surface));
    book.compose();
    EXPECT_EQ(book.s().pageStart, book.s().lowerBound);
    EXPECT_EQ(book.s().pageNumber, 1);
    EXPECT_EQ(book.words().front().text, "w000");
    EXPECT_FALSE(previousPage(book.s(), book.surface));
}

TEST(PageComposition, PlainTextWordsAreDividedAsWritten) {
    // In plain text "<" begins no tag and "&amp;" is no entity: a word too
    // wide for the column is divided into parts that, joined, give it back.
    const std::string word = "<https://example.org/a&amp;b/" + std::string(60, 'x') + ">.";
    Book book("see " + word + " end", viewFor(10));
    book.compose();
    std::string joined;
    std::vector<std::string> drawn;
    for (const auto& w : book.words()) {
        drawn.push_back(w.text);
    }
    ASSERT_GE(drawn.size(), 4u);
    EXPECT_EQ(drawn.front(), "see");
    EXPECT_EQ(drawn.back(), "end");
    for (std::size_t i = 1; i + 1 < drawn.size(); ++i) {
        ASSERT_EQ(drawn[i].back() == '-', i + 2 < drawn.size()) << drawn[i];
        joined += i + 2 < drawn.size() ? drawn[i].substr(0, drawn[i].size() - 1) : drawn[i];
    }
    EXPECT_EQ(joined, word);
}

// Every page forward from the body start: its start and end and its words.
struct PageSeen {
    BookPosition start, end;
    std::vector<std::string> words;
};
std::vector<PageSeen> pageForward(Book& book, int limit = 1000) {
    std::vector<PageSeen> pages;
    book.compose();
    for (;;) {
        PageSeen page{book.s().pageStart, book.s().pageEnd, {}};
        for (const auto& w : book.words()) {
            page.words.push_back(w.text);
        }
        pages.push_back(page);
        if (!nextPage(book.s(), book.surface) || static_cast<int>(pages.size()) > limit) {
            return pages;
        }
        book.compose();
    }
}

TEST(PageComposition, PagingEndsWithTheLastTextAfterAnEmptyLastRecord) {
    // A text of exactly two records, as a converter writes it: then an empty record.
    const std::string text = equalWords(2 * 4096 / wordBytes + 1).substr(0, 2 * 4096);
    ASSERT_EQ(text.size(), 8192u);
    BookBuilder builder;
    builder.text(text).textRecord("");
    for (int lines : {10, 3}) {
        Book book(builder, viewFor(lines));
        ASSERT_EQ(book.s().textRecordCount, 3);
        const auto pages = pageForward(book);
        SCOPED_TRACE(lines);
        ASSERT_LT(pages.size(), 1000u);
        std::vector<std::string> all;
        for (const auto& page : pages) {
            EXPECT_FALSE(page.words.empty()); // no empty page, after the last text or anywhere
            all.insert(all.end(), page.words.begin(), page.words.end());
        }
        EXPECT_EQ(all.size(), 2 * 4096 / wordBytes + 1u); // the last word is cut by the record end
        EXPECT_EQ(all.back(), std::string(text.substr(text.size() - 2)));
        EXPECT_EQ(pages.back().end, (BookPosition{2, 0}));
        for (std::size_t i = 1; i < pages.size(); ++i) {
            EXPECT_EQ(pages[i].start, pages[i - 1].end);
        }
    }
}

TEST(PageComposition, ALineTallerThanTheColumnStillMakesItsPage) {
    // At 22 points a line is 25 pixels high; the column is 15 pixels high.
    Book book(equalWords(60), {320, 25});
    book.s().fontSize = 22;
    const auto pages = pageForward(book, 200);
    ASSERT_LT(pages.size(), 200u);
    std::size_t words = 0;
    for (const auto& page : pages) {
        EXPECT_GT(book.linear(page.end), book.linear(page.start));
        EXPECT_FALSE(page.words.empty());
        words += page.words.size();
    }
    EXPECT_EQ(words, 60u);
    // And back again to the first page.
    int turns = 0;
    while (previousPage(book.s(), book.surface)) {
        book.compose();
        ASSERT_LT(++turns, 200);
    }
    EXPECT_EQ(book.s().pageStart, book.s().lowerBound);
}

// FixedMetricsSurface only measures: it overrides no drawing call, so its
// device is the empty base. (A call it overrode would be a member of its
// own class, and the pointer's type would say so.)
static_assert(std::is_same_v<decltype(&FixedMetricsSurface::drawText),
                             void (DrawingDevice::*)(Point, const TextPaint&, std::string_view)>);
static_assert(std::is_same_v<decltype(&FixedMetricsSurface::fillRectangle),
                             void (DrawingDevice::*)(const Rect&, uint32_t)>);
static_assert(std::is_same_v<decltype(&FixedMetricsSurface::drawPicture),
                             void (DrawingDevice::*)(int32_t, Point, PictureCopy)>);

// The seam: a surface that only measures lays out every page exactly as
// the recording surface, which draws, does, with the same fonts and the
// same ends; drawing changes nothing of where a page ends.
TEST(PageComposition, AMeasuringOnlySurfaceEndsEveryPageWhereTheDrawingOneDoes) {
    struct Case {
        const char* name;
        std::string text;
        Typesetting typesetting;
        DocumentKind kind;
    };
    const std::string html =
        "<html><body><h1>Title</h1><p>Some <b>bold</b> and <i>italic</i> words, "
        "<a href=#x>a link</a>, <span title=note>a note</span>.</p><ul><li>one<li>two</ul>"
        "<table inline=\"true\"><tr><td>a<td>b<tr><td>c<td>d</table><p>" +
        equalWords(150) + "</p></body></html>";
    const Case cases[] = {
        {"plain words, Classic", equalWords(400), Typesetting::Classic, DocumentKind::PalmDoc},
        {"styled HTML, Classic", html, Typesetting::Classic, DocumentKind::Html},
        {"styled HTML, Refined", html, Typesetting::Refined, DocumentKind::Html},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Book drawing(c.text, {320, 80});
        Book measuring(c.text, {320, 80});
        FixedMetricsSurface measureOnly({320, 80});
        setTypesetting(drawing.s(), flagsFor(c.typesetting));
        setTypesetting(measuring.s(), flagsFor(c.typesetting));
        ASSERT_EQ(drawing.s().documentKind, c.kind);
        int pages = 0;
        bool more = true;
        while (more && pages < 100) {
            drawing.compose();
            composePage(measuring.s(), measureOnly);
            ASSERT_FALSE(drawing.surface.texts().empty());
            EXPECT_EQ(measuring.s().pageStart, drawing.s().pageStart) << pages;
            EXPECT_EQ(measuring.s().pageEnd, drawing.s().pageEnd) << pages;
            EXPECT_EQ(measuring.s().pageWords, drawing.s().pageWords) << pages;
            EXPECT_EQ(measuring.s().drawnWords.count(), drawing.s().drawnWords.count()) << pages;
            EXPECT_EQ(measureOnly.fontsHeld(), drawing.surface.fontsHeld());
            more = nextPage(drawing.s(), drawing.surface);
            EXPECT_EQ(nextPage(measuring.s(), measureOnly), more);
            ++pages;
        }
        EXPECT_GT(pages, 2);
        EXPECT_FALSE(more);
        // And back, which lays pages out backward and checks them forward.
        int turns = 0;
        while (previousPage(drawing.s(), drawing.surface)) {
            ASSERT_LT(++turns, 100);
            ASSERT_TRUE(previousPage(measuring.s(), measureOnly));
            drawing.compose();
            composePage(measuring.s(), measureOnly);
            EXPECT_EQ(measuring.s().pageStart, drawing.s().pageStart) << turns;
            EXPECT_EQ(measuring.s().pageEnd, drawing.s().pageEnd) << turns;
        }
        EXPECT_FALSE(previousPage(measuring.s(), measureOnly));
        EXPECT_EQ(drawing.s().pageStart, drawing.s().lowerBound);
    }
}

} // namespace
} // namespace palmleaf
