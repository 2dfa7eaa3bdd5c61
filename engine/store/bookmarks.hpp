#pragma once
// Up to 50 named bookmarks, each a page start with its layout state, in the
// order they were added. Owns `bookmarks`; the list is emptied and loaded
// with the reading-state file when a book opens and saved when it closes.
// Reads `pageStart`, `pageStartState` and `pageEnd`. The name proposed for
// a new bookmark is read from the page by markup (markup/page_words.hpp).

#include "base/book_position.hpp"
#include "base/fixed_text.hpp"
#include "base/layout_snapshot.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace palmleaf {

struct StoreState;

inline constexpr int maxBookmarks = 50;
inline constexpr std::size_t maxBookmarkName = 51;
// addBookmark appends "...", so a given name keeps at most this much.
inline constexpr std::size_t maxGivenBookmarkName = maxBookmarkName - 3;

struct Bookmark {
    FixedText<maxBookmarkName> name;
    BookPosition position;
    LayoutSnapshot state;
};

struct BookmarkState {
    FixedList<Bookmark, maxBookmarks> bookmarks; // count() is bookmarkCount
};

// Appends a bookmark: name (cut to 48 characters, between characters of
// the book's encoding) followed by "...", the position and a copy of the
// style there. Does nothing when the list is full.
void appendBookmark(StoreState& state, std::string_view name, BookPosition position,
                    const LayoutSnapshot& style);

// Removes the entry at index, moving each later entry down whole. An index
// outside the list changes nothing.
void deleteBookmark(StoreState& state, int32_t index);

// The first bookmark in list order whose linear offset lies in
// [start, end); -1 and false when none.
bool findBookmarkBetween(const StoreState& state, BookPosition start, BookPosition end,
                         int32_t& index);

} // namespace palmleaf
