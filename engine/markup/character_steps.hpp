#pragma once
// The per-character steps the scanners share: entity decoding and character
// normalisation at the index just stored, called only where they can change
// something. Only "&" (forward) and ";" (backward) can begin an entity and
// only bytes above 127 are changed by normalisation, so an ordinary
// character costs no call, and the scanner's index is handed over by value
// so that it stays in a register.

#include "markup/entities.hpp"
#include "markup/markup_state.hpp"
#include "markup/scanner.hpp"
#include "markup/utf8_scan_steps.hpp"

namespace palmleaf {

// decodeEntity (HTML only), then normaliseCharacter, at index, where the
// scanner has just stored c; gives the index of the last character stored,
// and sets `replaced` when an entity was decoded there. In a UTF-8 book a
// byte above 127 is part of a character, normalised once the character is
// whole (normaliseUtf8); in a double-byte code page nothing is normalised;
// in the other books each byte is one.
[[nodiscard]] inline int decodeAndNormalise(MarkupState& state, int index, uint8_t c,
                                            ScanDirection direction, bool entities,
                                            const TypesettingFlags& typesetting, bool& replaced) {
    const uint8_t opener = direction == ScanDirection::Forward ? '&' : ';';
    replaced = false;
    if (c < 128 && c != opener) {
        return index; // the common case: nothing to do
    }
    if (entities && c == opener) {
        int moved = index;
        replaced = decodeEntity(state, moved, direction, typesetting);
        index = moved;
    }
    if (state.bookEncoding.encoding == TextEncoding::Utf8) {
        // Refined keeps typographic characters as they are.
        return state.scanBuffer[index] > 127 && !typesetting.typographicCharacters
                   ? normaliseUtf8(state.scanBuffer, index, direction)
                   : index;
    }
    if (isDoubleByte(state.bookEncoding.encoding)) {
        return index; // the design's rules are for Windows-1252 bytes
    }
    if (state.scanBuffer[index] > 127) {
        int moved = index;
        normaliseCharacter(state, moved, direction, typesetting);
        index = moved;
    }
    return index;
}

// Forward, c (the byte just read) collected at index: whether it completes
// a character that ends the word it is in (see scanner.hpp), which then
// ends the token. Cheap for the books of one byte per character.
[[nodiscard]] inline bool endsWordAfterCollected(const MarkupState& state, int index, uint8_t c) {
    const TextEncoding encoding = state.bookEncoding.encoding;
    if (encoding == TextEncoding::Utf8) {
        return c > 127 && endsWordAfter(state.scanBuffer, index);
    }
    // No byte below "0" ends a character of two.
    return isDoubleByte(encoding) && c >= '0' && completesDoubleByteCharacter(state);
}

} // namespace palmleaf
