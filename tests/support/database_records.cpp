/*
 * Cuts a Palm database image into copies of its records, using the big-endian offsets in the list
 * after the 78-byte header.
 */
#include "support/database_records.hpp"

namespace palmleaf::test {

namespace {

uint32_t bigEndian32(std::span<const uint8_t> bytes, std::size_t at) {
    return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 |
           uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

} // namespace

std::vector<std::vector<uint8_t>> databaseRecords(std::span<const uint8_t> image) {
    std::vector<std::vector<uint8_t>> records;
    if (image.size() < 78) {
        return records;
    }
    const std::size_t count = std::size_t{image[76]} << 8 | image[77];
    // Checked before any entry is read; two records need 94 bytes.
    if (image.size() < 78 + 8 * count) {
        return records;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t start = bigEndian32(image, 78 + 8 * i);
        // A record has no stored length, so the next offset ends it.
        const std::size_t end = i + 1 < count ? bigEndian32(image, 78 + 8 * (i + 1)) : image.size();
        // One bad offset discards the records already cut too, so callers get no partial list.
        if (start > end || end > image.size()) {
            return {};
        }
        records.emplace_back(image.begin() + static_cast<std::ptrdiff_t>(start),
                             image.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return records;
}

} // namespace palmleaf::test
