#include "markup/palmdoc_scanner.hpp"

#include "base/text_helpers.hpp"
#include "markup/character_steps.hpp"
#include "markup/markup_state.hpp"
#include "markup/plain_line_ends.hpp"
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
            if (endsWordAfterCollected(state, i, c)) {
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

// ---- Refined: paragraphs ---------------------------------------------------
//
// Each line end is read as plain_line_ends.hpp says: a break gives "<BR>",
// a blank or nothing ends the word, a join goes on with the word on the
// next line. A word always ends at a line end here, so the meaning of each
// line end is worked out at its place, the same way in both directions. A
// blank or a tab separates words; CR LF is one line end.

constexpr bool isBlank(uint8_t c) {
    return c == ' ' || c == '\t';
}

bool readsParagraphs(const MarkupState& state, const TypesettingFlags& typesetting) {
    return typesetting.plainParagraphs && state.joinLines == 1;
}

// Forward, the cursor just after the first byte of a line end: past the
// whole of it.
void passLineEndForward(MarkupState& state, uint8_t first) {
    uint8_t next = 0;
    if (first == '\r' && readNextChar(state, next) && next != '\n') {
        stepBack(state);
    }
}

void skipBlanksForward(MarkupState& state) {
    uint8_t c = 0;
    while (readNextChar(state, c)) {
        if (!isBlank(c)) {
            stepBack(state);
            return;
        }
    }
}

bool scanParagraphsForward(MarkupState& state, Token& token, const TypesettingFlags& typesetting,
                           BookPosition& cut) {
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
        if (isLineEnd(c)) {
            const BookPosition at = stepBack(state);
            if (i > 0) {
                // A word divided at the line end goes on after it.
                const LineEndKind kind = i >= 2 && state.scanBuffer[i - 1] == '-'
                                             ? lineEndAt(state, at)
                                             : LineEndKind::Blank;
                if (kind != LineEndKind::JoinWord && kind != LineEndKind::JoinHyphen) {
                    deliverForward(state, token, i); // the next scan reads the line end
                    return true;
                }
                stepForward(state);
                passLineEndForward(state, c);
                skipBlanksForward(state);
                i -= kind == LineEndKind::JoinWord ? 2 : 1;
            } else {
                const LineEndKind kind = lineEndAt(state, at);
                stepForward(state);
                passLineEndForward(state, c);
                if (kind == LineEndKind::Break) {
                    deliverLineBreak(token);
                    return true;
                }
                if (kind == LineEndKind::Touch) {
                    skipBlanksForward(state);
                    cut = state.cursor; // the next word is drawn joined
                }
                i = -1;
            }
        } else if (i == 0 && isBlank(c)) {
            i = -1;
        } else if (i >= 1 && c == del) {
            --i;
        } else {
            if (isBlank(c)) {
                stepBack(state); // the next scan passes over it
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
            if (endsWordAfterCollected(state, i, c)) {
                deliverForward(state, token, i + 1);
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

// Backward, the cursor on the first byte of a line end that begins after
// a word: whether a divided word goes on before it. Then the cursor is on
// the hyphen when it is dropped, or on the line end when it stays.
bool joinsBackward(MarkupState& state, BookPosition lineEnd) {
    if (isAtOrBeforeLowerBound(state, lineEnd)) {
        return false;
    }
    const BookPosition hyphen = stepBack(state);
    uint8_t before = 0;
    const bool ok = readNextChar(state, before);
    setCursor(state, hyphen);
    if (!ok || before != '-') {
        return false;
    }
    switch (lineEndAt(state, lineEnd)) {
    case LineEndKind::JoinWord:
        return true;
    case LineEndKind::JoinHyphen:
        setCursor(state, lineEnd);
        return true;
    default:
        return false;
    }
}

// Backward, after looking further back: the cursor just after the byte at
// `at`. Reading that byte again puts the cursor there with its record in
// hand, whichever record the look held last.
void passBackward(MarkupState& state, BookPosition at) {
    setCursor(state, at);
    uint8_t c = 0;
    (void)readNextChar(state, c);
}

// Backward, the cursor on the last byte of a line end: onto its first
// byte (the CR of CR LF).
BookPosition lineEndStartBackward(MarkupState& state, uint8_t last) {
    const BookPosition at = getCursor(state);
    if (last != '\n' || isAtOrBeforeLowerBound(state, at)) {
        return at;
    }
    const BookPosition before = stepBack(state);
    uint8_t c = 0;
    if (readNextChar(state, c) && c == '\r') {
        setCursor(state, before);
        return before;
    }
    setCursor(state, at);
    return at;
}

// Backward, the cursor on a blank that precedes a word: whether the blanks
// run back to a line end that joins a divided word, as joinsBackward
// leaves the cursor; otherwise the cursor is put back.
bool joinsAcrossBlanksBackward(MarkupState& state) {
    const BookPosition blank = getCursor(state);
    for (int k = 0; k < sourceLineWindow && !isAtOrBeforeLowerBound(state, getCursor(state)); ++k) {
        stepBack(state);
        uint8_t c = 0;
        const bool ok = readNextChar(state, c);
        stepBack(state);
        if (!ok || !isBlank(c)) {
            if (ok && isLineEnd(c) && joinsBackward(state, lineEndStartBackward(state, c))) {
                return true;
            }
            break;
        }
    }
    setCursor(state, blank);
    return false;
}

bool scanParagraphsBackward(MarkupState& state, Token& token, const TypesettingFlags& typesetting) {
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
        if (isLineEnd(c)) {
            const BookPosition first = lineEndStartBackward(state, c);
            if (i > 0) {
                if (!joinsBackward(state, first)) {
                    passBackward(state, at); // the next scan reads the line end
                    state.tokenStart = kept;
                    deliverBackward(state, token, i);
                    return true;
                }
                --i; // the line end is not part of the word
            } else {
                const LineEndKind kind = lineEndAt(state, first);
                if (kind == LineEndKind::Break) {
                    state.tokenStart = first;
                    deliverLineBreak(token);
                    return true;
                }
                i = -1;
            }
        } else if (i == 0 && isBlank(c)) {
            i = -1;
        } else if (i >= 1 && c == del) {
            --i;
        } else {
            if (isBlank(c)) {
                if (!joinsAcrossBlanksBackward(state)) {
                    passBackward(state, at);
                    state.tokenStart = kept;
                    deliverBackward(state, token, i);
                    return true;
                }
                --i;
            } else {
                if (i >= tokenCapacity) {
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
        }
        if (isAtOrBeforeLowerBound(state, stepBack(state))) {
            state.tokenStart = kept;
            deliverBackward(state, token, i + 1);
            return false;
        }
    }
}

} // namespace

// Words are separated by blanks, except where a character of a script
// written without them ended the word before: no blank came between.
bool scanPalmDocForward(MarkupState& state, Token& token, const TypesettingFlags& typesetting) {
    BookPosition cut = state.cutEnd;
    state.cutEnd = noPosition();
    const bool more = readsParagraphs(state, typesetting)
                          ? scanParagraphsForward(state, token, typesetting, cut)
                          : scanPlainForward(state, token, typesetting);
    if (token.isText && token.length > 0 && cut != noPosition() && state.tokenStart == cut) {
        state.spaceBefore = 0;
        state.afterCut = 1;
    }
    return more;
}

bool scanPalmDocBackward(MarkupState& state, Token& token, const TypesettingFlags& typesetting) {
    if (readsParagraphs(state, typesetting)) {
        return scanParagraphsBackward(state, token, typesetting);
    }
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
