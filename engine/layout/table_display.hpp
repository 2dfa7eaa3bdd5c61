#pragma once
// Drawing an inline table on the page and scrolling its rows. Owns the
// table display fields of ReaderState.

#include <cstdint>

namespace palmleaf {

struct ReaderState;

struct TableDisplayState {
    int32_t firstVisibleRow = 0;
    int32_t endVisibleRow = 0;
    int32_t rowsPerScreen = 0;
    int32_t tableLeft = 0;
    int32_t tableTop = 0;
    int32_t tableDrawnWidth = 0;
    int32_t tableDrawnHeight = 0;
    uint8_t tableOnPage = 0;
};

} // namespace palmleaf
