/*
 * Builds Palm book files in memory for tests, sound or deliberately broken, and reads them back
 * through the reader's own functions. The chained setters only collect values; database() turns
 * them into records when build() is called, so setters may come in any order, except that text and
 * extra records keep the order they were added in. TempBook puts the bytes on disk,
 * openContainerAt opens such a file into a ReaderState, and the two readAll functions then walk
 * its text by moving the cursor in that state.
 */
#include "support/book_builder.hpp"

#include "bookwriter/palmdoc_compressor.hpp"
#include "reader_state.hpp"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace palmleaf::test {

BookBuilder& BookBuilder::title(std::string_view name) {
    title_ = std::string(name);
    return *this;
}
BookBuilder& BookBuilder::compressed(bool on) {
    compressed_ = on;
    return *this;
}
// Each call adds to the records already there, so long text becomes several records and repeated
// calls continue the book.
BookBuilder& BookBuilder::text(std::string_view text) {
    for (auto& part : bookwriter::splitText(text)) {
        records_.push_back({std::move(part), false});
    }
    return *this;
}
BookBuilder& BookBuilder::textRecord(std::string_view bytes) {
    records_.push_back({std::vector<uint8_t>(bytes.begin(), bytes.end()), false});
    return *this;
}
// Marked raw, the bytes are stored as given even in a compressed book, which allows a test to
// supply its own packed or damaged data.
BookBuilder& BookBuilder::rawTextRecord(std::vector<uint8_t> stored) {
    records_.push_back({std::move(stored), true});
    return *this;
}
BookBuilder& BookBuilder::headerEntry(std::string_view name, int32_t position, int16_t value) {
    entries_.push_back({std::string(name), position, value});
    return *this;
}
BookBuilder& BookBuilder::extraRecord(std::vector<uint8_t> data) {
    extras_.push_back(std::move(data));
    return *this;
}
BookBuilder& BookBuilder::type(std::string_view type) {
    type_ = std::string(type);
    return *this;
}
BookBuilder& BookBuilder::creator(std::string_view creator) {
    creator_ = std::string(creator);
    return *this;
}
BookBuilder& BookBuilder::compressionField(uint16_t value) {
    compressionField_ = value;
    return *this;
}
BookBuilder& BookBuilder::textRecordCountField(uint16_t value) {
    textRecordCountField_ = value;
    return *this;
}
BookBuilder& BookBuilder::recordSizeField(uint16_t value) {
    recordSizeField_ = value;
    return *this;
}
BookBuilder& BookBuilder::headerEntryCountField(uint16_t value) {
    headerEntryCountField_ = value;
    return *this;
}
BookBuilder& BookBuilder::descriptionRecord(std::vector<uint8_t> record) {
    description_ = std::move(record);
    return *this;
}
BookBuilder& BookBuilder::gapAfterList(uint32_t bytes) {
    gap_ = bytes;
    return *this;
}

// Raw records are added as stored, not unpacked, and they count with that length in the text size
// of the description record.
std::string BookBuilder::decodedText() const {
    std::string text;
    for (const TextRecord& record : records_) {
        text.append(record.bytes.begin(), record.bytes.end());
    }
    return text;
}

bookwriter::PalmDatabase BookBuilder::database() const {
    bookwriter::PalmDatabase database;
    database.name = title_;
    database.type = type_;
    database.creator = creator_;
    database.gapAfterList = gap_;
    // A description given whole wins over every single field set. Otherwise a field set by hand
    // changes only what the header claims: compressionField(1) on a compressed book still leaves
    // its records packed.
    std::vector<uint8_t> description =
        description_ ? *description_
                     : bookwriter::palmDocDescription(
                           compressionField_.value_or(compressed_ ? 2 : 1),
                           static_cast<uint32_t>(decodedText().size()),
                           textRecordCountField_.value_or(static_cast<uint16_t>(records_.size())),
                           recordSizeField_.value_or(bookwriter::palmDocRecordSize), entries_);
    // The count is patched in afterwards, high byte first, so it can disagree with the entries
    // really present: 258 is stored as 1 and 2.
    if (!description_ && headerEntryCountField_) {
        description[2] = static_cast<uint8_t>(*headerEntryCountField_ >> 8);
        description[3] = static_cast<uint8_t>(*headerEntryCountField_);
    }
    // The description must be record 0; text records follow from 1, and extras come after the last
    // text record.
    database.records.push_back({std::move(description)});
    for (const TextRecord& record : records_) {
        database.records.push_back({compressed_ && !record.raw
                                        ? bookwriter::compressPalmDoc(record.bytes)
                                        : record.bytes});
    }
    for (const auto& extra : extras_) {
        database.records.push_back({extra});
    }
    return database;
}

