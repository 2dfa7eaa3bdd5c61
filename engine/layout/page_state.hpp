#pragma once
// The page-state and geometry fields of LayoutState, owned by layout: what
// identifies the page shown and its neighbours (each a BookPosition with
// the LayoutSnapshot there), and the column geometry page composition
// measures. Paging and page composition write them; the reading-state file
// and the bookmarks read and restore the page pairs.

#include "base/book_position.hpp"
#include "base/layout_snapshot.hpp"
#include "layout/jump_history.hpp"
#include "store/text_cursor.hpp"

#include <cstdint>

namespace palmleaf {

// The page shown and its neighbours; the three page pairs are saved in the
// reading-state file, the Back pair and the jump history are not.
struct PageState {
    BookPosition pageStart;
    LayoutSnapshot pageStartState;
    BookPosition pageEnd; // valid once the page has been composed
    LayoutSnapshot pageEndState;
    BookPosition previousPageStart; // no position when the page was not reached forward
    LayoutSnapshot previousPageStartState;
    uint8_t needsBackwardPass = 0; // find pageStart by laying out backward first
    int32_t pageNumber = 0;        // counted by turns, estimated after jumps
    BookPosition backPosition;     // pageStart before the last jump
    LayoutSnapshot backState;
    JumpHistory jumpHistory; // pages left by jumps, for Back and Forward
    uint8_t turnPending = 0; // a page change waits to be drawn
    // A page reached by turning back ends where the page after it begins:
    // its composition stops at the first line that reaches this position.
    // Kept with the geometry it was found for, and dropped by every page
    // change; no position when the page has no such end.
    BookPosition pageEndLimit;
    int32_t pageEndLimitWidth = 0;
    int32_t pageEndLimitBottom = 0;
    int32_t pageEndLimitColumns = 0;
};

// Pixels, view coordinates; measured by page composition each time.
struct GeometryState {
    int32_t pageWidth = 0;
    int32_t pageBottom = 0;    // the view's height - 5
    int32_t columnCount = 1;   // 1 to 3; saved in the reading-state file
    int32_t columnMargin = 20; // before each column and after the last
    int32_t columnWidth = 0;
    int32_t columnBottom = 0;
};

// The area page estimates scale by.
constexpr PageArea pageArea(const GeometryState& geometry) {
    return {geometry.pageWidth, geometry.pageBottom};
}

} // namespace palmleaf
