#include <atomic>

#include "markup/html_scanner.hpp"

#include "markup/character_steps.hpp"
#include "markup/scanner.hpp"
#include "reader_state.hpp"
#include "store/text_cursor.hpp"

namespace palmleaf {

namespace {

// A run longer than this keeps its first characters; every later one is
// stored at this index, over the one before.
constexpr int overflowIndex = 146;
// Entity replacements can lengthen a token past the run limit; forward
// scanning stops at this count, backward at the full capacity.
constexpr int forwardEntityStop = 149;
constexpr int backwardEntityStop = 150;
constexpr uint8_t del = 127;

constexpr bool isHtmlWhiteSpace(uint8_t c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// With charsetCode >= 100 every byte above 127 closes the token it ends.
bool highBytesClose(const ReaderState& state) { return state.charsetCode >= 100; }

int nextIndex(int i) { return i + 1 == overflowIndex + 1 ? overflowIndex : i + 1; }

// Word by word: a cursor step has just stored one word, and reading the
// position back whole at once would wait for that store. The fence keeps
// the compiler from joining the two reads into one.
void notePosition(BookPosition& to, const BookPosition& from) {
    to.record = from.record;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    to.offset = from.offset;
}

} // namespace

bool scanHtmlForward(ReaderState& state, Token& token) {
    auto& buffer = state.scanBuffer;
    token.isText = 1;
    token.inComment = 0;
    const bool highBytes = highBytesClose(state);
    int i = -1;
    bool entityBefore = false; // the character at i was made by an entity
    for (;;) {
        i = nextIndex(i);
        if (i == 0) {
            notePosition(state.tokenStart, state.cursor);
        }
        uint8_t c = 0;
        if (!readNextChar(state, c)) {
            deliverForward(state, token, i);
            return false;
        }
        buffer[i] = c;
        if (highBytes && c > 127) {
            deliverForward(state, token, i + 1);
            return true;
        }
        if (i == 0 && isHtmlWhiteSpace(c)) {
            i = -1;
            continue;
        }
        if (i >= 1 && c == del) {
            // The DEL is dropped; the tests below look at the character
            // before it, and the next character takes its place. A
            // character an entity made has been tested once already, before
            // it was stored: tested now it could end the token or start
            // a tag.
            --i;
            if (entityBefore) {
                continue;
            }
            c = buffer[i];
        }
        if (i == 0 && c == '<') {
            token.isText = 0;
        }
        if (i == 2 && buffer[0] == '<' && buffer[1] == '!' && buffer[2] == '-') {
            token.inComment = 1;
        }
        if (token.isText) {
            if (isHtmlWhiteSpace(c) || c == '<') {
                stepBack(state); // the next scan reads it again
                deliverForward(state, token, i);
                return true;
            }
        } else if (token.inComment) {
            if (c == '>' && buffer[i - 1] == '-') {
                deliverForward(state, token, i + 1);
                return true;
            }
            // A comment keeps "<!" and the last character read.
            buffer[2] = c;
            i = 2;
        } else if (c == '>') {
            deliverForward(state, token, i + 1);
            return true;
        }
        i = decodeAndNormalise(state, i, c, ScanDirection::Forward, true, entityBefore);
        if (i >= forwardEntityStop) {
            deliverForward(state, token, i);
            return true;
        }
    }
}

bool scanHtmlBackward(ReaderState& state, Token& token) {
    auto& buffer = state.scanBuffer;
    if (isAtOrBeforeLowerBound(state, stepBack(state))) {
        return false;
    }
    token.isText = 1;
    token.inComment = 0;
    const bool highBytes = highBytesClose(state);
    int i = -1;
    BookPosition kept = noPosition(); // the last character kept so far
    bool entityBefore = false;        // the character at i was made by an entity
    for (;;) {
        i = nextIndex(i);
        uint8_t c = 0;
        const bool read = readNextChar(state, c);
        BookPosition at = stepBack(state); // the cursor rests on c
        if (!read) {
            state.tokenStart = kept;
            deliverBackward(state, token, i);
            return false;
        }
        buffer[i] = c;
        if (highBytes && c > 127) {
            state.tokenStart = state.cursor;
            deliverBackward(state, token, i + 1);
            return true;
        }
        const bool dropped = i >= 1 && c == del;
        if (i == 0 && isHtmlWhiteSpace(c)) {
            i = -1;
        } else if (dropped && entityBefore) {
            // As forward: a character an entity made is not tested again.
            --i;
        } else {
            if (dropped) {
                --i;
                c = buffer[i];
            }
            if (i == 0 && c == '>') {
                token.isText = 0;
            }
            if (i == 1 && buffer[0] == '>' && buffer[1] == '-') {
                token.inComment = 1;
            }
            if (token.isText) {
                if (isHtmlWhiteSpace(c) || c == '>') {
                    stepForward(state); // rest on the token's first character
                    state.tokenStart = state.cursor;
                    deliverBackward(state, token, i);
                    return true;
                }
            } else if (token.inComment) {
                if (c == '<' && buffer[i - 1] == '!') {
                    state.tokenStart = state.cursor;
                    deliverBackward(state, token, i + 1);
                    return true;
                }
                buffer[2] = c;
                i = 2;
            } else if (c == '<') {
                state.tokenStart = state.cursor;
                deliverBackward(state, token, i + 1);
                return true;
            }
            i = decodeAndNormalise(state, i, c, ScanDirection::Backward, true, entityBefore);
            if (entityBefore) {
                notePosition(at, state.cursor); // on the entity's "&"
            }
            if (i >= backwardEntityStop) {
                state.tokenStart = state.cursor;
                deliverBackward(state, token, i);
                return true;
            }
            if (!dropped) {
                kept = at;
            }
        }
        if (isAtOrBeforeLowerBound(state, stepBack(state))) {
            state.tokenStart = kept;
            deliverBackward(state, token, i + 1);
            return false;
        }
    }
}

} // namespace palmleaf
