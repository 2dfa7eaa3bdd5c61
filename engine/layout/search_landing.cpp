#include "layout/search_landing.hpp"

#include "base/clamp.hpp"
#include "layout/layout_state.hpp"
#include "layout/page_composition.hpp"
#include "layout/page_text.hpp"
#include "layout/paging.hpp"
#include "layout/word_start.hpp"
#include "store/text_cursor.hpp"

#include <algorithm>
#include <cstdint>

namespace palmleaf {

namespace {

// The text laid out before a find to find the lines above it: enough for a
// few lines of the column at any likely text size.
constexpr int64_t smallestContextReach = 600;
constexpr int64_t contextReachPerPixel = 3;

int64_t linear(const StoreState& state, BookPosition p) {
    return linearOffset(state, p.record, p.offset);
}

// The style at `to` as the page shown gives it: read forward from the page
// start when `to` lies within reach after it; otherwise the plain style.
// False in the second case.
bool styleFromPageStart(LayoutState& state, BookPosition to, LayoutSnapshot& style) {
    const int64_t distance = linear(state, to) - linear(state, state.pageStart);
    if (distance < 0 || distance > findStyleReach) {
        resetSnapshot(style);
        return false;
    }
    styleAt(state, state.pageStart, state.pageStartState, to, style);
    return true;
}

// Where the lines above the find are laid out from, and in which style: a
// word start some way before it, whatever page is shown, so that a find is
// always shown on the same page; no position when none can be told.
BookPosition contextAnchor(LayoutState& state, const SearchHit& hit, LayoutSnapshot& style) {
    const int64_t reach =
        std::max(smallestContextReach, contextReachPerPixel * int64_t{state.columnWidth});
    const int64_t goal = linear(state, hit.before) - reach;
    const BookPosition anchor =
        goal <= linear(state, state.lowerBound)
            ? state.lowerBound
            : wordStartAtOrBefore(state, positionFromLinear(state, clampTo<int32_t>(goal)));
    if (!isNoPosition(anchor)) {
        (void)styleFromPageStart(state, anchor, style);
    }
    return anchor;
}

} // namespace

bool goToSearchHit(LayoutState& state, DrawingSurface& surface, const SearchHit& hit) {
    if (state.turnPending) {
        return false;
    }
    bool shown = goToExactPage(state, surface, hit.first);
    if (!shown) {
        LayoutSnapshot anchorStyle;
        const BookPosition anchor = contextAnchor(state, hit, anchorStyle);
        LineStart line;
        if (!isNoPosition(anchor) && lineStartAbove(state, surface, anchor, anchorStyle, hit.first,
                                                    findContextLines, line)) {
            shown = goToPosition(state, surface, line.start, line.style);
            state.lineAlignment = line.lineAlignment;
            state.nextAlignment = line.nextAlignment;
        } else {
            LayoutSnapshot style;
            (void)styleFromPageStart(state, hit.before, style);
            shown = goToPosition(state, surface, hit.before, style);
        }
    }
    // The find is highlighted on the page it leads to.
    setMark(state, hit.first, hit.end, MarkKind::Found, state.turnPending != 0);
    state.foundFirst = hit.first;
    state.foundPageStart = state.pageStart;
    return shown;
}

void forgetFind(FoundState& found) {
    found.foundFirst = noPosition();
    found.foundPageStart = noPosition();
}

BookPosition searchOrigin(LayoutState& state, SearchDirection direction) {
    if (!isNoPosition(state.foundFirst) && state.foundPageStart == state.pageStart) {
        return state.foundFirst;
    }
    return direction == SearchDirection::Forward ? firstTokenStart(state, state.pageStart)
                                                 : state.pageStart;
}

} // namespace palmleaf
