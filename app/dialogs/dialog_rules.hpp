#pragma once
// What the four dialogs do to the engine, as functions of the engine state
// and a surface: the dialogs' initialisation and exit checks call these, and
// tests call them without a window. Each exit rule returns whether the
// dialog may close.

#include "base/fixed_text.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace palmleaf {
struct ReaderState;
class DrawingSurface;
class Pagination;
} // namespace palmleaf

namespace palmleaf::app {

// Go to page. The number of pages: with an exact pagination of the book
// (done for the view shown) its count; otherwise the page estimate of the
// end of the last text record, taking the length of the record held now.
int32_t pageCount(ReaderState& state, Pagination* exact = nullptr);
// "of %d" with the number of pages: the text after the number field.
std::string pageRangeText(int32_t pages);
// Whether page names a page of the book (1 to pages).
bool isPageInRange(int32_t pages, int32_t page);
// What the dialog says to a number outside the book: "Pages 1 to %d".
std::string pageRangeRefusal(int32_t pages);
// Goes to page v (the start of the text for 1) unless it is shown; redraws
// when it moved. With an exact pagination, to the true start of page v in
// the style it begins in (measure: a surface measuring as the pagination
// did). Always lets the dialog close.
bool goToPageNumber(ReaderState& state, DrawingSurface& view, int32_t page,
                    Pagination* exact = nullptr, DrawingSurface* measure = nullptr);

// The book search the reader runs (dialog, F3, Shift+F3): the fast search
// for the search settings, a word or a phrase, forward or backward from
// searchOrigin (after or before the last find while its page is shown,
// else from the page shown), or from the start or the end of the book with
// fromEdge. `step` is called between steps with the share done (0 to 100)
// and cancels the search when it returns false. A find is shown as
// goToSearchHit shows it (the Back pair is the page left) and kept as the
// last find; a search that finds nothing forgets it.
enum class SearchOutcome { Found, NotFound, Cancelled };
SearchOutcome searchBook(ReaderState& state, DrawingSurface& view, bool forward, bool fromEdge,
                         const std::function<bool(int)>& step);

// Bookmark list. The names, in list order.
std::vector<std::string> bookmarkNames(const ReaderState& state);
// The list's items: each name with the number of the page it marks
// ("Name   page 12": the exact page when the exact pages are known, else
// the estimate), in list order.
std::vector<std::string> bookmarkListItems(const ReaderState& state);
// Delete: removes item `current` (-1 for none). The dialog stays open.
bool deleteFromBookmarkList(ReaderState& state, int32_t current);
// Any other button: shows bookmark `current`'s page in its saved style, or
// the exact page that holds it once the exact pages are known (-1 for
// none: nothing). The dialog closes.
bool goToBookmark(ReaderState& state, DrawingSurface& view, int32_t current);

// Add bookmark. False, with the message shown that says why, when the list
// holds as many bookmarks as it can: a name typed then would be dropped.
bool bookmarkListHasRoom(ReaderState& state, DrawingSurface& view);
// The proposed name, as the field takes it.
std::string proposedBookmarkName(ReaderState& state);
// Adds a bookmark named name for the page shown; false (stay open) when
// name is empty.
bool addBookmarkFromDialog(ReaderState& state, const std::string& name);

// Book details of the open book: its title (for a MOBI book the EXTH
// updated title or the full name, then its author, publisher, language
// and description), then for every book its size, records, encoding and
// compression, as labels and values; an empty value stays in the list.
enum class DetailText {
    Title, // the book's bytes, in the title's encoding
    Book,  // the book's bytes, in its encoding
    Plain, // ASCII words of the reader's own
};
struct BookDetail {
    std::string label;
    std::string value;
    DetailText text = DetailText::Plain;
};
std::vector<BookDetail> bookDetails(const ReaderState& state);
// "1,234,567 bytes (1.2 MB)", or "900 bytes" below a kilobyte.
std::string fileSizeText(int64_t bytes);

} // namespace palmleaf::app
