/*
 * Checks reading a book's text through a cursor made of a record number and a byte offset, and the
 * arithmetic that turns such positions into linear offsets, page numbers and percentages. The
 * cursor tests build a book, open it in a fresh reader state, then set the cursor, read and step
 * back, comparing with the text that went into the builder. Most arithmetic tests need no book and
 * fill in the state's fields directly. Cursor, loaded record and lower bound all live in that
 * state, so each read or step changes what the next call starts from.
 */
#include "reader_state.hpp"
#include "store/text_cursor.hpp"
#include "support/book_builder.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace palmleaf;
using namespace palmleaf::test;

namespace {

// Makes text in which a wrong offset or record shows up. Neighbouring letters are 7 apart, each
// run of 26 is shifted by one more, and every 11th byte is a blank: index 0 gives 'a', 1 gives
// 'h', 26 gives 'b'. The same offset in the next 4096-byte record always holds a different byte.
// Another seed shifts all the letters, which tells separately built records apart.
std::string pattern(size_t length, int seed = 0) {
    std::string text;
    for (size_t i = 0; i < length; ++i) {
        text.push_back(static_cast<char>('a' + (i * 7 + seed + i / 26) % 26));
        if (i % 11 == 10) {
            text.back() = ' ';
        }
    }
    return text;
}

// A state with the given arithmetic fields and no book.
std::unique_ptr<ReaderState> arithmetic(int32_t records, int32_t recordSize,
                                        int32_t lastLength = 0) {
    auto state = makeReaderState();
    state->textRecordCount = records;
    state->recordSize = recordSize;
    state->lastRecordLength = lastLength;
    return state;
}

} // namespace

TEST(TextCursor, CrossesRecordsForwardAndStopsAtTheEnd) {
    for (bool compressed : {false, true}) {
        // 8202 bytes make records 0 and 1 of 4096 bytes and a record 2 of 10, so the last byte is
        // at {2, 9}. Positions count decoded bytes, which is why the same numbers hold with and
        // without compression.
        const std::string text = pattern(4096 * 2 + 10);
        TempBook book(BookBuilder().compressed(compressed).text(text));
        auto state = makeReaderState();
        ASSERT_TRUE(openContainerAt(*state, book.path()));
        uint8_t byte = 0;

        setCursor(*state, {0, 4095});
        ASSERT_TRUE(readNextChar(*state, byte));
        EXPECT_EQ(byte, static_cast<uint8_t>(text[4095]));
        EXPECT_EQ(getCursor(*state), (BookPosition{1, 0}));
        // Reading the last byte of a record moves the cursor on but loads nothing; record 1 is
        // loaded only by the read that needs it.
        EXPECT_EQ(state->loadedRecord, 0);
        ASSERT_TRUE(readNextChar(*state, byte));
        EXPECT_EQ(state->loadedRecord, 1);
        EXPECT_EQ(byte, static_cast<uint8_t>(text[4096]));

        // The last byte leaves the cursor past the last record.
        setCursor(*state, {2, 9});
        ASSERT_TRUE(readNextChar(*state, byte));
        EXPECT_EQ(byte, static_cast<uint8_t>(text.back()));
        EXPECT_EQ(getCursor(*state), (BookPosition{3, 0}));
        EXPECT_FALSE(readNextChar(*state, byte));
        // A failed read leaves the cursor where it was, so the step back below still finds the
        // last byte.
        EXPECT_EQ(getCursor(*state), (BookPosition{3, 0}));
        EXPECT_EQ(stepBack(*state), (BookPosition{2, 9}));
        ASSERT_TRUE(readNextChar(*state, byte));
        EXPECT_EQ(byte, static_cast<uint8_t>(text.back()));
    }
}

TEST(TextCursor, ReportsEndOfTextAtPositionsOutsideTheText) {
    TempBook book(BookBuilder().text("short record"));
    auto state = makeReaderState();
    ASSERT_TRUE(openContainerAt(*state, book.path()));
    // The text is 12 bytes long, so only offsets 0 to 11 of record 0 are readable. {0, 12} is the
    // first one past it, and {0, 4095} lies within the record size but beyond the real length. The
    // cursor keeps even such a position unchanged instead of being moved to a valid one.
    const BookPosition outside[] = {noPosition(), {-1, 0}, {0, -1}, {0, 12},
                                    {0, 4095},    {1, 0},  {7, 3}};
    for (BookPosition p : outside) {
        setCursor(*state, p);
        uint8_t byte = 0;
        EXPECT_FALSE(readNextChar(*state, byte)) << p.record << "," << p.offset;
        EXPECT_EQ(getCursor(*state), p);
    }
}

