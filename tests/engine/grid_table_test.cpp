// Grid tables in the Refined typesetting, on FakeSurface's fixed metrics:
// at the base size 10 a byte is 5 pixels wide (6 in bold) and a line of
// words 12 pixels high; the text area begins at y = 5 and ends 5 pixels
// above the view's bottom.

#include "base/typesetting.hpp"
#include "book_open.hpp"
#include "layout/page_composition.hpp"
#include "layout/paging.hpp"
#include "markup/table_grid.hpp"
#include "markup/typesetting_state.hpp"
#include "reader_state.hpp"
#include "store/text_cursor.hpp"
#include "support/book_builder.hpp"
#include "support/fake_surface.hpp"
#include "support/temp_folder.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace palmleaf {
namespace {

using test::BookBuilder;
using test::FakeSurface;
using test::TempFolder;

struct Book {
    TempFolder folder;
    std::unique_ptr<ReaderState> state = makeReaderState();
    FakeSurface surface;
    Book(const std::string& text, Size view, Typesetting typesetting = Typesetting::Refined)
        : surface(view) {
        const std::string path = folder.write(
            "table.prc", BookBuilder().text("<html><body>" + text + "</body></html>").build());
        EXPECT_TRUE(openBook(*state, path));
        setTypesetting(*state, flagsFor(typesetting));
        state->fontSize = 10;
    }
    ReaderState& s() const { return *state; }
    void compose() {
        surface.clearLog();
        composePage(*state, surface);
    }
    std::vector<FakeSurface::DrawnText> cells() const {
        std::vector<FakeSurface::DrawnText> cells;
        for (const auto& text : surface.texts()) {
            if (text.inBox) {
                cells.push_back(text);
            }
        }
        return cells;
    }
    const FakeSurface::DrawnText* cell(std::string_view text) const {
        for (const auto& drawn : surface.texts()) {
            if (drawn.inBox && drawn.text == text) {
                return &drawn;
            }
        }
        return nullptr;
    }
};

bool isBefore(const ReaderState& state, BookPosition a, BookPosition b) {
    return linearOffset(state, a.record, a.offset) < linearOffset(state, b.record, b.offset);
}

int32_t byteWidth(const FakeSurface::DrawnText& text) {
    return text.bold ? 6 : 5;
}

int32_t rightEnd(const FakeSurface::DrawnText& text) {
    return text.x + static_cast<int32_t>(text.text.size()) * byteWidth(text);
}

TEST(GridTable, FiguresAreToldByTheirCharacters) {
    struct Case {
        std::string text;
        TextEncoding encoding;
        bool figure;
    };
    const Case cases[] = {
        {"844", TextEncoding::Utf8, true},
        {"-1,234.50", TextEncoding::Utf8, true},
        {"+3.5 %", TextEncoding::Utf8, true},
        {"(12)", TextEncoding::Utf8, true},
        {"$ 1'000", TextEncoding::Utf8, true},
        {"\xE2\x88\x92"
         "7",
         TextEncoding::Utf8, true}, // minus sign
        {"12\xC2\xA0"
         "000 \xE2\x82\xAC",
         TextEncoding::Utf8, true}, // no-break space, euro
        {"\x80"
         "5",
         TextEncoding::Windows1252, true}, // euro in Windows-1252
        {"\xA3"
         "5",
         TextEncoding::Windows1252, true}, // pound
        {"\xE2\x82\xAC"
         "5",
         TextEncoding::Windows1252, false}, // UTF-8 bytes read as 1252
        {"Overview", TextEncoding::Utf8, false},
        {"12 apples", TextEncoding::Utf8, false},
        {"v2", TextEncoding::Utf8, false},
        {"- %", TextEncoding::Utf8, false}, // no digit
        {"", TextEncoding::Utf8, false},
    };
    for (const auto& c : cases) {
        TextEncodingState encoding;
        encoding.bookEncoding.encoding = c.encoding;
        EXPECT_EQ(isFigureText(encoding, c.text), c.figure) << c.text;
    }
}

const std::string priceTable =
    "<p>Prices</p><table %FRAME%><tr><th>Item</th><th>Cost</th></tr>"
    "<tr><td>Tea</td><td>1.50</td></tr><tr><td>Coffee</td><td>12.00</td></tr>"
    "<tr><td align=\"right\">Cake</td><td align=\"center\">n/a</td></tr></table><p>After</p>";

std::string withFrame(std::string_view frame) {
    std::string text = priceTable;
    text.replace(text.find("%FRAME%"), 7, frame);
    return text;
}

TEST(GridTable, HeadingsAreBoldAndCentredAndFiguresSetRight) {
    Book book(withFrame(""), {320, 240});
    book.compose();
    const auto* item = book.cell("Item");
    const auto* cost = book.cell("Cost");
    const auto* tea = book.cell("Tea");
    const auto* coffee = book.cell("Coffee");
    const auto* cheap = book.cell("1.50");
    const auto* dear = book.cell("12.00");
    const auto* cake = book.cell("Cake");
    const auto* none = book.cell("n/a");
    ASSERT_TRUE(item && cost && tea && coffee && cheap && dear && cake && none);
    EXPECT_TRUE(item->bold);
    EXPECT_TRUE(cost->bold);
    EXPECT_FALSE(tea->bold);
    EXPECT_FALSE(dear->bold);
    // Column 0 is as wide as "Coffee" (30), column 1 as "12.00" (25).
    EXPECT_EQ(tea->x, coffee->x); // words to the left
    EXPECT_EQ(rightEnd(*cake), rightEnd(*coffee));
    EXPECT_EQ(rightEnd(*cheap), rightEnd(*dear)); // figures to the right
    EXPECT_GT(cheap->x, dear->x);
    EXPECT_EQ(item->x, coffee->x + (30 - 4 * 6) / 2); // headings centred
    EXPECT_EQ(cost->x, dear->x + (25 - 4 * 6) / 2);
    EXPECT_EQ(none->x, dear->x + (25 - 3 * 5) / 2);
    // Cells follow the default spacing 2 and padding 1: "Coffee" begins
    // 2 + 1 pixels inside the table, the second column 2 + 1 + 1 + 2 + 1
    // pixels after the first one's text.
    EXPECT_EQ(dear->x, coffee->x + 30 + 1 + 2 + 1);
    // The text after the table goes on in the same column.
    bool after = false;
    for (const auto& drawn : book.surface.texts()) {
        after = after || (!drawn.inBox && drawn.text == "After");
    }
    EXPECT_TRUE(after);
}

// The outer border strips and cell outlines a table asks for.
TEST(GridTable, TheFrameIsAsTheBookAsks) {
    struct Case {
        std::string frame;
        int32_t borderStrips; // filled strips of the text colour
        int32_t cellOutlines;
        int32_t textInset; // from the table's left to the first column's text
    };
    const Case cases[] = {
        {"", 0, 0, 2 + 1},
        {"border=\"1\"", 4, 8, 1 + 2 + 1 + 1},
        {"border=\"\"", 4, 8, 1 + 2 + 1 + 1},
        {"border=\"3\" cellspacing=\"0\" cellpadding=\"4\"", 4, 8, 3 + 0 + 1 + 4},
        {"border=\"0\" cellspacing=\"5\"", 0, 0, 5 + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        Book book(withFrame(c.frame), {320, 240});
        book.compose();
        const std::string ink = "0x000000";
        int32_t strips = 0;
        for (const auto& line : book.surface.logOf("fillRectangle")) {
            strips += line.ends_with(ink) ? 1 : 0;
        }
        EXPECT_EQ(strips, c.borderStrips);
        EXPECT_EQ(static_cast<int32_t>(book.surface.logOf("outlineRectangle").size()),
                  c.cellOutlines);
        const auto* coffee = book.cell("Coffee");
        ASSERT_NE(coffee, nullptr);
        EXPECT_EQ(coffee->x, book.s().tableLeft + c.textInset);
        EXPECT_EQ(book.s().tableOnPage, 0); // nothing to scroll
        EXPECT_TRUE(book.surface.logOf("drawPicture").empty()) << "no arrow";
    }
}

// A table of `rows` rows under a heading row, with words before and after.
std::string longTable(int rows) {
    std::string text = "<p>Before the table.</p><table border=\"1\"><tr><th>No</th><th>Name</th>"
                       "<th>Amount</th></tr>\n";
    for (int r = 1; r <= rows; ++r) {
        const std::string n = (r < 10 ? "0" : "") + std::to_string(r);
        text += "<tr><td>r" + n + "</td><td>name " + n + "</td><td>" + std::to_string(r * 7) +
                ",00</td></tr>\n";
    }
    return text + "</table><p>After the table.</p>";
}

struct PageCells {
    BookPosition start;
    std::vector<std::string> rows; // "rNN" cells, top to bottom, over the columns
    int32_t headings = 0;          // "No" cells drawn
    bool headingsFirst = true;     // each column's first row is the heading row
};

PageCells pageCells(const Book& book) {
    PageCells page;
    page.start = book.s().pageStart;
    std::map<int32_t, std::vector<std::pair<int32_t, std::string>>> columns; // by page column
    for (const auto& cell : book.cells()) {
        if (cell.text == "No" || (cell.text.size() == 3 && cell.text[0] == 'r')) {
            const int32_t column = cell.x >= columnLeft(book.s(), 1) ? 1 : 0;
            columns[column].emplace_back(cell.baselineY, cell.text);
        }
    }
    for (auto& [left, cells] : columns) {
        std::sort(cells.begin(), cells.end());
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (cells[i].second == "No") {
                page.headings += 1;
                page.headingsFirst = page.headingsFirst && i == 0;
            } else {
                page.rows.push_back(cells[i].second);
            }
        }
    }
    return page;
}

TEST(GridTable, ALongTableGoesOnOverPagesWithItsHeadingRow) {
    struct Case {
        Size view;
        int32_t columns;
    };
    const Case cases[] = {
        {{320, 240}, 1}, // about 12 rows a page
        {{640, 240}, 2}, // the second column goes on with the table
        {{320, 700}, 1}, // more rows than the grid holds in one column
        {{320, 100}, 1}, // a few rows a page
    };
    constexpr int rows = 60;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.view.width << "x" << c.view.height);
        Book book(longTable(rows), c.view);
        book.s().columnCount = c.columns;
        std::vector<PageCells> forward;
        for (int n = 0; n < 100; ++n) {
            book.compose();
            forward.push_back(pageCells(book));
            if (!nextPage(book.s(), book.surface)) {
                break;
            }
        }
        // Every row once, in order; every page and column showing rows
        // shows the heading row first.
        std::vector<std::string> shown;
        for (const auto& page : forward) {
            shown.insert(shown.end(), page.rows.begin(), page.rows.end());
            if (!page.rows.empty()) {
                EXPECT_GE(page.headings, 1);
                EXPECT_TRUE(page.headingsFirst);
            }
        }
        ASSERT_EQ(shown.size(), static_cast<std::size_t>(rows));
        for (int r = 1; r <= rows; ++r) {
            EXPECT_EQ(shown[r - 1], (r < 10 ? "r0" : "r") + std::to_string(r));
        }
        EXPECT_GT(forward.size(), 1u);
        // Paging back from the last page, each page found by laying out
        // backward, gives the same pages.
        ASSERT_TRUE(
            goToPosition(book.s(), book.surface, book.s().pageStart, book.s().pageStartState));
        book.compose();
        for (std::size_t k = forward.size() - 1; k > 0; --k) {
            ASSERT_TRUE(previousPage(book.s(), book.surface));
            book.compose();
            const PageCells back = pageCells(book);
            EXPECT_EQ(back.start, forward[k - 1].start) << "page " << k;
            EXPECT_EQ(back.rows, forward[k - 1].rows) << "page " << k;
        }
    }
}

