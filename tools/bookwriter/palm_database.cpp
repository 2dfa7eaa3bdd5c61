/*
 * Builds the byte image of a Palm database in memory and can lay out a PalmDOC book as such a
 * database. palmDocBook cuts the text, puts the description record before the text records and the
 * extra records after them, and numbers them all. writePalmDatabase then turns the records into
 * header, list and data, and writeFileBytes puts bytes on disk. The put helpers append to a
 * growing vector, so the order of the calls is the layout of the file.
 */
#include "bookwriter/palm_database.hpp"

#include "bookwriter/palmdoc_compressor.hpp"

#include <cstdio>

namespace palmleaf::bookwriter {

namespace {

void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, static_cast<uint16_t>(v >> 16));
    put16(out, static_cast<uint16_t>(v));
}

// text cut or padded with NUL to exactly width bytes.
void putFixedText(std::vector<uint8_t>& out, std::string_view text, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) {
        out.push_back(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
    }
}

} // namespace

std::vector<uint8_t> writePalmDatabase(const PalmDatabase& database) {
    std::vector<uint8_t> out;
    // The name is cut to 31 bytes so that the last byte of the 32-byte field is a NUL that ends
    // it.
    putFixedText(out, database.name.substr(0, std::min<std::size_t>(database.name.size(), 31)), 32);
    put16(out, database.attributes);
    put16(out, database.version);
    put32(out, database.creationDate);
    put32(out, database.modificationDate);
    put32(out, 0); // backup date
    put32(out, 0); // modification number
    put32(out, 0); // app-info offset
    put32(out, 0); // sort-info offset
    putFixedText(out, database.type, 4);
    putFixedText(out, database.creator, 4);
    put32(out, database.uniqueIdSeed);
    put32(out, 0); // next record list
    put16(out, static_cast<uint16_t>(database.records.size()));

    // Offsets count from the start of the file: 3 records and a gap of 2 give 78 + 24 + 2 = 104
    // for the first. The data loop below must write the same records in the same order with
    // nothing between them, or the list points at the wrong bytes.
    uint32_t offset =
        static_cast<uint32_t>(78 + 8 * database.records.size() + database.gapAfterList);
    for (const DatabaseRecord& record : database.records) {
        put32(out, offset);
        out.push_back(record.attributes);
        // The id takes three bytes, the high one first: 0x012345 becomes 01 23 45, and bits above
        // the 24th are dropped.
        out.push_back(static_cast<uint8_t>(record.uniqueId >> 16));
        put16(out, static_cast<uint16_t>(record.uniqueId));
        offset += static_cast<uint32_t>(record.data.size());
    }
    out.insert(out.end(), database.gapAfterList, 0);
    for (const DatabaseRecord& record : database.records) {
        out.insert(out.end(), record.data.begin(), record.data.end());
    }
    return out;
}

std::vector<uint8_t> palmDocDescription(uint16_t compression, uint32_t textLength,
                                        uint16_t textRecords, uint16_t recordSize,
                                        std::span<const PalmDocEntry> entries) {
    std::vector<uint8_t> out;
    put16(out, compression);
    put16(out, static_cast<uint16_t>(entries.size()));
    put32(out, textLength);
    put16(out, textRecords);
    put16(out, recordSize);
    put16(out, 0);
    for (const PalmDocEntry& entry : entries) {
        putFixedText(out, entry.name, 50);
        put32(out, static_cast<uint32_t>(entry.position));
        put16(out, static_cast<uint16_t>(entry.value));
    }
    return out;
}

std::vector<std::vector<uint8_t>> splitText(std::string_view text, std::size_t recordSize) {
    std::vector<std::vector<uint8_t>> records;
    // recordSize must be above 0, since it is the step that ends the loop. 10000 bytes at 4096
    // give records of 4096, 4096 and 1808; the cut goes by bytes and may split a multi-byte
    // character.
    for (std::size_t start = 0; start < text.size(); start += recordSize) {
        const std::string_view part = text.substr(start, recordSize);
        records.emplace_back(part.begin(), part.end());
    }
    return records;
}

PalmDatabase palmDocBook(std::string_view title, std::string_view text, bool compress,
                         std::span<const PalmDocEntry> entries,
                         std::span<const std::vector<uint8_t>> extraRecords) {
    PalmDatabase database;
    database.name = std::string(title);
    const auto parts = splitText(text);
    // The text length given here is the size before compression.
    database.records.push_back(
        {palmDocDescription(compress ? 2 : 1, static_cast<uint32_t>(text.size()),
                            static_cast<uint16_t>(parts.size()), palmDocRecordSize, entries)});
    for (const auto& part : parts) {
        database.records.push_back({compress ? compressPalmDoc(part) : part});
    }
    for (const auto& extra : extraRecords) {
        database.records.push_back({extra});
    }
    uint32_t id = 1;
    // Ids follow the record order from 1, and the seed is the next free one: 3 records get 1, 2
    // and 3, and the seed is 4.
    for (DatabaseRecord& record : database.records) {
        record.uniqueId = id++;
    }
    database.uniqueIdSeed = id;
    return database;
}

bool writeFileBytes(const std::string& path, std::span<const uint8_t> bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first so that the file is closed even after a short write. It also flushes
    // buffered bytes, so its failure counts as a failed write.
    return std::fclose(file) == 0 && written;
}

} // namespace palmleaf::bookwriter
