#pragma once
// Bookmarks of the page shown: the bookmark list (store) given the page
// pair that paging owns.

#include <cstdint>
#include <string_view>

namespace palmleaf {

struct LayoutState;

// Appends a bookmark for the current page: name (cut to 48 characters)
// followed by "...", `pageStart` and a copy of `pageStartState`. Does
// nothing when the list is full.
void addBookmark(LayoutState& state, std::string_view name);

// The first bookmark in list order whose linear offset lies in
// [pageStart, pageEnd) of the page last composed; -1 and false when none.
bool findBookmarkOnPage(const LayoutState& state, int32_t& index);

} // namespace palmleaf
