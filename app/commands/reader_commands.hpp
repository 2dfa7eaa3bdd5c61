#pragma once
// The commands that only move the engine: text size, columns, Back, the
// start and the details of the book, its contents and guide, typefaces,
// character sets and colours. Each is a function of the engine state and
// a surface, so that tests run them without a window; the main window's
// command dispatcher hands every other command to the window's parts.

#include "app/commands/menu_panes.hpp"

#include <cstdint>
#include <string_view>

namespace palmleaf {
struct ReaderState;
class DrawingSurface;
} // namespace palmleaf

namespace palmleaf::app {

// What a command that needs a book says when chosen from the keyboard
// with none open (its menu item is dimmed then).
inline constexpr std::string_view noBookText = "No book is open";

// The text size a book opens at before any choice, and the one "Normal
// text size" gives: a comfortable one on a desktop screen.
inline constexpr int32_t normalTextSize = 14;

// The size Larger (Smaller) text gives from size: the next step of 2 from
// the normal size up (down), kept within the sizes the reader shows (10 to
// 22). A size between two steps, as a state file may hold, goes to the
// step beside it.
int32_t largerTextSize(int32_t size);
int32_t smallerTextSize(int32_t size);

// Whether command chooses how books are shown: the text size, a typeface,
// a colour scheme (what a book without a state file opens with follows it).
bool choosesReading(int32_t command);

// Runs an engine command of the table; false when command is not one of
// them (the window's own commands and unknown numbers), which changes
// nothing.
bool runReaderCommand(ReaderState& state, DrawingSurface& view, int32_t command,
                      const ShellFacts& facts);

// The start of the book with the page number 1, then a redraw (Home and
// the start-of-book command).
void goToStartOfBook(ReaderState& state, DrawingSurface& view);

} // namespace palmleaf::app
