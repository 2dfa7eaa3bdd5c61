// Which text records of a book that opens cannot be read whole: a table of
// small books, each damaged in one way (or sound), with the count the check
// gives; and the check leaves the reading where it was.

#include "book_open.hpp"
#include "bookwriter/mobi_book.hpp"
#include "reader_state.hpp"
#include "store/book_container.hpp"
#include "store/record_damage.hpp"
#include "support/book_builder.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace palmleaf;
using namespace palmleaf::test;
using palmleaf::bookwriter::MobiBook;

namespace {

std::string prose(std::size_t bytes) {
    const std::string unit = "Many a word on many a line, and the lines make up a page. ";
    std::string text;
    while (text.size() < bytes) {
        text += unit;
    }
    text.resize(bytes);
    return text;
}

// A MOBI book of three text records, compressed as asked, with text
// record `damaged` (0-based; -1 for none) changed by `change`.
std::vector<uint8_t> mobiBook(uint16_t compression, int damaged = -1,
                              const std::function<void(std::vector<uint8_t>&)>& change = {}) {
    MobiBook book;
    book.text = "<html><body><p>" + prose(10000) + "</p></body></html>";
    book.compression = compression;
    book.extraDataFlags = 0; // a changed record needs no trailing entries
    bookwriter::PalmDatabase database = bookwriter::mobiDatabase(book);
    if (damaged >= 0) {
        change(database.records.at(static_cast<std::size_t>(damaged) + 1).data);
    }
    return bookwriter::writePalmDatabase(database);
}

std::function<void(std::vector<uint8_t>&)> replacedBy(std::vector<uint8_t> bytes) {
    return [bytes](std::vector<uint8_t>& record) { record = bytes; };
}

BookBuilder compressedBook() {
    return std::move(BookBuilder().compressed().text(prose(3 * 4096)));
}

} // namespace

TEST(RecordDamage, EachFaultCountsItsRecord) {
    struct Row {
        const char* name;
        std::vector<uint8_t> book;
        int32_t damaged;
        int32_t records;
    };
    const std::vector<Row> rows = {
        {"sound, stored", BookBuilder().text(prose(3 * 4096)).build(), 0, 3},
        {"sound, compressed", compressedBook().build(), 0, 3},
        {"a record of no bytes", compressedBook().rawTextRecord({}).build(), 0, 4},
        {"a copy from before the record's start",
         compressedBook().rawTextRecord({'a', 'b', 0x80, 0x20}).build(), 1, 4},
        {"a copy of distance 0", compressedBook().rawTextRecord({'a', 0x80, 0x01}).build(), 1, 4},
        {"a literal run cut off", compressedBook().rawTextRecord({'a', 5, 'b', 'c'}).build(), 1, 4},
        {"a pair without its second byte", compressedBook().rawTextRecord({'a', 'b', 0x80}).build(),
         1, 4},
        {"more text than a record holds",
         compressedBook().rawTextRecord(std::vector<uint8_t>(4097, 'x')).build(), 1, 4},
        {"a stored record longer than a record",
         BookBuilder().text("Short.").textRecord(std::string(5000, 'y')).build(), 1, 2},
        {"two damaged records among sound ones",
         BookBuilder()
             .compressed()
             .rawTextRecord({0x80, 0x08})
             .text(prose(4096))
             .rawTextRecord({7, 'a'})
             .build(),
         2, 3},
        // The description counts five records; the list holds two.
        {"records the list does not hold",
         BookBuilder().textRecordCountField(5).text(prose(2 * 4096)).build(), 3, 5},
        {"sound MOBI, stored", mobiBook(1), 0, 3},
        {"sound MOBI, PalmDOC", mobiBook(2), 0, 3},
        {"sound MOBI, HUFF/CDIC", mobiBook(17480), 0, 3},
        {"MOBI, a PalmDOC copy from before the start", mobiBook(2, 1, replacedBy({0x80, 0x20})), 1,
         3},
        {"MOBI, a stored record longer than a record",
         mobiBook(1, 2, replacedBy(std::vector<uint8_t>(4100, 'z'))), 1, 3},
        // A full record's stream twice over: more text than a record holds.
        {"MOBI, a HUFF/CDIC stream past a record's text",
         mobiBook(17480, 0,
                  [](std::vector<uint8_t>& record) {
                      const std::vector<uint8_t> once = record;
                      record.insert(record.end(), once.begin(), once.end());
                  }),
         1, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempBook file(row.book);
        auto state = makeReaderState();
        ASSERT_TRUE(openBook(*state, file.path()));
        const RecordDamage damage = checkTextRecords(*state);
        EXPECT_EQ(damage.damaged, row.damaged);
        EXPECT_EQ(damage.records, row.records);
        const std::string words(recordDamageText(damage).view());
        if (row.damaged == 0) {
            EXPECT_EQ(words, "");
        } else {
            EXPECT_EQ(words, "some of this book is damaged: " + std::to_string(row.damaged) +
                                 " of " + std::to_string(row.records) +
                                 " records could not be read");
        }
        closeBookWithoutSaving(*state);
    }
}

// The check decodes in scratch of its own: the record held, its length and
// the last record's length are as they were, and the text reads the same.
TEST(RecordDamage, TheCheckLeavesTheReadingAsItWas) {
    TempBook file(compressedBook().text("The end.").build());
    auto state = makeReaderState();
    ASSERT_TRUE(openContainerAt(*state, file.path()));
    ASSERT_TRUE(loadTextRecord(*state, 1));
    state->loadedRecord = 1;
    const std::vector<uint8_t> held(state->recordBuffer.data(),
                                    state->recordBuffer.data() + state->recordLength);
    const int32_t length = state->recordLength;
    const int32_t lastLength = state->lastRecordLength;
    const RecordDamage damage = checkTextRecords(*state);
    EXPECT_EQ(damage.damaged, 0);
    EXPECT_EQ(damage.records, 4);
    EXPECT_EQ(state->loadedRecord, 1);
    EXPECT_EQ(state->recordLength, length);
    EXPECT_EQ(state->lastRecordLength, lastLength); // still the stored length
    EXPECT_EQ(std::vector<uint8_t>(state->recordBuffer.data(),
                                   state->recordBuffer.data() + state->recordLength),
              held);
    EXPECT_EQ(readAllForward(*state), prose(3 * 4096) + "The end.");
}