TEST(TextCursor, StepBackCrossesRecordsAndStopsAtTheLowerBoundsRecord) {
    TempBook book(BookBuilder().text(pattern(4096 * 3)));
    auto state = makeReaderState();
    ASSERT_TRUE(openContainerAt(*state, book.path()));
    setCursor(*state, {1, 0});
    EXPECT_EQ(stepBack(*state), (BookPosition{0, 4095}));
    EXPECT_EQ(stepBack(*state), (BookPosition{0, 4094}));

    // Stepping back will not leave the record of the lower bound: from {1, 0} the cursor stays
    // put, although offset 0 is already before 200. From {2, 0} it may still enter record 1. Only
    // rewindToLowerBound goes to the exact offset.
    setLowerBound(*state, {1, 200});
    setCursor(*state, {1, 0});
    EXPECT_EQ(stepBack(*state), (BookPosition{1, 0}));
    setCursor(*state, {2, 0});
    EXPECT_EQ(stepBack(*state), (BookPosition{1, 4095}));
    EXPECT_EQ(rewindToLowerBound(*state), (BookPosition{1, 200}));
    EXPECT_EQ(getCursor(*state), (BookPosition{1, 200}));
}

TEST(TextCursor, StepBackFromARecordStartLandsOnThePreviousRecordsRealLastByte) {
    // Records shorter than the record size, as txt2pdbdoc writes from
    // CR LF input: each step back meets the previous record's last byte.
    for (bool compressed : {false, true}) {
        BookBuilder builder;
        builder.compressed(compressed).textRecord(pattern(4015, 1)).textRecord(pattern(4020, 2));
        builder.textRecord(pattern(17, 3));
        TempBook book(builder);
        auto state = makeReaderState();
        ASSERT_TRUE(openContainerAt(*state, book.path()));
        uint8_t byte = 0;
        setCursor(*state, {2, 0});
        ASSERT_TRUE(readNextChar(*state, byte)); // record 2 in the buffer
        // The read moved the cursor to {2, 1}, so it is set back. The step then needs the decoded
        // length of record 1, 4020, while the 17-byte record 2 is the one loaded.
        setCursor(*state, {2, 0});
        EXPECT_EQ(stepBack(*state), (BookPosition{1, 4019}));
        EXPECT_EQ(stepBack(*state), (BookPosition{1, 4018}));
        setCursor(*state, {1, 0});
        EXPECT_EQ(stepBack(*state), (BookPosition{0, 4014}));
        ASSERT_TRUE(readNextChar(*state, byte));
        // Record 0 holds the first 4015 bytes of the whole text, so its last byte has the same
        // index, 4014, in both.
        EXPECT_EQ(byte, static_cast<uint8_t>(builder.decodedText()[4014]));
        EXPECT_EQ(readAllBackward(*state), builder.decodedText());
    }
}

TEST(TextCursor, ReadsEveryBookBackwardByteByByteInReverseOrder) {
    struct Case {
        const char* name;
        BookBuilder builder;
    };
    std::vector<Case> cases;
    cases.push_back({"one byte", BookBuilder().text("x")});
    cases.push_back({"full records", BookBuilder().text(pattern(4096 * 3))});
    cases.push_back({"compressed", BookBuilder().compressed().text(pattern(4096 * 2 + 77))});
    cases.push_back({"short records", BookBuilder()
                                          .compressed()
                                          .textRecord(pattern(4000))
                                          .textRecord(pattern(1))
                                          .textRecord(pattern(4096))
                                          .textRecord(pattern(3))});
    // Going back from record 3 must pass both empty records to reach byte 99 of record 0, and
    // going forward must not take an empty record for the end of the text.
    cases.push_back({"empty records inside", BookBuilder()
                                                 .textRecord(pattern(100))
                                                 .textRecord("")
                                                 .textRecord("")
                                                 .textRecord(pattern(50))});
    cases.push_back({"empty first record", BookBuilder().textRecord("").textRecord(pattern(30))});
    cases.push_back({"empty last record", BookBuilder().text(pattern(4096)).textRecord("")});
    // The 5000 bytes of text fill records 0 and 1; the bytes of the extra record must not appear
    // in either direction.
    cases.push_back({"pictures after",
                     BookBuilder().text(pattern(5000)).extraRecord(std::vector<uint8_t>(4096, 7))});
    for (Case& c : cases) {
        TempBook book(c.builder);
        auto state = makeReaderState();
        ASSERT_TRUE(openContainerAt(*state, book.path())) << c.name;
        EXPECT_EQ(readAllForward(*state), c.builder.decodedText()) << c.name;
        // The result is compared with the text in reading order, though the bytes are collected
        // from the end.
        EXPECT_EQ(readAllBackward(*state), c.builder.decodedText()) << c.name;
    }
}

