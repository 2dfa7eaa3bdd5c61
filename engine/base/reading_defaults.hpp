#pragma once
// What a book opens with when it has no reading-state file: its typeface,
// text size and colours. The engine's own are the design's (10 points,
// black on white, the typeface the previous book left); a shell may give
// the reader's last choices instead (ReaderSettings). A state file, where
// there is one, still gives the book its own.

#include "base/fixed_text.hpp"

#include <cstdint>

namespace palmleaf {

struct ReadingDefaults {
    FixedText<31> fontName;         // empty: the typeface in force stays
    int32_t fontSize = 10;          // points, 10 to 22
    uint32_t textColour = 0x000000; // packed RGB, red in the low byte
    uint32_t backgroundColour = 0xffffff;

    friend bool operator==(const ReadingDefaults&, const ReadingDefaults&) = default;
};

} // namespace palmleaf
