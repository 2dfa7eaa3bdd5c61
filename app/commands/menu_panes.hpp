#pragma once
// What a menu pane shows just before it opens: the items of its resource
// with their flags set by the state of the reader (dimmed without a book or
// without the position a command needs, the marked toolbar, column and
// typeface items) and the items added at run time (the guide references of
// the Go pane, the typefaces; when the typeface in use is not among them,
// it first, marked, with the family it is drawn in). No widget here: the window applies the
// result to its menus, and tests read it directly.

#include "app/commands/resources.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace palmleaf {
struct ReaderState;
}

namespace palmleaf::app {

struct MenuItem {
    int32_t command = 0;
    std::string text; // 8-bit, in the book's character set for guide titles
    std::string shortcut;
    uint32_t flags = 0;
    int cascade = 0;
};

struct Typeface {
    std::string name;
    bool symbol = false;
};

// What the pane rules read besides the engine state.
struct ShellFacts {
    bool toolbarVisible = true;
    std::span<const Typeface> typefaces; // readerTypefaces of the device's list
    // The family the typeface in use stands for on this system ("Arial" may
    // be drawn in Liberation Sans); empty when not known.
    std::string typefaceShownAs;
};

// The Typeface menu's list from the device's families, in their order: each
// family once ("Foo [Foundry]", the name a second foundry's family of the
// same name gets, counts as "Foo"), without symbol, math, emoji or
// dingbat faces, at most maxListedTypefaces.
std::vector<Typeface> readerTypefaces(std::span<const Typeface> families);
inline constexpr std::size_t maxListedTypefaces = 255;

// Longest menu item text; longer guide titles are cut.
inline constexpr std::size_t menuTextLimit = 80;

// The items of menu pane `pane` as they stand now: dimmed, marked and
// filled in (guide references, typefaces) from the state and the shell's
// facts. The menus apply them each time a menu is about to show.
std::vector<MenuItem> menuItemsOf(const ReaderState& state, int pane, const ShellFacts& facts);

// The item of `items` with that command, or null.
const MenuItem* findMenuItem(std::span<const MenuItem> items, int32_t command);

} // namespace palmleaf::app
