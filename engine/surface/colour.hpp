#pragma once
// Colours as the surface interfaces take them: packed RGB words, red in
// bits 0-7, green 8-15, blue 16-23.

#include "base/clamp.hpp"

#include <cstdint>

namespace palmleaf {

// The packed colour of three components; each is clamped to 0..255 so that
// no component reaches into its neighbour's byte.
constexpr uint32_t packRgb(int32_t red, int32_t green, int32_t blue) {
    return clampTo<uint32_t>(red, 0, 255) | clampTo<uint32_t>(green, 0, 255) << 8 |
           clampTo<uint32_t>(blue, 0, 255) << 16;
}

// Whether a background is dark enough that dark text on it is hard to read:
// its luminance (0.299 R + 0.587 G + 0.114 B) below half.
constexpr bool isDarkBackground(uint32_t background) {
    const uint32_t red = background & 0xff;
    const uint32_t green = (background >> 8) & 0xff;
    const uint32_t blue = (background >> 16) & 0xff;
    return 299 * red + 587 * green + 114 * blue < 1000 * 128;
}

// The colour of links (and the shell's progress bar) on that background:
// blue, or a light blue on a dark one, where blue can hardly be seen.
constexpr uint32_t linkColourOn(uint32_t background) {
    constexpr uint32_t linkBlue = 0xff0000;
    constexpr uint32_t lightLinkBlue = 0xffb48c; // red 140, green 180, blue 255
    return isDarkBackground(background) ? lightLinkBlue : linkBlue;
}

} // namespace palmleaf
