/*
 * Writes a Palm database straight to a file, with one compressed page shared by its text records.
 * Because those records have equal stored length, the whole record list is computed before any
 * text is written. The head goes out first, then a single buffer is written once per record with
 * only the name in front changed. The facts are filled in only after a successful flush.
 */
#include "support/large_book.hpp"

#include "bookwriter/palm_database.hpp"
#include "bookwriter/palmdoc_compressor.hpp"

#include <cstdio>
#include <memory>
#include <span>
#include <vector>

namespace palmleaf::test {

namespace {

constexpr std::size_t recordSize = 4096;
constexpr std::size_t nameLength = 7; // "R00042 "
constexpr uint32_t headerSize = 78;
constexpr uint32_t gapAfterList = 2;

std::string recordName(int32_t record) {
    char name[16];
    // Five digits hold the largest record number, 65533, so the name stays at nameLength bytes and
    // the prose begins at the same place in each record.
    std::snprintf(name, sizeof name, "R%05d ", static_cast<int>(record));
    return name;
}

// The prose after each record's name: words of several lengths and now and
// then a line end, so that pages fill as ordinary text does.
std::string prose() {
    static const char* words[] = {"the",   "reader", "turns",   "a",    "page",
                                  "of",    "its",    "longest", "book", "and",
                                  "finds", "every",  "line",    "in",   "place"};
    std::string text;
    for (std::size_t i = 0; text.size() < recordSize - nameLength; ++i) {
        text += words[i % std::size(words)];
        // Every 23rd word ends a line; as the list has 15 words, the breaks fall after different
        // words.
        text += i % 23 == 22 ? '\n' : ' ';
    }
    // The loop overshoots, so the last word may be cut to leave exactly 4089 bytes.
    text.resize(recordSize - nameLength);
    return text;
}

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v >> 16);
    put16(out, v & 0xffff);
}

struct FileCloser {
    // Closes the file on the early returns too; its result is dropped, hence the explicit flush
    // before success is reported.
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

std::string largeBookRecordText(int32_t record) {
    return recordName(record) + prose();
}

bool writeLargeBook(const std::string& path, int32_t textRecords, LargeBookFacts& facts,
                    std::string_view page) {
    // The upper limit keeps the record count, with the description added, within its 16-bit field.
    if (textRecords < 1 || textRecords > largestTextRecordCount) {
        return false;
    }
    // The prose already has full length and skips the loop, so an empty page never reaches it,
    // where it would repeat forever.
    std::string text = page.empty() ? prose() : std::string();
    while (text.size() < recordSize - nameLength) {
        text += page;
    }
    text.resize(recordSize - nameLength);
    const std::vector<uint8_t> packed = bookwriter::compressPalmDoc(
        std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    // The name is stored uncompressed, so it adds exactly its 7 bytes to the packed page.
    const auto storedLength = static_cast<uint32_t>(nameLength + packed.size());
    const auto textLength =
        static_cast<uint32_t>(recordSize * static_cast<std::size_t>(textRecords));
    const std::vector<uint8_t> description = bookwriter::palmDocDescription(
        2, textLength, static_cast<uint16_t>(textRecords), recordSize, {});

    std::vector<uint8_t> head;
    std::string name = "Largest book";
    name.resize(32, '\0');
    head.insert(head.end(), name.begin(), name.end());
    head.resize(60, 0); // attributes, version, dates, app-info and sort-info offsets
    for (char c : std::string("TEXtREAd")) {
        head.push_back(static_cast<uint8_t>(c));
    }
    put32(head, 0); // unique-id seed
    put32(head, 0); // next record list
    const uint32_t records = static_cast<uint32_t>(textRecords) + 1;
    put16(head, records);
    // Data begins after the header, 8 bytes of list per record and the gap: one text record makes
    // two entries, so 78 + 16 + 2 = 96.
    uint32_t offset = headerSize + 8 * records + gapAfterList;
    for (uint32_t r = 0; r < records; ++r) {
        put32(head, offset);
        put32(head, 0); // attributes and unique id
        // Record 0 is the description and has its own length. After the last turn offset is the
        // end of the file, which later serves as fileSize.
        offset += r == 0 ? static_cast<uint32_t>(description.size()) : storedLength;
    }
    head.resize(head.size() + gapAfterList, 0);
    head.insert(head.end(), description.begin(), description.end());

    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file || std::fwrite(head.data(), 1, head.size(), file.get()) != head.size()) {
        return false;
    }
    std::vector<uint8_t> record(storedLength);
    // The packed page is placed once; the loop overwrites only the bytes before it.
    std::copy(packed.begin(), packed.end(), record.begin() + nameLength);
    for (int32_t r = 0; r < textRecords; ++r) {
        // The name's bytes are all plain characters, which decode as themselves.
        const std::string recordNameText = recordName(r);
        std::copy(recordNameText.begin(), recordNameText.end(), record.begin());
        if (std::fwrite(record.data(), 1, record.size(), file.get()) != record.size()) {
            return false;
        }
    }
    // Buffered bytes may fail to reach the file only now, for instance on a full disk.
    if (std::fflush(file.get()) != 0) {
        return false;
    }
    facts.textRecords = textRecords;
    facts.textLength = textLength;
    facts.lastRecordStoredLength = static_cast<int32_t>(storedLength);
    facts.fileSize = offset;
    return true;
}

} // namespace palmleaf::test
