// Records read through a window give what loadTextRecord gives, record by
// record, in either order: every book of tests/data, books of many records
// (stored and compressed, so that the window fills many times and a
// backward read ends windows at their last record), and a file cut short
// after it was opened (reads that come up short).

#include "reader_state.hpp"
#include "store/book_container.hpp"
#include "store/record_window.hpp"
#include "support/book_builder.hpp"
#include "support/json_reader.hpp"
#include "support/test_data.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace palmleaf {
namespace {

using test::dataPath;
using test::manifestBooks;

struct Read {
    int32_t length = -1;
    std::string text;
    bool operator==(const Read&) const = default;
};

// What loadTextRecord gives for record index, on a state of its own.
Read loaded(ReaderState& state, int32_t index) {
    if (!loadTextRecord(state, index)) {
        return {};
    }
    return {state.recordLength,
            std::string(reinterpret_cast<const char*>(state.recordBuffer.data()),
                        static_cast<std::size_t>(state.recordLength))};
}

// Every record in the order given, through one window, each compared with
// loadTextRecord; the record cache, when it holds a record, holds it whole.
void expectSameRecords(const std::string& path, ReadingOrder order) {
    SCOPED_TRACE(order == ReadingOrder::Forward ? "forward" : "backward");
    auto reference = makeReaderState();
    auto state = makeReaderState();
    ASSERT_TRUE(test::openContainerAt(*reference, path));
    ASSERT_TRUE(test::openContainerAt(*state, path));
    RecordWindow window;
    std::vector<uint8_t> out(maxRecordText + 16);
    const int32_t count = state->textRecordCount;
    for (int32_t k = 0; k < count; ++k) {
        const int32_t index = order == ReadingOrder::Forward ? k : count - 1 - k;
        const int32_t length = readTextRecord(*state, window, index, order, out);
        Read got;
        if (length >= 0) {
            got = {length, std::string(out.begin(), out.begin() + length)};
        }
        EXPECT_EQ(got, loaded(*reference, index)) << "record " << index;
        if (state->loadedRecord >= 0) {
            EXPECT_EQ(loaded(*reference, state->loadedRecord),
                      (Read{state->recordLength,
                            std::string(reinterpret_cast<const char*>(state->recordBuffer.data()),
                                        static_cast<std::size_t>(state->recordLength))}));
        }
    }
    EXPECT_EQ(state->lastRecordLength, reference->lastRecordLength);
}

std::string prose(int records) {
    std::string text;
    for (int i = 0; text.size() < static_cast<std::size_t>(records) * 4096; ++i) {
        text += "word" + std::to_string(i * 7919 % 100003) + " ";
    }
    return text;
}

TEST(RecordWindow, RecordsReadAsLoadTextRecordReadsThem) {
    std::vector<std::string> paths;
    for (const test::JsonValue& book : manifestBooks().items) {
        paths.push_back(dataPath(book["file"].text));
    }
    // More records, and more stored bytes, than one window holds.
    test::TempBook stored(test::BookBuilder().text(prose(150)));
    test::TempBook compressed(test::BookBuilder().text(prose(150)).compressed());
    // Bytes that do not compress: stored records longer than their text.
    std::string noise;
    for (uint32_t x = 1; noise.size() < 20 * 4096;) {
        x = x * 1103515245 + 12345;
        noise += static_cast<char>(0x80 | (x >> 24));
    }
    test::TempBook incompressible(test::BookBuilder().text(noise).compressed());
    // Records of every size, some empty, and a picture after them.
    test::BookBuilder mixed;
    for (int i = 0; i < 90; ++i) {
        mixed.textRecord(prose(1).substr(0, static_cast<std::size_t>(i * 37 % 4097)));
    }
    mixed.extraRecord(std::vector<uint8_t>(300, 7));
    test::TempBook mixedBook(mixed);
    paths.push_back(stored.path());
    paths.push_back(compressed.path());
    paths.push_back(incompressible.path());
    paths.push_back(mixedBook.path());
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        expectSameRecords(path, ReadingOrder::Forward);
        expectSameRecords(path, ReadingOrder::Backward);
    }
}

TEST(RecordWindow, AFileCutShortAfterOpeningReadsAsLoadTextRecordDoes) {
    for (bool compress : {false, true}) {
        SCOPED_TRACE(compress ? "compressed" : "stored");
        test::TempBook book(test::BookBuilder().text(prose(40)).compressed(compress));
        for (ReadingOrder order : {ReadingOrder::Forward, ReadingOrder::Backward}) {
            SCOPED_TRACE(order == ReadingOrder::Forward ? "forward" : "backward");
            auto reference = makeReaderState();
            auto state = makeReaderState();
            const std::string path = book.path();
            ASSERT_TRUE(test::openContainerAt(*reference, path));
            ASSERT_TRUE(test::openContainerAt(*state, path));
            const auto size = std::filesystem::file_size(path);
            std::filesystem::resize_file(path, size / 2 + 1000);
            RecordWindow window;
            std::vector<uint8_t> out(maxRecordText);
            const int32_t count = state->textRecordCount;
            int32_t shortOnes = 0;
            for (int32_t k = 0; k < count; ++k) {
                const int32_t index = order == ReadingOrder::Forward ? k : count - 1 - k;
                const int32_t length = readTextRecord(*state, window, index, order, out);
                const Read want = loaded(*reference, index);
                EXPECT_EQ(length, want.length) << "record " << index;
                if (length == want.length && length >= 0) {
                    EXPECT_EQ(std::string(out.begin(), out.begin() + length), want.text);
                }
                shortOnes += want.length >= 0 && want.length < 4096 ? 1 : 0;
            }
            EXPECT_GT(shortOnes, 1); // the cut is seen
            std::filesystem::resize_file(path, size);
        }
    }
}

TEST(RecordWindow, RecordsOutsideTheListAreRefused) {
    test::TempBook book(test::BookBuilder().text(prose(3)));
    auto state = makeReaderState();
    ASSERT_TRUE(test::openContainerAt(*state, book.path()));
    RecordWindow window;
    std::vector<uint8_t> out(maxRecordText);
    for (int32_t index : {-1, state->lastRecordIndex, state->lastRecordIndex + 5}) {
        EXPECT_EQ(readTextRecord(*state, window, index, ReadingOrder::Forward, out), -1) << index;
    }
    // A small output area takes the start of the record.
    std::vector<uint8_t> small(10);
    EXPECT_EQ(readTextRecord(*state, window, 0, ReadingOrder::Forward, small), 10);
    EXPECT_EQ(std::string(small.begin(), small.end()), prose(3).substr(0, 10));
}

} // namespace
} // namespace palmleaf
