/*
 * Checks how HTML table markup becomes the grid of cells, widths and heights held in the reader
 * state. Most tests put markup into a temporary book, open it, take the opening table tag from the
 * scanner and let scanTable consume the rest. The results are then read from the shared state, and
 * one further token often shows where the reading stopped. Column fitting and the two resets need
 * no book, so their tests fill the state's fields by hand.
 */
#include "base/layout_snapshot.hpp"
#include "markup/scanner.hpp"
#include "markup/table_model.hpp"
#include "reader_state.hpp"
#include "support/book_builder.hpp"
#include "support/fake_surface.hpp"
#include "surface/drawing_surface.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace palmleaf;

namespace {

// A 13-point font on the fixed metrics: bytes 7 pixels wide, a line of text
// 15 pixels high, so a cell is 17 high.
constexpr int byteWidth = 7;
// Rows are measured as this cell height, and a further 2 pixels lie between neighbouring rows.
constexpr int cellHeight = 17;

// Holds an opened book with a font already selected, so that cell widths can be measured. A test
// checks `opened` first, because the constructor cannot fail a test with an assertion that returns
// early.
struct TableBook {
    explicit TableBook(std::string_view text) : file(palmleaf::test::BookBuilder().text(text)) {
        state = makeReaderState();
        opened = palmleaf::test::openContainerAt(*state, file.path());
        state->documentKind = DocumentKind::Html;
        state->columnWidth = 300;
        state->fontSize = 13;
        // Comes last in the setup, after the font size of 13 is in the state and the surface
        // member has been constructed.
        selectStyleFont(*state, surface, LayoutSnapshot{});
    }
    // The destructor's body runs before any member is destroyed, so the state and the surface
    // still exist when the font is given back.
    ~TableBook() { releaseStyleFont(*state, surface); }

    // Reads the table whose opening tag is the next token.
    void readTable() {
        // scanTable starts behind the opening tag, so that tag has to be taken from the scanner
        // first. A failed ASSERT here leaves only this helper, and the calling test carries on
        // with whatever the grid then holds.
        Token tableTag;
        ASSERT_TRUE(scanForward(*state, tableTag));
        ASSERT_EQ(tableTag.isText, 0);
        scanTable(*state, surface, state->columnWidth);
    }
    const TableCell& cell(int column, int row) const { return state->tableCells[column][row]; }
    // Returns a copy, since the token is local and its view would not outlive the call. The scan's
    // result is ignored; callers compare the text instead.
    std::string next() {
        Token token;
        (void)scanForward(*state, token);
        return std::string(token.view());
    }

    // Declared first and therefore destroyed last, after the state that opened the book by its
    // path.
    palmleaf::test::TempBook file;
    std::unique_ptr<ReaderState> state;
    palmleaf::test::FakeSurface surface;
    bool opened = false;
};

} // namespace

// A cell needs no closing tag: the next cell, row or the table's end closes it. "ABCDEF" is stored
// with a blank after it, which makes 7 bytes of 7 pixels, or 49.
TEST(TableModel, TwoRowsOfTwoCellsAreMeasuredAndWidenedToTheColumn) {
    TableBook book("<table inline=true><tr><td>ABCDEF<td>ABCDEF</td><tr><td>C<td>D</table> after");
    ASSERT_TRUE(book.opened);
    book.readTable();
    const ReaderState& s = *book.state;
    EXPECT_EQ(s.tableColumnCount, 2);
    EXPECT_EQ(s.tableRowCount, 2);
    EXPECT_EQ(book.cell(0, 0).text.view(), "ABCDEF ");
    EXPECT_EQ(book.cell(1, 0).text.view(), "ABCDEF ");
    EXPECT_EQ(book.cell(0, 1).text.view(), "C ");
    EXPECT_EQ(book.cell(1, 1).text.view(), "D ");
    EXPECT_EQ(book.cell(0, 0).width, 7 * byteWidth); // the trailing blank is measured
    EXPECT_EQ(book.cell(0, 1).width, 2 * byteWidth);
    EXPECT_EQ(book.cell(0, 0).height, cellHeight);
    // 49 + 2 + 49 = 100 in a column of 300: each column is scaled by 3.
    EXPECT_EQ(s.columnWidths[0], 147);
    EXPECT_EQ(s.columnWidths[1], 147);
    // The scaled columns and their gap add up to 147 + 2 + 147 = 296, but the table is given the
    // full width of the column.
    EXPECT_EQ(s.tableWidth, 300);
    EXPECT_EQ(s.rowHeights[0], cellHeight);
    EXPECT_EQ(s.tableHeight, 2 * cellHeight + 2);
    EXPECT_EQ(book.next(), "after");
}

