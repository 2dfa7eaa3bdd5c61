/*
 * Hands the page bounds held in the layout state to the bookmark list's append and range search.
 */
#include "layout/page_bookmarks.hpp"

#include "layout/layout_state.hpp"

namespace palmleaf {

void addBookmark(LayoutState& state, std::string_view name) {
    appendBookmark(state, name, state.bookEncoding.encoding, state.pageStart, state.pageStartState);
}

// Relies on pageEnd being current, so composePage stores it before calling this.
bool findBookmarkOnPage(const LayoutState& state, int32_t& index) {
    return findBookmarkBetween(state, state, state.pageStart, state.pageEnd, index);
}

} // namespace palmleaf
