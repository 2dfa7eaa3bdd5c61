/*
 * Turns HUFF/CDIC bit streams into bytes in three stages. begin() loads the code tables and
 * reserves one area, addCdic() then takes the dictionary records in order, since phrase numbers
 * run on from one record to the next, and decode() works only once complete() holds.
 * decodeStream() finds a code and its phrase number; emitPhrase() copies that phrase or calls
 * decodeStream() again on its coded bytes. Both write through one Run, so Outcome::Stop unwinds
 * every level at once. Decoding also fills area_ and changes Phrase states, so one set of tables
 * serves one decode at a time.
 */
#include "store/huff_cdic.hpp"

#include "base/byte_order.hpp"

#include <algorithm>
#include <cstring>
#include <new>

namespace palmleaf {

namespace {

constexpr std::size_t huffHeaderSize = 24;
constexpr std::size_t cdicHeaderSize = 16;
constexpr uint32_t terminalFlag = 0x80;
constexpr uint16_t storedPhraseFlag = 0x8000;

enum : uint8_t { phraseStored = 0, phraseCoded = 1, phraseExpanded = 2 };

// The most lead of a run before its first code, and the reach of a phrase
// that reads no code (an empty one): lower than any a code can give.
constexpr int64_t noLead = INT64_MIN / 4;
constexpr int64_t noReach = INT32_MIN;

// The 32 bits of input from bit position on, zeros past its end.
uint32_t peek32(const uint8_t* input, std::size_t length, std::size_t position) {
    // Five bytes always cover 32 bits from any bit offset. At position 11, at is 1 and shift is 3:
    // moving right by 5 drops the bits after the window, and the cast drops the 3 before it.
    const std::size_t at = position >> 3;
    const unsigned shift = position & 7;
    uint64_t bits = 0;
    if (at + 5 <= length) {
        bits = uint64_t{input[at]} << 32 | uint64_t{input[at + 1]} << 24 |
               uint64_t{input[at + 2]} << 16 | uint64_t{input[at + 3]} << 8 | input[at + 4];
    } else {
        for (std::size_t k = 0; k < 5; ++k) {
            bits = bits << 8 | (at + k < length ? input[at + k] : 0u);
        }
    }
    return static_cast<uint32_t>(bits >> (8 - shift));
}

} // namespace

void HuffCdicTables::clear() {
    area_.reset();
    phrases_.reset();
    areaSize_ = dictionaryEnd_ = cdicRoom_ = used_ = 0;
    phraseCount_ = phrasesIndexed_ = 0;
    begun_ = false;
}

bool HuffCdicTables::begin(std::span<const uint8_t> huff, int64_t cdicBytes) {
    clear();
    if (huff.size() < huffHeaderSize || std::memcmp(huff.data(), "HUFF", 4) != 0 ||
        readBigEndian32(huff.data() + 4) != huffHeaderSize || cdicBytes < 0 ||
        cdicBytes > maxHuffCdicBytes) {
        return false;
    }
    // Both offsets come from the record. Comparing the offset with the size first keeps the
    // subtraction after it from wrapping below zero.
    const std::size_t cacheAt = readBigEndian32(huff.data() + 8);
    const std::size_t baseAt = readBigEndian32(huff.data() + 12);
    if (cacheAt > huff.size() || huff.size() - cacheAt < 256 * 4 || baseAt > huff.size() ||
        huff.size() - baseAt < 64 * 4) {
        return false;
    }
    for (std::size_t i = 0; i < 256; ++i) {
        table1_[i] = readBigEndian32(huff.data() + cacheAt + 4 * i);
        if ((table1_[i] & 0x1f) == 0) {
            return false; // a code of no bits would never move on
        }
    }
    for (std::size_t length = 1; length <= 32; ++length) {
        const uint8_t* pair = huff.data() + baseAt + 8 * (length - 1);
        // Left-aligned so that a whole 32-bit window compares with it directly: a lowest code of
        // 101 in binary at length 3 becomes 0xA0000000. maxCode_ stays right-aligned, as
        // decodeStream() subtracts from it.
        minCode_[length] = uint64_t{readBigEndian32(pair)} << (32 - length);
        maxCode_[length] = readBigEndian32(pair + 4);
    }
    // One third holds the CDIC records and two thirds the expansions. The bound on cdicBytes keeps
    // the area at 12 MiB at most, so 32-bit phrase offsets suffice.
    areaSize_ = static_cast<std::size_t>(cdicBytes) * 3;
    cdicRoom_ = static_cast<std::size_t>(cdicBytes);
    used_ = cdicRoom_; // decoded phrases follow the room for the records
    if (areaSize_ > 0) {
        area_.reset(new (std::nothrow) uint8_t[areaSize_]);
        if (!area_) {
            clear();
            return false;
        }
    }
    begun_ = true;
    return true;
}

bool HuffCdicTables::addCdic(std::span<const uint8_t> cdic) {
    // A record refused leaves no half-loaded tables behind.
    if (!indexCdic(cdic)) {
        clear();
        return false;
    }
    return true;
}

bool HuffCdicTables::indexCdic(std::span<const uint8_t> cdic) {
    // dictionaryEnd_ grows only by records that passed this test, so it never exceeds cdicRoom_
    // and the subtraction cannot wrap.
    if (!begun_ || cdic.size() < cdicHeaderSize || std::memcmp(cdic.data(), "CDIC", 4) != 0 ||
        readBigEndian32(cdic.data() + 4) != cdicHeaderSize ||
        cdic.size() > cdicRoom_ - dictionaryEnd_) {
        return false;
    }
    const uint32_t total = readBigEndian32(cdic.data() + 8);
    const uint32_t bits = readBigEndian32(cdic.data() + 12);
    if (total == 0 || total > maxHuffCdicPhrases || bits == 0 || bits > 16 ||
        (phrases_ && total != phraseCount_) || phrasesIndexed_ >= total) {
        return false;
    }
    if (!phrases_) {
        phrases_.reset(new (std::nothrow) Phrase[total]);
        if (!phrases_) {
            return false;
        }
        phraseCount_ = total;
    }
    // A record holds 2^bits phrases except the last, which holds the rest: with a total of 1500
    // and 10 bits, the first brings 1024 and the second 476.
    const uint32_t count = std::min<uint32_t>(uint32_t{1} << bits, total - phrasesIndexed_);
    if ((cdic.size() - cdicHeaderSize) / 2 < count) {
        return false;
    }
    const std::size_t base = dictionaryEnd_;
    std::memcpy(area_.get() + base, cdic.data(), cdic.size());
    for (uint32_t i = 0; i < count; ++i) {
        // Phrase offsets count from the end of the header. Each leads to a 16-bit word whose top
        // bit says stored as it is and whose low 15 bits give the length of the bytes after it.
        const std::size_t at =
            cdicHeaderSize + std::size_t{readBigEndian16(cdic.data() + cdicHeaderSize + 2 * i)};
        if (at + 2 > cdic.size()) {
            return false;
        }
        const uint16_t stored = readBigEndian16(cdic.data() + at);
        const std::size_t length = stored & 0x7fffu;
        if (length > cdic.size() - at - 2) {
            return false;
        }
        Phrase& phrase = phrases_[phrasesIndexed_ + i];
        phrase.offset = static_cast<uint32_t>(base + at + 2);
        phrase.length = static_cast<uint32_t>(length);
        phrase.state = (stored & storedPhraseFlag) ? phraseStored : phraseCoded;
    }
    phrasesIndexed_ += count;
    dictionaryEnd_ += cdic.size();
    return true;
}

bool HuffCdicTables::complete() const {
    return begun_ && phraseCount_ > 0 && phrasesIndexed_ == phraseCount_;
}

HuffCdicDecoded HuffCdicTables::decode(std::span<const uint8_t> input, std::span<uint8_t> output) {
    if (!complete()) {
        return {0, HuffCdicOutcome::Damaged, 0};
    }
    Run run{output.data(), output.size(), 0, 0, noLead, HuffCdicOutcome::Whole};
    int height = 0;
    decodeStream(input.data(), input.size(), run, 0, height);
    // lead is codes minus 17 per byte written, so adding 17 per byte back gives the codes: a lead
    // of -80 after 5 bytes means 5 codes.
    const int64_t steps =
        run.lead + int64_t{huffCdicStepsPerByte} * static_cast<int64_t>(run.length);
    return {static_cast<int32_t>(run.length), run.outcome, static_cast<uint64_t>(steps)};
}

HuffCdicTables::Outcome HuffCdicTables::damaged(Run& run) {
    run.outcome = HuffCdicOutcome::Damaged;
    return Outcome::Stop;
}

HuffCdicTables::Outcome HuffCdicTables::decodeStream(const uint8_t* input, std::size_t length,
                                                     Run& run, int depth, int& height) {
    uint64_t bitsLeft = uint64_t{length} * 8;
    std::size_t position = 0;
    for (;;) {
        const uint32_t code = peek32(input, length, position);
        const uint32_t entry = table1_[code >> 24];
        uint32_t codeLength = entry & 0x1f;
        uint64_t top = entry >> 8;
        // Without the flag the 8-bit entry gives only a length to start from. The search lengthens
        // the code until the window reaches that length's lowest code.
        if ((entry & terminalFlag) == 0) {
            while (codeLength <= 32 && code < minCode_[codeLength]) {
                ++codeLength;
            }
            if (codeLength > 32) {
                return damaged(run);
            }
            top = maxCode_[codeLength];
        }
        if (codeLength > bitsLeft) {
            return Outcome::More; // the padding at the end of the stream
        }
        // At a lead of 0, 17 codes may pass without output and the 18th is refused; each byte
        // written allows 17 more.
        if (run.lead >= huffCdicStepsPerByte) {
            return damaged(run); // codes that give next to nothing
        }
        if (run.lead > run.mostLead) {
            run.mostLead = run.lead;
        }
        ++run.lead;
        bitsLeft -= codeLength;
        position += codeLength;
        // Phrases are numbered downwards from the highest code: with length 3, top 7 and code bits
        // 101, value is 5 and the phrase is number 2. Checking value against top first keeps the
        // subtraction from wrapping.
        const uint64_t value = codeLength == 32 ? code : code >> (32 - codeLength);
        if (value > top || top - value >= phrasesIndexed_) {
            return damaged(run);
        }
        int phraseHeight = 0;
        const Outcome outcome =
            emitPhrase(static_cast<uint32_t>(top - value), run, depth, phraseHeight);
        height = std::max(height, phraseHeight);
        if (outcome == Outcome::Stop) {
            return Outcome::Stop;
        }
    }
}

HuffCdicTables::Outcome HuffCdicTables::copy(const uint8_t* bytes, std::size_t length, Run& run) {
    // A phrase that exactly fills the output returns More; Full is reported when a later phrase
    // has bytes left over.
    const std::size_t n = std::min(length, run.capacity - run.length);
    if (n) {
        std::memcpy(run.bytes + run.length, bytes, n);
    }
    run.length += n;
    run.lead -= int64_t{huffCdicStepsPerByte} * static_cast<int64_t>(n);
    if (n < length) {
        run.outcome = HuffCdicOutcome::Full;
        return Outcome::Stop;
    }
    return Outcome::More;
}

HuffCdicTables::Outcome HuffCdicTables::emitPhrase(uint32_t index, Run& run, int depth,
                                                   int& height) {
    Phrase& phrase = phrases_[index];
    if (phrase.state == phraseStored) {
        height = 0;
        return copy(area_.get() + phrase.offset, phrase.length, run);
    }
    // The kept expansion stands for a decoding this deep that ran this far
    // ahead; where that decoding would stop, it is done afresh to stop alike.
    if (phrase.state == phraseExpanded && depth + phrase.height <= maxPhraseDepth &&
        run.lead + phrase.reach < huffCdicStepsPerByte) {
        height = phrase.height;
        run.mostLead = std::max(run.mostLead, run.lead + phrase.reach);
        run.lead += phrase.steps;
        return copy(area_.get() + phrase.expandedOffset, phrase.expandedLength, run);
    }
    if (phrase.busy || depth >= maxPhraseDepth) {
        return damaged(run); // a phrase that contains itself, or too deep a chain
    }
    phrase.busy = true;
    const std::size_t start = run.length;
    const int64_t leadBefore = run.lead;
    const int64_t mostLeadBefore = run.mostLead;
    // Cleared so that it records this phrase's own codes alone; the earlier maximum is merged back
    // after the decoding.
    run.mostLead = noLead;
    int inner = 0;
    const Outcome outcome =
        decodeStream(area_.get() + phrase.offset, phrase.length, run, depth + 1, inner);
    phrase.busy = false;
    height = inner + 1;
    const int64_t reach = run.mostLead == noLead ? noReach : run.mostLead - leadBefore;
    run.mostLead = std::max(mostLeadBefore, run.mostLead);
    const std::size_t decoded = run.length - start;
    const int64_t steps =
        run.lead - leadBefore + int64_t{huffCdicStepsPerByte} * static_cast<int64_t>(decoded);
    // Only a phrase decoded to its end is kept, since a stopped one is cut short. The phraseCoded
    // test keeps a phrase that was decoded afresh despite its copy from taking room twice.
    if (outcome == Outcome::More && phrase.state == phraseCoded && decoded <= areaSize_ - used_ &&
        steps <= INT32_MAX && reach < INT32_MAX) {
        if (decoded) {
            std::memcpy(area_.get() + used_, run.bytes + start, decoded);
        }
        phrase.expandedOffset = static_cast<uint32_t>(used_);
        phrase.expandedLength = static_cast<uint32_t>(decoded);
        phrase.steps = static_cast<uint32_t>(steps);
        // A reach below the int32 range is kept as its lowest: the copy
        // then asks for more room than it needs, never less.
        phrase.reach = static_cast<int32_t>(std::max<int64_t>(reach, INT32_MIN));
        phrase.height = static_cast<uint8_t>(height);
        phrase.state = phraseExpanded;
        used_ += decoded;
    }
    return outcome;
}

} // namespace palmleaf
