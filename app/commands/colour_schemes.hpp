#pragma once
// View > Colours: the page's paper and ink as the reading state keeps them
// (backgroundColour and textColour, saved in each book's state file), so a
// book read at night opens dark again. Links and the progress bar follow
// the background (linkColourOn) so that they stay readable on each.

#include <array>
#include <cstdint>
#include <string_view>

namespace palmleaf {
struct ReaderState;
}

namespace palmleaf::app {

struct ColourScheme {
    std::string_view menuText;
    uint32_t background; // packed RGB, red in the low byte
    uint32_t text;
};

// Light (the design's black on white), Sepia, Dark (night); the command of
// scheme i is command::firstColourScheme + i.
inline constexpr std::array<ColourScheme, 3> colourSchemes{{
    {"&Light", 0xffffff, 0x000000},
    {"&Sepia", 0xd8ecf4, 0x36465b}, // ink (91, 70, 54) on paper (244, 236, 216)
    {"&Dark (night)", 0x1e1e1e, 0xd2d2d2},
}};

// The scheme the state's colours are, or -1 for colours of no scheme (a
// state file written elsewhere).
int colourSchemeOf(const ReaderState& state);

// A translucent colour laid over marked words: amber for a search find,
// blue for a selection, each stronger on a dark page so that it shows
// there and the ink stays readable on it.
struct MarkColour {
    uint32_t rgb; // packed, red in the low byte
    int alpha;    // 0 (clear) to 255 (opaque)
};
MarkColour markColourOn(uint32_t background, bool selection);

} // namespace palmleaf::app