TEST(TableModel, FitTableWidthScalesOnlyNarrowTables) {
    auto state = makeReaderState();
    state->columnWidth = 300;
    state->tableColumnCount = 3;
    state->tableRowCount = 2;
    state->columnWidths[0] = 10;
    state->columnWidths[1] = 20;
    state->columnWidths[2] = 64;
    state->rowHeights[0] = 12;
    state->rowHeights[1] = 20;
    fitTableWidth(*state, state->columnWidth);
    // 10 + 20 + 64 + 2 x 2 = 98: widths x 300 / 98, truncated.
    EXPECT_EQ(state->columnWidths[0], 30);
    EXPECT_EQ(state->columnWidths[1], 61);
    EXPECT_EQ(state->columnWidths[2], 195);
    EXPECT_EQ(state->tableWidth, 300);
    // The row heights plus one gap: 12 + 2 + 20.
    EXPECT_EQ(state->tableHeight, 34);

    state->columnWidths[0] = 200;
    state->columnWidths[1] = 200;
    // The third column still holds 195 from the first call. The width of 200 + 2 + 200 = 402 shows
    // that only counted columns are added.
    state->tableColumnCount = 2;
    fitTableWidth(*state, state->columnWidth);
    EXPECT_EQ(state->tableWidth, 402); // wider than the column: kept
    EXPECT_EQ(state->columnWidths[0], 200);

    // Columns of no width have nothing to widen (and no division by 0).
    state->columnWidths[0] = 0;
    state->tableColumnCount = 1;
    fitTableWidth(*state, state->columnWidth);
    EXPECT_EQ(state->tableWidth, 0);
    EXPECT_EQ(state->columnWidths[0], 0);
}

// A row's colour fills all the columns of that row, even those without a cell, and a cell's own
// colour replaces it. The default is white, and a row's colour does not carry over to the next
// row.
TEST(TableModel, RowAndCellColoursAndAlignment) {
    TableBook book("<table inline=true>"
                   "<tr bgcolor=red><td align=CENTER>a<td bgcolor=#00ff00 align=right>b"
                   "<td align=\"center\"><font color=\"#123456\">c</font>"
                   "<tr><td bgcolor=a-very-long-colour>d</table>");
    ASSERT_TRUE(book.opened);
    book.readTable();
    for (int c = 0; c < maxTableColumns; ++c) {
        std::string_view expected = c == 1 ? "#00ff00" : "red";
        EXPECT_EQ(book.cell(c, 0).backgroundColour.view(), expected) << c;
    }
    EXPECT_EQ(book.cell(0, 0).alignment, 0);
    // Right alignment is stored as -1, the same value as left; only centring gives 0.
    EXPECT_EQ(book.cell(1, 0).alignment, -1);
    EXPECT_EQ(book.cell(2, 0).alignment, 0);
    EXPECT_EQ(book.cell(2, 0).textColour.view(), "#123456");
    EXPECT_EQ(book.cell(0, 0).textColour.view(), "black");
    EXPECT_EQ(book.cell(0, 1).backgroundColour.view(), "a-very-"); // cut to 7
    EXPECT_EQ(book.cell(1, 1).backgroundColour.view(), "white");
    // The last place in the grid, column 5 of row 24, which no markup here reaches.
    EXPECT_EQ(book.cell(5, 24).backgroundColour.view(), "white");
}

