/*
 * Compresses text records with a phrase dictionary and one Huffman code, and lays out the HUFF and
 * CDIC records needed to decode them. encodeHuffCdic() collects phrases, splits each record into
 * phrase ids, counts them, derives code lengths and then codes, and only then writes bytes, since
 * one code serves both the text and the coded phrases. Two numberings run side by side: a phrase
 * id indexes phrases, counts, lengths and codes, while order maps a dictionary index, the number a
 * decoder computes, to an id.
 */
#include "bookwriter/huff_cdic_encoder.hpp"

#include <algorithm>
#include <map>
#include <queue>
#include <string>

namespace palmleaf::bookwriter {

namespace {

constexpr int maxCodeLength = 24;

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v >> 16);
    put16(out, v & 0xffff);
}
void putTag(std::vector<uint8_t>& out, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(tag[i]));
    }
}

class BitWriter {
  public:
    // Bits go out highest first, and a code may straddle bytes. After the 3-bit code 101 alone,
    // finish() shifts the partial byte by 5 and gives 0xa0.
    void put(uint64_t code, int length) {
        for (int i = length - 1; i >= 0; --i) {
            current_ = static_cast<uint8_t>(current_ << 1 | ((code >> i) & 1));
            if (++filled_ == 8) {
                bytes_.push_back(current_);
                current_ = 0;
                filled_ = 0;
            }
        }
    }
    // Pads with zero bits: with at least 256 phrases the all-zero code is
    // at least 8 bits long, so the padding never reads as a code.
    std::vector<uint8_t> finish() {
        if (filled_) {
            bytes_.push_back(static_cast<uint8_t>(current_ << (8 - filled_)));
        }
        return bytes_;
    }

  private:
    std::vector<uint8_t> bytes_;
    uint8_t current_ = 0;
    int filled_ = 0;
};

// Huffman code lengths for the counts, at most maxCodeLength: counts are
// flattened until the longest code fits.
std::vector<int> codeLengths(std::vector<uint64_t> counts) {
    // Each round builds a whole Huffman tree. Leaves have ids 0 to n-1 and each merge takes the
    // next id, at most 2n-2, so 2n slots are enough for parent.
    for (;;) {
        struct Node {
            uint64_t weight;
            int id;
        };
        // Reverses the usual order of priority_queue, so that top() is the lightest node.
        auto heavier = [](const Node& a, const Node& b) { return a.weight > b.weight; };
        std::priority_queue<Node, std::vector<Node>, decltype(heavier)> queue(heavier);
        std::vector<int> parent(counts.size() * 2, -1);
        for (std::size_t i = 0; i < counts.size(); ++i) {
            queue.push({counts[i], static_cast<int>(i)});
        }
        int next = static_cast<int>(counts.size());
        while (queue.size() > 1) {
            const Node a = queue.top();
            queue.pop();
            const Node b = queue.top();
            queue.pop();
            parent[a.id] = parent[b.id] = next;
            queue.push({a.weight + b.weight, next++});
        }
        std::vector<int> lengths(counts.size());
        int longest = 0;
        for (std::size_t i = 0; i < counts.size(); ++i) {
            int depth = 0;
            // The root keeps parent -1, so the number of steps up to it is the code length. A lone
            // count would get length 0, but the caller passes at least 256 counts.
            for (int p = parent[i]; p >= 0; p = parent[p]) {
                ++depth;
            }
            lengths[i] = depth;
            longest = std::max(longest, depth);
        }
        if (longest <= maxCodeLength) {
            return lengths;
        }
        for (uint64_t& c : counts) {
            // Halving narrows the gaps and adding 1 keeps each count above zero: 1000 and 1 become
            // 501 and 1. Repeated, it takes the counts down to 1 or 2, where the tree is close to
            // balanced.
            c = c / 2 + 1;
        }
    }
}

struct Code {
    uint64_t bits = 0;
    int length = 0;
};

class Dictionary {
  public:
    explicit Dictionary(std::vector<std::string> phrases) : phrases_(std::move(phrases)) {
        for (std::size_t i = 0; i < phrases_.size(); ++i) {
            // Single bytes are left out because split() falls back on them without a search.
            if (phrases_[i].size() > 1) {
                byFirst_[static_cast<uint8_t>(phrases_[i][0])].push_back(static_cast<int>(i));
            }
        }
        // Longest first lets split() stop at the first match.
        for (auto& [first, list] : byFirst_) {
            std::sort(list.begin(), list.end(),
                      [&](int a, int b) { return phrases_[a].size() > phrases_[b].size(); });
        }
    }
    const std::vector<std::string>& phrases() const { return phrases_; }

