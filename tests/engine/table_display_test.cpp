// Table display: which rows fit below a table's top, how the table and its
// cells are drawn, and scrolling by the arrow strips.

#include "layout/table_display.hpp"
#include "reader_state.hpp"
#include "support/fake_surface.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace palmleaf {
namespace {

using test::FakeSurface;

// A table of `rows` rows of the given height and `columns` columns of the
// given width, as the table reader leaves it, in a column of columnBottom.
void setTable(ReaderState& state, int32_t rows, int32_t rowHeight, int32_t columns,
              int32_t columnWidth, int32_t columnBottom) {
    state.columnBottom = columnBottom;
    state.tableRowCount = rows;
    state.tableColumnCount = columns;
    state.tableHeight = rows * (rowHeight + 2) - 2;
    state.tableWidth = columns * (columnWidth + 2) - 2;
    for (int32_t r = 0; r < rows; ++r) {
        state.rowHeights[r] = rowHeight;
    }
    for (int32_t c = 0; c < columns; ++c) {
        state.columnWidths[c] = columnWidth;
        for (int32_t r = 0; r < rows; ++r) {
            TableCell& cell = state.tableCells[c][r];
            cell.text.assign("r" + std::to_string(r) + "c" + std::to_string(c) + " ");
            cell.width = 24;
            cell.alignment = -1;
            cell.backgroundColour.assign("white");
            cell.textColour.assign("black");
        }
    }
    state.firstVisibleRow = 0;
}

std::vector<std::string> cellTexts(const FakeSurface& surface) {
    std::vector<std::string> texts;
    for (const auto& text : surface.texts()) {
        texts.push_back(text.text);
    }
    return texts;
}

TEST(TableDisplay, PlacesTheRowsThatEndAboveTheColumnBottom) {
    struct Case {
        int32_t rows, rowHeight, top, columnBottom;
        int32_t endVisibleRow, rowsPerScreen, drawnHeight;
    };
    const Case cases[] = {
        // Rows 0 to 5 need 132 pixels (137 < 150); row 6 would end at 159.
        {10, 20, 5, 150, 6, 7, 145},
        // Row 1 would end exactly at the bottom (6 + 44 = 50): not drawn.
        {10, 20, 6, 50, 1, 2, 44},
        // One pixel more room and it is still the row that reaches the bottom.
        {10, 20, 6, 51, 2, 3, 45},
        // A short table fits whole; its drawn height is its own.
        {3, 20, 5, 150, 3, 4, 64},
        // No room at all: no row, and the range is empty rather than reversed.
        {10, 20, 150, 150, 0, 1, 0},
    };
    for (const Case& c : cases) {
        auto state = makeReaderState();
        setTable(*state, c.rows, c.rowHeight, 2, 40, c.columnBottom);
        placeTable(*state, c.top);
        SCOPED_TRACE("top " + std::to_string(c.top) + " bottom " + std::to_string(c.columnBottom));
        EXPECT_EQ(state->firstVisibleRow, 0);
        EXPECT_EQ(state->endVisibleRow, c.endVisibleRow);
        EXPECT_EQ(state->rowsPerScreen, c.rowsPerScreen);
        EXPECT_EQ(state->tableDrawnHeight, c.drawnHeight);
        EXPECT_EQ(state->tableDrawnWidth, 2 * 42 - 2);
    }
}

TEST(TableDisplay, DrawsAWhiteAreaCellsOnTheGridAndTheDownArrow) {
    auto state = makeReaderState();
    FakeSurface surface({320, 240});
    setTable(*state, 10, 20, 2, 40, 150);
    state->tableCells[1][0].alignment = 0; // centred: (40 - 24) / 2 further right
    state->tableCells[0][1].backgroundColour.assign("#FF0000");
    placeTable(*state, 5);
    drawTable(*state, surface, 20, 5);

    EXPECT_EQ(state->tableLeft, 20);
    EXPECT_EQ(state->tableTop, 5);
    const auto pictures = surface.logOf("drawPicture");
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0], "drawPicture 10 1 140 dark"); // down arrow only: rows 6 to 9 are hidden
    const auto boxes = surface.logOf("fillRectangle");
    ASSERT_GE(boxes.size(), 1u + 12u);
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), "fillRectangle 20 5 102 150 0xffffff"),
              boxes.end()); // the white area
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), "fillRectangle 20 27 61 48 0x0000ff"),
              boxes.end()); // cell (0, 1)
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), "fillRectangle 62 115 103 136 0xffffff"),
              boxes.end()); // cell (1, 5)
    const std::vector<std::string> expected = {"r0c0 ", "r1c0 ", "r2c0 ", "r3c0 ",
                                               "r4c0 ", "r5c0 ", "r0c1 ", "r1c1 ",
                                               "r2c1 ", "r3c1 ", "r4c1 ", "r5c1 "};
    EXPECT_EQ(cellTexts(surface), expected);
    const auto& texts = surface.texts();
    EXPECT_EQ(texts[0].box.left, 22); // left-aligned: 2 in from the cell's edge
    EXPECT_EQ(texts[0].box.top, 7);
    EXPECT_EQ(texts[6].box.left, 62 + 2 + 8); // centred in column 1
    // The red cell (packed red in the low byte): its fill and its text box.
    EXPECT_EQ(surface.logOf("fillRectangle 20 27 61 48 0x0000ff").size(), 1u);
    const auto inBoxes = surface.logOf("drawTextInBox");
    EXPECT_EQ(std::count_if(inBoxes.begin(), inBoxes.end(),
                            [](const std::string& line) {
                                return line.find(" 0x0000ff \"r1c0 \"") != std::string::npos;
                            }),
              1);
}

