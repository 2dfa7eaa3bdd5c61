// The largest book the record count can describe: 65535 database records,
// 65534 text records, about 268 MB of text. It must open like any other,
// read at its far end, give positions, percentages and the progress
// bar's jump without a linear offset leaving the 32-bit range, and show
// its pages near the middle and at the end.
//
// One test writes the book once (about 56 MB, streamed) and checks it all,
// since each test runs in a process of its own.

#include "book_open.hpp"
#include "layout/page_composition.hpp"
#include "layout/paging.hpp"
#include "reader_state.hpp"
#include "store/text_cursor.hpp"
#include "support/fake_surface.hpp"
#include "support/large_book.hpp"
#include "support/temp_folder.hpp"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <string>

using namespace palmleaf;
using namespace palmleaf::test;

namespace {

constexpr int32_t lastRecord = largestTextRecordCount - 1; // 65533
constexpr int64_t textLength = int64_t{largestTextRecordCount} * 4096;

std::string readFrom(ReaderState& state, BookPosition start, std::size_t count) {
    setCursor(state, start);
    std::string bytes;
    uint8_t byte = 0;
    while (bytes.size() < count && readNextChar(state, byte)) {
        bytes.push_back(static_cast<char>(byte));
    }
    return bytes;
}

// The offset a tap at x in the progress band of a page width wide stands
// for: x x recordSize x textRecordCount / width, in 64 bits.
int64_t bandOffset(const ReaderState& state, int32_t x, int32_t width) {
    return int64_t{x} * state.recordSize * state.textRecordCount / width;
}

} // namespace

