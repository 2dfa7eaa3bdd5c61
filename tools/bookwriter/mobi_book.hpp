#pragma once
// Writes MobiPocket books ("BOOK"/"MOBI"): record 0 with the PalmDOC
// header, a MOBI header of 232 bytes, EXTH records and the full name; the
// text cut into records of 4096 bytes, stored, PalmDOC-compressed or
// HUFF/CDIC-coded, each followed by the trailing entries its flags ask
// for (the multibyte entry holds the bytes of a UTF-8 character that
// continues into the next record; every other flag gets an entry of
// filler bytes of varying length); the HUFF and CDIC records; pictures
// from the first image record on; and, for a hybrid, a BOUNDARY record
// and a KF8 part (record 0 of version 8 and its own text). Standard
// library only.

#include "bookwriter/huff_cdic_encoder.hpp"
#include "bookwriter/palm_database.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace palmleaf::bookwriter {

struct ExthRecord {
    uint32_t type = 0;
    std::vector<uint8_t> data;
};
ExthRecord exthText(uint32_t type, std::string_view text);
ExthRecord exthNumber(uint32_t type, uint32_t value);

struct MobiBook {
    std::string databaseName = "MOBI book";
    std::string fullName = "MOBI book";
    std::string text;
    uint16_t compression = 2; // 1 stored, 2 PalmDOC, 17480 HUFF/CDIC
    uint32_t textEncoding = 65001;
    uint16_t extraDataFlags = 1;
    uint16_t encryption = 0;
    uint32_t mobiType = 2;
    uint32_t fileVersion = 6;
    std::vector<ExthRecord> exth;
    std::vector<std::vector<uint8_t>> pictures;
    HuffCdicOptions huffCdic;
    // For compression 17480: the HUFF, CDIC and text records as given (a
    // hand-made or damaged dictionary) in place of coding text, whose
    // length record 0 still gives.
    std::optional<HuffCdicBook> codedText;
    bool hybrid = false; // adds a BOUNDARY record, a KF8 part and EXTH 121
};

// The database of book.
PalmDatabase mobiDatabase(const MobiBook& book);

// The text records of book as the writer cuts them (before compression and
// trailing entries): each 4096 bytes, the last shorter.
std::vector<std::vector<uint8_t>> mobiTextRecords(const MobiBook& book);

// The trailing entries the writer appends to text record `index` (of
// `records`) for flags.
std::vector<uint8_t> mobiTrailingEntries(const std::vector<std::vector<uint8_t>>& records,
                                         std::size_t index, uint16_t flags, bool utf8);

} // namespace palmleaf::bookwriter
