#include "markup/scanner.hpp"

#include "base/clamp.hpp"
#include "markup/html_forward_scan.hpp"
#include "markup/html_scanner.hpp"
#include "markup/markup_state.hpp"
#include "markup/palmdoc_scanner.hpp"
#include "markup/utf8_scan_steps.hpp"
#include "store/text_cursor.hpp"

#include <cstring>

namespace palmleaf {

bool scanForward(MarkupState& state, Token& token) {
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

// A UTF-8 token long enough to have run out of room keeps whole characters
// only. Shorter ones ended where the text did, at an ASCII byte.
int keptLength(const MarkupState& state, int length, ScanDirection direction) {
    if (length >= html_scan::overflowIndex && isMultiByte(state.bookEncoding.encoding)) {
        return wholeCharacterLength(state.scanBuffer, length, direction);
    }
    return length;
}

} // namespace

void deliverForward(MarkupState& state, Token& token, int length) {
    length = clampTo<int>(length, 0,
                          tokenCapacity); // within both buffers, whose capacity is tokenCapacity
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
        token.text[k] = static_cast<char>(state.scanBuffer[length - 1 - k]);
    }
    token.length = static_cast<int16_t>(length);
}

bool endsWordBefore(MarkupState& state, Token& token, int index) {
    const int end = wordEndBefore(state.scanBuffer, index);
    if (end <= 0) {
        return false;
    }
    for (int k = end; k <= index; ++k) {
        stepForward(state); // over the character's bytes
    }
    state.tokenStart = state.cursor;
    deliverBackward(state, token, end);
    return true;
}

} // namespace palmleaf