// Scrolling by the arrow strips, as a sequence of taps on a one-column
// table placed at y = 5 in a column whose bottom is 150. The down strip is
// the 10 pixels above the drawn bottom, x 0 to 10; the up strip the 10
// pixels below the table's top. A scroll draws the rows then visible and
// the arrows of the rows hidden above (picture 11) and below (picture 10).
TEST(TableDisplay, ScrollingByTheArrowStrips) {
    enum class Way { Down, Up };
    struct Tap {
        Way way;
        int32_t x, y;
        bool taken;
        int32_t firstVisibleRow, endVisibleRow; // afterwards
        std::vector<std::string> arrows;        // drawn, when taken
    };
    struct Case {
        int32_t rows;
        // endVisibleRow, tableDrawnHeight and rowsPerScreen once placed
        int32_t placedEnd, placedHeight, rowsPerScreen;
        std::vector<Tap> taps;
    };
    const std::vector<Tap> downAndBackUp = {
        {Way::Down, 11, 145, false, 0, 6, {}}, // right of the strip
        {Way::Down, 5, 139, false, 0, 6, {}},  // above it
        {Way::Down, 5, 151, false, 0, 6, {}},  // below the table
        {Way::Down, 0, 140, true, 6, 10, {"drawPicture 11 1 5 dark"}},
        {Way::Up, 5, 16, false, 6, 10, {}},
        {Way::Up, 10, 15, true, 0, 6, {"drawPicture 10 1 140 dark"}}, // 6 + 1 - 7 rows a screen
    };
    // Past the last row: an empty table, then row zero again.
    const std::vector<Tap> pastTheLastRow = {
        {Way::Down, 3, 60, true, 3, 3, {"drawPicture 11 1 5 dark"}},
        {Way::Up, 3, 5, true, 0, 3, {}},
    };
    const Case cases[] = {{10, 6, 145, 7, downAndBackUp}, {3, 3, 64, 4, pastTheLastRow}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows");
        auto state = makeReaderState();
        FakeSurface surface({320, 240});
        setTable(*state, c.rows, 20, 1, 40, 150);
        placeTable(*state, 5);
        drawTable(*state, surface, 20, 5);
        state->tableOnPage = 1;
        ASSERT_EQ(state->endVisibleRow, c.placedEnd);
        ASSERT_EQ(state->tableDrawnHeight, c.placedHeight);
        ASSERT_EQ(state->rowsPerScreen, c.rowsPerScreen);
        for (std::size_t k = 0; k < c.taps.size(); ++k) {
            const Tap& tap = c.taps[k];
            SCOPED_TRACE("tap " + std::to_string(k) + " at " + std::to_string(tap.x) + "," +
                         std::to_string(tap.y));
            surface.clearLog();
            const bool taken = tap.way == Way::Down ? scrollTableDown(*state, surface, tap.x, tap.y)
                                                    : scrollTableUp(*state, surface, tap.x, tap.y);
            EXPECT_EQ(taken, tap.taken);
            EXPECT_EQ(state->firstVisibleRow, tap.firstVisibleRow);
            EXPECT_EQ(state->endVisibleRow, tap.endVisibleRow);
            EXPECT_EQ(state->rowsPerScreen, c.rowsPerScreen); // kept from the placing at row 0
            if (!tap.taken) {
                EXPECT_TRUE(surface.log().empty()); // a tap beside the strips draws nothing
                continue;
            }
            std::vector<std::string> visible;
            for (int32_t r = tap.firstVisibleRow; r < tap.endVisibleRow; ++r) {
                visible.push_back("r" + std::to_string(r) + "c0 ");
            }
            EXPECT_EQ(cellTexts(surface), visible);
            EXPECT_EQ(surface.logOf("drawPicture"), tap.arrows);
            EXPECT_EQ(surface.fontsHeld(), 0); // a scroll holds no font afterwards
        }
    }
}

TEST(TableDisplay, TapsAreNotTakenWithoutATableOnThePage) {
    auto state = makeReaderState();
    FakeSurface surface({320, 240});
    setTable(*state, 10, 20, 1, 40, 150);
    placeTable(*state, 5);
    drawTable(*state, surface, 20, 5);
    state->tableOnPage = 0;
    surface.clearLog();
    EXPECT_FALSE(scrollTableDown(*state, surface, 5, 145));
    EXPECT_FALSE(scrollTableUp(*state, surface, 5, 8));
    EXPECT_TRUE(surface.log().empty());
    EXPECT_EQ(state->firstVisibleRow, 0);
}

} // namespace
} // namespace palmleaf
