#pragma once
// A MobiPocket book ("BOOK"/"MOBI") in the book container. Owns
// MobiState: whether the open book is one, its description
// record as read (mobi_header.hpp) and, for compression 17480, its HUFF/CDIC
// tables (huff_cdic.hpp), read once when the book opens.
//
// Everything after record 0 is read as for a TEXt/REAd book, so positions
// stay as designed: text record i is database record i + 1, and each loads
// with its trailing entries stripped (trailing_entries.hpp), which leaves
// exactly its 4096 bytes of text. A hybrid book (a KF7 part, a BOUNDARY
// record, a KF8 part) is read as its KF7 part, which its first record 0
// describes; a book with only a KF8 part, DRM, another MOBI type, an
// unknown compression or tables that cannot be trusted is refused, and the
// verdict says why.

#include "base/text_encoding.hpp"
#include "store/huff_cdic.hpp"
#include "store/mobi_header.hpp"
#include "store/open_result.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace palmleaf {

struct RecordState;

// Record 0 is read this far; a longer one keeps its start (its headers,
// EXTH and full name come first).
inline constexpr int64_t maxMobiRecord0 = 64 * 1024;
// A HUFF/CDIC book may have at most this many CDIC records.
inline constexpr uint32_t maxCdicRecords = 1024;

struct MobiState {
    bool isMobi = false;                            // the open book is a MOBI book
    MobiVerdict mobiVerdict = MobiVerdict::NotMobi; // of the last MOBI book examined
    MobiHeader mobi;
    HuffCdicTables huffCdic;
};

// The database type and creator of a MOBI book.
bool isMobiDatabase(std::span<const uint8_t> databaseHeader);

// Reads record 0 of a MOBI book (bytes [start, end) of bookFile) and, for
// HUFF/CDIC, its tables. On success sets isMobi, compression, compressed,
// textRecordCount, recordSize and title (the EXTH updated title, else the
// full name, else the database name) and clears the header entries; on
// failure the title stays as it was. Refused when the book cannot be read
// (the reason, with mobiVerdict set to the verdict behind it).
[[nodiscard]] OpenResult readMobiDescription(RecordState& state, int64_t start, int64_t end);

// Decodes the stored bytes of a MOBI text record into output: its trailing
// entries stripped, then stored, PalmDOC or HUFF/CDIC as the book says.
int32_t decodeMobiRecord(MobiState& state, std::span<const uint8_t> stored,
                         std::span<uint8_t> output);
// Whether that decoding goes to the end of the record's text without a
// fault and without text left over.
[[nodiscard]] bool mobiRecordDecodesWhole(MobiState& state, std::span<const uint8_t> stored,
                                          std::span<uint8_t> output);

// The book's text encoding as its MOBI header names it (65001 UTF-8, 1252
// Windows-1252); nothing for any other number.
std::optional<TextEncoding> mobiTextEncoding(const MobiHeader& header);

// The compression in words: "none", "PalmDOC", "HUFF/CDIC".
std::string_view mobiCompressionName(uint16_t compression);

} // namespace palmleaf
