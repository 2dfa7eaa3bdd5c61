#include "markup/html_scanner.hpp"

#include "markup/entities.hpp"
#include "markup/scanner.hpp"
#include "store/reader_state.hpp"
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

bool highByteEnds(const ReaderState& state, uint8_t c) { return state.charsetCode >= 100 && c > 127; }

int nextIndex(int i) { return i + 1 == overflowIndex + 1 ? overflowIndex : i + 1; }

} // namespace

bool scanHtmlForward(ReaderState& state, Token& token) {
    auto& buffer = state.scanBuffer;
    token.isText = 1;
    token.inComment = 0;
    int i = -1;
    for (;;) {
        i = nextIndex(i);
        if (i == 0) {
            state.tokenStart = getCursor(state);
        }
        uint8_t c = 0;
        if (!readNextChar(state, c)) {
            deliverForward(state, token, i);
            return false;
        }
        buffer[i] = c;
        if (highByteEnds(state, c)) {
            deliverForward(state, token, i + 1);
            return true;
        }
        if (i == 0 && isHtmlWhiteSpace(c)) {
            i = -1;
            continue;
        }
        if (i >= 1 && c == del) {
            // The DEL is dropped; the tests below look at the character
            // before it, and the next character takes its place.
            --i;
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
        decodeEntity(state, i, ScanDirection::Forward);
        normaliseCharacter(state, i, ScanDirection::Forward);
        if (i >= forwardEntityStop) {
            deliverForward(state, token, i);
            return true;
        }
    }
}

bool scanHtmlBackward(ReaderState& state, Token& token) {
    auto& buffer = state.scanBuffer;
    stepBack(state);
    if (isAtOrBeforeLowerBound(state, getCursor(state))) {
        return false;
    }
    token.isText = 1;
    token.inComment = 0;
    int i = -1;
    BookPosition kept = noPosition(); // the last character kept so far
    for (;;) {
        i = nextIndex(i);
        uint8_t c = 0;
        const bool read = readNextChar(state, c);
        stepBack(state); // the cursor rests on c
        if (!read) {
            state.tokenStart = kept;
            deliverBackward(state, token, i);
            return false;
        }
        buffer[i] = c;
        if (highByteEnds(state, c)) {
            state.tokenStart = getCursor(state);
            deliverBackward(state, token, i + 1);
            return true;
        }
        if (i == 0 && isHtmlWhiteSpace(c)) {
            i = -1;
        } else {
            const bool dropped = i >= 1 && c == del;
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
                    state.tokenStart = getCursor(state);
                    deliverBackward(state, token, i);
                    return true;
                }
            } else if (token.inComment) {
                if (c == '<' && buffer[i - 1] == '!') {
                    state.tokenStart = getCursor(state);
                    deliverBackward(state, token, i + 1);
                    return true;
                }
                buffer[2] = c;
                i = 2;
            } else if (c == '<') {
                state.tokenStart = getCursor(state);
                deliverBackward(state, token, i + 1);
                return true;
            }
            decodeEntity(state, i, ScanDirection::Backward);
            normaliseCharacter(state, i, ScanDirection::Backward);
            if (i >= backwardEntityStop) {
                state.tokenStart = getCursor(state);
                deliverBackward(state, token, i);
                return true;
            }
            if (!dropped) {
                kept = getCursor(state);
            }
        }
        stepBack(state);
        if (isAtOrBeforeLowerBound(state, getCursor(state))) {
            state.tokenStart = kept;
            deliverBackward(state, token, i + 1);
            return false;
        }
    }
}

} // namespace palmleaf
