// The HUFF/CDIC decoder: texts coded by the book writer's encoder decode
// back whole; hand-made tables (every byte one 8-bit code, naming phrase
// 255 - byte) show each bad case with a defined outcome, and dictionaries
// that fan out into nothing stop at the step bound, alike whatever was
// decoded before.

#include "bookwriter/huff_cdic_encoder.hpp"
#include "bookwriter/palm_database.hpp"
#include "store/huff_cdic.hpp"
#include "support/huff_cdic_dictionary.hpp"
#include "support/json_reader.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace palmleaf;
using test::byteCodeHuff;
using test::DictionaryPhrase;

namespace {

// Writes v at byte `at` with the high byte first, the order the patches below need for HUFF and
// CDIC header fields. With v = 20 the shifts 24, 16, 8 and 0 give the bytes 0, 0, 0, 20. The
// record must already reach to at + 3, since at() throws beyond its end.
void set32(std::vector<uint8_t>& out, std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.at(at + i) = static_cast<uint8_t>(v >> (24 - 8 * i));
    }
}

// `total` is the phrase count written into the record's header. It is passed apart from the
// phrases because a dictionary may be spread over several records.
std::vector<uint8_t> cdicOf(const std::vector<DictionaryPhrase>& phrases, uint32_t total,
                            uint32_t bits = 10) {
    return test::cdicRecord(phrases, total, bits);
}

// The one-byte code that names phrase i in the hand-made tables: code(0) is byte 255, code(1) byte
// 254. It fits only tables loaded with byteCodeHuff() or ones coded the same way.
char code(int i) {
    return test::phraseCode(i);
}

// What one decode gave. The defaulted comparison takes in the step count too, so two decodes that
// agree in text but differ in work are unequal.
struct Decoded {
    std::string text;
    HuffCdicOutcome outcome;
    uint64_t steps;
    bool operator==(const Decoded&) const = default;
};

// Decodes one record into a buffer of `capacity` bytes and keeps just the result.length bytes that
// were written, so the unused rest of the buffer does not show up in the text. The tables are not
// const: they keep decoded phrases between calls, and an earlier decode may therefore take part in
// a later one.
Decoded decodeFully(HuffCdicTables& tables, std::string_view input, std::size_t capacity = 4096) {
    std::vector<uint8_t> out(capacity);
    const HuffCdicDecoded result =
        tables.decode({reinterpret_cast<const uint8_t*>(input.data()), input.size()}, out);
    return {std::string(reinterpret_cast<const char*>(out.data()),
                        static_cast<std::size_t>(result.length)),
            result.outcome, result.steps};
}

std::string decodeWith(HuffCdicTables& tables, std::string_view input,
                       std::size_t capacity = 4096) {
    return decodeFully(tables, input, capacity).text;
}

// The step bound holds for what a record wrote.
void expectWithinStepBound(const Decoded& decoded) {
    // The one added to the length gives a record that writes nothing an allowance as well: 0 bytes
    // allow huffCdicStepsPerByte steps, 4 bytes allow five times that. The product is taken in 64
    // bits, like the step count.
    EXPECT_LE(decoded.steps, uint64_t{huffCdicStepsPerByte} * (decoded.text.size() + 1));
}

// Loads in the order the tables need: begin() with the HUFF record and the room for the CDIC
// records, then the CDIC records in their order, then complete(). The first refusal ends the
// loading and gives false, leaving the tables partly loaded, a state the refusal test then decodes
// with.
bool load(HuffCdicTables& tables, const std::vector<uint8_t>& huff,
          const std::vector<std::vector<uint8_t>>& cdics) {
    int64_t bytes = 0;
    for (const auto& c : cdics) {
        // The room announced is the exact sum of the sizes, so a refusal in load() comes from a
        // record's contents and not from too little room.
        bytes += static_cast<int64_t>(c.size());
    }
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

// The view points into the record's own bytes, so the record must outlive it and must not be
// resized meanwhile.
std::string_view textOf(const std::vector<uint8_t>& record) {
    return {reinterpret_cast<const char*>(record.data()), record.size()};
}

std::string decodeRecord(HuffCdicTables& tables, const std::vector<uint8_t>& record) {
    return decodeWith(tables, textOf(record));
}

} // namespace

