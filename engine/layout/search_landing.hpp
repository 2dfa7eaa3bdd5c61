#pragma once
// Where the reader shows a find of its book search, and where the next
// search goes on from. The find is marked for the highlight as the page's
// mark (page_text.hpp), which goes with the next page change or a
// selection; the search keeps its own small record (FoundState): where the
// find's first word begins and the page start it was shown at, so that it
// goes on from the find as long as that page is shown, turning away and
// back included.
//
// A find is shown on the exact page that holds its first word when the
// exact pages are known (exact_pages.hpp); otherwise on a page that begins
// a line or two above the line of its first word, so that the words that
// lead to it show, as in any reader. Since the found word then need not be
// the page's first token, the next search goes on from the find itself
// while its page is shown, not from the page start.

#include "base/book_position.hpp"
#include "layout/book_search.hpp"

#include <cstdint>

namespace palmleaf {

struct LayoutState;
class DrawingSurface;

struct FoundState {
    // Where the last find's first word begins, and the page start it was
    // shown at. No position before a find, after a search that found
    // nothing and once the book is closed; a jump forgets the page.
    BookPosition foundFirst;
    BookPosition foundPageStart;
};

// Lines shown above the line of a find when the exact pages are not known.
inline constexpr int32_t findContextLines = 2;

// How far the style is read forward from the page start to a find; a find
// further away begins its page in the plain style, as a jump does.
inline constexpr int64_t findStyleReach = 65536;

// Shows hit: the exact page that holds its first word when the exact pages
// are known; otherwise the page that begins up to findContextLines lines
// with words above the line of its first word (lineStartAbove, the lines
// laid out from a word start some way before the find, whatever page is
// shown, so that a find is always shown on the same page), or at
// hit.before, as the design's search gives it, when those lines cannot be
// told. The style: read forward from the page shown to where the lines
// begin when that lies within findStyleReach after its start; otherwise
// the plain style, as a jump begins. Marks the find (hit.first to hit.end)
// for the page it leads to and keeps it as the last find. The page left
// becomes the Back pair. Does not redraw. False (nothing changed) while a
// change waits to be drawn.
bool goToSearchHit(LayoutState& state, DrawingSurface& surface, const SearchHit& hit);

// Forgets the last find (a search found nothing, or the book closes).
void forgetFind(FoundState& found);

// Where the reader's search goes on from in direction: the last find's
// first word while the page it was shown at is shown (turning away and
// back keeps it; a jump forgets it, see goToPosition); otherwise, forward,
// the first token of the page shown (as the design's search, which never
// tests that token) and, backward, the page start.
BookPosition searchOrigin(LayoutState& state, SearchDirection direction);

} // namespace palmleaf
