#include "store/trailing_entries.hpp"

namespace palmleaf {

namespace {

// The size an entry ends with: read backward from its last byte, at most
// four bytes (28 bits), ending at a byte with the top bit set.
std::size_t entrySize(std::span<const uint8_t> bytes) {
    std::size_t size = 0;
    int shift = 0;
    for (std::size_t i = bytes.size(); i > 0 && shift < 28;) {
        const uint8_t b = bytes[--i];
        size |= std::size_t{b & 0x7fu} << shift;
        shift += 7;
        if (b & 0x80) {
            break;
        }
    }
    return size;
}

} // namespace

std::size_t trailingEntriesSize(std::span<const uint8_t> record, uint16_t flags) {
    std::size_t stripped = 0;
    for (unsigned bit = 1; bit < 16; ++bit) {
        if ((flags >> bit & 1u) == 0) {
            continue;
        }
        const std::size_t left = record.size() - stripped;
        const std::size_t size = entrySize(record.first(left));
        stripped += size < left ? size : left;
    }
    if ((flags & 1u) && stripped < record.size()) {
        const std::size_t left = record.size() - stripped;
        const std::size_t size = (record[left - 1] & 3u) + 1u;
        stripped += size < left ? size : left;
    }
    return stripped;
}

} // namespace palmleaf