TEST(TextCursor, LowerBoundComparesEachWordOnItsOwn) {
    auto state = makeReaderState();
    setLowerBound(*state, {0, 500});
    EXPECT_TRUE(isAtOrBeforeLowerBound(*state, {0, 400}));
    EXPECT_TRUE(isAtOrBeforeLowerBound(*state, {0, 500}));
    // Record and offset both have to be within the bound: {0, 600} fails on its offset, {1, 0} on
    // its record although 0 is below 500. No position at all counts as before the bound.
    EXPECT_FALSE(isAtOrBeforeLowerBound(*state, {0, 600}));
    EXPECT_FALSE(isAtOrBeforeLowerBound(*state, {1, 0}));
    EXPECT_TRUE(isAtOrBeforeLowerBound(*state, noPosition()));
}

TEST(Positions, ConvertLinearOffsetsAndPages) {
    auto state = arithmetic(10, 4096);
    // Linear offset 0 gives no position, not {0, 0}; the first offset that converts is 1. From
    // there the record is the quotient by the record size and the offset the remainder, so 4097
    // becomes {1, 1}.
    EXPECT_TRUE(isNoPosition(positionFromLinear(*state, 0)));
    EXPECT_TRUE(isNoPosition(positionFromLinear(*state, -7)));
    EXPECT_EQ(positionFromLinear(*state, 1), (BookPosition{0, 1}));
    EXPECT_EQ(positionFromLinear(*state, 4096), (BookPosition{1, 0}));
    EXPECT_EQ(positionFromLinear(*state, 4097), (BookPosition{1, 1}));
    // With the page dimensions of a fresh state a page counts as 650 bytes, so page 3 begins at
    // 1950, still inside record 0.
    EXPECT_EQ(positionOfPage(*state, 1, pageArea(*state)), (BookPosition{0, 650}));
    EXPECT_EQ(positionOfPage(*state, 3, pageArea(*state)), (BookPosition{0, 650 * 3}));
    EXPECT_EQ(linearOffset(*state, 3, 100), 3 * 4096 + 100);
    EXPECT_TRUE(isNoPosition(positionFromLinear(*arithmetic(1, 0), 5))); // no record size
}

TEST(Positions, LinearOffsetsNeverOverflow) {
    auto state = arithmetic(65535, 65535);
    // 65534 * 65535 + 65534 is about 4.29 billion, twice what int32_t holds, so the result is held
    // at the limit instead of wrapping round to a wrong position.
    EXPECT_EQ(linearOffset(*state, 65534, 65534), INT32_MAX);
    EXPECT_EQ(linearOffset(*state, -65535, 0), INT32_MIN);
    // The largest record whose offsets still fit: 2147450879, which is 32768 below INT32_MAX, and
    // so must come out exact.
    EXPECT_EQ(linearOffset(*state, 32767, 65534), 32767 * 65535 + 65534);
    EXPECT_EQ(linearOffset(*state, INT32_MIN, INT32_MIN), INT32_MIN);
    // The product of page and page size is held at INT32_MAX too, and then converted like any
    // other linear offset.
    EXPECT_EQ(positionOfPage(*state, INT32_MAX, pageArea(*state)),
              positionFromLinear(*state, INT32_MAX));
    EXPECT_TRUE(isNoPosition(positionOfPage(*state, INT32_MIN, pageArea(*state))));
}

TEST(Positions, EstimatePageNumber) {
    auto state = arithmetic(10, 4096);
    state->pageWidth = 640;
    state->pageBottom = 235;
    // {3, 100} is linear offset 12388, and at 714 bytes a page 12388 / 714 gives 17 with the rest
    // dropped. Below one full page the answer is held at 1, so offsets 0 and 713 share it.
    EXPECT_EQ(estimatePageNumber(*state, {3, 100}, pageArea(*state)), 17);
    EXPECT_EQ(estimatePageNumber(*state, {0, 0}, pageArea(*state)), 1);
    EXPECT_EQ(estimatePageNumber(*state, {0, 713}, pageArea(*state)), 1);
    EXPECT_EQ(estimatePageNumber(*state, {0, 714 * 2}, pageArea(*state)), 2);
    state->pageWidth = 10;
    state->pageBottom = 20; // under one byte per page
    // Page 1 is the answer here too, where dividing by a page of zero whole bytes would fail.
    EXPECT_EQ(estimatePageNumber(*state, {3, 100}, pageArea(*state)), 1);
}

