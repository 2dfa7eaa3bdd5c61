#include "app/commands/colour_schemes.hpp"

#include "reader_state.hpp"

namespace palmleaf::app {

int colourSchemeOf(const ReaderState& state) {
    for (std::size_t i = 0; i < colourSchemes.size(); ++i) {
        if (colourSchemes[i].background == state.backgroundColour &&
            colourSchemes[i].text == state.textColour) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool applyColourScheme(ReaderState& state, int index) {
    if (index < 0 || index >= static_cast<int>(colourSchemes.size())) {
        return false;
    }
    state.backgroundColour = colourSchemes[static_cast<std::size_t>(index)].background;
    state.textColour = colourSchemes[static_cast<std::size_t>(index)].text;
    return true;
}

} // namespace palmleaf::app
