#pragma once
// Folding characters so that two texts compare without regard to case and,
// when asked, to diacritics: the search folds the search text and the
// book's text alike and compares what results. The rules are Unicode's
// (full case folding: "ß" and "SS" both fold to "ss"; canonical
// decomposition, so "é" and "e" followed by U+0301 compare equal; dropping
// the non-spacing marks that decomposition leaves, for ignoring
// diacritics) and come from the platform through TextFolder, never from a
// table here. Without a platform folder only A to Z fold.
//
// Why it is cheap: ASCII folds by a table of 128 entries, with no call; an
// 8-bit code page's 256 characters are folded once per search; any other
// character is folded by the platform once and then kept in a small cache
// of the search's own, so a book's text costs no virtual call per byte.
//
// Characters are read from the book's bytes by its encoding (decodeAt):
// UTF-8 here, any other multi-byte encoding by its own boundaries and the
// platform's converter.

#include "base/fixed_text.hpp"
#include "base/text_encoding.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace palmleaf {

// What a comparison ignores.
struct FoldOptions {
    bool ignoreCase = true;
    bool ignoreDiacritics = false;

    friend bool operator==(const FoldOptions&, const FoldOptions&) = default;
};

// A character folds to at most this many code points (full case folding
// gives up to three, a decomposed Hangul syllable three); none for a mark
// that is dropped.
inline constexpr int maxFoldedLength = 4;

struct FoldedCharacter {
    std::array<char32_t, maxFoldedLength> codePoints{};
    uint8_t length = 0;
};

struct ChangedCharacter {
    char32_t codePoint = 0;
    FoldedCharacter folded;
};

// The platform's folding rules (platform/icu).
class TextFolder {
  public:
    virtual ~TextFolder() = default;
    // codePoint decomposed canonically; then, as options ask, case folded
    // fully and its non-spacing marks dropped. Cut at maxFoldedLength.
    virtual FoldedCharacter fold(char32_t codePoint, FoldOptions options) = 0;
    // Every character that folds under options to anything but itself,
    // with what it folds to, in code point order; kept for the folder's
    // life. The search tells from it which bytes cannot begin a match.
    virtual std::span<const ChangedCharacter> changedCharacters(FoldOptions options) = 0;
    // Whether codePoint is a combining mark: a match that ends before one
    // would cut a decomposed character ("e" is not in "é").
    virtual bool isCombiningMark(char32_t codePoint) = 0;
};

// The platform's folder as the engine state keeps it (none: only A to Z
// fold); kept by resets, like the code pages.
struct FoldingState {
    TextFolder* textFolder = nullptr;
};

// A character of the book's text read from its bytes.
struct ReadCharacter {
    char32_t codePoint = replacementCharacter;
    uint8_t length = 1; // bytes it takes, at least 1 inside a text
};

// The character that begins at text[at] (at < text.size()) in the book's
// encoding; bad bytes read as U+FFFD, one maximal bad run at a time, as
// the encoding's own stepping gives them.
ReadCharacter decodeAt(const TextEncodingState& encoding, std::span<const uint8_t> text,
                       std::size_t at);

// Folds characters for one search: the platform's rules behind the ASCII
// table, the code page's table and the cache described above.
class CharacterFolding {
  public:
    // Folds by these rules from now on; what is folded already is kept
    // while they stay the same.
    void reset(const TextEncodingState& encoding, TextFolder* folder, FoldOptions options);

    FoldOptions options() const { return options_; }

    // The folded form of a code point.
    const FoldedCharacter& fold(char32_t codePoint) {
        if (codePoint < 128) {
            return ascii_[codePoint];
        }
        CacheEntry& entry = cache_[codePoint % cacheSize];
        if (entry.key != codePoint) {
            entry.key = codePoint;
            entry.folded = computeFold(codePoint);
        }
        return entry.folded;
    }

    // The character at text[at] (at < text.size()), folded; `length` gets
    // the bytes it takes. Two- and three-byte UTF-8 sequences that are well
    // formed are read here; anything else as decodeAt reads it.
    const FoldedCharacter& foldAt(std::span<const uint8_t> text, std::size_t at, int& length) {
        const uint8_t byte = text[at];
        length = 1;
        if (byte < 0x80) {
            return ascii_[byte];
        }
        if (eightBit_) {
            return eightBitTable_[byte];
        }
        const std::size_t left = text.size() - at;
        if (!utf8_) {
            // Another multi-byte encoding: as decodeAt reads it.
        } else if (byte >= 0xC2 && byte <= 0xDF && left >= 2 && isUtf8Continuation(text[at + 1])) {
            length = 2;
            return fold((char32_t{byte & 0x1Fu} << 6) | (text[at + 1] & 0x3Fu));
        } else if (byte >= 0xE0 && byte <= 0xEF && left >= 3 && isUtf8Continuation(text[at + 1]) &&
                   isUtf8Continuation(text[at + 2])) {
            const char32_t c = (char32_t{byte & 0x0Fu} << 12) |
                               (char32_t{text[at + 1] & 0x3Fu} << 6) | (text[at + 2] & 0x3Fu);
            if (c >= 0x800 && (c < 0xD800 || c > 0xDFFF)) {
                length = 3;
                return fold(c);
            }
        }
        const ReadCharacter c = decodeAt(*encoding_, text, at);
        length = c.length;
        return fold(c.codePoint);
    }