TEST(Positions, PercentThrough) {
    auto state = arithmetic(10, 4096, 1000);
    // The whole is nine full records plus the last one: 9 * 4096 + 1000 = 37864, and 20480 * 100 /
    // 37864 gives 54. {10, 0} would come to 108 and is held at 100.
    EXPECT_EQ(percentThrough(*state, {5, 0}), 54);
    EXPECT_EQ(percentThrough(*state, {10, 0}), 100);
    EXPECT_EQ(percentThrough(*state, {0, 0}), 0);
    EXPECT_EQ(percentThrough(*state, noPosition()), 0);
    EXPECT_EQ(percentThrough(*makeReaderState(), {1, 0}), 0); // no book opened
    // One record of length 0 makes the whole 0, and the answer is then 0 instead of a division by
    // it.
    EXPECT_EQ(percentThrough(*arithmetic(1, 4096, 0), {0, 0}), 0);
    EXPECT_TRUE(isPastLastRecord(*state, 10));
    EXPECT_FALSE(isPastLastRecord(*state, 9));
}

TEST(Positions, PercentThroughUsesThePictureRecordLengthInABookWithPictures) {
    TempBook book(
        BookBuilder().text(pattern(4096 + 2000)).extraRecord(std::vector<uint8_t>(1000, 0)));
    auto state = makeReaderState();
    ASSERT_TRUE(openContainerAt(*state, book.path()));
    // The length kept is that of the picture, not the 2000 bytes of the last text record, so the
    // whole is 4096 + 1000 = 5096. With the text's own length the same position would read 67.
    EXPECT_EQ(state->lastRecordLength, 1000);
    EXPECT_EQ(percentThrough(*state, {1, 0}), 80); // 4096 * 100 / 5096
}

// Refined's percentage divides by the text's own length, the one record 0
// declares: the same position reads the same before and after the last
// text record has been read (when its stored, compressed length is the
// design's divisor) and whatever record ends the file (a picture). A
// declared length the text records cannot hold is not believed.
TEST(Positions, PercentThroughTextCountsAgainstTheTextsOwnLength) {
    const std::string text = pattern(2 * 4096 + 3000);
    struct Case {
        const char* name;
        BookBuilder book;
        std::optional<uint32_t> declared; // patched over record 0's
        int16_t expected;                 // at {1, 0}
    };
    // The text needs three records, which can hold 8193 to 12288 bytes. The two patched lengths,
    // 12289 and 8192, lie just outside that range, and -1 marks that the result must then equal
    // percentThrough.
    const Case cases[] = {
        {"compressed", BookBuilder().compressed().text(text), {}, 36},
        {"with a picture after it",
         BookBuilder().text(text).extraRecord(std::vector<uint8_t>(100, 0)),
         {},
         36},
        {"declared longer than its records hold", BookBuilder().compressed().text(text),
         3 * 4096 + 1, -1},
        {"declared as short as two records", BookBuilder().compressed().text(text), 2 * 4096, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = c.book.build();
        if (c.declared) {
            // The declared length is a big-endian number 4 bytes into record 0. It is patched in
            // the built bytes before the TempBook is made from them.
            putBigEndian32(bytes, recordOffset(bytes, 0) + 4, *c.declared);
        }
        TempBook book(bytes);
        auto state = makeReaderState();
        ASSERT_TRUE(openContainerAt(*state, book.path()));
        // 4096 * 100 / 11192, or as the design counts.
        const auto check = [&state, &c] {
            EXPECT_EQ(percentThroughText(*state, {1, 0}),
                      c.expected >= 0 ? c.expected : percentThrough(*state, {1, 0}));
        };
        check();
        setCursor(*state, {2, 0});
        uint8_t byte = 0;
        ASSERT_TRUE(readNextChar(*state, byte)); // the last text record is read
        check();
        EXPECT_EQ(percentThroughText(*state, {3, 0}), 100);
    }
    // Before the last record is read the design divides by its stored
    // length, after it by its decoded one: the two this one replaces.
    TempBook compressed(BookBuilder().compressed().text(text));
    auto state = makeReaderState();
    ASSERT_TRUE(openContainerAt(*state, compressed.path()));
    // Has to be taken before the read below, which changes the divisor. Afterwards that is 2 *
    // 4096 + 3000 = 11192, the text's own length, so both functions give 36; before it the stored
    // length is shorter than 3000 and the percentage higher.
    const int16_t before = percentThrough(*state, {1, 0});
    setCursor(*state, {2, 0});
    uint8_t byte = 0;
    ASSERT_TRUE(readNextChar(*state, byte));
    EXPECT_GT(before, percentThrough(*state, {1, 0}));
    EXPECT_EQ(percentThrough(*state, {1, 0}), percentThroughText(*state, {1, 0}));
}
