/*
 * Edits and searches the bookmark list in place; entries keep record and offset, and only the
 * search turns them into linear offsets, which is why it alone takes the container.
 */
#include "store/bookmarks.hpp"

#include "store/text_cursor.hpp"

namespace palmleaf {

void appendBookmark(BookmarkState& state, std::string_view name, TextEncoding encoding,
                    BookPosition position, const LayoutSnapshot& style) {
    if (state.bookmarks.full()) {
        return;
    }
    Bookmark bookmark;
    bookmark.name.clear();
    // Cutting the name in this smaller buffer first leaves room for the dots: 48 + 3 fills the 51
    // bytes of the entry's name exactly.
    FixedText<maxGivenBookmarkName> given;
    assignWhole(given, name, encoding);
    bookmark.name.assign(given.view());
    bookmark.name.append("...");
    bookmark.position = position;
    copySnapshot(bookmark.state, style);
    state.bookmarks.push(bookmark);
}

void deleteBookmark(BookmarkState& state, int32_t index) {
    state.bookmarks.erase(index);
}

bool findBookmarkBetween(const BookmarkState& state, const ContainerState& container,
                         BookPosition from, BookPosition to, int32_t& index) {
    const int32_t start = linearOffset(container, from.record, from.offset);
    const int32_t end = linearOffset(container, to.record, to.offset);
    for (int32_t i = 0; i < state.bookmarks.count(); ++i) {
        const BookPosition p = state.bookmarks[i].position;
        const int32_t at = linearOffset(container, p.record, p.offset);
        // A bookmark exactly at the end is left out, so adjoining ranges never both find it; an
        // empty range finds nothing.
        if (start <= at && at < end) {
            index = i;
            return true;
        }
    }
    index = -1;
    return false;
}

} // namespace palmleaf
