#pragma once
// Exact pagination: the whole book laid out from its body start with the
// view's metrics, so that the page shown can be called by its true number
// and a page number leads to the page's true start. The layout runs on a
// second engine state of its own (the book opened a second time, read
// only: its reading-state file is never written) and measures only; the
// reader's own state is never touched, so a worker thread may run it while
// the reader turns pages.
//
// The pages are the reader's own: page 1 begins at the body start in the
// plain style, and each page after begins where the one before ended, as
// turning forward page by page shows them (`palmleaf-cli pages` prints the
// same list). Each page start is kept with what its composition carries in
// (the style, the line alignment, a table left pending), so a page can be
// laid out again from its start alone.
//
// Memory is fixed: at most pageMarkCapacity page starts are kept. A book
// with more pages keeps every second one and goes on (and so on, halving
// again when full): the count stays exact, and a page between two kept
// starts is found by laying out at most `stride - 1` pages from the kept
// start before it.
//
// The typesetting is part of the settings: a Refined page start carries
// what Classic's does, as Refined keeps its own style (FONT sizes, list
// numbers) in the snapshot's spare words (markup/refined_style.hpp), and
// its runs of touching words never cross a line.
//
// The work goes in steps (paginate lays out at most a given number of
// pages), and stops early when the cancel flag is set (tested before every
// page), so that a worker thread can run it, report progress and give up
// when the view, the font, the columns, the typesetting or the book change.

#include "base/book_position.hpp"
#include "base/fixed_text.hpp"
#include "base/layout_snapshot.hpp"
#include "base/typesetting.hpp"
#include "layout/exact_pages.hpp"
#include "markup/hyphenation_language.hpp"
#include "surface/drawing_surface.hpp"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>

namespace palmleaf {

struct ReaderState;
class LineBreakRules;

// What decides where pages end, besides the book.
struct PaginationSettings {
    Size view; // the view, progress bar included
    FixedText<31> fontName{"Arial"};
    int32_t fontSize = 10; // points
    int32_t columnCount = 1;
    uint8_t joinLines = 1;
    int16_t charsetCode = 0;
    // The typesetting, and how its division by dictionary chooses a
    // language.
    TypesettingFlags typesetting;
    HyphenationMode hyphenationMode = HyphenationMode::FromBook;
    LanguageTag chosenLanguage{"en-US"};

    friend bool operator==(const PaginationSettings&, const PaginationSettings&) = default;
};

// The settings of the reader's state, for a view of this size.
PaginationSettings paginationSettingsOf(const ReaderState& reader, Size view);

inline constexpr int32_t pageMarkCapacity = 16384;

enum class PaginationStatus { Idle, Running, Done, Cancelled, Failed };

class Pagination {
  public:
    // capacity: page starts kept before halving (1 to pageMarkCapacity; tests
    // use small ones).
    explicit Pagination(int32_t capacity = pageMarkCapacity);
    ~Pagination();
    Pagination(const Pagination&) = delete;
    Pagination& operator=(const Pagination&) = delete;

    PaginationStatus status() const { return status_; }
    // Pages laid out so far; the page count once done.
    int32_t pageCount() const { return pageCount_; }
    // Pages between two kept starts (a power of two).
    int32_t stride() const { return stride_; }
    // How far the layout has got through the text, 0 to 100.
    int32_t percentDone() const { return percent_; }
    const PaginationSettings& settings() const { return settings_; }
    ReaderState& measuring() { return *measuring_; }

  private:
    friend bool startPagination(Pagination&, std::string_view, const PaginationSettings&,
                                HyphenationDictionary*, CodePageSource*, LineBreakRules*);
    friend PaginationStatus paginate(Pagination&, DrawingSurface&, int32_t,
                                     const std::atomic<bool>*);
    friend bool pageMarkOf(Pagination&, DrawingSurface&, int32_t, PageMark&);
    friend int32_t pageHolding(Pagination&, DrawingSurface&, BookPosition);
    void keep(const PageMark& mark);

    std::unique_ptr<ReaderState> measuring_;
    std::unique_ptr<PageMark[]> marks_;
    int32_t capacity_ = pageMarkCapacity;
    int32_t markCount_ = 0;
    int32_t stride_ = 1;
    int32_t pageCount_ = 0;
    int32_t percent_ = 0;
    int64_t pageLimit_ = 0;
    PaginationStatus status_ = PaginationStatus::Idle;
    PaginationSettings settings_;
};

// Opens the book at path on the pagination's own state, from the body start
// in these settings, and forgets any earlier result. The book reads in the
// settings' charsetCode as the reader's choice of character set reads it,
// whatever its state file saved, with a chosen code page's characters from
// `codePages` (none: such bytes read as Windows-1252 where a character is
// needed). Division by dictionary asks `dictionary` (none: the design's
// rules); Refined breaks lines by `lineBreakRules` (none: at blanks and
// after ideographs). Only this pagination may use any of them while it
// runs, and all must outlive its lookups. False (status Failed) when the
// book does not open.
[[nodiscard]] bool startPagination(Pagination& pagination, std::string_view path,
                                   const PaginationSettings& settings,
                                   HyphenationDictionary* dictionary = nullptr,
                                   CodePageSource* codePages = nullptr,
                                   LineBreakRules* lineBreakRules = nullptr);

// Lays out up to pageBudget more pages on surface, whose view must be the
// settings' view. Gives Running while pages remain, Done at the last page,
// Cancelled when *cancel was found set (the result so far stays, but is not
// complete), Failed when paging makes no progress or nothing was started.
PaginationStatus paginate(Pagination& pagination, DrawingSurface& surface, int32_t pageBudget,
                          const std::atomic<bool>* cancel = nullptr);

// The start of the page state shows, and what its composition carries in,
// as turning forward reached it.
PageMark markOfPage(const ReaderState& state);

// Page n (1 to pageCount): its start and what it carries in. May lay out
// up to stride - 1 pages on the pagination's state, so it must not run
// while paginate does. False for a page not laid out.
[[nodiscard]] bool pageMarkOf(Pagination& pagination, DrawingSurface& surface, int32_t n,
                              PageMark& mark);

// The number of the page laid out so far that holds position p: the last
// page whose start is at or before p (1 for a position before the first).
// 0 when no page has been laid out. Same caution as pageMarkOf.
int32_t pageHolding(Pagination& pagination, DrawingSurface& surface, BookPosition p);

// The exact page that holds position p (pageHolding), with its mark: what
// an ExactPageIndex over this pagination answers. False when no page has
// been laid out. Same caution as pageMarkOf.
[[nodiscard]] bool exactPageHolding(Pagination& pagination, DrawingSurface& surface, BookPosition p,
                                    ExactPage& page);

// The page the reader shows takes its number from the exact layout: the
// page that holds its start (pageHolding). Same caution as pageMarkOf.
void numberShownPage(ReaderState& reader, Pagination& pagination, DrawingSurface& surface);

// Whether a lies before b in the text.
constexpr bool isBefore(BookPosition a, BookPosition b) {
    return a.record < b.record || (a.record == b.record && a.offset < b.offset);
}

} // namespace palmleaf
