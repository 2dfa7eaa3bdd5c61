#include "pagination.hpp"

#include "book_open.hpp"
#include "layout/page_composition.hpp"
#include "layout/paging.hpp"
#include "reader_state.hpp"
#include "saved_reading.hpp"
#include "store/state_file.hpp"
#include "store/text_cursor.hpp"

#include <algorithm>

namespace palmleaf {

PageMark markOfPage(const ReaderState& state) {
    PageMark mark;
    mark.start = state.pageStart;
    copySnapshot(mark.startState, state.pageStartState);
    mark.lineAlignment = state.lineAlignment;
    mark.nextAlignment = state.nextAlignment;
    // A table left pending is read by the next page only when that page
    // begins right after its TABLE tag; any other flag is dropped there.
    mark.tableAtStart = state.tablePending && state.tableStart == state.pageStart ? 1 : 0;
    mark.fontDirty = state.fontDirty;
    return mark;
}

namespace {

// Puts the measuring state where page `mark` begins, as turning forward
// onto it left it.
void restoreMark(ReaderState& state, const PageMark& mark) {
    state.pageStart = mark.start;
    copySnapshot(state.pageStartState, mark.startState);
    resetSnapshot(state.pageEndState);
    state.previousPageStart = noPosition();
    state.needsBackwardPass = 0;
    state.turnPending = 0;
    state.lineAlignment = mark.lineAlignment;
    state.nextAlignment = mark.nextAlignment;
    state.tablePending = mark.tableAtStart;
    state.tableStart = mark.tableAtStart ? mark.start : noPosition();
    state.tableResume = noPosition();
    state.fontDirty = mark.fontDirty;
}

// Composes the page the state stands on and turns to the next; false when
// it was the last.
bool layOutAndTurn(ReaderState& state, DrawingSurface& surface) {
    composePage(state, surface);
    return nextPage(state, surface);
}

} // namespace

PaginationSettings paginationSettingsOf(const ReaderState& reader, Size view) {
    PaginationSettings settings;
    settings.view = view;
    settings.fontName = reader.fontName;
    settings.fontSize = reader.fontSize;
    settings.columnCount = reader.columnCount;
    settings.joinLines = reader.joinLines;
    settings.charsetCode = reader.charsetCode;
    settings.typesetting = reader.typesetting;
    settings.hyphenationMode = reader.hyphenationMode;
    settings.chosenLanguage = reader.chosenLanguage;
    return settings;
}

Pagination::Pagination(int32_t capacity)
    : measuring_(makeReaderState()), capacity_(std::clamp(capacity, 1, pageMarkCapacity)) {
    marks_ = std::make_unique<PageMark[]>(static_cast<std::size_t>(capacity_));
}

Pagination::~Pagination() = default;

void Pagination::keep(const PageMark& mark) {
    const int32_t page = pageCount_ + 1;
    if ((page - 1) % stride_ != 0) {
        return;
    }
    if (markCount_ == capacity_) {
        // Keep pages 1, 1 + 2 x stride, ...: every second kept start.
        int32_t kept = 0;
        for (int32_t k = 0; k < markCount_; k += 2) {
            marks_[static_cast<std::size_t>(kept++)] = marks_[static_cast<std::size_t>(k)];
        }
        markCount_ = kept;
        stride_ *= 2;
        if ((page - 1) % stride_ != 0) {
            return;
        }
    }
    marks_[static_cast<std::size_t>(markCount_++)] = mark;
}

bool startPagination(Pagination& pagination, std::string_view path,
                     const PaginationSettings& settings, HyphenationDictionary* dictionary,
                     CodePageSource* codePages, LineBreakRules* lineBreakRules) {
    ReaderState& state = *pagination.measuring_;
    resetReaderState(state);
    state.codePages = codePages;
    state.lineBreakRules = lineBreakRules;
    // This state lays the exact pages out: its own jumps never look them up.
    state.exactPages = nullptr;
    pagination.markCount_ = 0;
    pagination.stride_ = 1;
    pagination.pageCount_ = 0;
    pagination.percent_ = 0;
    pagination.settings_ = settings;
    pagination.status_ = PaginationStatus::Failed;
    // The page estimates made while opening are made for this view.
    state.pageWidth = settings.view.width;
    state.pageBottom = settings.view.height - 5;
    // Before the open, which reads the language the book declares.
    state.hyphenation.dictionary = dictionary;
    state.hyphenationMode = settings.hyphenationMode;
    state.chosenLanguage = settings.chosenLanguage;
    setTypesetting(state, settings.typesetting);
    if (!openBook(state, path)) {
        return false;
    }
    // From the body start in the given settings, whatever the book's saved
    // state says; the state file is never written from here.
    setStateDefaults(state);
    // The encoding decided again for the charsetCode given, as a choice in
    // the reader decides it before it is saved: the open decided it for
    // the one in the state file.
    chooseCharacterSet(state, settings.charsetCode);
    state.pageStart = rewindToLowerBound(state);
    resetSnapshot(state.pageStartState);
    state.pageNumber = 1;
    state.fontSize = settings.fontSize;
    state.columnCount = settings.columnCount;
    state.fontName = settings.fontName;
    state.joinLines = settings.joinLines;
    // Every page ends after its start, so a book has at most one page per
    // byte of text (and one more).
    pagination.pageLimit_ = int64_t{state.textRecordCount} * state.recordSize + 2;
    pagination.status_ = PaginationStatus::Running;
    return true;
}

PaginationStatus paginate(Pagination& pagination, DrawingSurface& surface, int32_t pageBudget,
                          const std::atomic<bool>* cancel) {
    if (pagination.status_ == PaginationStatus::Cancelled) {
        pagination.status_ = PaginationStatus::Running; // a cancelled run may go on
    }
    if (pagination.status_ != PaginationStatus::Running) {
        return pagination.status_;
    }
    ReaderState& state = *pagination.measuring_;
    for (int32_t k = 0; k < pageBudget; ++k) {
        if (cancel && cancel->load(std::memory_order_relaxed)) {
            pagination.status_ = PaginationStatus::Cancelled;
            return pagination.status_;
        }
        if (pagination.pageCount_ >= pagination.pageLimit_ || pagination.pageCount_ == INT32_MAX) {
            pagination.status_ = PaginationStatus::Failed;
            return pagination.status_;
        }
        pagination.keep(markOfPage(state));
        const bool more = layOutAndTurn(state, surface);
        pagination.pageCount_ += 1;
        pagination.percent_ = progressThrough(state, state.pageStart);
        if (!more) {
            pagination.percent_ = 100;
            pagination.status_ = PaginationStatus::Done;
            return pagination.status_;
        }
    }
    return pagination.status_;
}

namespace {

// Lays out the pages after kept start k again, one by one, and calls
// visit(page number, mark) for each of up to `steps` pages after it until
// visit says stop. The measuring state is put back where its own run
// stands, so paginate resumes as if nothing happened.
template <typename Visit>
void walkFromKept(ReaderState& state, DrawingSurface& surface, const PageMark& kept,
                  int32_t firstPage, int32_t steps, Visit visit) {
    const PageMark resume = markOfPage(state);
    const int32_t resumeNumber = state.pageNumber;
    restoreMark(state, kept);
    for (int32_t s = 1; s <= steps; ++s) {
        if (!layOutAndTurn(state, surface) || !visit(firstPage + s, markOfPage(state))) {
            break;
        }
    }
    restoreMark(state, resume);
    state.pageNumber = resumeNumber;
}

} // namespace

bool pageMarkOf(Pagination& pagination, DrawingSurface& surface, int32_t n, PageMark& mark) {
    if (n < 1 || n > pagination.pageCount_ || pagination.markCount_ == 0) {
        return false;
    }
    const int32_t k = (n - 1) / pagination.stride_;
    mark = pagination.marks_[static_cast<std::size_t>(k)];
    const int32_t first = k * pagination.stride_ + 1;
    walkFromKept(*pagination.measuring_, surface, mark, first, n - first,
                 [&](int32_t page, const PageMark& found) {
                     mark = found;
                     return page < n;
                 });
    return true;
}

int32_t pageHolding(Pagination& pagination, DrawingSurface& surface, BookPosition p) {
    if (pagination.pageCount_ == 0 || pagination.markCount_ == 0) {
        return 0;
    }
    const PageMark* begin = pagination.marks_.get();
    const PageMark* end = begin + pagination.markCount_;
    // The first kept start after p; the one before it is at or before p.
    const PageMark* after = std::upper_bound(
        begin, end, p, [](BookPosition q, const PageMark& m) { return isBefore(q, m.start); });
    if (after == begin) {
        return 1;
    }
    const int32_t k = static_cast<int32_t>(after - begin) - 1;
    int32_t page = k * pagination.stride_ + 1;
    const int32_t last = std::min(pagination.pageCount_, page + pagination.stride_ - 1);
    // Pages between kept starts: the next start is found by laying out.
    walkFromKept(*pagination.measuring_, surface, begin[k], page, last - page,
                 [&](int32_t next, const PageMark& found) {
                     if (isBefore(p, found.start)) {
                         return false;
                     }
                     page = next;
                     return true;
                 });
    return page;
}

bool exactPageHolding(Pagination& pagination, DrawingSurface& surface, BookPosition p,
                      ExactPage& page) {
    const int32_t number = pageHolding(pagination, surface, p);
    if (number < 1 || !pageMarkOf(pagination, surface, number, page.mark)) {
        return false;
    }
    page.number = number;
    return true;
}

void numberShownPage(ReaderState& reader, Pagination& pagination, DrawingSurface& surface) {
    reader.pageNumber = pageHolding(pagination, surface, reader.pageStart);
}

} // namespace palmleaf
