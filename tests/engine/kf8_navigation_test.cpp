// The NCX and guide of the real KF8 books: the NCX entries libmobi's
// reconstruction gives (tests/data/kf8/ncx.json), in order, with their
// depths, and places that land in the entry's part on the element its
// link names.

#include "reader_state.hpp"
#include "store/kf8_book.hpp"
#include "store/kf8_navigation.hpp"
#include "support/json_reader.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace palmleaf;

namespace {

std::string dataPath(const std::string& relative) {
    return std::string(PALMLEAF_TEST_DATA) + "/" + relative;
}

struct OpenKf8 {
    std::unique_ptr<ReaderState> state = makeReaderState();
    Kf8Book book;
    Kf8TextReader reader;

    bool open(const std::string& path) {
        return openBookFile(*state, path.c_str()) && checkDatabaseHeader(*state) &&
               openKf8Book(*state, book);
    }
    std::string read(uint32_t start, uint32_t length) {
        std::string text(length, '\0');
        text.resize(reader.readReadingOrder(
            *state, book, start, {reinterpret_cast<uint8_t*>(text.data()), text.size()}));
        return text;
    }
};

} // namespace

TEST(Kf8Navigation, NcxEntriesAreTheReferenceEntries) {
    test::JsonValue reference;
    ASSERT_TRUE(test::parseJson(test::readWholeFile(dataPath("kf8/ncx.json")), reference));
    ASSERT_EQ(reference["books"].size(), 6u);
    for (const test::JsonValue& book : reference["books"].items) {
        SCOPED_TRACE(book["file"].text);
        OpenKf8 kf8;
        ASSERT_TRUE(kf8.open(dataPath(book["file"].text)));
        BoundedList<Kf8NcxEntry> entries;
        ASSERT_EQ(readKf8Ncx(*kf8.state, kf8.book, entries), IndexFault::None);
        const test::JsonValue& expected = book["entries"];
        ASSERT_EQ(entries.count(), expected.size());
        for (std::size_t i = 0; i < entries.count(); ++i) {
            SCOPED_TRACE(expected[i][0].text);
            const Kf8NcxEntry& entry = entries[i];
            EXPECT_EQ(entry.label.view(), expected[i][0].text);
            EXPECT_EQ(entry.depth, expected[i][1].integer());
            ASSERT_TRUE(entry.position.has_value());
            const std::optional<uint32_t> part = kf8.book.order.partAt(*entry.position);
            ASSERT_TRUE(part.has_value());
            EXPECT_EQ(*part, expected[i][2].integer());
            // The place is the start of the tag its link names; a link to
            // the part itself lands in the part, where a fragment starts.
            const std::string& id = expected[i][3].text;
            if (!id.empty()) {
                const std::string text = kf8.read(*entry.position, 512);
                ASSERT_FALSE(text.empty());
                EXPECT_EQ(text[0], '<');
                const std::string head = text.substr(0, text.find('>'));
                EXPECT_NE(head.find("id=\"" + id + "\""), std::string::npos) << head;
            }
        }
    }
}

TEST(Kf8Navigation, GuideNamesTheTableOfContents) {
    OpenKf8 kf8;
    ASSERT_TRUE(kf8.open(dataPath("kf8/gdisk_kf8.azw3")));
    BoundedList<Kf8GuideEntry> guide;
    ASSERT_EQ(readKf8Guide(*kf8.state, kf8.book, guide), IndexFault::None);
    ASSERT_EQ(guide.count(), 1u);
    EXPECT_EQ(guide[0].type.view(), "toc");
    EXPECT_EQ(guide[0].title.view(), "Table of Contents");
    ASSERT_TRUE(guide[0].position.has_value());
    EXPECT_EQ(kf8.book.order.partAt(*guide[0].position), 42u); // the converter's contents page
}
