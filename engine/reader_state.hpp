#pragma once
// ReaderState: the one engine state. It is made of the small field groups
// that each subsystem header declares and owns, so every field is reached
// by its own name (state.pageStart, state.cursor) while each header shows
// what it owns. The engine has no global: the shell holds one instance for
// the life of the program; tests make as many as they like. ReaderState is
// large (record buffer, line buffer, table grid): keep it on the heap.

#include "layout/layout_state.hpp"
#include "layout/page_bookmarks.hpp"

#include <memory>

namespace palmleaf {

struct ReaderState : LayoutState {};

// Puts state into its start-up form: every field cleared, then the engine
// defaults (one column, 20-pixel margins, "Arial", white background, lines
// joined, font to be selected, no files open, no Back position).
void resetReaderState(ReaderState& state);

// A freshly reset state on the heap.
std::unique_ptr<ReaderState> makeReaderState();

} // namespace palmleaf