TEST(LargestBook, OpensReadsToItsEndAndKeepsEveryOffsetInRange) {
    TempFolder folder;
    const std::string path = folder.file("largest.pdb");
    LargeBookFacts facts;
    ASSERT_TRUE(writeLargeBook(path, largestTextRecordCount, facts));
    EXPECT_EQ(facts.textLength, textLength);
    EXPECT_EQ(std::filesystem::file_size(path), static_cast<std::uintmax_t>(facts.fileSize));

    auto state = makeReaderState();
    ASSERT_TRUE(openBook(*state, path));
    EXPECT_EQ(state->lastRecordIndex, 65534);
    EXPECT_EQ(state->textRecordCount, largestTextRecordCount);
    EXPECT_EQ(state->recordSize, 4096);
    EXPECT_EQ(state->lastRecordLength, facts.lastRecordStoredLength);
    EXPECT_EQ(state->pageStart, (BookPosition{0, 0}));
    EXPECT_EQ(state->pageNumber, 1);

    // Percentages: the linear offset over 65533 x 4096 + the last record's
    // length, which is its stored length until it has been read.
    struct Case {
        BookPosition position;
        int16_t percent;
    } cases[] = {
        {{0, 0}, 0},
        {{6554, 0}, 10},
        {{32766, 2000}, 49},
        {{32767, 0}, 50},
        {{lastRecord, 0}, 99},
        // Fewer stored (compressed) bytes than the record decodes to: its
        // far end reaches 100 already.
        {{lastRecord, 4095}, 100},
        {{largestTextRecordCount, 0}, 100},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(percentThrough(*state, c.position), c.percent)
            << c.position.record << ":" << c.position.offset;
    }

    // The text at the start, the middle and the very end.
    EXPECT_EQ(readFrom(*state, {0, 0}, 7), "R00000 ");
    EXPECT_EQ(readFrom(*state, {32767, 0}, 4096), largeBookRecordText(32767));
    EXPECT_EQ(readFrom(*state, {lastRecord, 4090}, 100),
              largeBookRecordText(lastRecord).substr(4090));
    EXPECT_EQ(getCursor(*state), (BookPosition{largestTextRecordCount, 0}));
    uint8_t byte = 0;
    EXPECT_FALSE(readNextChar(*state, byte));
    EXPECT_EQ(stepBack(*state), (BookPosition{lastRecord, 4095}));
    // Read once, the last record counts with its decoded length.
    EXPECT_EQ(state->lastRecordLength, 4096);
    EXPECT_EQ(percentThrough(*state, {lastRecord, 4095}), 99);

    // Linear offsets: the last byte is 268 427 263, well inside 32 bits,
    // and converts back exactly.
    EXPECT_EQ(linearOffset(*state, lastRecord, 4095), textLength - 1);
    EXPECT_EQ(positionFromLinear(*state, static_cast<int32_t>(textLength - 1)),
              (BookPosition{lastRecord, 4095}));
    EXPECT_EQ(positionFromLinear(*state, linearOffset(*state, 32767, 5)), (BookPosition{32767, 5}));
    // Pages: 650 bytes each for go-to-page; the largest page number the
    // dialog could take lies past the text, not at a wrapped-round offset.
    EXPECT_EQ(positionOfPage(*state, 412964, pageArea(*state)), (BookPosition{lastRecord, 3432}));
    for (const int32_t page : {412966, 3303846, std::numeric_limits<int32_t>::max()}) {
        const BookPosition beyond = positionOfPage(*state, page, pageArea(*state));
        EXPECT_GE(beyond.record, largestTextRecordCount) << page;
        EXPECT_GE(beyond.offset, 0) << page;
    }
    state->pageWidth = 320;
    state->pageBottom = 235; // 357 bytes a page
    EXPECT_EQ(estimatePageNumber(*state, {lastRecord, 4095}, pageArea(*state)), 751897);

    // The progress band: a tap at x of a 320-pixel page stands for x / 320
    // of the text. Near the right end the offset is far past what 32 bits
    // hold before the division, and lands in the last five-thousandth.
    struct Tap {
        int32_t x;
        BookPosition position;
        int16_t percent;
    } taps[] = {
        {319, {65329, 844}, 99},
        {318, {65124, 1689}, 99},
        {160, {32767, 0}, 50},
        {1, {204, 3251}, 0},
    };
    for (const Tap& tap : taps) {
        const int64_t offset = bandOffset(*state, tap.x, state->pageWidth);
        ASSERT_LE(offset, std::numeric_limits<int32_t>::max());
        const BookPosition target = positionFromLinear(*state, static_cast<int32_t>(offset));
        EXPECT_EQ(target, tap.position) << tap.x;
        EXPECT_EQ(percentThrough(*state, target), tap.percent) << tap.x;
        EXPECT_EQ(readFrom(*state, target, 1).size(), 1u) << tap.x;
    }

    // Pages: one near the middle, the progress band's jump near the end,
    // and the last page, composed on a 320 x 240 view.
    FakeSurface surface({320, 240});
    ASSERT_TRUE(goToPosition(*state, surface, {32767, 0}, LayoutSnapshot{}));
    composePage(*state, surface);
    ASSERT_FALSE(surface.texts().empty());
    EXPECT_EQ(surface.texts().front().text, "R32767");
    EXPECT_EQ(state->pageEnd.record, 32767);
    EXPECT_GT(state->pageEnd.offset, 500);
    EXPECT_EQ(percentThrough(*state, state->pageEnd), 50);

    const BookPosition bandTarget =
        positionFromLinear(*state, static_cast<int32_t>(bandOffset(*state, 319, 320)));
    ASSERT_TRUE(goToNearPosition(*state, surface, bandTarget));
    EXPECT_EQ(state->pageStart.record, bandTarget.record);
    EXPECT_GE(state->pageStart.offset, bandTarget.offset);
    EXPECT_LE(state->pageStart.offset, bandTarget.offset + 2 * nearPositionReach);
    composePage(*state, surface);
    EXPECT_GT(linearOffset(*state, state->pageEnd.record, state->pageEnd.offset),
              linearOffset(*state, state->pageStart.record, state->pageStart.offset));
    EXPECT_EQ(percentThrough(*state, state->pageEnd), 99);

    ASSERT_TRUE(goToPosition(*state, surface, {lastRecord, 0}, LayoutSnapshot{}));
    composePage(*state, surface);
    int pages = 1;
    while (pages < 20 && nextPage(*state, surface)) {
        surface.clearLog();
        composePage(*state, surface);
        ++pages;
    }
    EXPECT_GE(pages, 3); // a record of 4096 bytes fills a few pages
    EXPECT_LT(pages, 20);
    EXPECT_EQ(state->pageEnd, (BookPosition{largestTextRecordCount, 0}));
    EXPECT_EQ(percentThrough(*state, state->pageEnd), 100);
    std::string last = largeBookRecordText(lastRecord);
    last.erase(last.find_last_not_of(" \n") + 1);
    const std::string lastWord = last.substr(last.find_last_of(" \n") + 1);
    ASSERT_FALSE(surface.texts().empty());
    const std::string& drawn = surface.texts().back().text;
    EXPECT_TRUE(!drawn.empty() && lastWord.ends_with(drawn)) << drawn << " / " << lastWord;
    closeBook(*state);
}
