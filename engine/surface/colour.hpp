#pragma once
// Colours as the surface interfaces take them: packed RGB words, red in
// bits 0-7, green 8-15, blue 16-23; the reader's colour schemes, and the
// arithmetic that keeps a book's own colours readable on them.

#include "base/clamp.hpp"

#include <array>
#include <cstdint>
#include <string_view>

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

// The contrast WCAG 2 asks of body text against its background.
inline constexpr double readableContrast = 4.5;

// The relative luminance of a colour as WCAG 2 defines it (its components
// as sRGB): 0 for black to 1 for white.
double relativeLuminance(uint32_t colour);

// The contrast ratio of two colours, 1 (the same) to 21 (black and white).
double contrastRatio(uint32_t first, uint32_t second);

// colour when it stands at least readableContrast against background;
// else the colour of its hue and saturation, lighter or darker (toward the
// end that stands further from the background), nearest in lightness to
// colour that reaches it: black or white when no lightness of it does.
uint32_t readableColourOn(uint32_t colour, uint32_t background);

// The reader's colour schemes: the page's paper and its ink. Light is the
// design's black on white.
struct PageColours {
    std::string_view name; // as the command line writes it
    uint32_t background;
    uint32_t text;
};
inline constexpr std::array<PageColours, 3> pageColourSchemes{{
    {"light", 0xffffff, 0x000000},
    {"sepia", 0xd8ecf4, 0x36465b}, // ink (91, 70, 54) on paper (244, 236, 216)
    {"dark", 0x1e1e1e, 0xd2d2d2},
}};

// Below this contrast a page's ink can hardly be told from its paper (black
// on 0x333333 is 1.66, on 0x222222 1.32): such a pair is never used, in
// either typesetting. It is a floor against a blank page, far under
// readableContrast, so that a pale choice of the reader's stays.
inline constexpr double legibleContrast = 1.5;

// Whether text in textColour can be told from background.
bool areLegibleTogether(uint32_t textColour, uint32_t background);

// The page's paper and ink to use for that choice: the pair itself when it
// is legible together; else the pair of the scheme with that paper, or the
// design's black on white.
PageColours legiblePageColours(uint32_t textColour, uint32_t background);

} // namespace palmleaf
