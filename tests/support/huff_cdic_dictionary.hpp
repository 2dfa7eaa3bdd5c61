#pragma once
// Hand-made HUFF/CDIC dictionaries for tests: HUFF tables in which every
// code is one byte, CDIC records of phrases given as they are, and a
// damaged dictionary whose phrases fan out into phrases that give nothing,
// level under level, deeper than the decoder descends. No test framework.

#include "bookwriter/huff_cdic_encoder.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace palmleaf::test {

// HUFF tables where every code is 8 bits long: the byte b names phrase
// 255 - b (phraseCode).
std::vector<uint8_t> byteCodeHuff();
// The code byte of phrase i (0 to 255) in byteCodeHuff's tables.
char phraseCode(int i);

struct DictionaryPhrase {
    std::string bytes; // the text, or the codes of a coded phrase
    bool stored = true;
};

// One CDIC record of phrases, announcing total phrases in all and 2^bits
// a record.
std::vector<uint8_t> cdicRecord(const std::vector<DictionaryPhrase>& phrases, uint32_t total,
                                uint32_t bits = 10);

struct FanOut {
    int levels = 21;       // coded phrases, each naming the next
    int emptyCodes = 2000; // codes of an empty phrase in each level
    int fanOut = 2;        // codes of the next level in each level
    int records = 8;       // text records, all alike
    std::string before = "The text before the damage. ";
    std::string after = "The text after it.";
};

// A book's HUFF record, one CDIC record and text records, each record
// coding `before`, the first level and `after`. Level k holds emptyCodes
// codes of an empty coded phrase, then fanOut codes of level k + 1; the
// last level is stored "x". Deeper than maxPhraseDepth, it never decodes;
// a record reads as `before`.
bookwriter::HuffCdicBook fanOutHuffCdic(const FanOut& shape = {});

} // namespace palmleaf::test
