#pragma once
// Reading many text records one after another, forward or backward, as a
// search of the whole book does. Loaded one by one, each record costs two
// reads of the file (its record list entries, then its stored bytes); a
// window reads the list entries of up to recordWindowRecords neighbouring
// records at once and their stored bytes in one more read, so a 25 MB book
// costs a few hundred reads instead of twelve thousand.
//
// What a record decodes to is exactly what loadTextRecord gives: the same
// stored bytes (the extent from the record list, cut at the same scratch
// size) through the same decoder. The window holds stored bytes only, never
// decoded text, and it leaves the state's record cache as it is. A record
// it cannot serve (an extent out of order or outside the file, a short
// read) is loaded alone through loadTextRecord, as before.

#include "base/fixed_text.hpp"

#include <cstdint>
#include <span>

namespace palmleaf {

struct RecordState;

inline constexpr int32_t recordWindowBytes = 64 * 1024;
inline constexpr int32_t recordWindowRecords = 64;

enum class ReadingOrder { Forward, Backward };

class RecordWindow {
  public:
    // Forgets what was read: the next record is read afresh (a new book, or
    // a file that may have changed).
    void clear() { count_ = 0; }

  private:
    friend int32_t readTextRecord(RecordState&, RecordWindow&, int32_t, ReadingOrder,
                                  std::span<uint8_t>);
    friend struct RecordWindowFill;

    FixedArray<uint8_t, recordWindowBytes> bytes_;
    // Per record held: where its stored bytes begin in the file and how
    // many of them are decoded; a length of -1 marks one read alone.
    FixedArray<int64_t, recordWindowRecords> start_;
    FixedArray<int32_t, recordWindowRecords> length_;
    int32_t first_ = 0;  // the text record in slot 0
    int32_t count_ = 0;  // records held
    int64_t offset_ = 0; // the file offset of bytes_[0]
};

// Decodes text record `index` (0-based, as loadTextRecord counts) into out,
// at most maxRecordText bytes and at most out.size(), reading ahead in
// `order` through the window. Gives the length, or -1 when the record
// cannot be read (where loadTextRecord is false). As loadTextRecord does,
// reading the book's last record sets lastRecordLength; a record read alone
// goes through the record cache, which then holds it.
[[nodiscard]] int32_t readTextRecord(RecordState& state, RecordWindow& window, int32_t index,
                                     ReadingOrder order, std::span<uint8_t> out);

} // namespace palmleaf
