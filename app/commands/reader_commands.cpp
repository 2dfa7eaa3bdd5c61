/*
 * Runs the commands that need only the reading state and a drawing surface. runReaderCommand
 * switches on the number and leaves the guide, typeface, character set and colour blocks to
 * runGuideOrTypeface; a number that either knows returns true, even when nothing changed. Setting
 * changes go through changeSettings, which applies them and redraws, while jumps to a place in the
 * book go through goTo. The size commands work out the new size first and skip the layout when it
 * equals the old one.
 */
#include "app/commands/reader_commands.hpp"

#include "app/commands/colour_schemes.hpp"
#include "app/commands/resources.hpp"
#include "book_open.hpp"
#include "layout/paging.hpp"
#include "markup/guide.hpp"
#include "reader_setup.hpp"
#include "reader_state.hpp"
#include "store/text_cursor.hpp"
#include "surface/drawing_surface.hpp"

#include <algorithm>

namespace palmleaf::app {

namespace {

// The text-size commands' step; the sizes they stay between are the
// engine's (smallestFontSize, largestFontSize).
constexpr int32_t fontSizeStep = 2;

// The step of the text-size commands at or below size.
int32_t stepAtOrBelow(int32_t size) {
    // Rounds down to the grid of normalTextSize plus or minus whole steps. Integer division cuts
    // toward zero, so sizes below normal need rounding away from it: 3 above gives 3 / 2 = 1 step,
    // so normal + 2; 3 below gives (3 + 1) / 2 = 2 steps, so normal - 4.
    const int32_t offset = size - normalTextSize;
    const int32_t steps =
        offset >= 0 ? offset / fontSizeStep : -((-offset + fontSizeStep - 1) / fontSizeStep);
    return normalTextSize + steps * fontSizeStep;
}

// Jumps to position as to a link's target (jumpToTarget: its line at the
// page's top in Refined, else its exact page once the exact pages are
// known, else the page that starts there in a fresh style), the page left
// becoming the Back pair, and redraws.
void goTo(ReaderState& state, DrawingSurface& view, BookPosition position) {
    LayoutSnapshot fresh;
    resetSnapshot(fresh);
    (void)jumpToTarget(state, view, position, fresh);
    view.redrawNow();
}

// Applies the settings in force with one change, then redraws.
template <typename Change>
void changeSettings(ReaderState& state, DrawingSurface& view, Change change) {
    // Taken from the state at each call, so fields the change does not touch are applied again
    // with their present values.
    ReaderSettings settings = readerSettings(state);
    change(settings);
    (void)applySettings(state, settings);
    view.redrawNow();
}

void setFontSize(ReaderState& state, DrawingSurface& view, int32_t size) {
    changeSettings(state, view, [size](ReaderSettings& settings) { settings.fontSize = size; });
}

bool runGuideOrTypeface(ReaderState& state, DrawingSurface& view, int32_t number,
                        const ShellFacts& facts) {
    // An offset past the last reference is ignored, yet the number is reported as handled because
    // the whole block belongs to the guide.
    if (number >= command::firstGuideReference && number < command::firstGuideReference + 256) {
        const int index = number - command::firstGuideReference;
        // A reference without a usable file position has nowhere to go.
        if (index < state.guideReferences.count() &&
            !isNoPosition(state.guideReferences[index].position)) {
            goTo(state, view, state.guideReferences[index].position);
        }
        return true;
    }
    if (number >= command::firstTypeface && number < command::firstTypeface + 256) {
        const auto index = static_cast<std::size_t>(number - command::firstTypeface);
        // keptTypeface is the item for a font name missing from the list; it has no entry to read,
        // and its face is in use already.
        if (number != command::keptTypeface && index < facts.typefaces.size()) {
            changeSettings(state, view, [&](ReaderSettings& settings) {
                settings.fontName.assign(facts.typefaces[index].name);
            });
        }
        return true;
    }
    if (number >= command::firstCharacterSet &&
        number <= command::firstCharacterSet + textEncodingCount) {
        const auto code = static_cast<int16_t>(number - command::firstCharacterSet);
        // Without a book, or with the same code, nothing is applied, so the text is not laid out
        // again for no change.
        if (state.bookOpen && state.charsetCode != code) {
            changeSettings(state, view,
                           [code](ReaderSettings& settings) { settings.charsetCode = code; });
        }
        return true;
    }
    if (number >= command::firstColourScheme &&
        number < command::firstColourScheme + static_cast<int32_t>(colourSchemes.size())) {
        // The test compares the pair of colours in force, so choosing the marked scheme again
        // costs no new layout.
        if (state.bookOpen && colourSchemeOf(state) != number - command::firstColourScheme) {
            const ColourScheme& scheme =
                colourSchemes[static_cast<std::size_t>(number - command::firstColourScheme)];
            changeSettings(state, view, [&scheme](ReaderSettings& settings) {
                settings.backgroundColour = scheme.background;
                settings.textColour = scheme.text;
            });
        }
        return true;
    }
    return false;
}

} // namespace

// From a size off the grid it goes to the next step up, not a whole step on: normal + 1 gives
// normal + 2. At the top the clamp returns largestFontSize, even where that is off the grid.
int32_t largerTextSize(int32_t size) {
    return std::clamp(stepAtOrBelow(size) + fontSizeStep, smallestFontSize, largestFontSize);
}

// A size off the grid first drops to the step just below it, normal + 1 to normal; a size on the
// grid goes down a whole step, normal to normal - 2.
int32_t smallerTextSize(int32_t size) {
    const int32_t below = stepAtOrBelow(size);
    return std::clamp(below < size ? below : below - fontSizeStep, smallestFontSize,
                      largestFontSize);
}

// Covers text size, listed typefaces and colour schemes. Columns and character sets are left out,
// and the typeface range ends before keptTypeface, which changes nothing.
bool choosesReading(int32_t number) {
    return number == command::resetTextSize || number == command::largerText ||
           number == command::smallerText ||
           (number >= command::firstTypeface && number < command::keptTypeface) ||
           (number >= command::firstColourScheme &&
            number < command::firstColourScheme + static_cast<int32_t>(colourSchemes.size()));
}

void goToStartOfBook(ReaderState& state, DrawingSurface& view) {
    LayoutSnapshot fresh;
    resetSnapshot(fresh);
    (void)goToPosition(state, view, rewindToLowerBound(state), fresh);
    view.redrawNow();
}

bool runReaderCommand(ReaderState& state, DrawingSurface& view, int32_t number,
                      const ShellFacts& facts) {
    switch (number) {
    case command::resetTextSize:
        if (state.fontSize != normalTextSize) {
            setFontSize(state, view, normalTextSize);
        }
        return true;
    case command::largerText:
        // At the largest size the clamp gives back the same value, so nothing is applied or
        // redrawn.
        if (const int32_t size = largerTextSize(state.fontSize); size != state.fontSize) {
            setFontSize(state, view, size);
        }
        return true;
    case command::smallerText:
        if (const int32_t size = smallerTextSize(state.fontSize); size != state.fontSize) {
            setFontSize(state, view, size);
        }
        return true;
    case command::back:
        // The redraw hangs on goBack's result, so a Back with nowhere to go leaves the screen
        // alone; forward works in the same way.
        if (goBack(state, view)) {
            view.redrawNow();
        }
        return true;
    case command::forward:
        if (goForward(state, view)) {
            view.redrawNow();
        }
        return true;
    case command::metadata:
        if (!isNoPosition(state.metadataPosition)) {
            goTo(state, view, state.metadataPosition);
        } else {
            // Reached by a key while the menu item is dimmed: say why.
            view.showInfoMessage(state.bookOpen ? "This book has no details" : noBookText);
        }
        return true;
    case command::startOfBook:
        goToStartOfBook(state, view);
        return true;
    case command::oneColumn:
    case command::twoColumns:
    case command::threeColumns:
        // The count comes from columnCountOf, so this case does not depend on how the commands are
        // numbered.
        if (const int32_t count = columnCountOf(number); state.columnCount != count) {
            changeSettings(state, view,
                           [count](ReaderSettings& settings) { settings.columnCount = count; });
        }
        return true;
    case command::tableOfContents:
        // Tells two failures apart, no book and a book without contents, since a shortcut can
        // arrive while the menu item is dimmed.
        if (state.bookOpen) {
            const BookPosition contents = findTableOfContents(state);
            if (!isNoPosition(contents)) {
                goTo(state, view, contents);
            } else {
                view.showInfoMessage("This book has no table of contents");
            }
        } else {
            view.showInfoMessage(noBookText);
        }
        return true;
    default:
        return runGuideOrTypeface(state, view, number, facts);
    }
}

} // namespace palmleaf::app
