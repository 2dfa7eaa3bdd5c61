// Broken books: each is refused at open or read as far as it is sound, and
// none reads or writes outside its buffers (the sanitizer build runs these
// too).

#include "reader_state.hpp"
#include "support/book_builder.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace palmleaf;
using namespace palmleaf::test;

namespace {

// The alphabet repeats, so a lost, swapped or repeated record breaks the sequence. With records of
// 4096 bytes the second starts at 4096 % 26 = 14, an 'o', and the third at 8192 % 26 = 2, a 'c'.
std::string letters(size_t length) {
    std::string text;
    for (size_t i = 0; i < length; ++i) {
        text.push_back(static_cast<char>('a' + i % 26));
    }
    return text;
}

// The 8292 bytes make text records of 4096, 4096 and 100 bytes. The description is database record
// 0, so these are records 1 to 3, and their offsets stand at 78 + 8 * 1 to 78 + 8 * 3, where the
// cases below patch them.
std::vector<uint8_t> threeRecordBook() {
    return BookBuilder().text(letters(4096 * 2 + 100)).build();
}

struct BadBook {
    const char* name;
    // Called once in the loop for its own case, so every file is built afresh and a patch made for
    // one case cannot reach another.
    std::function<std::vector<uint8_t>()> make;
    bool opens;
    std::string text; // what reading gives when it opens
};

} // namespace

TEST(BadBooks, AreRefusedOrReadAsFarAsTheyAreSound) {
    const std::string full = letters(4096 * 2 + 100);
    const std::vector<BadBook> cases = {
        {"empty file", [] { return std::vector<uint8_t>{}; }, false, ""},
        {"77 bytes",
         [] {
             auto b = threeRecordBook();
             // One byte short of the 78-byte header: the cut takes the low byte of the record
             // count, which stands at 76.
             b.resize(77);
             return b;
         },
         false, ""},
        {"header only",
         [] {
             auto b = threeRecordBook();
             // The header is whole and still counts its records, but not one entry of the record
             // list follows it.
             b.resize(78);
             return b;
         },
         false, ""},
        {"record count 0",
         [] {
             auto b = threeRecordBook();
             putBigEndian16(b, 76, 0);
             return b;
         },
         false, ""},
        {"record list past the end",
         [] {
             auto b = threeRecordBook();
             // 60000 entries of 8 bytes would need 480000 bytes, far more than this file holds.
             putBigEndian16(b, 76, 60000);
             return b;
         },
         false, ""},
        {"record size 0", [] { return BookBuilder().recordSizeField(0).text("abc").build(); },
         false, ""},
        {"text record count 0",
         [] { return BookBuilder().textRecordCountField(0).text("abc").build(); }, false, ""},
        {"offsets out of order",
         [] {
             auto b = threeRecordBook();
             // Entry 2 has to be patched first, because it is computed from entry 1, which the
             // next line overwrites. Entry 1 then points at record 3 and entry 2 in front of the
             // old record 1, so the offsets run backwards.
             putBigEndian32(b, 78 + 8 * 2, recordOffset(b, 1) - 1);
             putBigEndian32(b, 78 + 8, recordOffset(b, 3));
             return b;
         },
         false, ""},
        {"offset past the end",
         [] {
             auto b = threeRecordBook();
             putBigEndian32(b, 78 + 8 * 3, static_cast<uint32_t>(b.size() + 1));
             return b;
         },
         false, ""},
        {"offset far past the end",
         [] {
             auto b = threeRecordBook();
             // Read as a signed 32-bit number this offset is -1, which would pass a plain "not
             // past the end" check.
             putBigEndian32(b, 78 + 8 * 3, 0xffffffff);
             return b;
         },
         false, ""},
        {"equal offsets: an empty text record",
         [] {
             auto b = threeRecordBook();
             // Database record 2 now starts where record 3 does and is empty, while record 1
             // stretches over 8192 bytes. Only its first 4096 count, so the expected text lacks
             // the middle 4096 letters.
             putBigEndian32(b, 78 + 8 * 2, recordOffset(b, 3));
             return b;
         },
         true, full.substr(0, 4096) + full.substr(8192)},
        {"description record shorter than its fixed part",
         [] {
             return BookBuilder()
                 .descriptionRecord({0, 1, 0, 0, 0, 0, 0, 1, 0, 16})
                 .text("abc")
                 .build();
         },
         false, ""},
        {"description record as the file's end",
         [] {
             auto b = BookBuilder().text("abc").build();
             putBigEndian16(b, 76, 1);
             b.resize(recordOffset(b, 0) + 12);
             return b;
         },
         false, ""},
        {"header entries past the end of the description record",
         [] {
             return BookBuilder()
                 .headerEntry("one", 1)
                 .headerEntryCountField(40)
                 .text("abc")
                 .build();
         },
         true, "abc"},
        {"more text records than records",
         [] { return BookBuilder().textRecordCountField(9).text(letters(5000)).build(); }, true,
         letters(5000)},
        {"pair before the start of the output",
         [] {
             // 0x80 0x18 is distance 0x18 >> 3 = 3 with only 2 bytes out. Decoding of this record
             // ends there, so 'c' is lost too, but the next record still reads.
             return BookBuilder()
                 .compressed()
                 .rawTextRecord({'a', 'b', 0x80, 0x18, 'c'})
                 .text("next")
                 .build();
         },
         true, "abnext"},
        {"literal run past the end of the input",
         [] {
             // The run announces 8 bytes and 2 are left; none of them is copied.
             return BookBuilder()
                 .compressed()
                 .rawTextRecord({'a', 'b', 8, 'c', 'd'})
                 .text("next")
                 .build();
         },
         true, "abnext"},
        {"pair cut at the end of the input",
         [] {
             return BookBuilder().compressed().rawTextRecord({'a', 'b', 0x80}).build();
         },
         true, "ab"},
        {"compressed record decoding past 4096 bytes",
         [] {
             std::vector<uint8_t> packed{'z'};
             // Each pair is distance 1, length 7 + 3 = 10, so 1001 packed bytes would unfold to 1
             // + 500 * 10 = 5001.
             for (int i = 0; i < 500; ++i) {
                 packed.insert(packed.end(), {0x80, 0x0f});
             }
             return BookBuilder().compressed().rawTextRecord(packed).text("next").build();
         },
         true, std::string(4096, 'z') + "next"},
        {"stored record longer than 4096 bytes",
         [] {
             return BookBuilder()
                 .rawTextRecord(std::vector<uint8_t>(5000, 'q'))
                 .text("next")
                 .build();
         },
         true, std::string(4096, 'q') + "next"},
        {"compressed record longer than its scratch",
         [] {
             return BookBuilder()
                 .compressed()
                 .rawTextRecord(std::vector<uint8_t>(20000, 'w'))
                 .build();
         },
         true, std::string(4096, 'w')},
    };
    for (const BadBook& c : cases) {
        SCOPED_TRACE(c.name);
        TempBook book(c.make());
        auto state = makeReaderState();
        const bool opened = openContainerAt(*state, book.path());
        // Fatal on purpose: after a wrong answer here the state is not fit for the reads below. It
        // also ends the whole table, so later cases do not run.
        ASSERT_EQ(opened, c.opens);
        if (!opened) {
            continue;
        }
        // Reading backward reaches the damaged records from the other side, and both directions
        // must agree on where the sound text ends.
        EXPECT_EQ(readAllForward(*state), c.text);
        EXPECT_EQ(readAllBackward(*state), c.text);
        for (int32_t record = -2; record < state->lastRecordIndex + 3; ++record) {
            (void)loadTextRecord(*state,
                                 record); // any index: no read outside the file or the buffer
        }
    }
}

