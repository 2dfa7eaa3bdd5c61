/*
 * Compresses greedily in one pass from left to right, without looking ahead for a better match. At
 * each position compressPalmDoc first asks MatchFinder for an earlier copy, then tries the space
 * pair, then a plain byte, and last a literal run. Whichever form is chosen, the positions it
 * covers are handed to the finder before moving on, so that later searches can refer to them. A
 * position must be searched before it is inserted, or it would match itself.
 */
#include "bookwriter/palmdoc_compressor.hpp"

#include <array>
#include <cstddef>

namespace palmleaf::bookwriter {

namespace {

constexpr std::size_t maxDistance = 2047;
constexpr std::size_t minMatch = 3;
constexpr std::size_t maxMatch = 10;
constexpr std::size_t hashSize = 1 << 12;
// Candidates tried per position: keeps long runs of one byte linear.
constexpr int maxChain = 256;

// Bytes the decoder passes through as themselves.
constexpr bool isPlainByte(uint8_t c) {
    // The other values have a meaning in the stream: 1 to 8 are lengths of literal runs, 128 to
    // 191 start a back-reference, and 192 to 255 stand for a space and a character.
    return c == 0 || (c >= 9 && c <= 127);
}

std::size_t hashAt(std::span<const uint8_t> text, std::size_t i) {
    return ((text[i] * 2654435761u) ^ (text[i + 1] << 7) ^ (text[i + 2] << 13)) & (hashSize - 1);
}

// Finds the longest earlier copy of the bytes at i through a hash chain of
// three-byte prefixes; length 0 when there is none of at least 3 bytes.
struct Match {
    std::size_t distance = 0;
    std::size_t length = 0;
};

class MatchFinder {
  public:
    explicit MatchFinder(std::span<const uint8_t> text)
        : text_(text), previous_(text.size(), npos) {
        head_.fill(npos);
    }

    Match find(std::size_t i) const {
        Match best;
        if (i + minMatch > text_.size()) {
            return best;
        }
        const std::size_t limit = std::min(maxMatch, text_.size() - i);
        int tries = 0;
        // The chain runs from the newest position to older ones, so the first one beyond
        // maxDistance ends the search. Different prefixes can share a hash, so the bytes are
        // compared from the first one on.
        for (std::size_t j = head_[hashAt(text_, i)];
             j != npos && i - j <= maxDistance && tries < maxChain; j = previous_[j], ++tries) {
            std::size_t n = 0;
            // The copy may run past i into the bytes being matched: in a row of 8 equal bytes,
            // position 1 matches position 0 with distance 1 and length 7.
            while (n < limit && text_[j + n] == text_[i + n]) {
                ++n;
            }
            if (n > best.length) {
                best = {i - j, n};
                if (n == limit) {
                    break;
                }
            }
        }
        return best.length >= minMatch ? best : Match{};
    }

    void insert(std::size_t i) {
        // The last two positions have no three bytes to hash and stay out of the chains.
        if (i + minMatch <= text_.size()) {
            const std::size_t h = hashAt(text_, i);
            previous_[i] = head_[h];
            head_[h] = i;
        }
    }

  private:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    std::span<const uint8_t> text_;
    std::array<std::size_t, hashSize> head_{};
    std::vector<std::size_t> previous_;
};

} // namespace

std::vector<uint8_t> compressPalmDoc(std::span<const uint8_t> text) {
    std::vector<uint8_t> out;
    out.reserve(text.size() + text.size() / 8 + 8);
    MatchFinder finder(text);
    std::size_t i = 0;
    while (i < text.size()) {
        const Match match = finder.find(i);
        if (match.length) {
            // The top bits are 10, then come 11 bits of distance and 3 bits of length less 3:
            // distance 5 and length 4 give 0x8000 | 40 | 1 = 0x8029.
            const unsigned pair = 0x8000u | static_cast<unsigned>(match.distance << 3) |
                                  static_cast<unsigned>(match.length - minMatch);
            out.push_back(static_cast<uint8_t>(pair >> 8));
            out.push_back(static_cast<uint8_t>(pair));
            for (std::size_t k = 0; k < match.length; ++k) {
                finder.insert(i + k);
            }
            i += match.length;
        } else if (text[i] == ' ' && i + 1 < text.size() && text[i + 1] >= 0x40 &&
                   text[i + 1] <= 0x7f) {
            // The set top bit stands for the space: a space and 'a' (0x61) become the one byte
            // 0xE1.
            out.push_back(static_cast<uint8_t>(text[i + 1] ^ 0x80));
            finder.insert(i);
            finder.insert(i + 1);
            i += 2;
        } else if (isPlainByte(text[i])) {
            out.push_back(text[i]);
            finder.insert(i);
            ++i;
        } else {
            // A literal run: the bytes that cannot stand for themselves.
            std::size_t n = 1;
            while (n < 8 && i + n < text.size() && !isPlainByte(text[i + n])) {
                ++n;
            }
            out.push_back(static_cast<uint8_t>(n));
            for (std::size_t k = 0; k < n; ++k) {
                out.push_back(text[i + k]);
                finder.insert(i + k);
            }
            i += n;
        }
    }
    return out;
}

} // namespace palmleaf::bookwriter
