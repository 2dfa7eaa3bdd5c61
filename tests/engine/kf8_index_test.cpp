// INDX records, their TAGX tables and CNCX strings, from records made in
// the test: how control bytes announce values, and the faults a damaged
// table gives instead of a read past its record.

#include "store/kf8_index.hpp"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

using namespace palmleaf;

namespace {

using Bytes = std::vector<uint8_t>;

void append(Bytes& b, std::string_view bytes) {
    for (const char c : bytes) {
        b.push_back(static_cast<uint8_t>(c));
    }
}

void append(Bytes& b, const Bytes& bytes) {
    for (const uint8_t c : bytes) {
        b.push_back(c);
    }
}

void put32(Bytes& b, std::size_t at, uint32_t v) {
    if (b.size() < at + 4) {
        b.resize(at + 4);
    }
    b[at] = static_cast<uint8_t>(v >> 24);
    b[at + 1] = static_cast<uint8_t>(v >> 16);
    b[at + 2] = static_cast<uint8_t>(v >> 8);
    b[at + 3] = static_cast<uint8_t>(v);
}

constexpr uint32_t headerLength = 192;

// An INDX header of headerLength bytes: idxt offset and count as given.
Bytes indxHeader(uint32_t idxt, uint32_t count) {
    Bytes b(headerLength, 0);
    b[0] = 'I', b[1] = 'N', b[2] = 'D', b[3] = 'X';
    put32(b, 4, headerLength);
    put32(b, 20, idxt);
    put32(b, 24, count);
    put32(b, 28, 65001);
    return b;
}

// A header record with a TAGX table of rows {tag, values, mask, end}.
Bytes headerRecord(uint32_t controlBytes, const std::vector<std::array<uint8_t, 4>>& rows) {
    Bytes b = indxHeader(0, 1);
    const std::size_t at = b.size();
    append(b, "TAGX");
    put32(b, at + 4, static_cast<uint32_t>(12 + 4 * rows.size()));
    put32(b, at + 8, controlBytes);
    for (const auto& row : rows) {
        append(b, Bytes(row.begin(), row.end()));
    }
    return b;
}

// An entry record holding the given entries (each its whole bytes).
Bytes entryRecord(const std::vector<Bytes>& entries) {
    Bytes b = indxHeader(0, static_cast<uint32_t>(entries.size()));
    std::vector<uint16_t> offsets;
    for (const Bytes& entry : entries) {
        offsets.push_back(static_cast<uint16_t>(b.size()));
        append(b, entry);
    }
    put32(b, 20, static_cast<uint32_t>(b.size()));
    append(b, "IDXT");
    for (uint16_t offset : offsets) {
        b.push_back(static_cast<uint8_t>(offset >> 8));
        b.push_back(static_cast<uint8_t>(offset));
    }
    return b;
}

// An entry: label, control bytes, then the values' bytes as given.
Bytes entry(const std::string& label, const Bytes& rest) {
    Bytes b{static_cast<uint8_t>(label.size())};
    append(b, label);
    append(b, rest);
    return b;
}

std::vector<uint32_t> valuesOf(const IndexEntry& e, uint8_t tag) {
    const TagValues* values = e.find(tag);
    std::vector<uint32_t> out;
    for (int i = 0; values && i < values->count; ++i) {
        out.push_back(values->values[i]);
    }
    return out;
}

} // namespace

TEST(Kf8Index, ForwardVarintsEndAtTheByteWithTheTopBit) {
    struct Case {
        Bytes bytes;
        bool ok;
        uint32_t value;
        std::size_t used;
    };
    const Case cases[] = {
        {{0x81}, true, 1, 1},
        {{0x01, 0x80}, true, 128, 2},
        {{0x0f, 0x7f, 0x7f, 0x7f, 0xff}, true, 0xffffffffu, 5},
        {{0x10, 0x00, 0x00, 0x00, 0x80}, false, 0, 0}, // more than 32 bits
        {{0x01, 0x02}, false, 0, 0},                   // runs past the end
        {{}, false, 0, 0},
    };
    for (const Case& c : cases) {
        std::size_t at = 0;
        uint32_t value = 0;
        EXPECT_EQ(readForwardVarint(c.bytes, at, value), c.ok);
        if (c.ok) {
            EXPECT_EQ(value, c.value);
            EXPECT_EQ(at, c.used);
        }
    }
}

