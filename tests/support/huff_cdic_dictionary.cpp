/*
 * Builds HUFF and CDIC records byte by byte, with big-endian numbers. The tables of byteCodeHuff
 * and the codes of phraseCode are two sides of one mapping and must change together.
 * fanOutHuffCdic lists its phrases, packs them with cdicRecord and writes text records as codes
 * for them.
 */
#include "support/huff_cdic_dictionary.hpp"

namespace palmleaf::test {

namespace {

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(v >> (24 - 8 * i)));
    }
}

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

} // namespace

std::vector<uint8_t> byteCodeHuff() {
    std::vector<uint8_t> huff = {'H', 'U', 'F', 'F'};
    put32(huff, 24);
    put32(huff, 24);
    // The header takes 24 bytes and the first table 256 entries of 4 bytes, so the second table
    // starts at 1048.
    put32(huff, 24 + 1024);
    put32(huff, 0);
    put32(huff, 0);
    for (int i = 0; i < 256; ++i) {
        // Code length 8, the flag 0x80 and, above the low byte, the highest code 255; the shift
        // binds tighter than the ors.
        put32(huff, 8 | 0x80 | 255u << 8);
    }
    for (uint32_t length = 1; length <= 32; ++length) {
        // Each length gets a lowest and a highest code. Below 8 the lowest lies out of reach
        // (length 3 gets 8, though its codes end at 7), so only length 8 has codes.
        put32(huff, length == 8 ? 0 : (length < 8 ? 1u << length : 0));
        put32(huff, length == 8 ? 255 : 0);
    }
    return huff;
}

char phraseCode(int i) {
    return static_cast<char>(255 - i);
}

std::vector<uint8_t> cdicRecord(const std::vector<DictionaryPhrase>& phrases, uint32_t total,
                                uint32_t bits) {
    std::vector<uint8_t> cdic = {'C', 'D', 'I', 'C'};
    put32(cdic, 16);
    put32(cdic, total);
    put32(cdic, bits);
    std::vector<uint8_t> body;
    for (const DictionaryPhrase& p : phrases) {
        // Offsets count from the start of the offset list: with three phrases the first is 6, and
        // after a one-byte phrase the next is 9. They have 16 bits, which limits the record's
        // size.
        put16(cdic, static_cast<uint32_t>(2 * phrases.size() + body.size()));
        put16(body, static_cast<uint32_t>(p.bytes.size()) | (p.stored ? 0x8000 : 0));
        body.insert(body.end(), p.bytes.begin(), p.bytes.end());
    }
    cdic.insert(cdic.end(), body.begin(), body.end());
    return cdic;
}

bookwriter::HuffCdicBook fanOutHuffCdic(const FanOut& shape) {
    // Phrase 0 is empty, 1 to levels the levels, then "x", before, after.
    const int x = shape.levels + 1;
    std::vector<DictionaryPhrase> phrases = {{"", false}};
    for (int level = 0; level < shape.levels; ++level) {
        // Loop index level makes phrase level + 1, so its successor is level + 2; the last level
        // names "x". All numbers must stay within 255, which allows at most 252 levels.
        const int next = level + 1 < shape.levels ? level + 2 : x;
        std::string codes(static_cast<std::size_t>(shape.emptyCodes), phraseCode(0));
        codes.append(static_cast<std::size_t>(shape.fanOut), phraseCode(next));
        phrases.push_back({codes, false});
    }
    phrases.push_back({"x"});
    phrases.push_back({shape.before});
    phrases.push_back({shape.after});
    bookwriter::HuffCdicBook book;
    book.huff = byteCodeHuff();
    book.cdics.push_back(cdicRecord(phrases, static_cast<uint32_t>(phrases.size()), 8));
    const std::string record = {phraseCode(x + 1), phraseCode(1), phraseCode(x + 2)};
    for (int i = 0; i < shape.records; ++i) {
        book.records.emplace_back(record.begin(), record.end());
    }
    return book;
}

} // namespace palmleaf::test
