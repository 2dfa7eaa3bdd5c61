#pragma once
// What the scanners do differently in a UTF-8 book, on the token being
// collected in `scanBuffer`. Forward scans collect bytes in text order,
// backward scans in reverse, so a character is complete when its last byte
// arrives (forward) or its lead byte (backward). The steps here find the
// character just completed, normalise it by code point (the design's rules
// for the characters the Windows-1252 bytes stand for), give entities
// their UTF-8 form, and cut a token that ran out of room between two
// characters, never inside one. Continuation bytes are never rewritten on
// their own: a byte above 127 is only part of a character here.

#include "base/fixed_text.hpp"
#include "markup/entities.hpp"
#include "markup/token.hpp"

#include <array>
#include <cstdint>

namespace palmleaf {

using ScanBuffer = FixedArray<uint8_t, tokenCapacity>;

struct CollectedCharacter {
    char32_t codePoint = 0;
    int first = 0;         // the lowest buffer index of its bytes
    int length = 0;        // its bytes
    bool complete = false; // a valid character whose bytes are all there
};

// The character that the byte stored at index completes: forward, the one
// whose last byte is at index; backward, the one whose lead byte is.
CollectedCharacter completedCharacter(const ScanBuffer& buffer, int index, ScanDirection direction);

// Normalises the character completed at index (U+2019 becomes "'", U+0153
// "oe" ...); gives the index of the last byte now stored, as the byte
// rules of normaliseCharacter do.
[[nodiscard]] int normaliseUtf8(ScanBuffer& buffer, int index, ScanDirection direction);

// The UTF-8 form of an entity's replacement, given as the Windows-1252
// bytes of the entity table: each byte's character, encoded. At most two
// bytes per character; gives the length.
int utf8EntityText(const std::array<uint8_t, 3>& windows1252, int length,
                   std::array<uint8_t, 6>& out);

// Characters of scripts written without blanks end the word they are in:
// forward, whether the character completed at index (its last byte) is
// one; backward, when the character completed at index (its lead byte) is
// one and characters follow it in the token, the buffer index of its
// lowest byte, where the token before it ends; otherwise -1.
bool endsWordAfter(const ScanBuffer& buffer, int index);
int wordEndBefore(const ScanBuffer& buffer, int index);

// How many of the `length` bytes collected a token keeps when it ran out
// of room: forward, without a character cut at its end; backward, without
// the continuation bytes that lost their lead at the text-order start.
int wholeCharacterLength(const ScanBuffer& buffer, int length, ScanDirection direction);

} // namespace palmleaf
