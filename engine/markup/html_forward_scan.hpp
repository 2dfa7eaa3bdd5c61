#pragma once
// The one forward HTML scan. scanHtmlForward delivers what it collects;
// word division (scanHtmlHyphenated) runs the very same loop and only
// watches it, so the word it cuts is, character for character, the word
// the forward scanner reads: one reading, not two that must be kept alike.
//
// The watcher is a probe, a small object whose `keep(state, i)` is called
// each time the scan has stored, decoded and normalised the character at
// index i of `scanBuffer`; returning false stops the scan there. The plain
// forward scan uses NeverStop, which the compiler folds away.
//
// The loop collects into `scanBuffer`, sets the token's isText and
// inComment and notes `tokenStart`; it copies nothing into the token: the
// caller delivers (or not) the length it is handed.

#include "markup/character_steps.hpp"
#include "markup/markup_state.hpp"
#include "markup/scanner.hpp"
#include "markup/token.hpp"
#include "store/text_cursor.hpp"

#include <atomic>
#include <cstdint>

namespace palmleaf {

namespace html_scan {

// A run longer than this keeps its first characters; every later one is
// stored at this index, over the one before.
inline constexpr int overflowIndex = 146;
// Entity replacements can lengthen a token past the run limit; forward
// scanning stops at this count, backward at the full capacity.
inline constexpr int forwardEntityStop = 149;
inline constexpr int backwardEntityStop = 150;
inline constexpr uint8_t del = 127;

constexpr bool isWhiteSpace(uint8_t c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// With charsetCode >= 100 every byte above 127 closes the token it ends.
inline bool highBytesClose(const TextEncodingState& state) {
    return state.charsetCode >= 100;
}

constexpr int nextIndex(int i) {
    return i + 1 == overflowIndex + 1 ? overflowIndex : i + 1;
}

// Word by word: a cursor step has just stored one word, and reading the
// position back whole at once would wait for that store. The fence keeps
// the compiler from joining the two reads into one.
inline void notePosition(BookPosition& to, const BookPosition& from) {
    to.record = from.record;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    to.offset = from.offset;
}

} // namespace html_scan

// Markup: tags, comments and entities, as HTML books are read. PlainWords:
// the same words with "<" an ordinary character and no entity decoded, the
// reading word division gives the words of plain PalmDOC books.
enum class HtmlReading { Markup, PlainWords };

// What ended the scan.
enum class ForwardScanEnd {
    TextEnd,  // the text ended; the token is what came before
    HighByte, // charsetCode >= 100 and a byte above 127 closed the token
    TokenEnd, // the word, tag or comment ended, or the entity stop was met
    Probe,    // the probe stopped the scan
};

// The probe of the plain forward scan.
struct NeverStop {
    static constexpr bool keep(const MarkupState&, int) { return true; }
};

// Collects one token forward from the cursor; `length` is the number of
// collected characters the token is made of (for Probe: those up to and
// including the index the probe was shown last). The cursor rests as
// scanForward describes.
template <HtmlReading reading, typename Probe>
inline ForwardScanEnd collectHtmlForward(MarkupState& state, Token& token, Probe& probe,
                                         int& length, const TypesettingFlags& typesetting) {
    using namespace html_scan;
    constexpr bool markup = reading == HtmlReading::Markup;
    auto& buffer = state.scanBuffer;
    token.isText = 1;
    token.inComment = 0;
    const bool highBytes = highBytesClose(state);
    const bool utf8 = isMultiByte(state.bookEncoding.encoding);
    int i = -1;
    bool entityBefore = false; // the character at i was made by an entity
    state.spaceBefore = 0;
    for (;;) {
        i = nextIndex(i);
        if (i == 0) {
            notePosition(state.tokenStart, state.cursor);
        }
        uint8_t c = 0;
        if (!readNextChar(state, c)) {
            length = i;
            return ForwardScanEnd::TextEnd;
        }
        buffer[i] = c;
        if (highBytes && c > 127) {
            length = i + 1;
            return ForwardScanEnd::HighByte;
        }
        if (i == 0 && isWhiteSpace(c)) {
            state.spaceBefore = 1;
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
        if (markup && i == 0 && c == '<') {
            token.isText = 0;
        }
        if (i == 2 && buffer[0] == '<' && buffer[1] == '!' && buffer[2] == '-') {
            token.inComment = 1;
        }
        if (token.isText) {
            if (isWhiteSpace(c) || (markup && c == '<')) {
                stepBack(state); // the next scan reads it again
                length = i;
                return ForwardScanEnd::TokenEnd;
            }
        } else if (token.inComment) {
            if (c == '>' && buffer[i - 1] == '-') {
                length = i + 1;
                return ForwardScanEnd::TokenEnd;
            }
            // A comment keeps "<!" and the last character read.
            buffer[2] = c;
            i = 2;
        } else if (c == '>') {
            length = i + 1;
            return ForwardScanEnd::TokenEnd;
        }
        i = decodeAndNormalise(state, i, c, ScanDirection::Forward, markup, typesetting,
                               entityBefore);
        if (!probe.keep(state, i)) {
            length = i + 1;
            return ForwardScanEnd::Probe;
        }
        if (utf8 && token.isText && endsWordAfterCollected(state, i, buffer[i])) {
            length = i + 1; // an ideograph or kana ends its word
            return ForwardScanEnd::TokenEnd;
        }
        if (i >= forwardEntityStop) {
            length = i;
            return ForwardScanEnd::TokenEnd;
        }
    }
}

} // namespace palmleaf
