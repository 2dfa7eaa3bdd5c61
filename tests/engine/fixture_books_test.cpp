// The real books of tests/data: made by public tools, each with the facts
// of MANIFEST.json and its decoded text in a sidecar file.

#include "reader_state.hpp"
#include "support/book_builder.hpp"
#include "support/json_reader.hpp"

#include <gtest/gtest.h>
#include <string>

using namespace palmleaf;
using namespace palmleaf::test;

namespace {

// Parsed on the first call and kept until the program ends, so the tests can hold references into
// it.
const JsonValue& manifestBooks() {
    static const JsonValue manifest = [] {
        JsonValue value;
        parseJson(readWholeFile(std::string(PALMLEAF_TEST_DATA) + "/MANIFEST.json"), value);
        return value;
    }();
    return manifest["books"];
}

// The manifest gives its paths relative to the test data folder.
std::string dataPath(const JsonValue& relative) {
    return std::string(PALMLEAF_TEST_DATA) + "/" + relative.text;
}

} // namespace

TEST(FixtureBooks, ManifestListsEveryKindOfBook) {
    const JsonValue& books = manifestBooks();
    ASSERT_GE(books.size(), 16u);
    int plain = 0;
    for (const JsonValue& book : books.items) {
        plain += book["kind"].text == "plain";
    }
    EXPECT_GE(plain, 13);
}

TEST(FixtureBooks, OpenWithTheirContainerFacts) {
    for (const JsonValue& book : manifestBooks().items) {
        SCOPED_TRACE(book["file"].text);
        auto state = makeReaderState();
        ASSERT_TRUE(openContainerAt(*state, dataPath(book["file"])));
        const JsonValue& description = book["description_record"];
        EXPECT_EQ(state->title, book["database_name"].text);
        // The state keeps the index of the last record, counted from 0, and the manifest the
        // number of records: a last index of 9 means 10 records.
        EXPECT_EQ(state->lastRecordIndex + 1, book["database_records"].integer());
        EXPECT_EQ(state->fileSize, book["file_size"].integer());
        EXPECT_EQ(state->compression, description["compression"].integer());
        EXPECT_EQ(state->compressed, description["compression"].integer() == 2);
        EXPECT_EQ(state->textRecordCount, description["text_record_count"].integer());
        EXPECT_EQ(state->recordSize, description["record_size"].integer());
        EXPECT_EQ(state->headerEntries.count(), description["header_entries"].integer());
        EXPECT_EQ(state->lastRecordLength, book["last_database_record_stored_length"].integer());
        for (const JsonValue& record : book["records"].items) {
            if (record["decoded_length"].isNull()) {
                continue; // a picture
            }
            // The manifest counts text records from 1 and loadTextRecord from 0, so its record 1
            // is loaded as 0. The failure message below prints the lower number.
            const int32_t index = static_cast<int32_t>(record["index"].integer()) - 1;
            // Loading comes first because recordLength is then compared as the decoded length of
            // this record.
            ASSERT_TRUE(loadTextRecord(*state, index));
            EXPECT_EQ(state->recordLength, record["decoded_length"].integer())
                << "record " << index;
        }
    }
}

TEST(FixtureBooks, ReadForwardAndBackwardGiveTheirDecodedText) {
    for (const JsonValue& book : manifestBooks().items) {
        SCOPED_TRACE(book["file"].text);
        const std::string expected = readWholeFile(dataPath(book["decoded_text"]["sidecar"]));
        // Checks the sidecar against the manifest first, so that a changed sidecar, say one with
        // converted line ends, is not taken for a reading error.
        ASSERT_EQ(expected.size(), static_cast<size_t>(book["decoded_text"]["length"].integer()));
        auto state = makeReaderState();
        ASSERT_TRUE(openContainerAt(*state, dataPath(book["file"])));
        // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both whole texts on a mismatch.
        EXPECT_TRUE(readAllForward(*state) == expected);
        // Runs on the state the forward read has used, and must give the text in reading order,
        // not reversed.
        EXPECT_TRUE(readAllBackward(*state) == expected);
    }
}
