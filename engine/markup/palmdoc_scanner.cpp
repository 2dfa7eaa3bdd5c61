#include "markup/palmdoc_scanner.hpp"

#include "base/text_helpers.hpp"
#include "markup/character_steps.hpp"
#include "markup/markup_state.hpp"
#include "markup/scanner.hpp"
#include "store/text_cursor.hpp"

#include <atomic>

namespace palmleaf {

namespace {

constexpr uint8_t del = 127;

constexpr bool isLineEnd(uint8_t c) {
    return c == '\n' || c == '\r';
}
constexpr bool isLeadingBlank(uint8_t c) {
    return c == ' ' || c == '\r' || c == '\t';
}
constexpr bool isWordEnd(uint8_t c) {
    return c == ' ' || c == '\n' || c == '\r';
}
constexpr bool isBreakWhiteSpace(uint8_t c) {
    return c == '\n' || c == ' ';
}
// A line end next to one of these is a soft break when lines are joined.
constexpr bool isSoftBreakNeighbour(uint8_t c) {
    return isAsciiLetter(c) || c == ' ' || c == '"' || c == ',' || c == ';';
}

bool isSoftBreak(const MarkupState& state, uint8_t c, uint8_t neighbour) {
    return state.joinLines == 1 && ((c == '\n' && isSoftBreakNeighbour(neighbour)) || c == ' ');
}

void deliverLineBreak(Token& token) {
    constexpr std::string_view lineBreak = "<BR>";
    for (std::size_t k = 0; k < lineBreak.size(); ++k) {
        token.text[static_cast<std::ptrdiff_t>(k)] = lineBreak[k];
    }
    token.text[4] = '\0';
    token.length = 4;
    token.isText = 0;
}

// Word by word: a cursor step has just stored one word, and reading the
// position back whole at once would wait for that store. The fence keeps
// the compiler from joining the two reads into one.
void notePosition(BookPosition& to, const BookPosition& from) {
    to.record = from.record;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    to.offset = from.offset;
}

// The character just collected at index i. Past the buffer (the 151st of a
// run) the byte as read stands for it.
uint8_t collected(MarkupState& state, int i, uint8_t read) {
    return i < tokenCapacity ? state.scanBuffer[i] : read;
}

// Reads the next byte into the buffer at index and normalises it.
bool readInto(MarkupState& state, const TypesettingFlags& typesetting, int& i, uint8_t& read) {
    if (!readNextChar(state, read)) {
        return false;
    }
    state.scanBuffer[i] = read;
    bool replaced = false;
    i = decodeAndNormalise(state, i, read, ScanDirection::Forward, false, typesetting, replaced);
    return true;
}

// A UTF-8 token that ran out of room keeps whole characters; the cursor
// then goes to the start of a character, so that the character the cut
// fell in is lost whole, as the 151st character of a run is.
void skipToCharacterForward(MarkupState& state) {
    for (int k = 0; k < longestUtf8Sequence - 1; ++k) {
        uint8_t b = 0;
        if (!readNextChar(state, b)) {
            return;
        }
        if (!isUtf8Continuation(b)) {
            stepBack(state);
            return;
        }
    }
}

// Backward, the cursor on the byte the next scan passes over: onto the
// lead byte of its character.
void skipToCharacterBackward(MarkupState& state) {
    for (int k = 0; k < longestUtf8Sequence - 1; ++k) {
        uint8_t b = 0;
        const bool ok = readNextChar(state, b);
        stepBack(state);
        if (!ok || !isUtf8Continuation(b) || isAtOrBeforeLowerBound(state, stepBack(state))) {
            return;
        }
    }
}

bool scanPlainForward(MarkupState& state, Token& token, const TypesettingFlags& typesetting) {
    token.isText = 1;
    int i = 0;
    uint8_t read = 0;
    notePosition(state.tokenStart, state.cursor);
    bool ok = readInto(state, typesetting, i, read);
    for (;;) {
        if (!ok) {
            deliverForward(state, token, i);
            return false;
        }
        const uint8_t c = collected(state, i, read);
        if (i == 0 && isLineEnd(c)) {
            deliverLineBreak(token); // the line end is consumed
            return true;
        }
        if (i == 0 && isLeadingBlank(c)) {
            i = -1;
        } else if (i >= 1 && c == del) {
            --i;
        } else {
            if (isSoftBreak(state, c, state.scanBuffer[i - 1])) {
                skipBreakForward(state);
                deliverForward(state, token, i);
                return true;
            }
            if (isWordEnd(c)) {
                stepBack(state); // the next scan reads it again
                deliverForward(state, token, i);
                return true;
            }
            if (i >= tokenCapacity) {
                deliverForward(state, token, tokenCapacity); // c is lost
                if (isMultiByte(state.bookEncoding.encoding)) {
                    skipToCharacterForward(state);
                }
                return true;
            }
            if (c > 127 && isMultiByte(state.bookEncoding.encoding) &&
                endsWordAfter(state.scanBuffer, i)) {
                deliverForward(state, token, i + 1); // an ideograph or kana ends its word
                notePosition(state.cutEnd, state.cursor);
                return true;
            }
        }
        ++i;
        if (i == 0) {
            notePosition(state.tokenStart, state.cursor);
        }
        ok = readInto(state, typesetting, i, read);
    }
}

} // namespace

// Words are separated by blanks, except where a character of a script
// written without them ended the word before: no blank came between.
bool scanPalmDocForward(MarkupState& state, Token& token, const TypesettingFlags& typesetting) {
    const BookPosition cut = state.cutEnd;
    state.cutEnd = noPosition();
    const bool more = scanPlainForward(state, token, typesetting);
    if (token.isText && token.length > 0 && cut != noPosition() && state.tokenStart == cut) {
        state.spaceBefore = 0;
        state.afterCut = 1;
    }
    return more;
}

bool scanPalmDocBackward(MarkupState& state, Token& token, const TypesettingFlags& typesetting) {
    if (isAtOrBeforeLowerBound(state, stepBack(state))) {
        return false;
    }
    token.isText = 1;
    int i = -1;
    BookPosition kept = noPosition(); // the last character kept so far
    for (;;) {
        ++i;
        uint8_t read = 0;
        const bool ok = readNextChar(state, read);
        const BookPosition at = stepBack(state); // the cursor rests on the byte read
        if (!ok) {
            state.tokenStart = kept;
            deliverBackward(state, token, i);
            return false;
        }
        state.scanBuffer[i] = read;
        bool replaced = false;
        i = decodeAndNormalise(state, i, read, ScanDirection::Backward, false, typesetting,
                               replaced);
        const uint8_t c = collected(state, i, read);
        if (i == 0 && isLineEnd(c)) {
            state.tokenStart = at;
            deliverLineBreak(token);
            return true;
        }
        if (i == 0 && isLeadingBlank(c)) {
            i = -1;
        } else if (i >= 1 && c == del) {
            --i;
        } else {
            // The neighbour is the character that follows in the text.
            if (isSoftBreak(state, c, state.scanBuffer[i - 1])) {
                skipBreakBackward(state);
                state.tokenStart = kept;
                deliverBackward(state, token, i);
                return true;
            }
            if (isWordEnd(c)) {
                stepForward(state);
                state.tokenStart = kept;
                deliverBackward(state, token, i);
                return true;
            }
            if (i >= tokenCapacity) {
                // The cursor rests on c; the next scan passes over it.
                state.tokenStart = kept;
                deliverBackward(state, token, tokenCapacity);
                if (isMultiByte(state.bookEncoding.encoding)) {
                    skipToCharacterBackward(state);
                }
                return true;
            }
            if (c > 127 && isMultiByte(state.bookEncoding.encoding) &&
                endsWordBefore(state, token, i)) {
                return true;
            }
            kept = at;
        }
        if (isAtOrBeforeLowerBound(state, stepBack(state))) {
            state.tokenStart = kept;
            deliverBackward(state, token, i + 1);
            return false;
        }
    }
}

void skipBreakForward(MarkupState& state) {
    uint8_t c = 0;
    while (readNextChar(state, c)) {
        if (!isBreakWhiteSpace(c)) {
            stepBack(state);
            return;
        }
    }
}

void skipBreakBackward(MarkupState& state) {
    for (;;) {
        if (isAtOrBeforeLowerBound(state, stepBack(state))) {
            return;
        }
        uint8_t c = 0;
        const bool ok = readNextChar(state, c);
        stepBack(state);
        if (!ok) {
            return;
        }
        if (!isBreakWhiteSpace(c)) {
            stepForward(state); // rest just after that character
            return;
        }
    }
}

} // namespace palmleaf
