#pragma once
// Writes Palm database files: the 78-byte header, the record list and the
// records, every number big-endian. PalmDocBook turns a text into the
// description record and text records of a "TEXt"/"REAd" book, stored or
// PalmDOC-compressed, with header entries and further records (pictures)
// after the text. Standard library only.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace palmleaf::bookwriter {

struct DatabaseRecord {
    std::vector<uint8_t> data;
    uint8_t attributes = 0;
    uint32_t uniqueId = 0; // 24 bits
};

struct PalmDatabase {
    std::string name;          // at most 31 bytes are kept
    std::string type = "TEXt"; // four bytes
    std::string creator = "REAd";
    uint16_t attributes = 0;
    uint16_t version = 0;
    uint32_t creationDate = 0;
    uint32_t modificationDate = 0;
    uint32_t uniqueIdSeed = 0;
    uint32_t gapAfterList = 2; // bytes between the record list and record 0
    std::vector<DatabaseRecord> records;
};

// The file image of database.
std::vector<uint8_t> writePalmDatabase(const PalmDatabase& database);

inline constexpr uint16_t palmDocRecordSize = 4096;

struct PalmDocEntry {
    std::string name;     // 50 bytes at most are stored
    int32_t position = 0; // linear text offset
    int16_t value = 0;
};

// The description record of a PalmDOC book: compression, entry count, text
// length, text record count, record size, a reserved word, then the
// header entries of 56 bytes each.
std::vector<uint8_t> palmDocDescription(uint16_t compression, uint32_t textLength,
                                        uint16_t textRecords, uint16_t recordSize,
                                        std::span<const PalmDocEntry> entries);

// Cuts text into records of recordSize bytes (the last may be shorter; an
// empty text gives no record).
std::vector<std::vector<uint8_t>> splitText(std::string_view text,
                                            std::size_t recordSize = palmDocRecordSize);

// A whole PalmDOC book from text: compressed (2) or stored (1) records,
// header entries, extra records after the text.
PalmDatabase palmDocBook(std::string_view title, std::string_view text, bool compress,
                         std::span<const PalmDocEntry> entries = {},
                         std::span<const std::vector<uint8_t>> extraRecords = {});

// Writes bytes to path; false when the file cannot be written whole.
bool writeFileBytes(const std::string& path, std::span<const uint8_t> bytes);

} // namespace palmleaf::bookwriter
