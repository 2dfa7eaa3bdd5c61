// Trailing entries of MOBI text records: hand-made byte cases, every flag
// combination the writer can produce, and the converter's records, whose
// stripped and decoded text must be the sidecar's.

#include "bookwriter/mobi_book.hpp"
#include "store/book_container.hpp"
#include "store/mobi_header.hpp"
#include "store/trailing_entries.hpp"
#include "support/database_records.hpp"
#include "support/json_reader.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace palmleaf;
using palmleaf::test::databaseRecords;
using palmleaf::test::readFileBytes;

namespace {

std::vector<uint8_t> bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

} // namespace

TEST(TrailingEntries, ByteCases) {
    struct Row {
        const char* name;
        std::string record;
        uint16_t flags;
        std::size_t expected;
    };
    const Row rows[] = {
        {"no flags", "abc\x81", 0, 0},
        {"multibyte, nothing continues", std::string("abc\0", 4), 1, 1},
        {"multibyte, two bytes continue", "ab\xa9\xbc\x02", 1, 3},
        {"multibyte count uses two bits only", "ab\xa9\xbc\xfe", 1, 3},
        {"size entry of one byte", "abcd\x81", 2, 1},
        {"size entry with content", "abcXY\x83", 2, 3},
        {"size entry of two size bytes", "a" + std::string(200 - 2, 'Z') + "\x81\x48", 2, 200},
        {"entries of bits 1 and 2",
         "text"
         "QQ\x83"
         "R\x82",
         6, 5},
        {"bit 3 alone",
         "text"
         "QQQ\x84",
         8, 4},
        {"bit 15 alone",
         "text"
         "QQQ\x84",
         0x8000, 4},
        {"multibyte and a size entry",
         std::string("text\xc3", 5) + std::string("\xa9\x01", 2) + "Q\x82", 3, 4},
        {"size larger than the record", "ab\x8f", 2, 3},
        {"multibyte after a size that took everything", "ab\x8f", 3, 3},
        {"size bytes without a stop bit", "\x01\x01\x01\x01\x01\x01", 2, 6},
        {"size of 0", "abc\x80", 2, 0},
        {"multibyte count past the record", "\x03", 1, 1},
        {"empty record, every flag", "", 0xffff, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto record = bytes(row.record);
        EXPECT_EQ(trailingEntriesSize(record, row.flags), row.expected);
    }
}

// The writer appends, for each set flag, an entry of its own length (some
// with two size bytes); every combination strips back to the text, with a
// UTF-8 character cut by the record's end.
TEST(TrailingEntries, EveryFlagCombinationStripsToTheText) {
    std::string text(4095, 'x');
    text += "\xe2\x80\x94 and more"; // an em dash cut after its first byte
    const auto records = bookwriter::splitText(text);
    ASSERT_EQ(records.size(), 2u);
    for (uint32_t flags = 0; flags <= 0xffff; ++flags) {
        for (std::size_t index = 0; index < records.size(); ++index) {
            auto stored = records[index];
            const auto trailing =
                bookwriter::mobiTrailingEntries(records, index, static_cast<uint16_t>(flags), true);
            stored.insert(stored.end(), trailing.begin(), trailing.end());
            const std::size_t size = trailingEntriesSize(stored, static_cast<uint16_t>(flags));
            if (size != trailing.size()) {
                FAIL() << "flags " << flags << " record " << index << ": " << size << " for "
                       << trailing.size();
            }
        }
    }
    // The multibyte entry carries the two continuation bytes of the dash.
    const auto multibyte = bookwriter::mobiTrailingEntries(records, 0, 1, true);
    EXPECT_EQ(multibyte, (std::vector<uint8_t>{0x80, 0x94, 0x02}));
}

// The converter's text records: stripped, then decoded, they are the text
// the sidecar holds, 4096 bytes a record but the last.
TEST(TrailingEntries, ConverterRecordsDecodeToTheSidecar) {
    for (const char* name : {"optipng_guide_kf7", "pictures_kf7", "zlib_how_hybrid"}) {
        SCOPED_TRACE(name);
        const std::string base = std::string(PALMLEAF_TEST_DATA) + "/mobi/" + name;
        const auto records = databaseRecords(readFileBytes(base + ".mobi"));
        ASSERT_FALSE(records.empty());
        MobiHeader header;
        ASSERT_EQ(readMobiHeader(records[0], header), MobiVerdict::Readable);
        std::string text;
        for (int i = 1; i <= header.textRecordCount; ++i) {
            const auto& record = records.at(i);
            const std::size_t kept =
                record.size() - trailingEntriesSize(record, header.extraDataFlags);
            uint8_t out[maxRecordText];
            const int32_t n = decodePalmDoc({record.data(), kept}, out);
            if (i < header.textRecordCount) {
                EXPECT_EQ(n, 4096) << "record " << i;
            }
            text.append(reinterpret_cast<const char*>(out), static_cast<std::size_t>(n));
        }
        EXPECT_EQ(text, test::readWholeFile(base + ".txt"));
    }
}
