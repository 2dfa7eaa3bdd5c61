#pragma once
// Searching the book text forward from the page shown. Owns the search
// settings (`searchText`, `searchMatchCase`, `searchWholeWord`, and
// `searchIgnoreDiacritics` for the book search alone), kept from
// one search to the next while the program runs and never stored in the
// reading-state file. Reads the text through the scanner and carries the
// style forward with the tag rules, so that the page found starts in the
// style in force there.
//
// The search tests word tokens one at a time from the second token of the
// page: the first is never tested, so after a find (which makes the found
// word the first token of its page) the next search finds the next
// occurrence. It goes forward only and stops at the end of the text. A
// token is one word, so a search text with a blank never matches.

#include "base/book_position.hpp"
#include "base/fixed_text.hpp"

#include <string_view>

namespace palmleaf {

struct LayoutState;
class DrawingSurface;

inline constexpr std::size_t searchTextLimit = 149;

struct SearchState {
    FixedText<searchTextLimit> searchText;
    bool searchMatchCase = false;
    bool searchWholeWord = false;
    bool searchIgnoreDiacritics = false;
};

// Whether a word matches the search text: equal (whole word) or containing
// it (part of a word), with the letters a to z and A to Z compared without
// regard to case unless matchCase. An empty search text never matches.
[[nodiscard]] bool wordMatches(std::string_view word, std::string_view search, bool wholeWord,
                               bool matchCase);

// Puts the search settings in force for the searches that follow; a text
// longer than searchTextLimit is cut.
void setSearchSettings(SearchState& state, std::string_view text, bool matchCase, bool wholeWord);
// Whether the book search (book_search.hpp) ignores diacritics.
void setSearchIgnoresDiacritics(SearchState& state, bool ignore);

// Searches from the page start for the next word matching searchText. On a
// find, goes to the page that starts just before that word (goToPosition,
// which makes the page left the Back pair) and returns true; it does not
// redraw. Returns false, with the page unchanged, when the text ends first.
[[nodiscard]] bool searchForward(LayoutState& state, DrawingSurface& surface);
// The same from `from`, in the page start's style, as if a page began
// there (a tool's search from a chosen position).
[[nodiscard]] bool searchForwardFrom(LayoutState& state, DrawingSurface& surface,
                                     BookPosition from);

} // namespace palmleaf
