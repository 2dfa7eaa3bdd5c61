#include "app/dialogs/dialog_rules.hpp"

#include "app/commands/resources.hpp"
#include "layout/book_search.hpp"
#include "layout/paging.hpp"
#include "layout/search_landing.hpp"
#include "layout/text_search.hpp"
#include "markup/page_words.hpp"
#include "pagination.hpp"
#include "reader_state.hpp"
#include "store/bookmarks.hpp"
#include "store/text_cursor.hpp"
#include "surface/drawing_surface.hpp"

#include <cstdio>

namespace palmleaf::app {

int32_t pageCount(ReaderState& state, Pagination* exact) {
    if (exact) {
        return exact->pageCount();
    }
    return estimatePageNumber(state, BookPosition{state.textRecordCount - 1, state.recordLength},
                              pageArea(state));
}

std::string pageRangeText(int32_t pages) {
    char text[32];
    std::snprintf(text, sizeof text, "of %d", static_cast<int>(pages < 1 ? 1 : pages));
    return text;
}

bool isPageInRange(int32_t pages, int32_t page) {
    return page >= 1 && page <= (pages < 1 ? 1 : pages);
}

std::string pageRangeRefusal(int32_t pages) {
    char text[48];
    std::snprintf(text, sizeof text, "Pages 1 to %d", static_cast<int>(pages < 1 ? 1 : pages));
    return text;
}

bool goToPageNumber(ReaderState& state, DrawingSurface& view, int32_t page, Pagination* exact,
                    DrawingSurface* measure) {
    if (page == state.pageNumber) {
        return true;
    }
    ExactPage exactPage{page, {}};
    if (exact && measure && pageMarkOf(*exact, *measure, page, exactPage.mark)) {
        // The page begins as the exact layout reached it.
        (void)goToExactPageStart(state, view, exactPage);
        view.redrawNow();
        return true;
    }
    (void)goToEstimatedPage(state, view, page);
    view.redrawNow();
    return true;
}

SearchOutcome searchBook(ReaderState& state, DrawingSurface& view, bool forward, bool fromEdge,
                         const std::function<bool(int)>& step) {
    if (!state.bookOpen || state.searchText.empty()) {
        return SearchOutcome::NotFound;
    }
    SearchQuery query;
    query.text = state.searchText;
    query.matchCase = state.searchMatchCase;
    query.wholeWord = state.searchWholeWord;
    query.ignoreDiacritics = state.searchIgnoreDiacritics;
    const SearchDirection direction =
        forward ? SearchDirection::Forward : SearchDirection::Backward;
    const BookPosition origin = fromEdge ? noPosition() : searchOrigin(state, direction);
    BookSearch search;
    if (!startBookSearch(state, search, query, origin, direction)) {
        forgetFind(state);
        return SearchOutcome::NotFound;
    }
    constexpr int32_t recordsPerStep = 32;
    SearchStatus status = SearchStatus::Running;
    while ((status = searchSome(state, search, recordsPerStep)) == SearchStatus::Running) {
        if (step && !step(search.percentDone())) {
            return SearchOutcome::Cancelled;
        }
    }
    if (status != SearchStatus::Found) {
        forgetFind(state);
        return SearchOutcome::NotFound;
    }
    (void)goToSearchHit(state, view, search.hit());
    return SearchOutcome::Found;
}

std::vector<std::string> bookmarkNames(const ReaderState& state) {
    std::vector<std::string> names;
    for (const Bookmark& bookmark : state.bookmarks) {
        names.emplace_back(bookmark.name.view());
    }
    return names;
}

std::vector<std::string> bookmarkListItems(const ReaderState& state) {
    std::vector<std::string> items;
    for (const Bookmark& bookmark : state.bookmarks) {
        // The exact page that holds the mark once the exact pages are known.
        ExactPage exact;
        const bool known = state.exactPages && !isNoPosition(bookmark.position) &&
                           state.exactPages->pageHolding(bookmark.position, exact);
        const int32_t page =
            known ? exact.number : estimatePageNumber(state, bookmark.position, pageArea(state));
        items.emplace_back(std::string(bookmark.name.view()) + "   page " + std::to_string(page));
    }
    return items;
}

bool bookmarkListHasRoom(ReaderState& state, DrawingSurface& view) {
    if (!state.bookmarks.full()) {
        return true;
    }
    view.showInfoMessage("The bookmark list is full (" + std::to_string(maxBookmarks) +
                         "): delete one to add another");
    return false;
}

bool deleteFromBookmarkList(ReaderState& state, int32_t current) {
    if (current >= 0 && current < state.bookmarks.count()) {
        deleteBookmark(state, current);
    }
    return false;
}

bool goToBookmark(ReaderState& state, DrawingSurface& view, int32_t current) {
    if (current >= 0 && current < state.bookmarks.count()) {
        LayoutSnapshot style;
        copySnapshot(style, state.bookmarks[current].state);
        (void)jumpToPosition(state, view, state.bookmarks[current].position, style);
        view.redrawNow();
    }
    return true;
}

std::string proposedBookmarkName(ReaderState& state) {
    FixedText<maxGivenBookmarkName> name;
    defaultBookmarkName(state, state.pageStart, name);
    return std::string(name.view());
}

bool addBookmarkFromDialog(ReaderState& state, const std::string& name) {
    if (name.empty()) {
        return false;
    }
    addBookmark(state, name);
    return true;
}

std::vector<BookDetail> bookDetails(const ReaderState& state) {
    const MobiMetadata& m = state.mobi.metadata;
    return {{"Title", std::string(state.title.view())},
            {"Author", std::string(m.author.view())},
            {"Publisher", std::string(m.publisher.view())},
            {"Language", std::string(m.language.view())},
            {"Description", std::string(m.description.view())}};
}

} // namespace palmleaf::app