// Tag 1 one value (mask 0x01), tag 2 two values per entry (mask 0x06: a
// count up to 2, or a byte length when both bits are set), tag 3 on the
// second control byte (mask 0x01).
TEST(Kf8Index, ControlBytesAnnounceEachTagsValues) {
    const Bytes head = headerRecord(
        2, {{1, 1, 0x01, 0}, {2, 2, 0x06, 0}, {0, 0, 0, 1}, {3, 1, 0x01, 0}, {0, 0, 0, 1}});
    IndexHeader header;
    ASSERT_EQ(readIndexHeader(head, TagTable::Present, header), IndexFault::None);
    EXPECT_EQ(header.controlByteCount, 2u);
    EXPECT_EQ(header.tags.count(), 5);

    struct Case {
        Bytes rest;
        std::vector<uint32_t> tag1, tag2, tag3;
    };
    const Case cases[] = {
        {{0x01, 0x00, 0x85}, {5}, {}, {}},
        {{0x02, 0x00, 0x81, 0x82}, {}, {1, 2}, {}},                          // count 1: two values
        {{0x04, 0x01, 0x81, 0x82, 0x83, 0x84, 0x89}, {}, {1, 2, 3, 4}, {9}}, // count 2
        {{0x07, 0x00, 0x83, 0x80, 0x01, 0x80, 0x84}, {0}, {128, 4}, {}},     // byte length 3
        {{0x00, 0x00}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        const Bytes record = entryRecord({entry("E", c.rest)});
        IndexRecordEntries entries;
        IndexFault fault = IndexFault::None;
        ASSERT_TRUE(entries.begin(record, header, fault));
        ASSERT_EQ(entries.count(), 1u);
        IndexEntry e;
        ASSERT_EQ(entries.read(0, e), IndexFault::None);
        EXPECT_EQ(e.labelText(), "E");
        EXPECT_EQ(valuesOf(e, 1), c.tag1);
        EXPECT_EQ(valuesOf(e, 2), c.tag2);
        EXPECT_EQ(valuesOf(e, 3), c.tag3);
    }
}

TEST(Kf8Index, DamagedRecordsGiveTheirFault) {
    const Bytes head = headerRecord(1, {{1, 1, 0x01, 0}, {6, 2, 0x02, 0}, {0, 0, 0, 1}});
    IndexHeader header;
    ASSERT_EQ(readIndexHeader(head, TagTable::Present, header), IndexFault::None);

    // Entries whose values run past them.
    for (const Bytes& rest : {Bytes{0x01}, Bytes{0x03, 0x81, 0x82}, Bytes{}}) {
        const Bytes record = entryRecord({entry("AB", rest), entry("C", {0x00})});
        IndexRecordEntries entries;
        IndexFault fault = IndexFault::None;
        ASSERT_TRUE(entries.begin(record, header, fault));
        IndexEntry e;
        EXPECT_EQ(entries.read(0, e), IndexFault::DamagedEntry);
        EXPECT_EQ(entries.read(1, e), IndexFault::None);
    }

    // IDXT tables that cannot be trusted.
    Bytes record = entryRecord({entry("A", {0x00}), entry("B", {0x00})});
    const std::size_t idxt = record.size() - 8;
    struct Broken {
        std::size_t at;
        uint8_t value;
    };
    for (const Broken broken : {Broken{idxt, 'X'},                     // no IDXT ident
                                Broken{idxt + 4, 0xff},                // an offset past the table
                                Broken{idxt + 7, headerLength - 1}}) { // out of order
        Bytes bad = record;
        bad[broken.at] = broken.value;
        IndexRecordEntries entries;
        IndexFault fault = IndexFault::None;
        EXPECT_FALSE(entries.begin(bad, header, fault));
        EXPECT_EQ(fault, IndexFault::DamagedIdxt);
    }
    Bytes counted = record;
    put32(counted, 24, 1000); // more entries than the IDXT table holds
    IndexRecordEntries entries;
    IndexFault fault = IndexFault::None;
    EXPECT_FALSE(entries.begin(counted, header, fault));
    EXPECT_EQ(fault, IndexFault::DamagedIdxt);

    // Header records.
    IndexHeader other;
    Bytes longTagx = head;
    put32(longTagx, headerLength + 4, 4000);
    EXPECT_EQ(readIndexHeader(longTagx, TagTable::Present, other), IndexFault::DamagedTagTable);
    Bytes noTagx = head;
    noTagx[headerLength] = 'X';
    EXPECT_EQ(readIndexHeader(noTagx, TagTable::Present, other), IndexFault::DamagedTagTable);
    Bytes longHeader = head;
    put32(longHeader, 4, 100000);
    EXPECT_EQ(readIndexHeader(longHeader, TagTable::Present, other), IndexFault::NotIndex);
    EXPECT_EQ(readIndexHeader(Bytes(head.begin(), head.begin() + 40), TagTable::Absent, other),
              IndexFault::NotIndex);
}

TEST(Kf8Index, CncxStringsByRecordAndOffset) {
    const Bytes first{0x83, 'o', 'n', 'e', 0x85, 'a', 'b'}; // the second runs past its record
    Bytes second{0x82, 'h', 'i'};
    CncxStrings strings;
    ASSERT_TRUE(strings.add(first));
    ASSERT_TRUE(strings.add(second));
    EXPECT_EQ(strings.at(0), "one");
    EXPECT_EQ(strings.at(4), "");
    EXPECT_EQ(strings.at(0x10000), "hi");
    EXPECT_EQ(strings.at(0x20000), ""); // no third record
    EXPECT_EQ(strings.at(0x10003), ""); // past the end
}
