/*
 * Cuts HTML text into words, tags and comments, one token per call in either direction. Forward,
 * the shared loop of collectHtmlForward does the reading and the result is only delivered here.
 * Backward, the characters are collected last to first in scanBuffer and deliverBackward hands
 * them over, with tokenStart set first to the token's earliest character. Each call goes on from
 * where the last one left the cursor.
 */
#include "markup/html_scanner.hpp"

#include "markup/html_forward_scan.hpp"
#include "markup/markup_state.hpp"
#include "markup/scanner.hpp"
#include "store/text_cursor.hpp"

namespace palmleaf {

bool scanHtmlForward(MarkupState& state, Token& token, const TypesettingFlags& typesetting) {
    NeverStop probe;
    int length = 0;
    const ForwardScanEnd end =
        collectHtmlForward<HtmlReading::Markup>(state, token, probe, length, typesetting);
    // Delivered even when the text has ended: a false result can still come with a last token.
    deliverForward(state, token, length);
    return end != ForwardScanEnd::TextEnd;
}

bool scanHtmlBackward(MarkupState& state, Token& token, const TypesettingFlags& typesetting) {
    using namespace html_scan;
    auto& buffer = state.scanBuffer;
    // The cursor lies just after the next character to read, so it steps back first. At the lower
    // bound the token is left untouched.
    if (isAtOrBeforeLowerBound(state, stepBack(state))) {
        return false;
    }
    token.isText = 1;
    token.inComment = 0;
    const bool highBytes = highBytesClose(state);
    const bool utf8 = isMultiByte(state.bookEncoding.encoding);
    int i = -1;
    // Gives tokenStart when the text or the lower bound ends the scan, as the cursor has then
    // moved off the token.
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
        if (i == 0 && isWhiteSpace(c)) {
            i = -1;
        } else if (dropped && entityBefore) {
            // As forward: a character an entity made is not tested again.
            --i;
        } else {
            if (dropped) {
                --i;
                c = buffer[i];
            }
            // Read backward, a tag begins with its ">" and a comment with ">" and "-".
            if (i == 0 && c == '>') {
                token.isText = 0;
            }
            if (i == 1 && buffer[0] == '>' && buffer[1] == '-') {
                token.inComment = 1;
            }
            if (token.isText) {
                if (isWhiteSpace(c) || c == '>') {
                    // For "a bc" the buffer holds "cb" when the blank is met at i = 2. The cursor
                    // moves to the 'b', so the next backward call meets the blank again.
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
                // Each comment character overwrites the one before at index 2, so a comment of any
                // length fits. "<!-- x -->" ends as ">-!<" in the buffer.
                buffer[2] = c;
                i = 2;
            } else if (c == '<') {
                state.tokenStart = state.cursor;
                deliverBackward(state, token, i + 1);
                return true;
            }
            i = decodeAndNormalise(state, i, c, ScanDirection::Backward, true, typesetting,
                                   entityBefore);
            // The position noted was that of the ";", but the token now starts at the "&".
            if (entityBefore) {
                notePosition(at, state.cursor); // on the entity's "&"
            }
            if (i >= backwardEntityStop) {
                state.tokenStart = state.cursor;
                deliverBackward(state, token, i);
                return true;
            }
            if (utf8 && token.isText && buffer[i] > 127 && endsWordBefore(state, token, i)) {
                return true;
            }
            // A dropped DEL is no part of the token, so its position must not become the token's
            // start.
            if (!dropped) {
                kept = at;
            }
        }
        // If only white space was read, i is -1 here, so the length delivered is 0 and tokenStart
        // is no position.
        if (isAtOrBeforeLowerBound(state, stepBack(state))) {
            state.tokenStart = kept;
            deliverBackward(state, token, i + 1);
            return false;
        }
    }
}

} // namespace palmleaf
