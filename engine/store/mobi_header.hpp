#pragma once
// The description record of a MobiPocket book ("BOOK"/"MOBI"), read field
// by field: the 16-byte PalmDOC header, the MOBI header and its EXTH
// metadata. The record is outside input: every offset and length in it is
// checked against the record's size here, where it enters, so that what
// MobiHeader holds can be used without further checks. Fields the header
// is too short to hold read as absent; a header longer than the record, or
// one this reader cannot read (DRM, a KF8-only book, an audio or other
// kind of book, an unknown compression), gets a verdict of its own so that
// the shell can say why.

#include "base/fixed_text.hpp"

#include <cstdint>
#include <span>

namespace palmleaf {

inline constexpr int32_t palmDocHeaderSize = 16;
// The MOBI header starts after the PalmDOC header with "MOBI" and its
// length; the fields read here lie at these offsets of the record.
inline constexpr int32_t mobiHeaderMinimum = 24; // ident, length, type, encoding, id, version
inline constexpr uint32_t noMobiRecord = 0xffffffffu;

enum class MobiCompression : uint16_t { None = 1, PalmDoc = 2, HuffCdic = 17480 };

// What the description record makes of the book.
enum class MobiVerdict {
    Readable,           // a KF7 book, or the KF7 part of a hybrid
    NotMobi,            // no MOBI header
    Damaged,            // a header longer than its record, no text records, no record size
    Encrypted,          // protected by DRM
    NewerKindle,        // only a KF8 part
    OtherType,          // audio, pictures, news or another kind of MOBI book
    UnknownCompression, // a compression other than 1, 2 and 17480
};

// The EXTH records this reader shows, each cut at its capacity.
struct MobiMetadata {
    FixedText<255> author;               // 100
    FixedText<255> publisher;            // 101
    FixedText<2047> description;         // 103
    FixedText<255> updatedTitle;         // 503
    FixedText<63> language;              // 524
    uint32_t coverOffset = noMobiRecord; // 201: counted from the first image record
    uint32_t kf8Boundary = noMobiRecord; // 121: database record of the KF8 part's record 0
};

struct MobiHeader {
    // PalmDOC header.
    uint16_t compression = 0;
    uint32_t textLength = 0;
    uint16_t textRecordCount = 0;
    uint16_t recordSize = 0;
    uint16_t encryption = 0;
    // MOBI header.
    uint32_t headerLength = 0; // from the "MOBI" ident on
    uint32_t mobiType = 0;
    uint32_t textEncoding = 0; // 1252 or 65001 as stored
    uint32_t fileVersion = 0;
    uint32_t firstImageRecord = noMobiRecord;
    uint32_t huffRecord = noMobiRecord;
    uint32_t huffRecordCount = 0;
    uint16_t extraDataFlags = 0;
    bool hasExth = false;
    FixedText<255> fullName;
    MobiMetadata metadata;
};

// Reads record 0 of a "BOOK"/"MOBI" database into header and judges it.
// header holds every field that could be read, whatever the verdict.
[[nodiscard]] MobiVerdict readMobiHeader(std::span<const uint8_t> record, MobiHeader& header);

// Reads the EXTH block at the start of bytes (up to the end of record 0)
// into metadata, record by record, as far as they are sound: a record
// whose length is below 8 or runs past the block or the record ends the
// reading there. False when bytes do not start with an EXTH block.
bool readExthBlock(std::span<const uint8_t> bytes, MobiMetadata& metadata);

} // namespace palmleaf
