// The HUFF/CDIC decoder: texts coded by the book writer's encoder decode
// back whole; hand-made tables (every byte one 8-bit code, naming phrase
// 255 - byte) show each bad case with a defined outcome.

#include "bookwriter/huff_cdic_encoder.hpp"
#include "bookwriter/palm_database.hpp"
#include "store/huff_cdic.hpp"
#include "support/json_reader.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace palmleaf;

namespace {

// Most significant byte first: 24 + 1024 = 1048 (0x418) goes out as 00 00 04 18.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(v >> (24 - 8 * i)));
    }
}
// Writes only the low 16 bits of v and drops anything above, so offsets and flagged lengths passed
// here must stay below 65536.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}
// Overwrites four bytes in place, so the record keeps its size and the later fields stay where
// they were. at() throws if a patch would run past the end.
void set32(std::vector<uint8_t>& out, std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.at(at + i) = static_cast<uint8_t>(v >> (24 - 8 * i));
    }
}

// Every code 8 bits long: the byte b names phrase 255 - b.
std::vector<uint8_t> byteCodeHuff() {
    std::vector<uint8_t> huff = {'H', 'U', 'F', 'F'};
    // The header is 24 bytes: the magic, its own length, the offset of the code length table (24,
    // right behind it), the offset of the code range table (24 + 256 * 4 = 1048) and two zero
    // words. Moving a table means changing its offset here as well.
    put32(huff, 24);
    put32(huff, 24);
    put32(huff, 24 + 1024);
    put32(huff, 0);
    put32(huff, 0);
    for (int i = 0; i < 256; ++i) {
        // Each entry is 0xff88: code length 8 in the low bits, the flag 0x80, and 255 in the bits
        // above. The phrase number is that 255 less the code, so byte 253 names phrase 2.
        put32(huff, 8 | 0x80 | 255u << 8);
    }
    // One pair of words for each code length, 256 bytes in all, which brings the record to 1304
    // bytes. Below length 8 the first word is one more than that many bits can hold (8 for length
    // 3, where the largest code is 7). Length 8 spans 0 to 255.
    for (uint32_t length = 1; length <= 32; ++length) {
        put32(huff, length == 8 ? 0 : (length < 8 ? 1u << length : 0));
        put32(huff, length == 8 ? 255 : 0);
    }
    return huff;
}

struct Phrase {
    // The bytes as they stand in the record: plain text if stored is true, otherwise code bytes
    // that must be decoded in turn.
    std::string bytes;
    bool stored = true;
};

// total is the phrase count written to the header. It is separate from phrases.size(), so a record
// can announce a different number than it holds.
std::vector<uint8_t> cdicOf(const std::vector<Phrase>& phrases, uint32_t total,
                            uint32_t bits = 10) {
    std::vector<uint8_t> cdic = {'C', 'D', 'I', 'C'};
    put32(cdic, 16);
    put32(cdic, total);
    put32(cdic, bits);
    std::vector<uint8_t> body;
    for (const Phrase& p : phrases) {
        // Offsets count from the end of the 16-byte header, so the first phrase lies behind the
        // offset table: with three phrases it is at 6. The offset must be taken before this phrase
        // is added to body.
        put16(cdic, static_cast<uint32_t>(2 * phrases.size() + body.size()));
        // The top bit marks a stored phrase, which leaves 15 bits for the length: a stored "cd"
        // has the length word 0x8002.
        put16(body, static_cast<uint32_t>(p.bytes.size()) | (p.stored ? 0x8000 : 0));
        body.insert(body.end(), p.bytes.begin(), p.bytes.end());
    }
    cdic.insert(cdic.end(), body.begin(), body.end());
    return cdic;
}

// The code byte of phrase i.
char code(int i) {
    return static_cast<char>(255 - i);
}

