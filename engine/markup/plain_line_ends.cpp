#include "markup/plain_line_ends.hpp"

#include "base/text_encoding.hpp"
#include "base/text_helpers.hpp"
#include "markup/markup_state.hpp"
#include "store/text_cursor.hpp"

#include <algorithm>
#include <array>

namespace palmleaf {

namespace {

constexpr bool isBlank(uint8_t c) {
    return c == ' ' || c == '\t';
}
constexpr bool isLineEndByte(uint8_t c) {
    return c == '\n' || c == '\r';
}
constexpr bool isAsciiDigit(uint32_t c) {
    return c >= '0' && c <= '9';
}

// Letter case by code point, for the scripts the code pages hold: Latin,
// Greek and Cyrillic. Anything else has no case here.
bool isUpperCase(char32_t c) {
    if (c < 128) {
        return c >= 'A' && c <= 'Z';
    }
    if (c >= 0xC0 && c <= 0xDE) {
        return c != 0xD7;
    }
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x138 || c == 0x17F) {
            return false;
        }
        if (c == 0x178) {
            return true;
        }
        const bool inOddRun = (c >= 0x139 && c <= 0x148) || c >= 0x179;
        return (c % 2 == 1) == inOddRun;
    }
    if (c >= 0x386 && c <= 0x3AB) {
        return c != 0x387;
    }
    if (c >= 0x400 && c <= 0x42F) {
        return true;
    }
    return c >= 0x460 && c <= 0x4FF && c % 2 == 0;
}

bool isLowerCase(char32_t c) {
    if (c < 128) {
        return c >= 'a' && c <= 'z';
    }
    if (c >= 0xDF && c <= 0xFF) {
        return c != 0xF7;
    }
    if (c >= 0x100 && c <= 0x17F) {
        return !isUpperCase(c);
    }
    if (c >= 0x3AC && c <= 0x3CE) {
        return true;
    }
    if (c >= 0x430 && c <= 0x45F) {
        return true;
    }
    return c >= 0x460 && c <= 0x4FF && c % 2 == 1;
}

// A letter of an alphabetic script: cased, or at least not punctuation,
// a symbol or an ideograph.
bool isWordLetter(char32_t c) {
    if (c < 128) {
        return isAsciiLetter(static_cast<unsigned char>(c));
    }
    if (isUpperCase(c) || isLowerCase(c)) {
        return true;
    }
    return c >= 0xC0 && c != 0xD7 && c != 0xF7 && !(c >= 0x2000 && c <= 0x2BFF) &&
           !(c >= 0xFE00 && c <= 0xFFFF) && !breaksAnywhere(c);
}

bool isBullet(char32_t c) {
    // Not the dashes: a sentence may go on after one at a line start.
    constexpr std::array<char32_t, 8> bullets = {'-',    '*',    '+',    0x2022,
                                                 0x00B7, 0x25CF, 0x25E6, 0x2023};
    return std::find(bullets.begin(), bullets.end(), c) != bullets.end();
}

struct Character {
    char32_t codePoint = 0;
    std::size_t length = 1;
};

Character characterAt(const TextEncodingState& encoding, std::span<const uint8_t> text,
                      std::size_t at) {
    const TextEncoding e = encoding.bookEncoding.encoding;
    if (e == TextEncoding::Utf8) {
        const DecodedCharacter decoded = decodeUtf8(text.subspan(at));
        return {decoded.valid ? decoded.codePoint : replacementCharacter,
                std::max<std::size_t>(decoded.length, 1)};
    }
    if (isDoubleByte(e)) {
        // The code point from the platform's converter, where there is one.
        const std::size_t length = nextBoundary(e, text, at) - at;
        std::array<char32_t, 1> codePoint{text[at] < 128 && length == 1 ? char32_t{text[at]}
                                                                        : replacementCharacter};
        if (length > 1 && encoding.codePages) {
            (void)encoding.codePages->decodeCharacters(e, text.subspan(at, length), codePoint);
        }
        return {codePoint[0], std::max<std::size_t>(length, 1)};
    }
    return {eightBitCharacter(encoding, text[at]), 1};
}

// Where a character ends that began at or before `end` - 1.
std::size_t characterStartBefore(const TextEncodingState& encoding, std::span<const uint8_t> text,
                                 std::size_t end) {
    const TextEncoding e = encoding.bookEncoding.encoding;
    if (e == TextEncoding::Utf8) {
        return utf8CharacterStart(text, end - 1);
    }
    return isDoubleByte(e) ? doubleByteCharacterStart(e, text, end - 1) : end - 1;
}

// What the rules ask of one source line.
struct LineFacts {
    bool blank = true;
    int indent = 0;                   // columns before the first character that is not a blank
    std::size_t first = 0;            // byte index of that character
    std::size_t end = 0;              // byte index after the last character that is not a blank
    bool listItem = false;            // it begins with a bullet or a number, then a blank
    int upper = 0;                    // letters in capitals
    int lower = 0;                    // small letters
    int uncased = 0;                  // letters of scripts without case (ideographs...)
    int letterOrDigit = 0;            // characters of words at all
    char32_t repeated = 0;            // the one character the line repeats, or 0
    int marks = 0;                    // characters that are not blanks
    std::array<int, 6> textColumns{}; // where text resumes after a list marker or wide gap
    int columnCount = 0;
};

