#pragma once
// The trailing entries of a MobiPocket text record: data that converters
// append to a record after its (compressed) text, announced by the MOBI
// header's extra-record-data flags. Bit 0 is the multibyte entry: the
// bytes of a character that continues into the next record, then one byte
// whose low two bits count them. Every other set bit adds one entry that
// ends in its own size, written backward in 7-bit groups (the byte with
// the top bit set is the entry's first size byte). Bit 1's entry is the
// last in the record, then bit 2's, and so on; the multibyte entry is
// next to the text. Stripping them leaves exactly the record's text.

#include <cstddef>
#include <cstdint>
#include <span>

namespace palmleaf {

// The number of bytes at the end of record that are trailing entries for
// flags. Never more than record.size(): an entry that claims more than is
// left takes the rest, and the record holds no text.
std::size_t trailingEntriesSize(std::span<const uint8_t> record, uint16_t flags);

} // namespace palmleaf