TEST(TableModel, CellTextsKeepTheWordsThatFitIn63Characters) {
    std::string words;
    for (int i = 0; i < 30; ++i) {
        words += "abcde ";
    }
    // The word of 70 is left out whole, and reading goes on to the shorter word behind it.
    TableBook book("<table inline=true><tr><td>" + words + "<td>" + std::string(70, 'x') +
                   " short</table>");
    ASSERT_TRUE(book.opened);
    book.readTable();
    std::string ten;
    for (int i = 0; i < 10; ++i) {
        ten += "abcde ";
    }
    EXPECT_EQ(book.cell(0, 0).text.view(), ten);      // an eleventh word would reach 66
    EXPECT_EQ(book.cell(1, 0).text.view(), "short "); // a word of 70 never fits
}

TEST(TableModel, TextOutsideCellsIsDroppedAndTextAfterAClosingTdStaysInTheCell) {
    TableBook book("<table inline=true>lost <font color=red>words<tr>more lost<td>a</td>b"
                   "<table><tr><td>nested</table> after");
    ASSERT_TRUE(book.opened);
    book.readTable();
    EXPECT_EQ(book.cell(0, 0).text.view(), "a b ");
    // The red font was opened before any cell, so the cell keeps the default colour.
    EXPECT_EQ(book.cell(0, 0).textColour.view(), "black");
    // The nested table's rows continue the grid and its closing tag ends it.
    EXPECT_EQ(book.cell(0, 1).text.view(), "nested ");
    EXPECT_EQ(book.state->tableRowCount, 2);
    EXPECT_EQ(book.next(), "after");
}

TEST(TableModel, TheColumnCountIsThatOfTheWidestRowTheLastIncluded) {
    struct Case {
        // The markup behind the opening tag, which the loop puts in front for readTable to take.
        std::string_view table;
        int32_t columns;
        int32_t rows;
    };
    const Case cases[] = {
        {"<tr><td>a<td>b<td>c</table>", 3, 1},                // one row
        {"<tr><td>a<td>b<td>c<tr><td>d<td>e</table>", 3, 2},  // a shorter last row
        {"<tr><td>a<tr><td>b<td>c<td>d</table>", 3, 2},       // a wider last row
        {"<tr><td>1<td>2<td>3<td>4<td>5<td>6</table>", 6, 1}, // a full last row counts
        {"<tr><td>1<tr><td>1<td>2<td>3<td>4<td>5<td>6</table>", 6, 2},
        {"<tr></table>", 0, 1},
        {"</table>", 0, 0},
    };
    for (const Case& c : cases) {
        TableBook book("<table inline=true>" + std::string(c.table));
        ASSERT_TRUE(book.opened);
        book.readTable();
        EXPECT_EQ(book.state->tableColumnCount, c.columns) << c.table;
        EXPECT_EQ(book.state->tableRowCount, c.rows) << c.table;
    }
}

// The first cell opens row 0 by itself, so the later row tag starts row 1 and does not reopen row
// 0.
TEST(TableModel, CellsBeforeTheFirstRowOpenIt) {
    TableBook book("<table inline=true><td>a<td>b<td>c<td>d<td>e<td>f<tr><td>g</table>");
    ASSERT_TRUE(book.opened);
    book.readTable();
    EXPECT_EQ(book.state->tableColumnCount, 6);
    EXPECT_EQ(book.state->tableRowCount, 2);
    EXPECT_EQ(book.cell(0, 0).text.view(), "a ");
    EXPECT_EQ(book.cell(5, 0).text.view(), "f ");
    EXPECT_EQ(book.cell(0, 1).text.view(), "g ");
}