std::string decodeWith(HuffCdicTables& tables, std::string_view input,
                       std::size_t capacity = 4096) {
    std::vector<uint8_t> out(capacity);
    const int32_t n =
        tables.decode({reinterpret_cast<const uint8_t*>(input.data()), input.size()}, out);
    // The string gets exactly the n bytes reported as written, zero bytes included, so a
    // comparison also checks the returned length.
    return std::string(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(n));
}

bool load(HuffCdicTables& tables, const std::vector<uint8_t>& huff,
          const std::vector<std::vector<uint8_t>>& cdics) {
    int64_t bytes = 0;
    for (const auto& c : cdics) {
        bytes += static_cast<int64_t>(c.size());
    }
    // The summed size of all CDIC records has to be known before the first one is added, because
    // begin takes it as the room they may fill. The result does not tell which of the three steps
    // refused.
    if (!tables.begin(huff, bytes)) {
        return false;
    }
    for (const auto& c : cdics) {
        if (!tables.addCdic(c)) {
            return false;
        }
    }
    return tables.complete();
}

std::string decodeRecord(HuffCdicTables& tables, const std::vector<uint8_t>& record) {
    return decodeWith(tables, {reinterpret_cast<const char*>(record.data()), record.size()});
}

} // namespace

TEST(HuffCdic, EncodedTextsDecodeBackWhole) {
    std::string prose =
        test::readWholeFile(std::string(PALMLEAF_TEST_DATA) + "/plain/gpl3_t2p.txt");
    std::string everyByte;
    for (int i = 0; i < 4096; ++i) {
        // 7 is odd, so i * 7 runs through all 256 byte values before it repeats: 16 rounds in 4096
        // bytes.
        everyByte.push_back(static_cast<char>((i * 7) & 0xff));
    }
    struct Row {
        const char* name;
        std::string text;
        bookwriter::HuffCdicOptions options;
    };
    const Row rows[] = {
        {"prose, coded phrases, several CDIC records", prose, {200, true, 8}},
        {"prose, stored phrases, one CDIC record", prose, {200, false, 12}},
        {"prose, no words", prose, {0, true, 8}},
        {"every byte value", everyByte, {50, true, 8}},
        {"one short record", "A short text.", {20, true, 8}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto records = bookwriter::splitText(row.text);
        const auto book = bookwriter::encodeHuffCdic(records, row.options);
        HuffCdicTables tables;
        ASSERT_TRUE(load(tables, book.huff, book.cdics));
        // Stops the test before the loops below index book.records with a position taken from
        // records.
        ASSERT_EQ(book.records.size(), records.size());
        std::string decoded;
        for (std::size_t i = 0; i < records.size(); ++i) {
            const std::string part = decodeRecord(tables, book.records[i]);
            ASSERT_EQ(part, std::string(records[i].begin(), records[i].end())) << "record " << i;
            decoded += part;
        }
        // A second pass goes through the decoded phrases that were kept.
        for (std::size_t i = 0; i < records.size(); ++i) {
            ASSERT_EQ(decodeRecord(tables, book.records[i]),
                      std::string(records[i].begin(), records[i].end()));
        }
        EXPECT_EQ(decoded, row.text);
    }
}

TEST(HuffCdic, OutputStopsAtItsCapacity) {
    const std::string text = "the first words of the text and then some more of the text";
    const auto book = bookwriter::encodeHuffCdic(bookwriter::splitText(text), {10, true, 8});
    HuffCdicTables tables;
    ASSERT_TRUE(load(tables, book.huff, book.cdics));
    const std::string_view stream(reinterpret_cast<const char*>(book.records[0].data()),
                                  book.records[0].size());
    // The text has 58 characters, so 58 fits exactly, and 59 and 100 leave room over. The small
    // capacities run first on the same tables: a phrase kept in a cut form by an early pass would
    // show as missing text in a later one.
    for (std::size_t capacity : {0u, 1u, 7u, 20u, 58u, 59u, 100u}) {
        SCOPED_TRACE(capacity);
        EXPECT_EQ(decodeWith(tables, stream, capacity), text.substr(0, capacity));
    }
}

TEST(HuffCdic, BadStreamsReadAsFarAsTheyAreSound) {
    const std::vector<Phrase> phrases = {
        {"a"},
        {"b"},
        {std::string(1, code(0)) + code(1), false}, // 2: "ab", coded
        {std::string(1, code(3)), false},           // 3: itself
        {std::string(1, code(5)), false},           // 4: through 5 back to 4
        {std::string(1, code(4)), false},           // 5
        {std::string(1, code(2)) + code(2), false}, // 6: "abab", two levels deep
        {"", false},                                // 7: coded, empty
    };
    HuffCdicTables tables;
    // The HUFF and CDIC buffers are temporaries that are gone before the first decode, so the
    // tables must not depend on them afterwards.
    ASSERT_TRUE(
        load(tables, byteCodeHuff(), {cdicOf(phrases, static_cast<uint32_t>(phrases.size()))}));
    struct Row {
        const char* name;
        std::string input;
        std::string expected;
    };
    // A bad code adds nothing and ends the decoding: after phrase 3 the "b" of code(1) is not
    // written. The braces build each input from single characters, so the zero byte is part of the
    // stream and names phrase 255.
    const Row rows[] = {
        {"stored phrases", {code(0), code(1), code(0)}, "aba"},
        {"a coded phrase", {code(2), code(0)}, "aba"},
        {"two levels", {code(6), code(1)}, "ababb"},
        {"an empty coded phrase", {code(0), code(7), code(1)}, "ab"},
        {"a phrase that holds itself", {code(0), code(3), code(1)}, "a"},
        {"two phrases that hold each other", {code(1), code(4), code(0)}, "b"},
        {"a phrase number past the dictionary", {code(0), code(8), code(1)}, "a"},
        {"the phrase of byte 0, past the dictionary", {code(1), static_cast<char>(0)}, "b"},
        {"empty stream", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(decodeWith(tables, row.input), row.expected);
        EXPECT_EQ(decodeWith(tables, row.input), row.expected); // and again, with kept phrases
    }
}

TEST(HuffCdic, ChainsOfPhrasesStopAtTheDepthBound) {
    // Phrase i (i < 40) is coded as phrase i + 1; phrase 40 is "x".
    std::vector<Phrase> phrases;
    for (int i = 0; i < 40; ++i) {
        // Not stored, so each phrase costs one more level; the last of them, phrase 39, leads to
        // the "x".
        phrases.push_back({std::string(1, code(i + 1)), false});
    }
    phrases.push_back({"x"});
    HuffCdicTables tables;
    ASSERT_TRUE(
        load(tables, byteCodeHuff(), {cdicOf(phrases, static_cast<uint32_t>(phrases.size()))}));
    struct Row {
        int first;
        const char* expected;
    };
    // Starting at phrase 40 - d descends d levels.
    const Row rows[] = {
        {40, "x"}, {40 - maxPhraseDepth, "x"}, {40 - maxPhraseDepth - 1, ""}, {0, ""}};
    // All rows use the same tables, so the third starts one level above a phrase the second has
    // just decoded and must still give nothing. The rows need maxPhraseDepth below 40, or phrase 0
    // would no longer lie too deep.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.first);
        EXPECT_EQ(decodeWith(tables, std::string(1, code(row.first))), row.expected);
    }
}

TEST(HuffCdic, TablesThatCannotBeTrustedAreRefused) {
    const std::vector<Phrase> phrases = {{"a"}, {"b"}, {"cd"}};
    struct Row {
        const char* name;
        std::function<void(std::vector<uint8_t>& huff, std::vector<std::vector<uint8_t>>& cdics)>
            patch;
        bool loads;
    };
    // Each patch starts from a sound pair of 1304 and 32 bytes. In the CDIC record the offsets
    // start at 16 and the phrases at 22, 25 and 28. Byte 16 set to 0x7f turns the offset 6 into
    // 0x7f06; byte 28 set to 0x89 turns the length 2 into 0x902. Cut to 20 bytes, the record has
    // only two of its three offsets. Cut to 1200, the HUFF record ends inside the range table.
    const Row rows[] = {
        {"sound", [](auto&, auto&) {}, true},
        {"HUFF magic", [](auto& h, auto&) { h[0] = 'h'; }, false},
        {"HUFF header length", [](auto& h, auto&) { set32(h, 4, 20); }, false},
        {"table of code lengths past the record", [](auto& h, auto&) { set32(h, 8, 300); }, false},
        {"code range table past the record", [](auto& h, auto&) { set32(h, 12, 0xfffffff0u); },
         false},
        {"HUFF record cut", [](auto& h, auto&) { h.resize(1200); }, false},
        {"code length 0", [](auto& h, auto&) { set32(h, 24 + 4 * 77, 0x80 | 255u << 8); }, false},
        {"CDIC magic", [](auto&, auto& c) { c[0][3] = 'K'; }, false},
        {"CDIC header length", [](auto&, auto& c) { set32(c[0], 4, 12); }, false},
        {"no phrases", [](auto&, auto& c) { set32(c[0], 8, 0); }, false},
        {"more phrases than the records hold", [](auto&, auto& c) { set32(c[0], 8, 4); }, false},
        {"too many phrases", [](auto&, auto& c) { set32(c[0], 8, maxHuffCdicPhrases + 1); }, false},
        {"phrase bits 0", [](auto&, auto& c) { set32(c[0], 12, 0); }, false},
        {"phrase bits 17", [](auto&, auto& c) { set32(c[0], 12, 17); }, false},
        {"phrase offset past the record", [](auto&, auto& c) { c[0][16] = 0x7f; }, false},
        {"phrase length past the record", [](auto&, auto& c) { c[0][16 + 6 + 3 + 3] = 0x89; },
         false},
        {"offsets past the record", [](auto&, auto& c) { c[0].resize(20); }, false},
        {"a second CDIC record with another count",
         [](auto&, auto& c) {
             // A vector accepts its own element here even if it has to grow. Only the copy is
             // changed next, so the two records announce 3 and 9 phrases.
             c.push_back(c[0]);
             set32(c[1], 8, 9);
         },
         false},
        {"a CDIC record beyond the announced phrases", [](auto&, auto& c) { c.push_back(c[0]); },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto huff = byteCodeHuff();
        std::vector<std::vector<uint8_t>> cdics = {cdicOf(phrases, 3)};
        // Patching comes before load, which sums the sizes afterwards. A record added by a patch
        // therefore has its room announced, and is not refused for lack of space.
        row.patch(huff, cdics);
        HuffCdicTables tables;
        EXPECT_EQ(load(tables, huff, cdics), row.loads);
        // Refused or not, decoding gives a defined result.
        const std::string out = decodeWith(tables, std::string{code(0), code(2), code(1)});
        // Phrases 0, 2 and 1 give "a", "cd" and "b". Refused tables must yield no bytes at all,
        // even when the damage came late in loading.
        EXPECT_EQ(out, row.loads ? "acdb" : "");
    }
}

TEST(HuffCdic, RoomPastTheBoundIsRefused) {
    HuffCdicTables tables;
    EXPECT_FALSE(tables.begin(byteCodeHuff(), maxHuffCdicBytes + 1));
    EXPECT_FALSE(tables.begin(byteCodeHuff(), -1));
    // The same object accepts a sound begin after two refused ones.
    ASSERT_TRUE(tables.begin(byteCodeHuff(), 40));
    // A CDIC record larger than the room announced is refused.
    EXPECT_FALSE(tables.addCdic(cdicOf({{std::string(30, 'z')}}, 1)));
    // The refused record supplied no phrase, so the set stays incomplete.
    EXPECT_FALSE(tables.complete());
}
