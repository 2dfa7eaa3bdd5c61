#pragma once
// Up to 50 named bookmarks, each a page start with its layout state. Owns
// `bookmarks`; loaded and saved with the reading-state file.

#include "layout/layout_snapshot.hpp"
#include "store/book_position.hpp"
#include "store/fixed_text.hpp"

namespace palmleaf {

struct ReaderState;

struct Bookmark {
    FixedText<51> name;
    BookPosition position;
    LayoutSnapshot state;
};

struct BookmarkState {
    FixedList<Bookmark, 50> bookmarks; // count() is bookmarkCount
};

} // namespace palmleaf
