#pragma once
// The records of a Palm database file image, cut by its record list, for
// tests that look at single records (record 0 of a MOBI book, its text and
// picture records) without opening the book.

#include "support/temp_folder.hpp" // readFileBytes

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace palmleaf::test {

// The records of image, each the bytes up to the next record's offset (the
// last up to the end). Empty for an image too short for its record list.
std::vector<std::vector<uint8_t>> databaseRecords(std::span<const uint8_t> image);

} // namespace palmleaf::test
