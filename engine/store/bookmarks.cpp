/*
 * Keeps the reader's bookmarks and finds the one on the current page. Adding and looking up both
 * rely on the page bounds already in the state, so the page must be composed first.
 */
#include "store/bookmarks.hpp"

#include "reader_state.hpp"
#include "store/text_cursor.hpp"

namespace palmleaf {

void addBookmark(ReaderState& state, std::string_view name) {
    if (state.bookmarks.full()) {
        return;
    }
    Bookmark bookmark;
    bookmark.name.clear();
    FixedText<maxGivenBookmarkName> given;
    // The name is cut before the dots go on: 48 characters plus 3 fill the 51 exactly.
    assignWhole(given, name, state.bookEncoding.encoding);
    bookmark.name.assign(given.view());
    bookmark.name.append("...");
    bookmark.position = state.pageStart;
    copySnapshot(bookmark.state, state.pageStartState);
    state.bookmarks.push(bookmark);
}

void deleteBookmark(ReaderState& state, int32_t index) {
    state.bookmarks.erase(index);
}

bool findBookmarkOnPage(const ReaderState& state, int32_t& index) {
    const int32_t start = linearOffset(state, state.pageStart.record, state.pageStart.offset);
    const int32_t end = linearOffset(state, state.pageEnd.record, state.pageEnd.offset);
    for (int32_t i = 0; i < state.bookmarks.count(); ++i) {
        const BookPosition p = state.bookmarks[i].position;
        const int32_t at = linearOffset(state, p.record, p.offset);
        // The end is exclusive: on a page from 100 to 180, a bookmark at 180 belongs to the next
        // page.
        if (start <= at && at < end) {
            index = i;
            return true;
        }
    }
    index = -1;
    return false;
}

} // namespace palmleaf
