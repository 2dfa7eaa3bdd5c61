#pragma once
// The largest book the container can describe: 65535 database records, the
// description and 65534 compressed text records of 4096 bytes (about 268 MB
// of text), streamed to a file of about 56 MB without holding it in memory.
// Every record decodes to a word naming it ("R00042") followed by the same
// page of prose, so a test knows the text at any position. The compressed
// prose is made once: PalmDOC copies reach back by distance, so the
// record's own name in front of it (plain bytes) changes nothing of how it
// decodes.

#include <cstdint>
#include <string>
#include <string_view>

namespace palmleaf::test {

inline constexpr int32_t largestTextRecordCount = 65534; // with record 0: 65535

struct LargeBookFacts {
    int32_t textRecords = 0;
    int64_t textLength = 0;
    int32_t lastRecordStoredLength = 0; // the last database record's stored bytes
    int64_t fileSize = 0;
};

// The decoded text of text record `record` (4096 bytes).
std::string largeBookRecordText(int32_t record);

// Writes a book of textRecords such records (1 to 65534) to path; false when
// the file cannot be written whole. With page, every record holds page
// (repeated or cut to fill it) in place of the prose.
bool writeLargeBook(const std::string& path, int32_t textRecords, LargeBookFacts& facts,
                    std::string_view page = {});

} // namespace palmleaf::test