TEST(HuffCdic, EncodedTextsDecodeBackWhole) {
    std::string prose =
        test::readWholeFile(std::string(PALMLEAF_TEST_DATA) + "/plain/gpl3_t2p.txt");
    std::string everyByte;
    // 7 has no factor in common with 256, so i * 7 runs through all 256 byte values in each 256
    // steps; 4096 steps give 16 rounds.
    for (int i = 0; i < 4096; ++i) {
        everyByte.push_back(static_cast<char>((i * 7) & 0xff));
    }
    struct Row {
        const char* name;
        std::string text;
        bookwriter::HuffCdicOptions options;
    };
    const auto sidecar = [](const char* name) {
        return test::readWholeFile(std::string(PALMLEAF_TEST_DATA) + "/" + name);
    };
    const Row rows[] = {
        {"prose, coded phrases, several CDIC records", prose, {200, true, 8}},
        {"prose, stored phrases, one CDIC record", prose, {200, false, 12}},
        {"prose, no words", prose, {0, true, 8}},
        {"every byte value", everyByte, {50, true, 8}},
        {"one short record", "A short text.", {20, true, 8}},
        {"a KF7 book's HTML", sidecar("mobi/optipng_guide_kf7.txt"), {}},
        {"a hybrid book's HTML", sidecar("mobi/zlib_how_hybrid.txt"), {400, true, 10}},
        {"UTF-8 Cyrillic", sidecar("charset/whatis_ru_utf8.txt"), {}},
        {"Shift JIS", sidecar("charset/apropos_ja_shift_jis.txt"), {100, true, 8}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // An empty text would meet the comparisons below without testing anything.
        ASSERT_FALSE(row.text.empty());
        const auto records = bookwriter::splitText(row.text);
        const auto book = bookwriter::encodeHuffCdic(records, row.options);
        HuffCdicTables tables;
        ASSERT_TRUE(load(tables, book.huff, book.cdics));
        // The loops below index both lists with the same i, so a differing count has to end the
        // test here.
        ASSERT_EQ(book.records.size(), records.size());
        std::string decoded;
        for (std::size_t i = 0; i < records.size(); ++i) {
            SCOPED_TRACE(i);
            // Records are decoded one at a time, in the default room of 4096 bytes; a record with
            // more text than that would come back cut and fail.
            const Decoded part = decodeFully(tables, textOf(book.records[i]));
            ASSERT_EQ(part.text, std::string(records[i].begin(), records[i].end()));
            EXPECT_EQ(part.outcome, HuffCdicOutcome::Whole);
            expectWithinStepBound(part);
            decoded += part.text;
        }
        // A second pass goes through the decoded phrases that were kept.
        for (std::size_t i = 0; i < records.size(); ++i) {
            ASSERT_EQ(decodeRecord(tables, book.records[i]),
                      std::string(records[i].begin(), records[i].end()));
        }
        // The comparisons above are with the split records; this one also shows that the splitting
        // lost or repeated nothing.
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
    // The text has 58 characters, so 57, 58 and 59 lie around the edge. At 57 the last letter is
    // missing and the outcome is Full; at 58 the text fills the room exactly and that counts as
    // Whole. For 59 and 100, substr stops at the end of the text.
    for (std::size_t capacity : {0u, 1u, 7u, 20u, 57u, 58u, 59u, 100u}) {
        SCOPED_TRACE(capacity);
        const Decoded decoded = decodeFully(tables, stream, capacity);
        EXPECT_EQ(decoded.text, text.substr(0, capacity));
        EXPECT_EQ(decoded.outcome,
                  capacity < text.size() ? HuffCdicOutcome::Full : HuffCdicOutcome::Whole);
    }
}

TEST(HuffCdic, BadStreamsReadAsFarAsTheyAreSound) {
    // A phrase given by its text alone is stored as it stands; `false` marks its bytes as codes to
    // be decoded in turn. The position in the list is the phrase number, which the codes inside
    // phrases 2 to 6 rely on, so inserting an entry would change what they name.
    const std::vector<DictionaryPhrase> phrases = {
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
    ASSERT_TRUE(
        load(tables, byteCodeHuff(), {cdicOf(phrases, static_cast<uint32_t>(phrases.size()))}));
    constexpr auto whole = HuffCdicOutcome::Whole;
    constexpr auto damaged = HuffCdicOutcome::Damaged;
    struct Row {
        const char* name;
        std::string input;
        std::string expected;
        HuffCdicOutcome outcome;
    };
    // What was written before the bad code stays, and nothing after it is read. For code(6),
    // code(1): phrase 6 is phrase 2 twice, giving "abab", and phrase 1 adds "b". In the row of
    // empty phrases one byte is written, which allows 2 * huffCdicStepsPerByte steps; the first
    // code has used one of them, so the empty codes run out of steps before the final code(1).
    const Row rows[] = {
        {"stored phrases", {code(0), code(1), code(0)}, "aba", whole},
        {"a coded phrase", {code(2), code(0)}, "aba", whole},
        {"two levels", {code(6), code(1)}, "ababb", whole},
        {"an empty coded phrase", {code(0), code(7), code(1)}, "ab", whole},
        {"a phrase that holds itself", {code(0), code(3), code(1)}, "a", damaged},
        {"two phrases that hold each other", {code(1), code(4), code(0)}, "b", damaged},
        {"a phrase number past the dictionary", {code(0), code(8), code(1)}, "a", damaged},
        {"the phrase of byte 0, past the dictionary",
         {code(1), static_cast<char>(0)},
         "b",
         damaged},
        {"empty phrases, more than the bytes allow",
         std::string(1, code(0)) + std::string(2 * huffCdicStepsPerByte, code(7)) + code(1), "a",
         damaged},
        {"empty stream", "", "", whole},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (int pass = 0; pass < 2; ++pass) { // and again, with kept phrases
            // The same tables serve both passes and all rows, so a phrase that failed once must
            // fail again in the same way, not turn up as a kept empty one.
            const Decoded decoded = decodeFully(tables, row.input);
            EXPECT_EQ(decoded.text, row.expected);
            EXPECT_EQ(decoded.outcome, row.outcome);
        }
    }
}

TEST(HuffCdic, ChainsOfPhrasesStopAtTheDepthBound) {
    // Phrase i (i < 40) is coded as phrase i + 1; phrase 40 is "x".
    std::vector<DictionaryPhrase> phrases;
    // Phrase i holds the single code of phrase i + 1, so a decode that starts at phrase 38 goes
    // 38, 39, 40 and writes one "x" after two descents.
    for (int i = 0; i < 40; ++i) {
        phrases.push_back({std::string(1, code(i + 1)), false});
    }
    phrases.push_back({"x"});
    HuffCdicTables tables;
    ASSERT_TRUE(
        load(tables, byteCodeHuff(), {cdicOf(phrases, static_cast<uint32_t>(phrases.size()))}));
    struct Row {
        int first;
        const char* expected;
        HuffCdicOutcome outcome;
    };
    // Starting at phrase 40 - d descends d levels.
    const Row rows[] = {{40, "x", HuffCdicOutcome::Whole},
                        {40 - maxPhraseDepth, "x", HuffCdicOutcome::Whole},
                        {40 - maxPhraseDepth - 1, "", HuffCdicOutcome::Damaged},
                        {0, "", HuffCdicOutcome::Damaged}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.first);
        // The rows share their tables. The third row starts one phrase above the second row's and
        // so leads into a phrase just decoded whole; it must still be refused, which shows that a
        // kept phrase does not get round the depth bound.
        const Decoded decoded = decodeFully(tables, std::string(1, code(row.first)));
        EXPECT_EQ(decoded.text, row.expected);
        EXPECT_EQ(decoded.outcome, row.outcome);
    }
    // A whole record of the deepest chain: every byte takes a code at each
    // level, as many as a sound dictionary can ask, and it reads whole.
    const Decoded deepest = decodeFully(tables, std::string(4096, code(40 - maxPhraseDepth)), 4096);
    EXPECT_EQ(deepest.text, std::string(4096, 'x'));
    EXPECT_EQ(deepest.outcome, HuffCdicOutcome::Whole);
    // One step for the code itself and one for each level below it. The same code comes 4096
    // times, so a repeat served from a kept phrase has to be charged its full steps for this sum
    // to come out.
    EXPECT_EQ(deepest.steps, uint64_t{4096} * (maxPhraseDepth + 1));
    expectWithinStepBound(deepest);
}

TEST(HuffCdic, TablesThatCannotBeTrustedAreRefused) {
    const std::vector<DictionaryPhrase> phrases = {{"a"}, {"b"}, {"cd"}};
    struct Row {
        const char* name;
        // A std::function lets lambdas that patch the HUFF record, the CDIC records or neither
        // stand in one table.
        std::function<void(std::vector<uint8_t>& huff, std::vector<std::vector<uint8_t>>& cdics)>
            patch;
        bool loads;
    };
    // The patches rest on the layout of the records: in a CDIC record the phrase count is at byte
    // 8, the phrase bits at 12 and the two-byte phrase offsets from 16. With three phrases the
    // offsets take 6 bytes, and each one-letter phrase takes 3, two for its length and one for its
    // text; so 16 + 6 + 3 + 3 is where the length of the third phrase begins.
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
             c.push_back(c[0]);
             // The copy now announces 9 phrases where the first record announced 3.
             set32(c[1], 8, 9);
         },
         false},
        {"a CDIC record beyond the announced phrases", [](auto&, auto& c) { c.push_back(c[0]); },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Built anew for each row, since the patch changes the records in place.
        auto huff = byteCodeHuff();
        std::vector<std::vector<uint8_t>> cdics = {cdicOf(phrases, 3)};
        row.patch(huff, cdics);
        HuffCdicTables tables;
        EXPECT_EQ(load(tables, huff, cdics), row.loads);
        // Refused or not, decoding gives a defined result.
        const std::string out = decodeWith(tables, std::string{code(0), code(2), code(1)});
        // Phrases 0, 2 and 1 are "a", "cd" and "b", which gives "acdb". Tables that were refused
        // write nothing, at whichever stage the loading stopped.
        EXPECT_EQ(out, row.loads ? "acdb" : "");
    }
}