    // Whether codePoint is a combining mark (none without a folder).
    bool isCombiningMark(char32_t codePoint) const {
        return codePoint >= 0x300 && folder_ != nullptr && folder_->isCombiningMark(codePoint);
    }

    // Appends the folded form of text to out, cut at its capacity.
    template <std::size_t N> void foldText(std::string_view text, FixedList<char32_t, N>& out) {
        const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()),
                                             text.size());
        for (std::size_t at = 0; at < bytes.size();) {
            int length = 1;
            const FoldedCharacter& f = foldAt(bytes, at, length);
            for (int k = 0; k < f.length; ++k) {
                out.push(f.codePoints[static_cast<std::size_t>(k)]);
            }
            at += static_cast<std::size_t>(length);
        }
    }

    // Marks which characters may hold `wanted` once folded, for
    // mayHold(): wanted itself, every character the folder changes into
    // something that holds it, and those given to markCharacter.
    void watchFor(char32_t wanted);
    void markCharacter(char32_t codePoint);

    // Whether a byte that is a character by itself (ASCII; any byte of an
    // 8-bit code page) may fold to something holding the watched code
    // point; true for every other byte.
    bool byteMayHold(uint8_t byte) const {
        return byte < 0x80 ? asciiMay_[byte] : !eightBit_ || byteMay_[byte];
    }

    // Whether the character at text[at] may fold to something holding the
    // watched code point; false only when it certainly does not, and then
    // `length` gets its length in bytes. Told from its bytes alone: the
    // byte in an 8-bit code page; in UTF-8 the lead byte (and the second
    // byte of a three-byte sequence), for well-formed sequences only.
    bool mayHold(std::span<const uint8_t> text, std::size_t at, int& length) const {
        const uint8_t byte = text[at];
        length = 1;
        if (byte < 0x80) {
            return asciiMay_[byte];
        }
        if (eightBit_) {
            return byteMay_[byte];
        }
        if (!utf8_) {
            return true; // another multi-byte encoding: never told from its bytes
        }
        const std::size_t left = text.size() - at;
        if (byte >= 0xC2 && byte <= 0xDF && left >= 2 && isUtf8Continuation(text[at + 1])) {
            length = 2;
            return twoByteMay_[byte & 0x1F];
        }
        if (byte >= 0xE0 && byte <= 0xEF && left >= 3 && isUtf8Continuation(text[at + 1]) &&
            isUtf8Continuation(text[at + 2]) && !(byte == 0xE0 && text[at + 1] < 0xA0) &&
            !(byte == 0xED && text[at + 1] >= 0xA0)) {
            length = 3;
            return (threeByteMay_[byte & 0x0F] >> (text[at + 1] & 0x3F)) & 1;
        }
        return true;
    }

  private:
    struct CacheEntry {
        char32_t key = 0xFFFFFFFF;
        FoldedCharacter folded;
    };
    static constexpr std::size_t cacheSize = 2048;

    FoldedCharacter computeFold(char32_t codePoint);

    struct Rules {
        TextFolder* folder = nullptr;
        FoldOptions options;
        TextEncoding encoding = TextEncoding::Windows1252;
        std::optional<TextEncoding> codePageOf;

        friend bool operator==(const Rules&, const Rules&) = default;
    };
    Rules rules_;

    const TextEncodingState* encoding_ = nullptr;
    TextFolder* folder_ = nullptr;
    FoldOptions options_;
    bool eightBit_ = true;
    bool utf8_ = false;
    std::array<FoldedCharacter, 128> ascii_{};
    std::array<FoldedCharacter, 256> eightBitTable_{};
    std::array<CacheEntry, cacheSize> cache_{};
    // What watchFor() marks: by ASCII byte, by code page byte, by the lead
    // byte of a two-byte sequence, by lead byte and one bit for each
    // second byte of a three-byte sequence.
    std::array<bool, 128> asciiMay_{};
    std::array<bool, 256> byteMay_{};
    std::array<bool, 32> twoByteMay_{};
    std::array<uint64_t, 16> threeByteMay_{};
};

} // namespace palmleaf