int columnsOf(char32_t c, int column) {
    if (c == '\t') {
        return (column / 8 + 1) * 8 - column;
    }
    return breaksAnywhere(c) ? 2 : 1;
}

// The list markers: "-" "*" and other bullets, "1." "12)" "(a)" "(iv)" "a)",
// each followed by a blank. Gives the byte index after the marker, or 0.
std::size_t listMarkerEnd(const TextEncodingState& encoding, std::span<const uint8_t> text,
                          std::size_t at) {
    const auto blankAt = [&text](std::size_t k) { return k < text.size() && isBlank(text[k]); };
    const Character c = characterAt(encoding, text, at);
    if (isBullet(c.codePoint)) {
        return blankAt(at + c.length) ? at + c.length : 0;
    }
    std::size_t k = at;
    const bool parenthesised = text[k] == '(';
    if (parenthesised) {
        ++k;
    }
    const std::size_t start = k;
    while (k < text.size() && k - start < 4 &&
           (isAsciiDigit(text[k]) || (parenthesised && isAsciiLetter(text[k])))) {
        ++k;
    }
    const std::size_t run = k - start;
    const bool digits = run > 0 && run <= 3 && isAsciiDigit(text[start]);
    if (parenthesised) {
        return run > 0 && k < text.size() && text[k] == ')' && blankAt(k + 1) ? k + 1 : 0;
    }
    if (digits) {
        return k < text.size() && (text[k] == '.' || text[k] == ')') && blankAt(k + 1) ? k + 1 : 0;
    }
    // One letter and ")".
    return isAsciiLetter(text[at]) && at + 1 < text.size() && text[at + 1] == ')' && blankAt(at + 2)
               ? at + 2
               : 0;
}

LineFacts factsOf(const TextEncodingState& encoding, std::span<const uint8_t> text) {
    LineFacts facts;
    int column = 0;
    int blanks = 0; // blanks just passed
    std::size_t markerEnd = 0;
    for (std::size_t k = 0; k < text.size();) {
        const Character c = characterAt(encoding, text, k);
        if (isBlank(text[k])) {
            ++blanks;
        } else {
            if (facts.blank) {
                facts.blank = false;
                facts.indent = column;
                facts.first = k;
                markerEnd = listMarkerEnd(encoding, text, k);
                facts.listItem = markerEnd != 0;
            } else if ((blanks >= 2 || (k > markerEnd && blanks > 0 && k - blanks == markerEnd)) &&
                       facts.columnCount < static_cast<int>(facts.textColumns.size())) {
                facts.textColumns[static_cast<std::size_t>(facts.columnCount++)] = column;
            }
            blanks = 0;
            facts.repeated = facts.marks == 0 || facts.repeated == c.codePoint ? c.codePoint : 0;
            facts.marks += 1;
            facts.end = k + c.length;
            facts.upper += isUpperCase(c.codePoint) ? 1 : 0;
            facts.lower += isLowerCase(c.codePoint) ? 1 : 0;
            facts.uncased += breaksAnywhere(c.codePoint) ||
                                     (c.codePoint >= 0x500 && isWordLetter(c.codePoint) &&
                                      !isUpperCase(c.codePoint) && !isLowerCase(c.codePoint))
                                 ? 1
                                 : 0;
            facts.letterOrDigit += isWordLetter(c.codePoint) || isAsciiDigit(c.codePoint) ||
                                           breaksAnywhere(c.codePoint)
                                       ? 1
                                       : 0;
        }
        column += columnsOf(c.codePoint, column);
        k += c.length;
    }
    return facts;
}

// A rule such as "-----" or "* * *": one mark repeated, no word.
bool isRule(const LineFacts& facts) {
    return facts.marks >= 3 && facts.repeated != 0 && facts.letterOrDigit == 0;
}

bool resumesAt(const LineFacts& facts, int column) {
    for (int k = 0; k < facts.columnCount; ++k) {
        if (facts.textColumns[static_cast<std::size_t>(k)] == column) {
            return true;
        }
    }
    return false;
}

// Capitals and nothing else: a line of ideographs with a name in
// capitals among them is text.
bool inCapitals(const LineFacts& facts) {
    return facts.upper >= 2 && facts.lower == 0 && facts.uncased == 0;
}

// A line in capitals is a heading unless it reads as the end of a
// sentence ("... under the\nGNU GPL.").
bool isHeading(std::span<const uint8_t> text, const LineFacts& facts) {
    if (!inCapitals(facts) || facts.end == 0) {
        return false;
    }
    const uint8_t last = text[facts.end - 1];
    return last != '.' && last != ',' && last != ';';
}

} // namespace