std::vector<uint8_t> BookBuilder::build() const {
    return bookwriter::writePalmDatabase(database());
}

// A field that would run past the end is left unwritten; the buffer never grows.
void putBigEndian16(std::vector<uint8_t>& bytes, std::size_t offset, uint16_t value) {
    if (offset + 2 <= bytes.size()) {
        bytes[offset] = static_cast<uint8_t>(value >> 8);
        bytes[offset + 1] = static_cast<uint8_t>(value);
    }
}

// The halves are checked separately, so with just two bytes left only the high half is written.
void putBigEndian32(std::vector<uint8_t>& bytes, std::size_t offset, uint32_t value) {
    putBigEndian16(bytes, offset, static_cast<uint16_t>(value >> 16));
    putBigEndian16(bytes, offset + 2, static_cast<uint16_t>(value));
}

// The record list starts at byte 78 with 8 bytes an entry, the offset first: record 2 is read at
// 78 + 16 = 94. A buffer too short for the entry gives 0.
uint32_t recordOffset(const std::vector<uint8_t>& bytes, int record) {
    const std::size_t at = 78 + 8 * static_cast<std::size_t>(record);
    if (at + 4 > bytes.size()) {
        return 0;
    }
    return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 |
           uint32_t{bytes[at + 2]} << 8 | uint32_t{bytes[at + 3]};
}

TempBook::TempBook(std::span<const uint8_t> bytes, std::string_view extension) {
    // The process number keeps test programs running side by side apart, and the counter keeps
    // books within one process apart.
    static std::atomic<int> serial{0};
    const auto folder = std::filesystem::temp_directory_path();
    path_ = (folder / ("palmleaf-book-" + std::to_string(::getpid()) + "-" +
                       std::to_string(serial++) + std::string(extension)))
                .string();
    bookwriter::writeFileBytes(path_, bytes);
}

TempBook::~TempBook() {
    std::remove(path_.c_str());
}

bool openContainerAt(ReaderState& state, const std::string& path) {
    if (!state.bookFile.openForReading(path.c_str())) {
        return false;
    }
    if (!openContainer(state)) {
        closeBookFile(state);
        return false;
    }
    // Start at the first byte of the text, with -1 as the loaded record because no record has that
    // number.
    state.lowerBound = {0, 0};
    state.cursor = {0, 0};
    state.loadedRecord = -1;
    return true;
}

std::string readAllForward(ReaderState& state) {
    std::string text;
    rewindToLowerBound(state);
    uint8_t byte = 0;
    while (readNextChar(state, byte)) {
        text.push_back(static_cast<char>(byte));
    }
    return text;
}

std::string readAllBackward(ReaderState& state) {
    std::string text;
    // From past the end of the text, as reading the last byte leaves it;
    // each byte is met by stepping back onto it, reading it (which moves
    // forward again) and stepping back once more.
    setCursor(state, {state.textRecordCount, 0});
    // An upper bound of 4096 steps a record plus one, 8193 for two records, so a cursor that keeps
    // moving wrongly cannot loop for ever.
    const int64_t limit = int64_t{state.textRecordCount} * 4096 + 1;
    uint8_t byte = 0;
    BookPosition previous = getCursor(state);
    for (int64_t n = 0; n < limit; ++n) {
        const BookPosition at = stepBack(state);
        // Stepping back onto the byte and reading it must meet that byte:
        // the read leaves the cursor one step after it.
        if (at == previous || !readNextChar(state, byte) || stepBack(state) != at) {
            break;
        }
        text.push_back(static_cast<char>(byte));
        // Tested after the byte is stored, so the byte at the lower bound itself is part of the
        // result.
        if (isAtOrBeforeLowerBound(state, at)) {
            break;
        }
        previous = at;
    }
    // The bytes were gathered last to first; turning them round makes the result comparable with
    // readAllForward.
    return {text.rbegin(), text.rend()};
}

} // namespace palmleaf::test