TEST(TableModel, ASeventhCellOrA26thRowEndsTheReading) {
    {
        TableBook book("<table inline=true><tr><td>a<tr><td>1<td>2<td>3<td>4<td>5<td>6<td>7 rest");
        ASSERT_TRUE(book.opened);
        book.readTable();
        // Six cells of the second row were read before the seventh ended the table, yet neither
        // the row count nor the column count includes them.
        EXPECT_EQ(book.state->tableRowCount, 1); // the row being read is not counted
        EXPECT_EQ(book.state->tableColumnCount, 1);
        // The seventh cell's tag was consumed in finding the overflow, so its text comes next.
        EXPECT_EQ(book.next(), "7");
    }
    {
        std::string rows;
        // Five rows more than the grid's 25, so markup is left over when the reading ends.
        for (int r = 0; r < 30; ++r) {
            rows += "<tr><td>r" + std::to_string(r);
        }
        TableBook book("<table inline=true>" + rows + "</table>");
        ASSERT_TRUE(book.opened);
        book.readTable();
        EXPECT_EQ(book.state->tableRowCount, 25);
        EXPECT_EQ(book.state->tableColumnCount, 1);
        EXPECT_EQ(book.cell(0, 24).text.view(), "r24 ");
        // Here it was the row tag that ended the reading, so the cell tag behind it is still
        // unread.
        EXPECT_EQ(book.next(), "<td>"); // the 26th row's first cell is ordinary text again
        EXPECT_EQ(book.next(), "r25");
    }
}

TEST(TableModel, ATableLeftOpenEndsAtTheEndOfTheText) {
    TableBook book("<table inline=true><tr bgcolor=blue><td>a<td>b<tr><td>c words");
    ASSERT_TRUE(book.opened);
    book.readTable();
    // The end of the text closes the open row, which is counted like a finished one.
    EXPECT_EQ(book.state->tableRowCount, 2);
    EXPECT_EQ(book.state->tableColumnCount, 2);
    EXPECT_EQ(book.cell(0, 1).text.view(), "c "); // the text's last word ends no token
    EXPECT_EQ(book.cell(1, 0).backgroundColour.view(), "blue");
    Token token;
    // Nothing is left behind the table: the scan fails and leaves a token of length 0.
    EXPECT_FALSE(scanForward(*book.state, token));
    EXPECT_EQ(token.length, 0);
}

TEST(TableModel, AShortRowShowsNothingAnEarlierTableLeft) {
    TableBook book("<table inline=true><tr><td>A<td>B<tr><td>C<td>D</table>"
                   "<table inline=true><tr><td>X<td>Y<tr><td>Z</table>");
    ASSERT_TRUE(book.opened);
    book.readTable();
    // Makes sure the first table really left something in the place that the second table's short
    // row skips.
    ASSERT_EQ(book.cell(1, 1).text.view(), "D ");
    book.readTable();
    EXPECT_EQ(book.cell(0, 1).text.view(), "Z ");
    EXPECT_EQ(book.cell(1, 1).text.view(), "");
    EXPECT_EQ(book.cell(1, 1).width, 0);
    EXPECT_EQ(book.cell(1, 1).alignment, -1);
}

// Plants values other than the defaults first, so that each check afterwards proves a reset. Both
// resets run before the checks, which therefore do not tell which of the two cleared a field.
TEST(TableModel, ResetTableClearsTheMeasuresAndTheDisplayFields) {
    auto state = makeReaderState();
    state->columnWidths[3] = 9;
    state->rowHeights[20] = 9;
    state->tableColumnCount = 4;
    state->tableRowCount = 21;
    state->tableHeight = 99;
    state->firstVisibleRow = 3;
    state->endVisibleRow = 7;
    state->rowsPerScreen = 4;
    state->tableDrawnWidth = 100;
    state->tableDrawnHeight = 80;
    state->tableCells[2][2].backgroundColour.assign("red");
    state->tableCells[2][2].textColour.assign("blue");
    resetTable(*state);
    resetTableDisplay(*state);
    EXPECT_EQ(state->columnWidths[3], 0);
    EXPECT_EQ(state->rowHeights[20], 0);
    EXPECT_EQ(state->tableColumnCount, 0);
    EXPECT_EQ(state->tableRowCount, 0);
    EXPECT_EQ(state->tableHeight, 0);
    EXPECT_EQ(state->firstVisibleRow, 0);
    EXPECT_EQ(state->endVisibleRow, 0);
    EXPECT_EQ(state->rowsPerScreen, 0);
    EXPECT_EQ(state->tableDrawnWidth, 0);
    EXPECT_EQ(state->tableDrawnHeight, 0);
    // Cleared colours go back to named defaults, not to empty text.
    EXPECT_EQ(state->tableCells[2][2].backgroundColour.view(), "white");
    EXPECT_EQ(state->tableCells[2][2].textColour.view(), "black");
}
