#pragma once
// Up to 50 named bookmarks, each a page start with its layout state, in the
// order they were added. Owns `bookmarks`; the list is emptied and loaded
// with the reading-state file when a book opens and saved when it closes.
// The page to mark or look in is passed in (layout/page_bookmarks.hpp). The
// name proposed for a new bookmark is read from the page by markup
// (markup/page_words.hpp).

#include "base/book_position.hpp"
#include "base/fixed_text.hpp"
#include "base/layout_snapshot.hpp"
#include "base/text_encoding.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace palmleaf {

struct ContainerState;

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
// encoding, the book's) followed by "...", the position and a copy of the
// style there. Does nothing when the list is full.
void appendBookmark(BookmarkState& state, std::string_view name, TextEncoding encoding,
                    BookPosition position, const LayoutSnapshot& style);

// Removes the entry at index, moving each later entry down whole. An index
// outside the list changes nothing.
void deleteBookmark(BookmarkState& state, int32_t index);

// The first bookmark in list order whose linear offset (by the container's
// record size) lies in [start, end); -1 and false when none.
bool findBookmarkBetween(const BookmarkState& state, const ContainerState& container,
                         BookPosition start, BookPosition end, int32_t& index);

} // namespace palmleaf