    // The phrases of text, longest match first; `except` is never used
    // (a phrase is not made of itself).
    std::vector<int> split(const std::string& text, int except = -1) const {
        std::vector<int> out;
        std::size_t at = 0;
        while (at < text.size()) {
            int chosen = static_cast<uint8_t>(text[at]); // phrases 0..255 are the single bytes
            const auto found = byFirst_.find(static_cast<uint8_t>(text[at]));
            if (found != byFirst_.end()) {
                for (int id : found->second) {
                    const std::string& p = phrases_[id];
                    // The size test makes sure the phrase fits in what is left of the text. When a
                    // phrase is split with its own id as except, the parts found are shorter than
                    // the phrase, so nested decoding comes to an end.
                    if (id != except && p.size() < text.size() - at + 1 &&
                        text.compare(at, p.size(), p) == 0) {
                        chosen = id;
                        break;
                    }
                }
            }
            out.push_back(chosen);
            at += phrases_[chosen].size();
        }
        return out;
    }

  private:
    std::vector<std::string> phrases_;
    std::map<uint8_t, std::vector<int>> byFirst_;
};

std::vector<std::string> frequentWords(std::span<const std::vector<uint8_t>> records, int wanted) {
    // Words that follow a space, with that space: the phrases a greedy
    // split meets most.
    std::map<std::string, uint64_t> counts;
    for (const auto& record : records) {
        std::string word;
        bool afterSpace = false;
        for (uint8_t c : record) {
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
                word.push_back(static_cast<char>(c));
                continue;
            }
            // A word is judged when a non-letter closes it. In "the cat sat." the words " cat" and
            // " sat" count, but "the" does not, as no space came before it.
            if (afterSpace && word.size() >= 2 && word.size() <= 24) {
                ++counts[" " + word];
            }
            word.clear();
            afterSpace = c == ' ';
        }
    }
    std::vector<std::pair<uint64_t, std::string>> ranked;
    for (const auto& [word, count] : counts) {
        if (count > 1) {
            // Ranks by bytes covered, not by count alone: " the" seen 10 times scores 40 and beats
            // " chapter" seen 4 times, which scores 32.
            ranked.push_back({count * word.size(), word});
        }
    }
    std::sort(ranked.begin(), ranked.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> words;
    for (std::size_t i = 0; i < ranked.size() && static_cast<int>(i) < wanted; ++i) {
        words.push_back(ranked[i].second);
    }
    return words;
}

} // namespace