LineEndKind classifyLineEnd(const TextEncodingState& encoding, const SourceLine& before,
                            const SourceLine& after) {
    const LineFacts a = factsOf(encoding, before.bytes);
    if (a.blank) {
        return before.blankBefore ? LineEndKind::Drop : LineEndKind::Break;
    }
    const LineFacts b = factsOf(encoding, after.bytes);
    if (!after.exists || b.blank) {
        return LineEndKind::Break;
    }
    if (isRule(a) || isRule(b)) {
        return LineEndKind::Break;
    }
    if ((isHeading(before.bytes, a) && !inCapitals(b)) ||
        (isHeading(after.bytes, b) && !inCapitals(a))) {
        return LineEndKind::Break;
    }
    if (b.listItem) {
        return LineEndKind::Break;
    }
    // A word divided before a small letter goes on whatever the indentation
    // (the rest of a tagged paragraph's first line, say, set at its indent).
    const std::span<const uint8_t> text = before.bytes;
    const Character next = characterAt(encoding, after.bytes, b.first);
    LineEndKind join = LineEndKind::Blank;
    if (text.size() >= 2 && text.back() == '-' && isWordLetter(next.codePoint)) {
        const std::size_t start = characterStartBefore(encoding, text, text.size() - 1);
        if (isWordLetter(characterAt(encoding, text, start).codePoint)) {
            join = isUpperCase(next.codePoint) ? LineEndKind::JoinHyphen : LineEndKind::JoinWord;
        }
    }
    if (join == LineEndKind::JoinWord) {
        return join;
    }
    if (before.whole && b.indent > a.indent && !resumesAt(a, b.indent)) {
        return LineEndKind::Break;
    }
    if (join != LineEndKind::Blank) {
        return join;
    }
    const Character last = characterAt(encoding, text, characterStartBefore(encoding, text, a.end));
    if (breaksAnywhere(last.codePoint) && breaksAnywhere(next.codePoint)) {
        return LineEndKind::Touch;
    }
    return LineEndKind::Blank;
}

namespace {

// Reads the byte before the cursor and leaves the cursor on it; false at
// the lower bound.
bool readBack(MarkupState& state, uint8_t& byte) {
    if (isAtOrBeforeLowerBound(state, getCursor(state))) {
        return false;
    }
    stepBack(state);
    const bool ok = readNextChar(state, byte);
    stepBack(state);
    return ok;
}

// From the cursor on a line end's first byte (or at the lower bound):
// whether only blanks lie between it and the line end before, or the text's
// start.
bool lineBeforeIsBlank(MarkupState& state) {
    uint8_t byte = 0;
    for (int k = 0; k < sourceLineWindow; ++k) {
        if (!readBack(state, byte)) {
            return true;
        }
        if (isLineEndByte(byte)) {
            return true;
        }
        if (!isBlank(byte)) {
            return false;
        }
    }
    return false;
}

// Puts the cursor back where it was, with that place's record in hand: the
// cursor's steps go by the length of the record held.
void restoreCursor(MarkupState& state, BookPosition position) {
    setCursor(state, position);
    uint8_t byte = 0;
    if (readNextChar(state, byte)) {
        setCursor(state, position);
    }
}

} // namespace

LineEndKind lineEndAt(MarkupState& state, BookPosition at) {
    const BookPosition saved = getCursor(state);
    std::array<uint8_t, sourceLineWindow> beforeBytes{};
    std::array<uint8_t, sourceLineWindow> afterBytes{};
    SourceLine before;
    SourceLine after;

    setCursor(state, at);
    std::size_t count = 0;
    before.whole = false;
    for (uint8_t byte = 0; count < beforeBytes.size(); beforeBytes[count++] = byte) {
        if (!readBack(state, byte)) {
            before.whole = true;
            before.blankBefore = true; // the text's first line
            break;
        }
        if (isLineEndByte(byte)) {
            before.whole = true;
            if (byte == '\n') {
                uint8_t previous = 0;
                if (readBack(state, previous) && previous != '\r') {
                    stepForward(state);
                }
            }
            before.blankBefore = lineBeforeIsBlank(state);
            break;
        }
    }
    std::reverse(beforeBytes.begin(), beforeBytes.begin() + static_cast<std::ptrdiff_t>(count));
    before.bytes = {beforeBytes.data(), count};

    setCursor(state, at);
    uint8_t byte = 0;
    if (readNextChar(state, byte) && byte == '\r') {
        if (readNextChar(state, byte) && byte != '\n') {
            stepBack(state);
        }
    }
    count = 0;
    after.whole = false;
    while (count < afterBytes.size()) {
        if (!readNextChar(state, byte)) {
            after.whole = true;
            after.exists = count > 0;
            break;
        }
        if (isLineEndByte(byte)) {
            after.whole = true;
            break;
        }
        afterBytes[count++] = byte;
    }
    after.bytes = {afterBytes.data(), count};
    restoreCursor(state, saved);
    return classifyLineEnd(state, before, after);
}

} // namespace palmleaf
