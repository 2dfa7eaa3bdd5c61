#pragma once
// The drawing seam: the display settings the engine draws with. The
// abstract DrawingSurface and the engine's style, measuring and drawing
// operations built on it live here too.

#include <cstdint>

#include "store/fixed_text.hpp"

namespace palmleaf {

struct ReaderState;

struct SurfaceState {
    FixedText<31> fontName;
    int32_t fontSize = 0; // points
    uint32_t textColour = 0;
    uint32_t backgroundColour = 0;
};

} // namespace palmleaf
