/*
 * Carries out what the dialogs ask of the reader: page numbers and moves, the book search, the
 * bookmark list and the book details, all read from or applied to the ReaderState passed in. Page
 * numbers come from an exact pagination where one is at hand and from an estimate otherwise, so
 * the same position can get another number once the exact pages are known. The exit rules return
 * whether the dialog may close, which is not the same as whether anything was done. Bookmarks are
 * addressed by their index in state.bookmarks, so the order of the lists built here must stay the
 * order of that list.
 */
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
#include "store/mobi_book.hpp"
#include "store/text_cursor.hpp"
#include "surface/drawing_surface.hpp"

#include <cstdio>

namespace palmleaf::app {

// Records count from 0, so the last text record is textRecordCount - 1; the estimated page of its
// end stands for the number of pages.
int32_t pageCount(ReaderState& state, Pagination* exact) {
    if (exact) {
        return exact->pageCount();
    }
    return estimatePageNumber(state, BookPosition{state.textRecordCount - 1, state.recordLength},
                              pageArea(state));
}

// A count below 1 reads as one page: 0 gives "of 1". isPageInRange and pageRangeRefusal apply the
// same floor, so the range shown and the range accepted agree; change all three together.
std::string pageRangeText(int32_t pages) {
    char text[32];
    std::snprintf(text, sizeof text, "of %d", static_cast<int>(pages < 1 ? 1 : pages));
    return text;
}

// With pages 0 only page 1 passes; with pages 12, pages 1 to 12 pass and 0 and 13 do not.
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
    // Asking for the page already shown leaves the view as it is, without a redraw.
    if (page == state.pageNumber) {
        return true;
    }
    ExactPage exactPage{page, {}};
    // The exact way needs the pagination, the surface it measures with and a mark found for the
    // page. When one of them is lacking, control falls through to the estimated page, so the
    // request still moves the view.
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
    // With no book or no text no search is run, and the last find is kept, unlike after a search
    // that ends without a hit.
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
    // No position as the origin makes the search begin at the edge of the book: the start when
    // going forward, the end when going backward.
    const BookPosition origin = fromEdge ? noPosition() : searchOrigin(state, direction);
    BookSearch search;
    if (!startBookSearch(state, search, query, origin, direction)) {
        forgetFind(state);
        return SearchOutcome::NotFound;
    }
    // The size of a batch sets how often `step` gets its turn: larger batches make a cancel wait
    // longer, smaller ones call `step` more often.
    constexpr int32_t recordsPerStep = 32;
    SearchStatus status = SearchStatus::Running;
    while ((status = searchSome(state, search, recordsPerStep)) == SearchStatus::Running) {
        // `step` may be empty, and then the search cannot be cancelled. It is called only after a
        // batch that left the search running, so a search that ends in its first batch never calls
        // it. Cancelling returns before forgetFind, so the last find stays.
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

// The page number is worked out anew for each item at each call, so a list built before the exact
// pages were known has to be built again to show them.
std::vector<std::string> bookmarkListItems(const ReaderState& state) {
    std::vector<std::string> items;
    for (const Bookmark& bookmark : state.bookmarks) {
        // The exact page that holds the mark once the exact pages are known.
        ExactPage exact;
        // The order of the tests matters: the exact pages must exist before they are asked, and a
        // bookmark without a position is not looked up in them. If pageHolding finds no page
        // either, the item shows the estimate.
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

// The range check covers -1, the value for no choice, as well as an index past the end; the result
// is false whether or not a bookmark was removed.
bool deleteFromBookmarkList(ReaderState& state, int32_t current) {
    if (current >= 0 && current < state.bookmarks.count()) {
        deleteBookmark(state, current);
    }
    return false;
}

bool goToBookmark(ReaderState& state, DrawingSurface& view, int32_t current) {
    if (current >= 0 && current < state.bookmarks.count()) {
        // The jump takes a copy of the style saved with the bookmark, so the page is laid out as
        // it was when marked.
        LayoutSnapshot style;
        copySnapshot(style, state.bookmarks[current].state);
        (void)jumpToPosition(state, view, state.bookmarks[current].position, style);
        view.redrawNow();
    }
    return true;
}

std::string proposedBookmarkName(ReaderState& state) {
    // The proposal is held in a text of at most maxGivenBookmarkName, the limit the name field of
    // the dialog is set to as well.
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

std::string fileSizeText(int64_t bytes) {
    std::string digits = std::to_string(bytes < 0 ? 0 : bytes);
    // Commas go in from the right, so the places still to come on the left do not shift. For 45678
    // the first place is 2, giving "45,678"; the next is -1 and ends the loop.
    for (std::ptrdiff_t at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) {
        digits.insert(static_cast<std::size_t>(at), 1, ',');
    }
    std::string text = digits + " bytes";
    static constexpr const char* units[] = {"KB", "MB", "GB"};
    double size = static_cast<double>(bytes);
    int unit = -1;
    // Units are steps of 1000, not 1024, and stop at GB. 45678 becomes 45.678 with unit 0 and
    // shows as "(46 KB)"; sizes under 10 keep one decimal. Below 1000 bytes, and for a negative
    // size, unit stays -1 and no bracket is added.
    while (size >= 1000 && unit < 2) {
        size /= 1000;
        ++unit;
    }
    if (unit >= 0) {
        char scaled[32];
        std::snprintf(scaled, sizeof scaled, " (%.*f %s)", size < 10 ? 1 : 0, size, units[unit]);
        text += scaled;
    }
    return text;
}

// BookDetailsDialog calls this twice, once for the labels and once for the values, and pairs them
// by index. The rows must therefore depend only on what stays the same for an open book; an empty
// value must keep its row.
std::vector<BookDetail> bookDetails(const ReaderState& state) {
    std::vector<BookDetail> details{{"Title", std::string(state.title.view()), DetailText::Title}};
    if (state.isMobi) {
        const MobiMetadata& m = state.mobi.metadata;
        details.push_back({"Author", std::string(m.author.view()), DetailText::Book});
        details.push_back({"Publisher", std::string(m.publisher.view()), DetailText::Book});
        details.push_back({"Language", std::string(m.language.view()), DetailText::Book});
        details.push_back({"Description", std::string(m.description.view()), DetailText::Book});
    }
    details.push_back({"Size", fileSizeText(state.fileSize)});
    // The index counts from 0, so a last index of 99 means 100 records.
    const int32_t records = state.lastRecordIndex + 1;
    details.push_back({"Records", std::to_string(records) + ", " +
                                      std::to_string(state.textRecordCount) +
                                      " of them text (up to " + std::to_string(state.recordSize) +
                                      " bytes each)"});
    details.push_back({"Encoding", std::string(describeBookEncoding(state.bookEncoding).view())});
    const std::string_view compression =
        state.isMobi ? mobiCompressionName(state.mobi.compression)
                     : (state.compressed ? std::string_view("PalmDOC") : std::string_view("none"));
    details.push_back({"Compression", std::string(compression)});
    return details;
}

} // namespace palmleaf::app
