#pragma once
// The HUFF/CDIC decoder of MobiPocket books (compression 17480). A book
// holds one HUFF record (a 256-entry table indexed by the next 8 bits of
// the code, and the lowest and highest codes of each length 1 to 32) and
// one or more CDIC records (the dictionary: phrases, each stored as it is
// or itself Huffman-coded with the same tables). A text record is a bit
// stream of codes; each code names a phrase.
//
// The tables are read once, when the book opens, into one area whose size
// the book's records give and which is refused above maxHuffCdicBytes;
// every phrase's place is checked against its CDIC record then, so
// decoding trusts the index. Decoding a record writes at most the output's
// size, descends through coded phrases at most maxPhraseDepth deep, reads
// at most huffCdicStepsPerByte codes (at every level) for each byte it has
// written and as many before the first, and stops where the stream stops
// making sense (a code longer than 32 bits, a phrase number past the
// dictionary, a phrase that contains itself, too deep a chain, codes that
// give next to nothing): the record reads as far as it is sound, and the
// result says whether it was. A coded phrase, once decoded whole, is kept
// in the area's expansion part with what decoding it took, so that it
// costs a copy the next time; the copy is used only where decoding it
// afresh would stay within both bounds, and counts the codes it stands
// for, so a record decodes the same, with the same outcome, whatever was
// read before it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace palmleaf {

// The CDIC records of a book may hold this many bytes in all; decoded
// phrases are kept in room of twice that, and decoded afresh once it is
// used up.
inline constexpr int64_t maxHuffCdicBytes = 4 * 1024 * 1024;
inline constexpr uint32_t maxHuffCdicPhrases = 1u << 20;
inline constexpr int maxPhraseDepth = 16;

// A record may read this many codes for each byte it has written and as
// many before the first. A dictionary whose phrases each give at least a
// byte never needs more: a code that has given its first byte shares it
// with at most one code at each other level, and the codes still waiting
// for theirs are the chain being descended. A damaged dictionary can fan
// out into phrases that give nothing and so cost steps without end for a
// few bytes; the bound keeps a record's work within this multiple of its
// output, whatever the dictionary.
inline constexpr int huffCdicStepsPerByte = maxPhraseDepth + 1;

enum class HuffCdicOutcome : uint8_t {
    Whole,   // the stream read to its end
    Full,    // the output filled while phrases remained
    Damaged, // stopped where the stream or the dictionary stopped making sense
};

// What decoding one record came to.
struct HuffCdicDecoded {
    int32_t length = 0; // bytes written
    HuffCdicOutcome outcome = HuffCdicOutcome::Whole;
    // Codes read at every level, a kept phrase counted as the codes that
    // decoding it whole afresh reads (even where a full output cuts its
    // copy): at most huffCdicStepsPerByte * (length + 1).
    uint64_t steps = 0;
};

class HuffCdicTables {
  public:
    // Reads the HUFF record and makes room for CDIC records of cdicBytes
    // bytes in all. False for a record that is not a HUFF record, a table
    // entry of code length 0 or more than 32, or room past the bound (or
    // not to be had).
    [[nodiscard]] bool begin(std::span<const uint8_t> huff, int64_t cdicBytes);
    // Copies one CDIC record in and indexes its phrases. False (and the
    // tables cleared) for a record that is not a CDIC record, does not fit
    // the room begin made, or holds a phrase offset or length outside
    // itself.
    [[nodiscard]] bool addCdic(std::span<const uint8_t> cdic);
    // True once begin succeeded and the CDIC records added so far hold
    // every phrase they announce.
    bool complete() const;
    void clear();

    // Decodes one text record's stream into output: the bytes written (at
    // most output.size()), whether the record was sound, and its steps.
    // Incomplete tables decode nothing, as damaged.
    HuffCdicDecoded decode(std::span<const uint8_t> input, std::span<uint8_t> output);

    uint32_t phraseCount() const { return phraseCount_; }

  private:
    struct Phrase {
        uint32_t offset = 0; // the stored or coded bytes, in area_
        uint32_t length = 0;
        uint32_t expandedOffset = 0; // a coded phrase once decoded whole
        uint32_t expandedLength = 0;
        uint32_t steps = 0; // codes read at every level below it, decoding it whole
        // How far, decoding it, the codes read ran ahead of the bytes
        // written at most, from where they stood at its start (see Run).
        int32_t reach = 0;
        uint8_t state = 0;  // stored, coded, expanded
        uint8_t height = 0; // coded levels in it: its expansion stands for a decoding this deep
        bool busy = false;  // being decoded
    };
    enum class Outcome { More, Stop };
    // One record's decoding: its output, and why it stopped. lead is the
    // codes read less huffCdicStepsPerByte for each byte written; a code
    // may be read while it is below huffCdicStepsPerByte. mostLead is the
    // most it was when a code was read.
    struct Run {
        uint8_t* bytes;
        std::size_t capacity;
        std::size_t length;
        int64_t lead;
        int64_t mostLead;
        HuffCdicOutcome outcome;
    };

    bool indexCdic(std::span<const uint8_t> cdic);
    Outcome decodeStream(const uint8_t* input, std::size_t length, Run& run, int depth,
                         int& height);
    Outcome emitPhrase(uint32_t index, Run& run, int depth, int& height);
    static Outcome copy(const uint8_t* bytes, std::size_t length, Run& run);
    static Outcome damaged(Run& run);

    uint32_t table1_[256] = {};
    uint64_t minCode_[33] = {}; // left-aligned to 32 bits, as 64-bit values
    uint64_t maxCode_[33] = {};
    std::unique_ptr<uint8_t[]> area_;
    std::size_t areaSize_ = 0;
    std::size_t dictionaryEnd_ = 0; // the CDIC bytes; expansions follow
    std::size_t cdicRoom_ = 0;
    std::size_t used_ = 0;
    std::unique_ptr<Phrase[]> phrases_;
    uint32_t phraseCount_ = 0; // announced by the CDIC records
    uint32_t phrasesIndexed_ = 0;
    bool begun_ = false;
};

} // namespace palmleaf