HuffCdicBook encodeHuffCdic(std::span<const std::vector<uint8_t>> textRecords,
                            const HuffCdicOptions& options) {
    std::vector<std::string> phrases;
    // Ids 0 to 255 must equal the byte values, because split() uses a byte directly as its id.
    for (int b = 0; b < 256; ++b) {
        phrases.push_back(std::string(1, static_cast<char>(b)));
    }
    for (std::string& word : frequentWords(textRecords, options.wordPhrases)) {
        phrases.push_back(std::move(word));
    }
    const Dictionary dictionary(phrases);

    std::vector<std::vector<int>> recordPhrases;
    // Starting at 1 gives a code even to phrases that no record uses; each phrase stands in the
    // dictionary and so needs an index.
    std::vector<uint64_t> counts(phrases.size(), 1);
    for (const auto& record : textRecords) {
        recordPhrases.push_back(dictionary.split(std::string(record.begin(), record.end())));
        for (int id : recordPhrases.back()) {
            ++counts[id];
        }
    }
    std::vector<bool> coded(phrases.size(), false);
    std::vector<std::vector<int>> phraseParts(phrases.size());
    for (std::size_t id = 256; id < phrases.size(); ++id) {
        // The leading space counts: " that" has 5 bytes and is coded, " the" has 4 and is stored
        // plain. The parts are added to the counts, as their codes are written into the CDIC
        // records, so this has to come before codeLengths().
        if (options.codedPhrases && phrases[id].size() > 4) {
            coded[id] = true;
            phraseParts[id] = dictionary.split(phrases[id], static_cast<int>(id));
            for (int part : phraseParts[id]) {
                ++counts[part];
            }
        }
    }

    // Phrases ordered by code length (then by id): the dictionary order the
    // canonical code needs.
    const std::vector<int> lengths = codeLengths(counts);
    std::vector<int> order(phrases.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = static_cast<int>(i);
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return lengths[a] < lengths[b]; });

    // Standard canonical codes, complemented: the shorter codes are the
    // higher values. Within a length, the code of dictionary index i is
    // top[length] - i.
    uint64_t countOf[maxCodeLength + 2] = {};
    for (int l : lengths) {
        ++countOf[l];
    }
    uint64_t first[33] = {};
    uint64_t minCode[33] = {};
    uint64_t top[33] = {};
    uint64_t before = 0; // phrases of shorter codes
    uint64_t code = 0;
    // Take three phrases of lengths 1, 2 and 2: first is 0 and 2, minCode 1 and 0, top 1 and 2,
    // and indexes 0, 1, 2 get the codes 1, 01, 00. A decoder subtracts the code from top: for 01
    // that is 2 - 1 = index 1.
    for (int l = 1; l <= 32; ++l) {
        code = (code + (l > 1 && l - 1 <= maxCodeLength ? countOf[l - 1] : 0)) << 1;
        first[l] = code;
        const uint64_t n = l <= maxCodeLength ? countOf[l] : 0;
        const uint64_t all = uint64_t{1} << l;
        // Past the longest length the code is complete: first equals all, minCode is 0, and
        // unsigned wraparound leaves top at before - 1.
        minCode[l] = all >= first[l] + n ? all - first[l] - n : 0;
        top[l] = all - 1 - first[l] + before;
        before += n;
    }
    std::vector<Code> codes(phrases.size());
    uint64_t seen[33] = {};
    for (std::size_t index = 0; index < order.size(); ++index) {
        const int id = order[index];
        const int l = lengths[id];
        // order is sorted by length, so within one length the codes fall by 1 as the dictionary
        // index rises.
        codes[id] = {(uint64_t{1} << l) - 1 - (first[l] + seen[l]++), l};
    }

    HuffCdicBook book;
    std::vector<uint8_t>& huff = book.huff;
    putTag(huff, "HUFF");
    put32(huff, 24);
    put32(huff, 24);
    put32(huff, 24 + 256 * 4);
    // The same two tables follow in little-endian order; their offsets,
    // little-endian too, end the header.
    for (uint32_t at : {24u + 1280u, 24u + 1280u + 1024u}) {
        for (int i = 0; i < 4; ++i) {
            huff.push_back(static_cast<uint8_t>(at >> (8 * i)));
        }
    }
    for (uint32_t prefix = 0; prefix < 256; ++prefix) {
        uint32_t entry = 9; // longer than 8 bits: the decoder searches from 9 on
        for (int l = 1; l <= 8; ++l) {
            // head is the first l bits of the prefix. With lengths 1, 2, 2 the prefix 0x80 has
            // head 1 at l = 1, and its entry is 0x181: length 1, the flag 0x80, and top 1 from bit
            // 8 up.
            const uint64_t head = prefix >> (8 - l);
            if (countOf[l] && head >= minCode[l] && head < minCode[l] + countOf[l]) {
                entry = static_cast<uint32_t>(l) | 0x80 | static_cast<uint32_t>(top[l] << 8);
                break;
            }
        }
        put32(huff, entry);
    }
    for (int l = 1; l <= 32; ++l) {
        put32(huff, static_cast<uint32_t>(std::min<uint64_t>(minCode[l], 0xffffffffu)));
        put32(huff, static_cast<uint32_t>(top[l]));
    }

    // Taken before the loop because huff grows inside it: 1024 + 256 = 1280 bytes. Each word is
    // copied out first as well, since insert() may move the buffer.
    const std::size_t bigEndianTables = huff.size() - 24;
    for (std::size_t at = 24; at < 24 + bigEndianTables; at += 4) {
        const uint8_t word[4] = {huff[at], huff[at + 1], huff[at + 2], huff[at + 3]};
        huff.insert(huff.end(), {word[3], word[2], word[1], word[0]});
    }

    auto encode = [&](const std::vector<int>& parts) {
        BitWriter writer;
        for (int id : parts) {
            writer.put(codes[id].bits, codes[id].length);
        }
        return writer.finish();
    };
    for (const auto& parts : recordPhrases) {
        book.records.push_back(encode(parts));
    }

    // With 8 bits, 456 phrases fill one record of 256 and one of 200; the index bits above the low
    // 8 choose the record.
    const std::size_t perRecord = std::size_t{1} << options.phraseBits;
    for (std::size_t startIndex = 0; startIndex < order.size(); startIndex += perRecord) {
        const std::size_t n = std::min(perRecord, order.size() - startIndex);
        std::vector<uint8_t> cdic;
        putTag(cdic, "CDIC");
        put32(cdic, 16);
        put32(cdic, static_cast<uint32_t>(order.size()));
        put32(cdic, options.phraseBits);
        std::vector<uint8_t> body;
        std::vector<uint32_t> offsets;
        for (std::size_t k = 0; k < n; ++k) {
            const int id = order[startIndex + k];
            // Offsets count from the end of the 16-byte header and so include the offset table.
            // With n = 2 and a first phrase of one plain byte they are 4 and 7.
            offsets.push_back(static_cast<uint32_t>(2 * n + body.size()));
            std::vector<uint8_t> data;
            if (coded[id]) {
                data = encode(phraseParts[id]);
            } else {
                data.assign(phrases[id].begin(), phrases[id].end());
            }
            // The top bit marks plain bytes, so a single plain byte has the length word 0x8001;
            // without the bit the data are codes to be decoded in turn.
            put16(body, static_cast<uint32_t>(data.size()) | (coded[id] ? 0 : 0x8000));
            body.insert(body.end(), data.begin(), data.end());
        }
        for (uint32_t offset : offsets) {
            put16(cdic, offset);
        }
        cdic.insert(cdic.end(), body.begin(), body.end());
        book.cdics.push_back(std::move(cdic));
    }
    return book;
}

} // namespace palmleaf::bookwriter
