#pragma once
// The exact pages of the book shown, as jumps see them. Once the whole book
// has been laid out for the view shown (the shell does that in the
// background, see pagination.hpp), every page has a true number and a true
// start; a jump to any target (a link, a tap on the progress bar, a
// contents entry, a bookmark, a search hit) then lands on the start of the
// page that holds its target, in the state that page begins in, so that
// the page shown is the page its number names and turning from it walks
// the same pages.
//
// The engine does not know when such a layout is done or whether it still
// fits the view: it asks an index the shell fills (ExactPageIndex), held by
// a non-owning pointer in LayoutState (ExactPageState). No index, or one
// that does not answer, leaves every jump as it is without one. An engine
// state that itself lays out the exact pages never holds an index.

#include "base/book_position.hpp"
#include "base/layout_snapshot.hpp"

#include <cstdint>

namespace palmleaf {

// A page start and what its composition carries in.
struct PageMark {
    BookPosition start;
    LayoutSnapshot startState;
    int16_t lineAlignment = 2;
    int16_t nextAlignment = 2;
    uint8_t tableAtStart = 0; // an inline table begins right at the start
    uint8_t fontDirty = 1;
};

// An exact page: its number (from 1) and its mark.
struct ExactPage {
    int32_t number = 0;
    PageMark mark;
};

class ExactPageIndex {
  public:
    virtual ~ExactPageIndex() = default;
    // The exact page that holds p (the last one whose start is at or before
    // p; page 1 for a position before the first). False while no exact
    // pages are known for the book and view shown.
    virtual bool pageHolding(BookPosition p, ExactPage& page) = 0;

  protected:
    ExactPageIndex() = default;
    ExactPageIndex(const ExactPageIndex&) = default;
    ExactPageIndex& operator=(const ExactPageIndex&) = default;
};

struct ExactPageState {
    // The shell's, kept across resets as the code pages are; null when it
    // gives none.
    ExactPageIndex* exactPages = nullptr;
};

} // namespace palmleaf
