#pragma once
// Opening a book for `render`, `pages` and `search` as the reader does,
// with the layout options applied. Nothing here writes the book's state
// file: only closeBook does, and only `render --save-state` calls it.

#include "cli/layout_options.hpp"
#include "reader_state.hpp"

#include <string>

namespace palmleaf::cli {

// Opens path as the reader does (its state file included unless
// fromStart), then applies the options. False with a reason otherwise.
[[nodiscard]] bool openWithOptions(ReaderState& state, const std::string& path,
                                   const LayoutOptions& options, std::string& reason);

} // namespace palmleaf::cli
