#pragma once
// What opening a book would show first, for `info`: the reading state the
// reader would load from the book's state file (or the defaults without
// one), the first page and its page-number estimate, and the bookmarks.
// The book is opened as the reader opens it but never closed through
// closeBook, so nothing is written.

#include "base/typesetting.hpp"
#include "cli/json_output.hpp"
#include "reader_state.hpp"
#include "store/open_result.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace palmleaf::cli {

// The text area the page estimate is based on: 570 x 240 pixels hold 650
// bytes of text. Without a view, info estimates pages of that size.
inline constexpr int32_t nominalPageWidth = 570;
inline constexpr int32_t nominalPageBottom = 240;

struct OpeningState {
    std::unique_ptr<ReaderState> state = makeReaderState();
    OpenResult result;        // what openBook said
    bool opened = false;      // openBook accepted the book
    bool stateLoaded = false; // its state file was newer than the book, read and used
};

// Opened in the given typesetting, which decides how far the encoding is
// detected.
OpeningState openAsTheReaderWould(const std::string& path, Typesetting typesetting);

// The opening state as info's JSON gives it: an object, or null when the
// reader refuses the book.
[[nodiscard]] Json openingStateJson(const OpeningState& opening);
// The same as text lines on standard output.
void printOpeningState(const OpeningState& opening);

} // namespace palmleaf::cli
