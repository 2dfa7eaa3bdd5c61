/*
 * Matches the reading state's two page colours to a scheme's index and picks the overlay for
 * marked words. Compile-time checks hold the menu's table to the engine's, entry by entry, so a
 * colour changed in one table alone does not build.
 */
#include "app/commands/colour_schemes.hpp"

#include "reader_state.hpp"
#include "surface/colour.hpp"

namespace palmleaf::app {

// The menu's schemes are the engine's (which the command line names too).
static_assert(colourSchemes.size() == pageColourSchemes.size());
static_assert(colourSchemes[0].background == pageColourSchemes[0].background &&
              colourSchemes[0].text == pageColourSchemes[0].text);
static_assert(colourSchemes[1].background == pageColourSchemes[1].background &&
              colourSchemes[1].text == pageColourSchemes[1].text);
static_assert(colourSchemes[2].background == pageColourSchemes[2].background &&
              colourSchemes[2].text == pageColourSchemes[2].text);

int colourSchemeOf(const ReaderState& state) {
    for (std::size_t i = 0; i < colourSchemes.size(); ++i) {
        if (colourSchemes[i].background == state.backgroundColour &&
            colourSchemes[i].text == state.textColour) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

MarkColour markColourOn(uint32_t background, bool selection) {
    const uint32_t red = background & 0xff;
    const uint32_t green = (background >> 8) & 0xff;
    const uint32_t blue = (background >> 16) & 0xff;
    // Weighted brightness, the weights adding up to 1000. Sepia paper (244, 236, 216) gives
    // 236112, not below 128000, so it counts as light; the night page (30, 30, 30) gives 30000 and
    // counts as dark.
    const bool dark = 299 * red + 587 * green + 114 * blue < 128 * 1000;
    if (selection) {
        return {dark ? 0xff9650u : 0xd77800u, dark ? 110 : 80};
    }
    return {0x00aaffu, dark ? 100 : 110};
}

} // namespace palmleaf::app
