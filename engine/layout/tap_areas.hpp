#pragma once
// The tappable elements of the page shown: links, titled spans, sounds,
// buttons and records, recorded as their lines are drawn. Owns `tapAreas`
// and `tapAreaOpen`.

#include <cstdint>

#include "store/fixed_text.hpp"

namespace palmleaf {

struct ReaderState;

struct TapArea {
    FixedText<49> text;
    int32_t kind = 0;
    int32_t top = 0;
    int32_t left = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t firstHeight = 0;
    int32_t lastHeight = 0;
};

struct TapState {
    FixedList<TapArea, 39> tapAreas; // count() is tapAreaCount
    bool tapAreaOpen = false;
};

} // namespace palmleaf
