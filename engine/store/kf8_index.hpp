#pragma once
// The indexes of a KF8 book: INDX records with their TAGX tables and CNCX
// strings, read generically; the skeleton, fragment, NCX and guide tables
// (kf8_book.hpp) are read through them.
//
// An index is a header record (an INDX header, then its TAGX table: which
// tags an entry may carry, how many values each, and which bits of the
// entry's control bytes announce them), then the entry records it counts
// (each an INDX header and an IDXT table of entry offsets), then the CNCX
// records that hold the index's strings. An entry is a label (a length
// byte and the bytes), its control bytes, then its tags' values as
// forward variable-width integers (7 bits a byte, the last byte's top bit
// set).
//
// Every record is outside input: each offset and count is checked against
// the record here, an entry's values must lie before the next entry, and a
// fault gives a reason (IndexFault) rather than a guess.

#include "base/fixed_text.hpp"

#include <cstdint>
#include <span>
#include <string_view>

namespace palmleaf {

struct ContainerState;

inline constexpr int maxIndexTags = 16;
inline constexpr int maxIndexControlBytes = 8;
// Values one tag may carry in one entry; more is a damaged entry.
inline constexpr int maxTagValues = 64;
// An index's strings are read from at most this many CNCX records.
inline constexpr uint32_t maxCncxRecords = 64;
// An index may have at most this many entry records.
inline constexpr uint32_t maxIndexRecords = 4096;

enum class IndexFault {
    None,
    Missing,         // the record does not exist or cannot be read
    NotIndex,        // no "INDX" ident, or a header longer than its record
    DamagedTagTable, // no TAGX table, or one that runs past its record
    DamagedIdxt,     // an IDXT table outside its record, or offsets out of order
    DamagedEntry,    // an entry whose values run past it, or too many values
    TooLarge,        // more entry or CNCX records than this reader takes
};

// The words for a fault, for a refusal's detail: "a damaged IDXT table".
std::string_view indexFaultText(IndexFault fault);

struct IndexTag {
    uint8_t tag = 0;
    uint8_t valuesPerEntry = 0;
    uint8_t mask = 0;
    bool endsControlByte = false; // this row only moves to the next control byte
};

// The INDX header of a record, and for a header record its TAGX table.
struct IndexHeader {
    uint32_t headerLength = 0;
    uint32_t indexType = 0;
    uint32_t idxtOffset = 0;
    uint32_t recordCount = 0;  // entry records (header record) or entries (entry record)
    uint32_t textEncoding = 0; // 65001 or 1252
    uint32_t entryCount = 0;   // every entry of the index (header record)
    uint32_t cncxRecordCount = 0;
    uint32_t controlByteCount = 0;
    FixedList<IndexTag, maxIndexTags> tags;
};

// Reads the INDX header at the start of record; with tagTable, also the
// TAGX table after it, as a header record carries.
enum class TagTable { Absent, Present };
[[nodiscard]] IndexFault readIndexHeader(std::span<const uint8_t> record, TagTable tagTable,
                                         IndexHeader& header);

// The values of one tag in one entry.
struct TagValues {
    uint8_t tag = 0;
    uint8_t count = 0;
    FixedArray<uint32_t, maxTagValues> values;
};

struct IndexEntry {
    std::span<const uint8_t> label;
    FixedList<TagValues, maxIndexTags> tags;

    std::string_view labelText() const {
        return {reinterpret_cast<const char*>(label.data()), label.size()};
    }
    // The tag's values; nullptr when the entry does not carry it.
    const TagValues* find(uint8_t tag) const;
    // The tag's value at index, or absent.
    uint32_t value(uint8_t tag, int index, uint32_t absent) const;
};

// The entries of one entry record, read one at a time.
class IndexRecordEntries {
  public:
    // False when record is not an entry record or its IDXT table cannot
    // be trusted (fault says which).
    [[nodiscard]] bool begin(std::span<const uint8_t> record, const IndexHeader& index,
                             IndexFault& fault);
    uint32_t count() const { return count_; }
    // Reads entry i into entry; a fault for an entry that runs past its end.
    [[nodiscard]] IndexFault read(uint32_t i, IndexEntry& entry) const;

  private:
    std::span<const uint8_t> record_;
    const IndexHeader* index_ = nullptr;
    uint32_t idxt_ = 0;
    uint32_t count_ = 0;
};

// The strings of an index's CNCX records: a string's offset names its
// record (the high 16 bits) and its place in it (the low 16), where a
// variable-width length precedes its bytes.
class CncxStrings {
  public:
    void clear() { count_ = 0; }
    // Adds the next CNCX record; false when there is no room.
    bool add(std::span<const uint8_t> record);
    // The string at offset; empty when it lies outside the records.
    std::string_view at(uint32_t offset) const;

  private:
    FixedArray<std::span<const uint8_t>, maxCncxRecords> records_;
    uint32_t count_ = 0;
};

// Reads a forward variable-width integer from bytes at *at, advancing *at;
// false when it runs past the end or holds more than 32 bits.
[[nodiscard]] bool readForwardVarint(std::span<const uint8_t> bytes, std::size_t& at,
                                     uint32_t& value);

// What reads a whole index: called with each entry in order.
class IndexVisitor {
  public:
    virtual ~IndexVisitor() = default;
    // False stops the reading (the visitor has seen enough, or a fault of
    // its own, which it keeps).
    virtual bool entry(const IndexEntry& entry, const CncxStrings& strings) = 0;
};

// Reads the index whose header is database record headerRecord of the
// container: its entry records and CNCX records after it, each entry to
// visitor. Records are read whole, one entry record at a time, the CNCX
// records for the whole index.
[[nodiscard]] IndexFault readIndex(const ContainerState& container, int64_t headerRecord,
                                   IndexVisitor& visitor);

} // namespace palmleaf
