/*
 * Sends each scan to the PalmDOC or HTML scanner by documentKind, and gives those scanners the
 * shared steps for finishing a token. Bytes gathered in scanBuffer pass through keptLength into
 * the token, in reverse when reading backward. The other helpers find where multi-byte characters
 * begin and end: in a double-byte code page from the record held in recordBuffer, in UTF-8 from
 * the bytes themselves. They move the shared cursor, so a step too many or too few would make the
 * next scan start inside a character.
 */
#include "markup/scanner.hpp"

#include "base/clamp.hpp"
#include "markup/html_forward_scan.hpp"
#include "markup/html_scanner.hpp"
#include "markup/markup_state.hpp"
#include "markup/palmdoc_scanner.hpp"
#include "markup/utf8_scan_steps.hpp"
#include "store/text_cursor.hpp"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>

namespace palmleaf {

bool scanForward(MarkupState& state, Token& token) {
    // Both notes belong to a single forward token and are set afresh here, or the last token's
    // would carry over. scanBackward does not reset them.
    state.spaceBefore = 1; // the HTML scan notes what it meets
    state.afterCut = 0;
    switch (state.documentKind) {
    case DocumentKind::PalmDoc:
        return scanPalmDocForward(state, token, state.typesetting);
    case DocumentKind::Html:
        return scanHtmlForward(state, token, state.typesetting);
    default:
        return false;
    }
}

bool scanBackward(MarkupState& state, Token& token) {
    switch (state.documentKind) {
    case DocumentKind::PalmDoc:
        return scanPalmDocBackward(state, token, state.typesetting);
    case DocumentKind::Html:
        return scanHtmlBackward(state, token, state.typesetting);
    default:
        return false;
    }
}

namespace {

// A multi-byte token long enough to have run out of room keeps whole
// characters only. Shorter ones ended where the text did, at an ASCII byte.
// Backward, a double-byte token's text-order start cannot be told from its
// own bytes; it is kept as it is.
int keptLength(const MarkupState& state, int length, ScanDirection direction) {
    const TextEncoding encoding = state.bookEncoding.encoding;
    if (length < html_scan::overflowIndex) {
        return length;
    }
    if (encoding == TextEncoding::Utf8) {
        // The direction matters because a backward scan has gathered the bytes in reverse order.
        return wholeCharacterLength(state.scanBuffer, length, direction);
    }
    // Characters are counted from the first byte of scanBuffer, so the token has to begin at a
    // character's start. If 150 bytes were gathered and the last is a lead byte, its start is 149,
    // and 149 bytes are kept.
    if (isDoubleByte(encoding) && direction == ScanDirection::Forward && length > 0) {
        const std::span<const uint8_t> text(state.scanBuffer.data(),
                                            static_cast<std::size_t>(length));
        const auto last = static_cast<std::size_t>(length - 1);
        return doubleByteCharacterEndsAt(encoding, text, last)
                   ? length
                   : static_cast<int>(doubleByteCharacterStart(encoding, text, last));
    }
    return length;
}

// The text of the record in the buffer.
std::span<const uint8_t> heldRecord(const MarkupState& state) {
    const int32_t length = clampTo<int32_t>(state.recordLength, 0, maxRecordText);
    return {state.recordBuffer.data(), static_cast<std::size_t>(length)};
}

// Where the byte at offset of the record in the buffer lies: the start and
// end offsets of its character. Nothing when record is not the one held.
struct HeldCharacter {
    std::size_t start = 0;
    std::size_t end = 0;
};
// The end is one past the last byte: for a two-byte character at offsets 6 and 7, asking for
// either gives start 6 and end 8. An offset equal to the record's length gives nothing.
std::optional<HeldCharacter> heldCharacter(const MarkupState& state, int32_t record,
                                           int32_t offset) {
    const std::span<const uint8_t> text = heldRecord(state);
    if (record != state.loadedRecord || offset < 0 ||
        static_cast<std::size_t>(offset) >= text.size()) {
        return std::nullopt;
    }
    const TextEncoding encoding = state.bookEncoding.encoding;
    const std::size_t start =
        doubleByteCharacterStart(encoding, text, static_cast<std::size_t>(offset));
    return HeldCharacter{start, nextDoubleByteBoundary(encoding, text, start)};
}

// The byte just read forward: the one before the cursor.
std::optional<HeldCharacter> characterJustRead(const MarkupState& state) {
    const BookPosition cursor = state.cursor;
    if (cursor.offset > 0) {
        return heldCharacter(state, cursor.record, cursor.offset - 1);
    }
    // At offset 0 the byte just read was the last of the record before. recordLength belongs to
    // the loaded record, so this holds only while that earlier record is still loaded, which
    // heldCharacter checks.
    return heldCharacter(state, cursor.record - 1, state.recordLength - 1);
}

} // namespace

void deliverForward(MarkupState& state, Token& token, int length) {
    length = clampTo<int>(length, 0,
                          tokenCapacity); // within both buffers, whose capacity is tokenCapacity
    // Only the copy is shortened; the cursor is not moved here.
    length = keptLength(state, length, ScanDirection::Forward);
    std::memcpy(token.text.data(), state.scanBuffer.data(), static_cast<std::size_t>(length));
    if (length < tokenCapacity) {
        token.text[length] = '\0';
    }
    token.length = static_cast<int16_t>(length);
}

void deliverBackward(MarkupState& state, Token& token, int length) {
    length = clampTo<int>(length, 0, tokenCapacity);
    length = keptLength(state, length, ScanDirection::Backward);
    for (int k = 0; k < length; ++k) {
        // The word "cat" was gathered as t, a, c, so k = 0 takes index 2. Shortening length
        // therefore drops bytes from the front of the text. No closing zero is written: readers
        // have to go by token.length.
        token.text[k] = static_cast<char>(state.scanBuffer[length - 1 - k]);
    }
    token.length = static_cast<int16_t>(length);
}

bool completesDoubleByteCharacter(const MarkupState& state) {
    const std::optional<HeldCharacter> held = characterJustRead(state);
    const BookPosition cursor = state.cursor;
    // The same byte characterJustRead looks at, as an offset in its record.
    const std::size_t read = cursor.offset > 0
                                 ? static_cast<std::size_t>(cursor.offset - 1)
                                 : static_cast<std::size_t>(std::max(state.recordLength - 1, 0));
    // For a character at offsets 6 and 7, the cursor stands at 7 after the lead byte and end is 8,
    // not 7: false. After the second byte both are 8: true.
    return held && held->end == read + 1 && held->end - held->start >= 2;
}

bool endsWordBefore(MarkupState& state, Token& token, int index) {
    int end = -1;
    if (isDoubleByte(state.bookEncoding.encoding)) {
        const std::optional<HeldCharacter> held =
            heldCharacter(state, state.cursor.record, state.cursor.offset);
        const auto length = held ? static_cast<int>(held->end - held->start) : 0;
        if (held && held->start == static_cast<std::size_t>(state.cursor.offset) && length >= 2 &&
            index - (length - 1) > 0) {
            // The character fills the entries from end to index, and the entries below end are the
            // text that follows it. With index 5 and two bytes, end is 4 and entries 0 to 3 are
            // delivered.
            end = index - (length - 1);
        }
    } else {
        end = wordEndBefore(state.scanBuffer, index);
    }
    // Nothing follows the character in the token, so it stays and the scan can go on gathering.
    if (end <= 0) {
        return false;
    }
    for (int k = end; k <= index; ++k) {
        stepForward(state); // over the character's bytes
    }
    // Noted only after the steps, when the cursor has left the character and stands on the first
    // one delivered.
    state.tokenStart = state.cursor;
    deliverBackward(state, token, end);
    return true;
}

void skipToCharacterForward(MarkupState& state) {
    const TextEncoding encoding = state.bookEncoding.encoding;
    if (isDoubleByte(encoding)) {
        // The rest of the character whose bytes the cut went into.
        const BookPosition cursor = state.cursor;
        // Looked up once, before the cursor moves. With the cursor at 7 in a character from 6 to
        // 8, one step follows; at a character's start, none.
        const std::optional<HeldCharacter> held =
            heldCharacter(state, cursor.record, cursor.offset);
        if (held && held->start < static_cast<std::size_t>(cursor.offset)) {
            for (std::size_t k = static_cast<std::size_t>(cursor.offset); k < held->end; ++k) {
                stepForward(state);
            }
        }
        return;
    }
    for (int k = 0; k < longestUtf8Sequence - 1; ++k) {
        uint8_t b = 0;
        if (!readNextChar(state, b)) {
            return;
        }
        if (!isUtf8Continuation(b)) {
            // This byte begins the next character, so it is given back for the next scan to read.
            stepBack(state);
            return;
        }
    }
}

void skipToCharacterBackward(MarkupState& state) {
    const TextEncoding encoding = state.bookEncoding.encoding;
    if (isDoubleByte(encoding)) {
        const BookPosition cursor = state.cursor;
        const std::optional<HeldCharacter> held =
            heldCharacter(state, cursor.record, cursor.offset);
        // From offset 7 in a character that starts at 6, one step back; none when the cursor is
        // already at the start.
        if (held) {
            for (std::size_t k = held->start; k < static_cast<std::size_t>(cursor.offset); ++k) {
                stepBack(state);
            }
        }
        return;
    }
    for (int k = 0; k < longestUtf8Sequence - 1; ++k) {
        uint8_t b = 0;
        const bool ok = readNextChar(state, b);
        stepBack(state);
        // The byte is read only to look at it, and the step back above undoes that. The last test
        // moves the cursor, and runs only when the byte is a continuation byte. For a three-byte
        // character at 10 to 12 with the cursor on 12, it goes to 11, then 10, and stops at the
        // lead byte. Reaching the lower bound ends the walk too.
        if (!ok || !isUtf8Continuation(b) || isAtOrBeforeLowerBound(state, stepBack(state))) {
            return;
        }
    }
}

} // namespace palmleaf
