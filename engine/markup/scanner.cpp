#include "markup/scanner.hpp"

#include "base/clamp.hpp"
#include "markup/html_scanner.hpp"
#include "markup/palmdoc_scanner.hpp"
#include "reader_state.hpp"

#include <cstring>

namespace palmleaf {

bool scanForward(ReaderState& state, Token& token) {
    switch (state.documentKind) {
    case DocumentKind::PalmDoc:
        return scanPalmDocForward(state, token);
    case DocumentKind::Html:
        return scanHtmlForward(state, token);
    default:
        return false;
    }
}

bool scanBackward(ReaderState& state, Token& token) {
    switch (state.documentKind) {
    case DocumentKind::PalmDoc:
        return scanPalmDocBackward(state, token);
    case DocumentKind::Html:
        return scanHtmlBackward(state, token);
    default:
        return false;
    }
}

void deliverForward(ReaderState& state, Token& token, int length) {
    length = clampTo<int>(length, 0,
                          tokenCapacity); // within both buffers, whose capacity is tokenCapacity
    std::memcpy(token.text.data(), state.scanBuffer.data(), static_cast<std::size_t>(length));
    if (length < tokenCapacity) {
        token.text[length] = '\0';
    }
    token.length = static_cast<int16_t>(length);
}

void deliverBackward(ReaderState& state, Token& token, int length) {
    length = clampTo<int>(length, 0, tokenCapacity);
    for (int k = 0; k < length; ++k) {
        token.text[k] = static_cast<char>(state.scanBuffer[length - 1 - k]);
    }
    token.length = static_cast<int16_t>(length);
}

} // namespace palmleaf