TEST(HuffCdic, RoomPastTheBoundIsRefused) {
    // One object is used throughout, so the third begin() also shows that a refused begin() does
    // not stop a later one from succeeding.
    HuffCdicTables tables;
    EXPECT_FALSE(tables.begin(byteCodeHuff(), maxHuffCdicBytes + 1));
    EXPECT_FALSE(tables.begin(byteCodeHuff(), -1));
    // The record below needs a 16-byte header, 2 bytes of offset, 2 of length and 30 of text, 50
    // in all, against the 40 announced here.
    ASSERT_TRUE(tables.begin(byteCodeHuff(), 40));
    // A CDIC record larger than the room announced is refused.
    EXPECT_FALSE(tables.addCdic(cdicOf({{std::string(30, 'z')}}, 1)));
    // With its record refused, the dictionary has no phrases, so it cannot be completed.
    EXPECT_FALSE(tables.complete());
}

TEST(HuffCdic, PhrasesThatFanOutIntoNothingStopAtTheStepBound) {
    // The rows set at most the numbers of the shape, so the texts around the fan-out remain the
    // defaults read here.
    const std::string before = test::FanOut{}.before;
    const std::string after = test::FanOut{}.after;
    struct Row {
        const char* name;
        test::FanOut shape;
        HuffCdicOutcome outcome;
        // The text read: before, then this many "x", then after if whole.
        std::size_t xs;
    };
    // In {10, 0, 2, 1} each level names the next one twice, so the single "x" at the bottom is
    // written 2 to the power 10 = 1024 times. In {15, 1, 1, 1} each level names the next once and
    // one "x" comes out. The two damaged rows use up their steps before they reach the bottom,
    // hence no "x" at all.
    const Row rows[] = {
        // Deeper than the depth bound, with 2000 empty codes a level: the
        // depth bound alone would let it read 32,000 codes for nothing.
        {"21 levels of empty codes", {}, HuffCdicOutcome::Damaged, 0},
        // Within the depth bound: 101 codes a level, of which before's 28
        // bytes allow fewer than 500, stop it in the fifth level.
        {"10 levels of empty codes", {10, 100, 2, 1}, HuffCdicOutcome::Damaged, 0},
        {"10 levels fanning out, no empty codes", {10, 0, 2, 1}, HuffCdicOutcome::Whole, 1024},
        {"15 levels, one empty code each", {15, 1, 1, 1}, HuffCdicOutcome::Whole, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto book = test::fanOutHuffCdic(row.shape);
        HuffCdicTables tables;
        ASSERT_TRUE(load(tables, book.huff, book.cdics));
        for (const auto& record : book.records) {
            const Decoded decoded = decodeFully(tables, textOf(record));
            std::string expected = before + std::string(row.xs, 'x');
            // Reaching the bound ends the whole record, not just the phrase, so the text after the
            // fan-out appears only when the outcome is Whole.
            if (row.outcome == HuffCdicOutcome::Whole) {
                expected += after;
            }
            EXPECT_EQ(decoded.text, expected);
            EXPECT_EQ(decoded.outcome, row.outcome);
            expectWithinStepBound(decoded);
        }
    }
}

TEST(HuffCdic, KeptPhrasesDecodeAsAfresh) {
    // Records that meet the step bound at different places in a fan-out of
    // empty codes, decoded on fresh tables and after one another in both
    // orders: the kept phrases change neither text, outcome nor steps.
    const test::FanOut shape{8, 20, 2, 0};
    const auto book = test::fanOutHuffCdic(shape);
    // Phrase numbers in this dictionary: level k is phrase 1 + k, so the 8 levels are phrases 1 to
    // 8, the "x" phrase is 9 and the text before is 10. The codes below depend on this order and
    // on shape.levels.
    const int x = shape.levels + 1;
    const auto level = [](int k) { return std::string(1, code(1 + k)); };
    const std::string before(1, code(x + 1));
    const std::string xs(1, code(x));
    // Text written ahead of a level raises the number of steps allowed, so the fan-outs are cut at
    // different places. Some records also start at a lower level, which leaves phrases of that
    // level to be kept before level 0 is tried.
    const std::vector<std::string> records = {
        level(0),
        before + level(0),
        before + before + before + level(0),
        level(7) + level(6) + level(0),
        std::string(40, code(x)) + level(3) + level(0),
        level(5) + level(5) + level(4) + xs + level(0),
        std::string(200, code(x)) + level(0) + level(1),
        before + level(2) + level(2) + level(1) + level(0),
    };
    // The yardstick: each record decoded on tables that have seen no other record.
    std::vector<Decoded> afresh;
    for (const std::string& record : records) {
        HuffCdicTables tables;
        ASSERT_TRUE(load(tables, book.huff, book.cdics));
        afresh.push_back(decodeFully(tables, record));
        expectWithinStepBound(afresh.back());
    }
    // The order decides which phrases are met first. Forwards, the first record goes straight into
    // level 0; backwards, the last record takes levels 2 and 1 before it comes to level 0.
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "last record first" : "first record first");
        HuffCdicTables tables;
        ASSERT_TRUE(load(tables, book.huff, book.cdics));
        for (std::size_t n = 0; n < records.size(); ++n) {
            // With 8 records, n = 0 gives record 7 when reversed and n = 7 gives record 0.
            const std::size_t i = reversed ? records.size() - 1 - n : n;
            SCOPED_TRACE(i);
            // The comparison includes the steps. If a kept phrase were charged less than a fresh
            // decode, a later record could read on past the place where it stops on fresh tables.
            EXPECT_EQ(decodeFully(tables, records[i]), afresh[i]);
        }
    }
}
