#pragma once
// Opening a book for `render`, `pages` and `search` as the reader does,
// with the layout options applied. Nothing here writes the book's state
// file: only closeBook does, and only `render --save-state` calls it.

#include "cli/layout_options.hpp"
#include "layout/exact_pages.hpp"
#include "pagination.hpp"
#include "reader_state.hpp"

#include <string>

namespace palmleaf::cli {

// One line on standard error when the open refused the book's state file
// (damaged, a pipe...), naming it and why; nothing otherwise. Every
// command that opens a book as the reader does says it.
void warnOfRefusedStateFile(const ReaderState& state);

// Opens path as the reader does (its state file included unless
// fromStart), then applies the options; otherwise the engine's reason.
[[nodiscard]] OpenResult openWithOptions(ReaderState& state, const std::string& path,
                                         const LayoutOptions& options);

// Lays out every page of the book at path from its body start, as the
// reader's background pagination does for the settings the open book in
// state has now (its view included), measuring on measure, a surface of
// that view. These are the pages `pages` prints for the same layout
// options. False with a reason when the book does not open again or
// paging makes no progress.
[[nodiscard]] bool paginateAsShown(const ReaderState& state, const std::string& path,
                                   DrawingSurface& measure, Pagination& pagination,
                                   std::string& reason);

// The exact pages of a finished pagination, as jumps and turns see them
// once the reader's pagination is done. Both must outlive the index.
class PaginationIndex final : public ExactPageIndex {
  public:
    PaginationIndex(Pagination& pagination, DrawingSurface& measure)
        : pagination_(pagination), measure_(measure) {}
    bool pageHolding(BookPosition p, ExactPage& page) override {
        return exactPageHolding(pagination_, measure_, p, page);
    }

  private:
    Pagination& pagination_;
    DrawingSurface& measure_;
};

} // namespace palmleaf::cli
