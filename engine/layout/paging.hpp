#pragma once
// Paging and navigation: one page forward or back, a jump to a position with
// a known style state, and a jump to a clean page start near an arbitrary
// position. None of them draws: each changes the page fields (PageState)
// and the next composition draws the page; turns ask for that redraw at
// once, jumps leave it to their callers. While a change waits for its page
// to be drawn (turnPending) further changes are refused, so quick repeated
// taps move one page per page drawn. Back and Forward walk the pages that
// jumps left (jump_history.hpp).
//
// Termination: turning forward is refused on the last page, which is the
// page after whose end no text byte but blanks remains (this covers a text
// ending with an empty record, and one whose page end lies past the last
// record) or whose end does not lie after its start; every composed page
// ends after its start (page_composition.hpp). Turning back is refused at
// the lower bound, and each backward pass moves the start back or reaches
// the lower bound. So a run of turns in either direction ends.

#include "base/book_position.hpp"
#include "base/layout_snapshot.hpp"
#include "layout/exact_pages.hpp"

#include <cstdint>

namespace palmleaf {

struct LayoutState;
struct PageState;
struct StoreState;
struct TypesettingFlags;
class DrawingSurface;

// Characters goToNearPosition reads: after the first space it settles for
// the position after that space once this many more have passed without a
// tag; with no space and no tag within twice as many it takes the start of
// the text record.
inline constexpr int32_t nearPositionReach = 100;

// The page after the current one: its end becomes the start, the old start
// the kept previous page, and pageNumber counts up. False (nothing changed)
// on the last page or while a change waits to be drawn.
bool nextPage(LayoutState& state, DrawingSurface& surface);

// The page before. With the exact pages known (exact_pages.hpp): the exact
// page before the page shown when that begins where an exact page does,
// whatever page is kept; else the kept previous page, or without one the
// exact page that holds the text just before the page shown. Without them:
// the kept previous page when there is one, otherwise a backward pass at
// the next composition. At the lower bound nothing moves, but the page is
// redrawn. False when the page start stays where it is.
bool previousPage(LayoutState& state, DrawingSurface& surface);

// The page that starts at position with pageState as its start style. The
// page left becomes the Back pair, and with jumpHistory goes behind in the
// jump history (jump_history.hpp), which forgets what lay ahead; the
// previous page is forgotten, and so is the page of the last find
// (search_landing.hpp); the page number is estimated (1 at the lower
// bound). Does not redraw. False while a change waits to be drawn. Every
// jump below comes here once, so each is one step of the history.
bool goToPosition(LayoutState& state, DrawingSurface& surface, BookPosition position,
                  const LayoutSnapshot& pageState);

// A jump to the nearest clean page start at or shortly after position: a
// tag boundary, or after a space once 100 characters pass without a tag,
// or else the start of the text record; in the plain style. A position at
// or before the lower bound goes to the lower bound. With the exact pages
// known, the exact page that holds position instead (goToExactPage). False
// (nothing changed) for a position past the text or no position, or while
// a change waits to be drawn. Does not redraw.
bool goToNearPosition(LayoutState& state, DrawingSurface& surface, BookPosition position);

// Page `page` as the go-to-page dialog finds it without the exact pages:
// goToNearPosition to where that page is estimated to begin (the lower
// bound for page 1), which then carries that number. False (nothing
// changed) when the estimate lies past the text, or while a change waits
// to be drawn. Does not redraw.
bool goToEstimatedPage(LayoutState& state, DrawingSurface& surface, int32_t page);

// A jump to exact page `page`: goToPosition to its start and style, then
// the line alignment and pending table it begins with, and its number.
// False (nothing changed) for a page without a number, or while a change
// waits to be drawn. Does not redraw.
bool goToExactPageStart(LayoutState& state, DrawingSurface& surface, const ExactPage& page);

// A jump to the exact page that holds target, when the state's exact page
// index knows one (goToExactPageStart). False (nothing changed) without an
// index, when the index does not answer, or while a change waits to be
// drawn. Does not redraw.
bool goToExactPage(LayoutState& state, DrawingSurface& surface, BookPosition target);

// A jump to target: the exact page that holds it when the exact pages are
// known, else the page that starts at target in style pageState
// (goToPosition). For every jump but Back, which returns to a page that
// was shown. Does not redraw.
bool jumpToPosition(LayoutState& state, DrawingSurface& surface, BookPosition target,
                    const LayoutSnapshot& pageState);

// A jump to a link's or a contents entry's target. With targetsStartPages
// the page begins with the line that holds target: when the exact pages
// are known, that line as laid out from the start of the exact page that
// holds target, in its style, and the page takes that page's number (the
// exact page itself when target's line begins it); else the page that
// starts at target in style pageState. Otherwise jumpToPosition. Does not
// redraw.
bool jumpToTarget(LayoutState& state, DrawingSurface& surface, BookPosition target,
                  const LayoutSnapshot& pageState);

// The Back command. With jumpHistory: the nearest page behind in the jump
// history, the page shown going ahead of it; the page is the exact page
// that begins there when the exact pages know one, else the page that
// starts there in its style, with the number it was shown with. Without:
// goToPosition to the Back pair (the page number estimated), so a
// second Back returns. False (nothing changed) when there is nowhere to
// go, or while a change waits to be drawn. Does not redraw.
bool goBack(LayoutState& state, DrawingSurface& surface);

// The Forward command, with jumpHistory: the nearest page ahead in the
// jump history, as goBack goes back. False (nothing changed) without
// jumpHistory, with nothing ahead, or while a change waits to be drawn.
// Does not redraw.
bool goForward(LayoutState& state, DrawingSurface& surface);

// Whether goBack and goForward have somewhere to go from the page shown
// (a change waiting to be drawn aside).
[[nodiscard]] bool canGoBack(const PageState& page, const TypesettingFlags& flags);
[[nodiscard]] bool canGoForward(const PageState& page, const TypesettingFlags& flags);

// Whether any byte other than blanks (space and control bytes) lies at or
// after position. Moves the cursor.
[[nodiscard]] bool textRemainsAt(StoreState& state, BookPosition position);

// How far through the book position lies, 0 to 100, as the typesetting
// counts it: percentThrough, or with textLengthProgress percentThroughText
// (store/text_cursor.hpp).
[[nodiscard]] int16_t progressThrough(const LayoutState& state, BookPosition position);

// The percentage of the page shown, which the page label and the progress
// bar both show: progressThrough its end; with textLengthProgress 100 on
// the last page (nextPage refuses to turn from it), whose end may lie
// before markup that draws nothing. Reads the text after the page (the
// cursor is put back).
[[nodiscard]] int16_t percentShown(LayoutState& state);

// Where a tap x pixels along a progress bar `width` pixels wide lands, as
// a linear offset, with textLengthProgress: x / width of the way through
// the length the bar is drawn against, so that a tap lands where the bar
// shows that place. -1 otherwise, or where that length does not fit the
// text records: the design's offset by the records' full size applies.
[[nodiscard]] int64_t progressBarOffset(const LayoutState& state, int32_t x, int32_t width);

} // namespace palmleaf
