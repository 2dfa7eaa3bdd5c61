/*
 * Works on the UTF-8 character that the newest byte of a token has just completed, in a buffer
 * filled in either scan direction. One decoding step finds that character, and the normalising and
 * word-end steps act on its result only when it takes two bytes or more, so ASCII passes them
 * untouched. Nothing is remembered between calls: each answer comes from the buffer, an index or
 * length, and the direction.
 */
#include "markup/utf8_scan_steps.hpp"

#include "base/text_encoding.hpp"

#include <span>
#include <string_view>

namespace palmleaf {

namespace {

// The bytes of buffer[first .. first + count) in text order, for either
// direction (backward buffers hold them reversed).
std::array<uint8_t, longestUtf8Sequence> textOrder(const ScanBuffer& buffer, int from, int count,
                                                   ScanDirection direction) {
    std::array<uint8_t, longestUtf8Sequence> bytes{};
    for (int k = 0; k < count && k < longestUtf8Sequence; ++k) {
        bytes[static_cast<std::size_t>(k)] =
            direction == ScanDirection::Forward ? buffer[from + k] : buffer[from - k];
    }
    return bytes;
}

} // namespace

CollectedCharacter completedCharacter(const ScanBuffer& buffer, int index,
                                      ScanDirection direction) {
    CollectedCharacter found;
    if (index < 0 || index >= tokenCapacity) {
        return found;
    }
    const uint8_t byte = buffer[index];
    if (byte < 0x80) {
        return {byte, index, 1, true};
    }
    if (direction == ScanDirection::Forward) {
        // The lead byte is at most three places back.
        for (int back = 0; back < longestUtf8Sequence && index - back >= 0; ++back) {
            if (isUtf8Continuation(buffer[index - back])) {
                continue;
            }
            const int count = back + 1;
            const auto bytes = textOrder(buffer, index - back, count, direction);
            const DecodedCharacter c = decodeUtf8({bytes.data(), static_cast<std::size_t>(count)});
            // The lengths must agree, or a stray continuation byte after a complete character
            // would count as part of it: 'A' then 0x80 gives count 2 but decodes with length 1.
            // With E2 80 99 ending at index 6, count is 3 and first is 4.
            if (c.valid && c.length == count) {
                found = {c.codePoint, index - back, count, true};
            }
            return found;
        }
        return found;
    }
    // Backward: the lead is at index, the bytes after it in text order at
    // index - 1, index - 2 ...
    if (isUtf8Continuation(byte)) {
        return found;
    }
    // Near the start of the buffer fewer bytes lie below the lead: at index 1 only two can be
    // read.
    const int available = index + 1 < longestUtf8Sequence ? index + 1 : longestUtf8Sequence;
    const auto bytes = textOrder(buffer, index, available, direction);
    const DecodedCharacter c = decodeUtf8({bytes.data(), static_cast<std::size_t>(available)});
    if (c.valid) {
        found = {c.codePoint, index - (c.length - 1), c.length, true};
    }
    return found;
}

int normaliseUtf8(ScanBuffer& buffer, int index, ScanDirection direction) {
    const CollectedCharacter c = completedCharacter(buffer, index, direction);
    if (!c.complete || c.length < 2) {
        return index;
    }
    const std::string_view replacement = normalisedReplacement(c.codePoint);
    if (replacement.empty()) {
        return index;
    }
    const int length = static_cast<int>(replacement.size());
    for (int k = 0; k < length; ++k) {
        // A backward buffer holds text reversed, so "oe" is stored as 'e' then 'o'.
        const int from = direction == ScanDirection::Forward ? k : length - 1 - k;
        buffer[c.first + k] = static_cast<uint8_t>(replacement[static_cast<std::size_t>(from)]);
    }
    // A shorter replacement leaves old bytes above this index: U+2019 at 4 to 6 becomes one byte
    // and gives 4, so collecting must go on at 5.
    return c.first + length - 1;
}

int utf8EntityText(const std::array<uint8_t, 3>& windows1252, int length,
                   std::array<uint8_t, 6>& out) {
    int n = 0;
    for (int k = 0; k < length && k < 3; ++k) {
        std::array<uint8_t, longestUtf8Sequence> bytes{};
        const int size =
            encodeUtf8(windows1252CodePoint(windows1252[static_cast<std::size_t>(k)]), bytes);
        for (int b = 0; b < size && n < static_cast<int>(out.size()); ++b) {
            out[static_cast<std::size_t>(n++)] = bytes[static_cast<std::size_t>(b)];
        }
    }
    return n;
}

bool endsWordAfter(const ScanBuffer& buffer, int index) {
    const CollectedCharacter c = completedCharacter(buffer, index, ScanDirection::Forward);
    return c.complete && c.length > 1 && breaksAnywhere(c.codePoint);
}

int wordEndBefore(const ScanBuffer& buffer, int index) {
    const CollectedCharacter c = completedCharacter(buffer, index, ScanDirection::Backward);
    // Lower indices hold later text, so bytes 0 to first - 1 are the word that follows; with first
    // at 0 nothing follows and there is no end to report.
    return c.complete && c.length > 1 && c.first > 0 && breaksAnywhere(c.codePoint) ? c.first : -1;
}

int wholeCharacterLength(const ScanBuffer& buffer, int length, ScanDirection direction) {
    // An empty span would make size() - 1 wrap around below.
    if (length <= 0) {
        return 0;
    }
    if (length > tokenCapacity) {
        length = tokenCapacity;
    }
    if (direction == ScanDirection::Forward) {
        const std::span<const uint8_t> text(buffer.data(), static_cast<std::size_t>(length));
        const std::size_t start = utf8CharacterStart(text, text.size() - 1);
        // Only the last character can be cut: "abc" then E2 80 has length 5 and keeps 3.
        return decodeUtf8(text.subspan(start)).cut ? static_cast<int>(start) : length;
    }
    // The text-order start is at the highest index: continuation bytes
    // there lost their lead.
    int kept = length;
    // The limit is one less than the longest sequence, as a cut character can leave no more
    // continuation bytes than that. With such bytes at 6 and 7 of 8, 6 are kept.
    while (kept > 0 && length - kept < longestUtf8Sequence - 1 &&
           isUtf8Continuation(buffer[kept - 1])) {
        --kept;
    }
    return kept;
}

} // namespace palmleaf