TEST(GridTable, APageOpenedAtOrInARowShowsTheHeadingRowAboveIt) {
    Book book(longTable(40), {320, 240});
    book.compose();
    ASSERT_TRUE(nextPage(book.s(), book.surface));
    book.compose();
    const PageCells second = pageCells(book);
    ASSERT_FALSE(second.rows.empty());
    // Inside row 20, as a jump or a find may land: in its second cell.
    const std::string text = "<html><body>" + longTable(40);
    const auto inRow = static_cast<int32_t>(text.find("name 20"));
    struct Case {
        BookPosition start;
        std::string firstRow;
    };
    const Case cases[] = {
        {second.start, second.rows.front()}, // as from the state file
        {{inRow / 4096, inRow % 4096}, "r20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstRow);
        Book again(longTable(40), {320, 240});
        ASSERT_TRUE(goToPosition(again.s(), again.surface, c.start, LayoutSnapshot{}));
        again.compose();
        const PageCells opened = pageCells(again);
        ASSERT_FALSE(opened.rows.empty());
        EXPECT_EQ(opened.rows.front(), c.firstRow);
        EXPECT_EQ(opened.headings, 1);
        EXPECT_TRUE(opened.headingsFirst);
        EXPECT_TRUE(isBefore(again.s(), c.start, again.s().pageEnd));
    }
}

TEST(GridTable, ClassicKeepsItsTablesAsText) {
    Book book(longTable(5), {320, 240}, Typesetting::Classic);
    book.compose();
    EXPECT_TRUE(book.cells().empty());
}

} // namespace
} // namespace palmleaf
