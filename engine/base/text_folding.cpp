/*
 * Turns characters of a book's bytes into folded code points and works out which bytes could begin
 * a match. reset() fixes the rules and builds the ASCII and code page tables, so it has to run
 * before any folding or marking. fold() then answers from those tables or the cache, calling
 * computeFold() on a miss. watchFor() fills the mark tables that byteMayHold() and mayHold() read;
 * they depend on the current rules and encoding, so a change of either calls for marking again.
 */
#include "base/text_folding.hpp"

#include <algorithm>

namespace palmleaf {

namespace {

FoldedCharacter single(char32_t c) {
    FoldedCharacter f;
    f.codePoints[0] = c;
    f.length = 1;
    return f;
}

} // namespace

ReadCharacter decodeAt(const TextEncodingState& encoding, std::span<const uint8_t> text,
                       std::size_t at) {
    if (at >= text.size()) {
        return {};
    }
    const uint8_t byte = text[at];
    if (byte < 0x80) {
        return {byte, 1};
    }
    const TextEncoding kind = encoding.bookEncoding.encoding;
    if (kind == TextEncoding::Utf8) {
        const DecodedCharacter c = decodeUtf8(text.subspan(at));
        return {c.valid ? c.codePoint : replacementCharacter,
                static_cast<uint8_t>(c.length > 0 ? c.length : 1)};
    }
    if (!isMultiByte(kind)) {
        return {eightBitCharacter(encoding, byte), 1};
    }
    // Any other multi-byte encoding: its own boundaries, the platform's
    // converter for the code point.
    const std::size_t next = nextBoundary(kind, text, at);
    // At least 1, so that a caller stepping by length always moves on; at most 255, which is all a
    // uint8_t holds.
    const auto length = static_cast<uint8_t>(next > at ? std::min<std::size_t>(next - at, 255) : 1);
    char32_t c = replacementCharacter;
    if (encoding.codePages == nullptr ||
        encoding.codePages->decodeCharacters(kind, text.subspan(at, length), {&c, 1}) != 1) {
        c = replacementCharacter;
    }
    return {c, length};
}

void CharacterFolding::reset(const TextEncodingState& encoding, TextFolder* folder,
                             FoldOptions options) {
    // The same rules for the same characters keep what is folded already:
    // a search after a find folds no character again.
    const Rules rules{folder, options, encoding.bookEncoding.encoding, encoding.codePageOf};
    // The address alone is not enough: the same state object can come to hold another encoding.
    if (encoding_ == &encoding && rules == rules_) {
        return;
    }
    rules_ = rules;
    encoding_ = &encoding;
    folder_ = folder;
    options_ = options;
    eightBit_ = !isMultiByte(encoding.bookEncoding.encoding);
    utf8_ = encoding.bookEncoding.encoding == TextEncoding::Utf8;
    cache_.fill(CacheEntry{});
    // Filled before the code page table, which copies its first 128 entries from here. With
    // ignoreCase, "A" (65) becomes 65 + 32 = 97, "a".
    for (char32_t c = 0; c < 128; ++c) {
        const bool upper = c >= 'A' && c <= 'Z';
        ascii_[c] = single(options.ignoreCase && upper ? c + 32 : c);
    }
    if (eightBit_) {
        for (int b = 0; b < 256; ++b) {
            const auto byte = static_cast<uint8_t>(b);
            eightBitTable_[static_cast<std::size_t>(b)] =
                byte < 128 ? ascii_[byte] : computeFold(eightBitCharacter(encoding, byte));
        }
    }
}

FoldedCharacter CharacterFolding::computeFold(char32_t codePoint) {
    if (codePoint < 128) {
        return ascii_[codePoint];
    }
    if (folder_ == nullptr) {
        return single(codePoint);
    }
    return folder_->fold(codePoint, options_);
}

void CharacterFolding::watchFor(char32_t wanted) {
    asciiMay_.fill(false);
    byteMay_.fill(false);
    twoByteMay_.fill(false);
    threeByteMay_.fill(0);
    const auto holds = [wanted](const FoldedCharacter& f) {
        for (int k = 0; k < f.length; ++k) {
            if (f.codePoints[static_cast<std::size_t>(k)] == wanted) {
                return true;
            }
        }
        return false;
    };
    // Clears earlier marks first, so extra markCharacter() calls belong after watchFor().
    markCharacter(wanted);
    for (char32_t c = 0; c < 128; ++c) {
        if (holds(ascii_[c])) {
            markCharacter(c);
        }
    }
    if (eightBit_) {
        for (std::size_t b = 128; b < 256; ++b) {
            byteMay_[b] = holds(eightBitTable_[b]);
        }
        return;
    }
    if (folder_ != nullptr) {
        for (const ChangedCharacter& changed : folder_->changedCharacters(options_)) {
            if (holds(changed.folded)) {
                markCharacter(changed.codePoint);
            }
        }
    }
}

void CharacterFolding::markCharacter(char32_t c) {
    if (c < 128) {
        asciiMay_[c] = true;
    } else if (eightBit_) {
        // Every byte is tried, since more than one may read as c; a character the code page lacks
        // marks nothing.
        for (std::size_t b = 128; b < 256; ++b) {
            byteMay_[b] =
                byteMay_[b] || eightBitCharacter(*encoding_, static_cast<uint8_t>(b)) == c;
        }
    } else if (c < 0x800) {
        // Indexed by the lead byte's low five bits: U+00E9 >> 6 is 3, as is 0xC3 & 0x1F. The mark
        // covers all 64 characters sharing that lead byte.
        twoByteMay_[c >> 6] = true;
    } else if (c < 0x10000) {
        // U+1E9E (E1 BA 9E) sets bit 58 of entry 1: 0xE1 & 0x0F is 1 and 0xBA & 0x3F is 58.
        threeByteMay_[c >> 12] |= uint64_t{1} << ((c >> 6) & 0x3F);
    }
    // Four-byte sequences are never told from their bytes.
}

} // namespace palmleaf
