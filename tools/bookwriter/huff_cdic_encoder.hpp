#pragma once
// A small HUFF/CDIC encoder, enough to write books that exercise the
// reader's decoder: a dictionary of the 256 single bytes and the most
// frequent words of the text, a canonical Huffman code over the phrases
// (at most 24 bits long, the shorter codes numerically higher, as the
// format's tables expect), the HUFF record of that code, CDIC records of at
// most 2^bits phrases each, and each text record coded greedily (longest
// phrase first). Word phrases may be stored coded themselves (made of
// shorter phrases), so that the decoder descends through phrases.
// Standard library only.

#include <cstdint>
#include <span>
#include <vector>

namespace palmleaf::bookwriter {

struct HuffCdicOptions {
    int wordPhrases = 200;    // frequent words taken into the dictionary
    bool codedPhrases = true; // words of more than 4 bytes stored coded
    uint32_t phraseBits = 8;  // a CDIC record holds at most 2^bits phrases
};

struct HuffCdicBook {
    std::vector<uint8_t> huff;
    std::vector<std::vector<uint8_t>> cdics;
    std::vector<std::vector<uint8_t>> records; // the coded text records
};

HuffCdicBook encodeHuffCdic(std::span<const std::vector<uint8_t>> textRecords,
                            const HuffCdicOptions& options = {});

} // namespace palmleaf::bookwriter
