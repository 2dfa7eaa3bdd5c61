#include "layout/word_start.hpp"

#include "markup/token.hpp"
#include "store/store_state.hpp"
#include "store/text_cursor.hpp"

namespace palmleaf {

namespace {

constexpr bool isWhiteSpace(uint8_t c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// Walks the text byte by byte through the cursor, never below the lower
// bound and never further than wordStartReach bytes from where it began.
class ByteWalk {
  public:
    ByteWalk(StoreState& state, BookPosition at) : state_(state), at_(at) {}

    BookPosition at() const { return at_; }
    bool html() const { return state_.documentKind == DocumentKind::Html; }
    bool atLowerBound() const {
        return linearOffset(state_, at_.record, at_.offset) <=
               linearOffset(state_, state_.lowerBound.record, state_.lowerBound.offset);
    }
    // The byte at the walk's position; false at the end of the text.
    bool byte(uint8_t& c) {
        setCursor(state_, at_);
        return readNextChar(state_, c);
    }
    // The byte before the position; false at the lower bound.
    bool byteBefore(uint8_t& c) {
        if (atLowerBound()) {
            return false;
        }
        setCursor(state_, at_);
        const BookPosition back = stepBack(state_);
        if (back == at_) {
            return false;
        }
        setCursor(state_, back);
        return readNextChar(state_, c);
    }
    bool back() {
        if (atLowerBound() || steps_ >= wordStartReach) {
            return false;
        }
        setCursor(state_, at_);
        const BookPosition back = stepBack(state_);
        if (back == at_) {
            return false;
        }
        at_ = back;
        ++steps_;
        return true;
    }
    bool forward() {
        uint8_t c = 0;
        if (steps_ >= wordStartReach || !byte(c)) {
            return false;
        }
        at_ = getCursor(state_);
        ++steps_;
        return true;
    }
    bool tired() const { return steps_ >= wordStartReach; }

  private:
    StoreState& state_;
    BookPosition at_;
    int32_t steps_ = 0;
};

bool isBoundaryBefore(bool html, uint8_t previous) {
    if (html) {
        return isWhiteSpace(previous) || previous == '>';
    }
    return previous == ' ' || previous == '\n' || previous == '\r';
}

// In HTML: the "<" of the tag that holds p (p itself on a "<"), or no
// position when p is not inside a tag. A ">" met first going back ends the
// search: p lies in text.
BookPosition tagHolding(StoreState& state, BookPosition p) {
    ByteWalk walk(state, p);
    uint8_t c = 0;
    if (walk.byte(c) && c == '<') {
        return p;
    }
    while (walk.back()) {
        if (!walk.byte(c) || c == '>') {
            return noPosition();
        }
        if (c == '<') {
            return walk.at();
        }
    }
    return noPosition();
}

constexpr bool isBeforeInText(BookPosition a, BookPosition b) {
    return a.record < b.record || (a.record == b.record && a.offset < b.offset);
}

bool insideText(const StoreState& state, BookPosition p) {
    return p.record >= 0 && p.offset >= 0 && !isPastLastRecord(state, p.record);
}

bool atOrBeforeLowerBound(const StoreState& state, BookPosition p) {
    return linearOffset(state, p.record, p.offset) <=
           linearOffset(state, state.lowerBound.record, state.lowerBound.offset);
}

// p, or for a position after the last byte of the text (in the room the
// last record leaves), that last byte; no position when there is none.
BookPosition readableAtOrBefore(StoreState& state, BookPosition p) {
    uint8_t c = 0;
    setCursor(state, p);
    if (readNextChar(state, c)) {
        return p;
    }
    setCursor(state, BookPosition{state.textRecordCount, 0});
    const BookPosition last = stepBack(state);
    setCursor(state, last);
    return readNextChar(state, c) && isBeforeInText(last, p) ? last : noPosition();
}

} // namespace

bool isWordStart(StoreState& state, BookPosition p) {
    if (!insideText(state, p)) {
        return false;
    }
    if (atOrBeforeLowerBound(state, p)) {
        return true;
    }
    ByteWalk walk(state, p);
    uint8_t c = 0;
    if (!walk.byte(c) || isWhiteSpace(c)) {
        return false;
    }
    const bool html = walk.html();
    if (html && c == '<') {
        return true;
    }
    if (html && !isNoPosition(tagHolding(state, p))) {
        return false;
    }
    uint8_t previous = 0;
    return !walk.byteBefore(previous) || isBoundaryBefore(html, previous);
}

BookPosition wordStartAtOrBefore(StoreState& state, BookPosition p) {
    if (!insideText(state, p)) {
        return noPosition();
    }
    if (atOrBeforeLowerBound(state, p)) {
        return state.lowerBound;
    }
    p = readableAtOrBefore(state, p);
    if (isNoPosition(p)) {
        return noPosition();
    }
    ByteWalk walk(state, p);
    uint8_t c = 0;
    // In a gap between tokens: the token after it.
    bool trailing = false;
    while (walk.byte(c) && isWhiteSpace(c)) {
        if (!walk.forward()) {
            trailing = true;
            break;
        }
    }
    BookPosition first = walk.at();
    if (trailing || !walk.byte(c)) {
        // Only white space up to the end of the text: the last token before it.
        ByteWalk back(state, p);
        while (back.byte(c) && isWhiteSpace(c)) {
            if (!back.back()) {
                return p;
            }
        }
        first = back.at();
    }
    const bool html = walk.html();
    if (html) {
        const BookPosition tag = tagHolding(state, first);
        if (!isNoPosition(tag)) {
            return tag;
        }
    }
    ByteWalk back(state, first);
    uint8_t previous = 0;
    while (back.byteBefore(previous) && !isBoundaryBefore(html, previous)) {
        if (!back.back()) {
            break;
        }
    }
    // No boundary within reach: a run longer than any token, begun anywhere.
    return back.tired() ? first : back.at();
}

BookPosition wordStartAtOrAfter(StoreState& state, BookPosition p) {
    if (!insideText(state, p)) {
        return noPosition();
    }
    if (atOrBeforeLowerBound(state, p)) {
        return state.lowerBound;
    }
    if (isWordStart(state, p)) {
        return p;
    }
    ByteWalk walk(state, p);
    const bool html = walk.html();
    uint8_t c = 0;
    if (html && !isNoPosition(tagHolding(state, p))) {
        // Past the tag's ">".
        while (walk.byte(c) && c != '>') {
            if (!walk.forward()) {
                return walk.tired() ? p : noPosition();
            }
        }
        if (!walk.forward()) {
            return walk.tired() ? p : noPosition();
        }
    } else {
        // To the end of the word: white space, or in HTML a tag.
        while (walk.byte(c) && !isBoundaryBefore(html, c) && !(html && c == '<')) {
            if (!walk.forward()) {
                return walk.tired() ? p : noPosition();
            }
        }
        if (html && walk.byte(c) && c == '>' && !walk.forward()) {
            return walk.tired() ? p : noPosition();
        }
    }
    while (walk.byte(c) && isWhiteSpace(c)) {
        if (!walk.forward()) {
            return walk.tired() ? p : noPosition();
        }
    }
    if (!walk.byte(c)) {
        return noPosition();
    }
    return walk.at();
}

} // namespace palmleaf
