#pragma once
// Line layout: fills, measures and justifies one line of tokens, forward
// (to draw) or backward (to find the previous page), and draws it. Owns the
// line fields of ReaderState.

#include <cstdint>

#include "markup/token.hpp"
#include "store/fixed_text.hpp"

namespace palmleaf {

struct ReaderState;

inline constexpr int lineTokenSlots = 50;

struct LineState {
    FixedArray<Token, lineTokenSlots> lineTokens;
    int16_t lineCount = 0;
    int32_t lineWords = 0;
    int32_t lineWidth = 0;
    int32_t lineExtent = 0;
    int16_t lineHeight = 0;
    int16_t gapWidth = 0;
    int16_t lineAlignment = 0; // -1 left, 0 centred, 1 right, 2 justified
    int16_t nextAlignment = 0;
    int32_t columnWords = 0;
    uint8_t pageHasObject = 0;
    uint8_t fontDirty = 0;
    uint8_t tablePending = 0;
    uint8_t tableReady = 0;
};

} // namespace palmleaf