TEST(BadBooks, AFileChangedUnderAnOpenBookIsReadSafely) {
    const std::vector<uint8_t> bytes = threeRecordBook();
    TempBook book(bytes);
    auto state = makeReaderState();
    ASSERT_TRUE(openContainerAt(*state, book.path()));
    // Cut the file after the open: the record list now points past its end.
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + recordOffset(bytes, 2) + 10);
    ASSERT_TRUE(bookwriter::writeFileBytes(book.path(), cut));
    // loadTextRecord counts text records from 0, recordOffset counts database records, so text
    // record 1 is database record 2, the one cut after 10 bytes. Text record 2 lies wholly past
    // the new end: it still loads, with length 0.
    ASSERT_TRUE(loadTextRecord(*state, 1));
    EXPECT_EQ(state->recordLength, 10);
    ASSERT_TRUE(loadTextRecord(*state, 2));
    EXPECT_EQ(state->recordLength, 0);
    EXPECT_EQ(readAllForward(*state), letters(4096 * 2 + 100).substr(0, 4096 + 10));
}

TEST(BigBooks, The65535RecordsOfTheLargestBookAllRead) {
    // 65535 database records: the description and 65534 text records.
    BookBuilder builder;
    std::string expected;
    for (int i = 0; i < 65534; ++i) {
        // One byte for each record keeps the file small while the count reaches 65535, the most a
        // 16-bit field can hold.
        const char byte = static_cast<char>('A' + i % 26);
        builder.textRecord(std::string(1, byte));
        expected.push_back(byte);
    }
    TempBook book(builder);
    auto state = makeReaderState();
    ASSERT_TRUE(openContainerAt(*state, book.path()));
    EXPECT_EQ(state->lastRecordIndex, 65534);
    EXPECT_EQ(state->textRecordCount, 65534);
    // Compared with == inside EXPECT_TRUE, so a mismatch does not print two strings of 65534
    // characters.
    EXPECT_TRUE(readAllForward(*state) == expected);
    EXPECT_TRUE(readAllBackward(*state) == expected);
    // The last record is 65533 of 65534, about 99.998 percent, and must not round up to 100. The
    // linear offset counts 4096 bytes for each record, however short it really is: 268423168 here,
    // which still fits in 32 signed bits.
    EXPECT_EQ(percentThrough(*state, {65533, 0}), 99);
    EXPECT_EQ(linearOffset(*state, 65533, 0), 65533 * 4096);
}
