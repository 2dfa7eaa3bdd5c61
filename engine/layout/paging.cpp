#include "layout/paging.hpp"

#include "layout/layout_state.hpp"
#include "layout/line_layout.hpp"
#include "layout/page_composition.hpp"
#include "layout/word_start.hpp"
#include "markup/scanner.hpp"
#include "markup/tag.hpp"
#include "store/text_cursor.hpp"
#include "surface/drawing_surface.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace palmleaf {

namespace {

constexpr uint8_t space = 32;

int32_t linear(const StoreState& state, BookPosition position) {
    return linearOffset(state, position.record, position.offset);
}

void dropPageEndLimit(PageState& page) {
    page.pageEndLimit = noPosition();
}

void turned(PageState& page, DrawingSurface& surface) {
    page.turnPending = 1;
    surface.redrawNow();
}

// The lower bound when position lies at or before it (by linear offset),
// else position.
BookPosition notBeforeLowerBound(const StoreState& state, BookPosition position) {
    return linear(state, position) <= linear(state, state.lowerBound) ? state.lowerBound : position;
}

// A page never begins inside a word or a tag: a landing there moves back
// to the start of that word or tag (or on, past blanks, to the next one).
BookPosition wholeWordLanding(StoreState& state, BookPosition position) {
    if (isWordStart(state, position)) {
        return position;
    }
    const BookPosition start = wordStartAtOrBefore(state, position);
    return isNoPosition(start) ? position : start;
}

// The page starts where exact page `page` starts, as the exact layout
// reached it by turning forward: style, line alignment, a pending table,
// and its number.
void beginAt(LayoutState& state, const ExactPage& page) {
    state.pageStart = page.mark.start;
    copySnapshot(state.pageStartState, page.mark.startState);
    state.previousPageStart = noPosition();
    resetSnapshot(state.previousPageStartState);
    state.needsBackwardPass = 0;
    state.lineAlignment = page.mark.lineAlignment;
    state.nextAlignment = page.mark.nextAlignment;
    state.tablePending = page.mark.tableAtStart;
    state.tableStart = page.mark.tableAtStart ? page.mark.start : noPosition();
    state.tableResume = noPosition();
    state.pageNumber = page.number;
}

// The exact page to turn back to, when the exact pages are known: the one
// before the page shown when that begins where an exact page does (a jump
// or a turn landed on it); otherwise, when no page before it is kept, the
// exact page that holds the text just before it, so that nothing is left
// out and the turns after it walk the exact pages. False without them.
bool exactPageBefore(LayoutState& state, ExactPage& before) {
    ExactPage shown;
    if (!state.exactPages || isAtOrBeforeLowerBound(state, state.pageStart) ||
        !state.exactPages->pageHolding(state.pageStart, shown)) {
        return false;
    }
    const bool onExactPage = shown.mark.start == state.pageStart;
    if (onExactPage ? shown.number < 2 : !isNoPosition(state.previousPageStart)) {
        return false;
    }
    const BookPosition justBefore = positionFromLinear(state, linear(state, state.pageStart) - 1);
    return state.exactPages->pageHolding(justBefore, before) && before.number >= 1 &&
           (!onExactPage || before.number == shown.number - 1);
}

void goToPlainPosition(LayoutState& state, DrawingSurface& surface, BookPosition position) {
    position = wholeWordLanding(state, position);
    LayoutSnapshot plain;
    resetSnapshot(plain);
    setCursor(state, position);
    (void)goToPosition(state, surface, position, plain);
}

} // namespace

namespace {

// Opening tags that draw nothing of their own: what they style, break or
// link is drawn only with the words after them. Any other opening tag (a
// picture, a rule, a list item's marker, a table) may draw by itself.
// A name is looked up without the "/" of a tag written closed ("<BR/>").
constexpr std::array<std::string_view, 39> tagsWithoutInk{
    "A",      "ABBR",   "B",     "BIG",   "BLOCKQUOTE", "BODY",
    "BR",     "CENTER", "CITE",  "CODE",  "DD",         "DFN",
    "DIV",    "DL",     "DT",    "EM",    "FONT",       "H1",
    "H2",     "H3",     "H4",    "H5",    "H6",         "HTML",
    "I",      "KBD",    "NOTAG", "OL",    "P",          "MBP:PAGEBREAK",
    "Q",      "S",      "SAMP",  "SMALL", "SPAN",       "STRIKE",
    "STRONG", "U",      "UL"};

bool drawsNothingAlone(std::string_view name) {
    if (!name.empty() && name.back() == '/') {
        name.remove_suffix(1);
    }
    return std::find(tagsWithoutInk.begin(), tagsWithoutInk.end(), name) != tagsWithoutInk.end();
}

// Whether anything that draws lies at or after position in an HTML book: a
// word (an entity included), or an opening tag that may draw by itself.
// Comments and closing tags draw nothing. Moves the cursor; what the scans
// keep for the next one is put back, so the composition after reads the
// page as if nothing had looked ahead.
bool inkRemainsAt(LayoutState& state, BookPosition position) {
    const ScanState kept = state;
    setCursor(state, position);
    Token token;
    bool ink = true;
    // Each scan moves on; the bound only guards a scan that would not.
    const int64_t scanLimit = int64_t{state.textRecordCount} * state.recordSize + 1;
    for (int64_t scans = 0; scans <= scanLimit; ++scans) {
        token.length = 0;
        const bool more = scanForward(state, token);
        if (token.length > 0 && token.isText) {
            break;
        }
        if (token.length > 0 && !token.inComment) {
            TagRecord tag;
            parseTag(state, token, tag);
            if (tag.isOpening && !drawsNothingAlone(tag.name.view())) {
                break;
            }
        }
        if (!more) {
            ink = false;
            break;
        }
    }
    static_cast<ScanState&>(state) = kept;
    return ink;
}

} // namespace

int16_t progressThrough(const LayoutState& state, BookPosition position) {
    return state.typesetting.textLengthProgress ? percentThroughText(state, position)
                                                : percentThrough(state, position);
}

namespace {

// Whether the page shown is the last: past its end lies no text, or (with
// noBlankLastPage) nothing that draws. Moves the cursor.
bool isLastPage(LayoutState& state) {
    if (isPastLastRecord(state, state.pageEnd.record)) {
        return true;
    }
    // The page end of the last page may still lie inside the text: before
    // an empty last record, or before blanks that make no line. A page end
    // that does not lie after the start would show this page again.
    if (linear(state, state.pageEnd) <= linear(state, state.pageStart) ||
        !textRemainsAt(state, state.pageEnd)) {
        return true;
    }
    // Nor a page of nothing but markup that draws nothing, as a page break
    // before the closing tags leaves.
    return state.typesetting.noBlankLastPage && state.documentKind == DocumentKind::Html &&
           !inkRemainsAt(state, state.pageEnd);
}

} // namespace

int16_t percentShown(LayoutState& state) {
    if (!state.typesetting.textLengthProgress || isNoPosition(state.pageEnd)) {
        return progressThrough(state, state.pageEnd);
    }
    const BookPosition cursor = state.cursor;
    const bool last = isLastPage(state);
    state.cursor = cursor;
    return last ? int16_t{100} : progressThrough(state, state.pageEnd);
}

int64_t progressBarOffset(const LayoutState& state, int32_t x, int32_t width) {
    const int64_t length = state.typesetting.textLengthProgress ? fittingTextLength(state) : 0;
    if (length == 0 || width <= 0) {
        return -1;
    }
    return std::clamp<int64_t>(length * x / width, 0, length);
}

bool textRemainsAt(StoreState& state, BookPosition position) {
    setCursor(state, position);
    uint8_t byte = 0;
    while (readNextChar(state, byte)) {
        if (byte > space) {
            return true;
        }
    }
    return false;
}

bool nextPage(LayoutState& state, DrawingSurface& surface) {
    if (state.turnPending || isLastPage(state)) {
        return false;
    }
    dropPageEndLimit(state);
    state.previousPageStart = state.pageStart;
    state.pageStart = state.pageEnd;
    copySnapshot(state.previousPageStartState, state.pageStartState);
    copySnapshot(state.pageStartState, state.pageEndState);
    resetSnapshot(state.pageEndState);
    state.pageNumber += 1;
    state.turnPending = 1;
    surface.redrawNow();
    return true;
}

bool previousPage(LayoutState& state, DrawingSurface& surface) {
    if (state.turnPending) {
        return false;
    }
    bool moved = false;
    dropPageEndLimit(state);
    ExactPage before;
    if (exactPageBefore(state, before)) {
        beginAt(state, before);
        turned(state, surface);
        return true;
    }
    if (!isNoPosition(state.previousPageStart)) {
        state.pageStart = state.previousPageStart;
        state.previousPageStart = noPosition();
        copySnapshot(state.pageStartState, state.previousPageStartState);
        resetSnapshot(state.previousPageStartState);
        moved = true;
    } else if (!isAtOrBeforeLowerBound(state, state.pageStart)) {
        // The composition finds the start by laying out backward; it also
        // sets the page number to 1 when that start is the first page's.
        state.needsBackwardPass = 1;
        moved = true;
    }
    if (state.pageNumber > 1) {
        state.pageNumber -= 1;
    }
    if (isAtOrBeforeLowerBound(state, state.pageStart)) {
        state.pageNumber = 1;
    }
    turned(state, surface);
    return moved;
}

namespace {

// The page that starts at position in style pageState, the page left
// becoming the Back pair; the jump history is the caller's.
bool moveToPosition(LayoutState& state, DrawingSurface& surface, BookPosition position,
                    const LayoutSnapshot& pageState) {
    if (state.turnPending) {
        return false;
    }
    LayoutSnapshot target;
    copySnapshot(target, pageState); // pageState may be backState itself
    dropPageEndLimit(state);
    state.backPosition = state.pageStart;
    copySnapshot(state.backState, state.pageStartState);
    state.pageStart = position;
    state.previousPageStart = noPosition();
    state.lineAlignment = alignJustified;
    state.nextAlignment = alignJustified;
    if (isAtOrBeforeLowerBound(state, state.pageStart)) {
        state.pageNumber = 1;
    } else {
        if (int64_t{state.pageWidth} * state.pageBottom == 0) {
            int32_t top = 0;
            getTextArea(surface, state.pageWidth, state.pageBottom, top);
        }
        state.pageNumber = estimatePageNumber(state, state.pageStart, pageArea(state));
    }
    copySnapshot(state.pageStartState, target);
    resetSnapshot(state.previousPageStartState);
    // The page of the last find is left: a search goes on from the page
    // shown now (a search that lands here takes it again).
    state.foundPageStart = noPosition();
    state.turnPending = 1;
    return true;
}

HistoryPlace placeShown(const PageState& page) {
    HistoryPlace here;
    here.position = page.pageStart;
    copySnapshot(here.style, page.pageStartState);
    here.pageNumber = page.pageNumber;
    return here;
}

// A page Back or Forward returns to: where it began, as the exact page
// that begins there when the exact pages know one (its number, alignment
// and table), else in the style and with the number it had.
void returnTo(LayoutState& state, DrawingSurface& surface, const HistoryPlace& place) {
    (void)moveToPosition(state, surface, place.position, place.style);
    if (place.pageNumber >= 1) {
        state.pageNumber = place.pageNumber;
    }
    ExactPage page;
    if (state.exactPages && state.exactPages->pageHolding(place.position, page) &&
        page.number >= 1 && page.mark.start == place.position) {
        beginAt(state, page);
    }
}

} // namespace

bool goToPosition(LayoutState& state, DrawingSurface& surface, BookPosition position,
                  const LayoutSnapshot& pageState) {
    if (state.turnPending) {
        return false;
    }
    if (state.typesetting.jumpHistory) {
        state.jumpHistory.jumped(placeShown(state), position);
    }
    return moveToPosition(state, surface, position, pageState);
}

bool canGoBack(const PageState& page, const TypesettingFlags& flags) {
    return flags.jumpHistory ? page.jumpHistory.canGoBack(page.pageStart)
                             : !isNoPosition(page.backPosition);
}

bool canGoForward(const PageState& page, const TypesettingFlags& flags) {
    return flags.jumpHistory && page.jumpHistory.canGoForward(page.pageStart);
}

bool goBack(LayoutState& state, DrawingSurface& surface) {
    if (state.turnPending) {
        return false;
    }
    if (!state.typesetting.jumpHistory) {
        // The Back pair, which the jump overwrites with the page left: a
        // second Back returns.
        return !isNoPosition(state.backPosition) &&
               goToPosition(state, surface, state.backPosition, state.backState);
    }
    HistoryPlace target;
    if (!state.jumpHistory.back(placeShown(state), target)) {
        return false;
    }
    returnTo(state, surface, target);
    return true;
}

bool goForward(LayoutState& state, DrawingSurface& surface) {
    HistoryPlace target;
    if (state.turnPending || !state.typesetting.jumpHistory ||
        !state.jumpHistory.forward(placeShown(state), target)) {
        return false;
    }
    returnTo(state, surface, target);
    return true;
}

bool goToEstimatedPage(LayoutState& state, DrawingSurface& surface, int32_t page) {
    const BookPosition target =
        page == 1 ? rewindToLowerBound(state) : positionOfPage(state, page, pageArea(state));
    if (!goToNearPosition(state, surface, target)) {
        return false;
    }
    state.pageNumber = page;
    return true;
}

bool goToExactPageStart(LayoutState& state, DrawingSurface& surface, const ExactPage& page) {
    if (page.number < 1 || !goToPosition(state, surface, page.mark.start, page.mark.startState)) {
        return false;
    }
    beginAt(state, page);
    return true;
}

bool goToExactPage(LayoutState& state, DrawingSurface& surface, BookPosition target) {
    ExactPage page;
    return !state.turnPending && state.exactPages && !isNoPosition(target) &&
           state.exactPages->pageHolding(target, page) && goToExactPageStart(state, surface, page);
}

bool jumpToPosition(LayoutState& state, DrawingSurface& surface, BookPosition target,
                    const LayoutSnapshot& pageState) {
    return goToExactPage(state, surface, target) || goToPosition(state, surface, target, pageState);
}

bool jumpToTarget(LayoutState& state, DrawingSurface& surface, BookPosition target,
                  const LayoutSnapshot& pageState) {
    if (!state.typesetting.targetsStartPages) {
        return jumpToPosition(state, surface, target, pageState);
    }
    ExactPage page;
    if (state.turnPending || !state.exactPages || isNoPosition(target) ||
        !state.exactPages->pageHolding(target, page) || page.number < 1) {
        return goToPosition(state, surface, target, pageState);
    }
    LineStart line;
    if (!lineStartAbove(state, surface, page.mark.start, page.mark.startState, target, 0, line)) {
        return goToPosition(state, surface, target, pageState);
    }
    if (line.start == page.mark.start) {
        return goToExactPageStart(state, surface, page);
    }
    if (!goToPosition(state, surface, line.start, line.style)) {
        return false;
    }
    state.lineAlignment = line.lineAlignment;
    state.nextAlignment = line.nextAlignment;
    state.pageNumber = page.number;
    return true;
}

bool goToNearPosition(LayoutState& state, DrawingSurface& surface, BookPosition position) {
    if (state.turnPending || position.record < 0 || position.offset < 0 ||
        isPastLastRecord(state, position.record)) {
        return false;
    }
    if (goToExactPage(state, surface, notBeforeLowerBound(state, position))) {
        return true;
    }
    if (linear(state, position) <= linear(state, state.lowerBound)) {
        goToPlainPosition(state, surface, state.lowerBound);
        return true;
    }
    setCursor(state, position);
    BookPosition mark = position;
    bool spaceSeen = false;
    int32_t n = 0;
    uint8_t byte = 0;
    for (;;) {
        n += 1;
        if (!readNextChar(state, byte)) {
            break;
        }
        if (byte == space && !spaceSeen) {
            spaceSeen = true;
            n = 0;
            mark = getCursor(state);
        } else if (n >= nearPositionReach && spaceSeen) {
            goToPlainPosition(state, surface, mark);
            return true;
        }
        if (byte == '>') {
            goToPlainPosition(state, surface, getCursor(state));
            return true;
        }
        if (byte == '<') {
            goToPlainPosition(state, surface, stepBack(state));
            return true;
        }
        if (n >= 2 * nearPositionReach) {
            break;
        }
    }
    // No space and no tag within reach: the design takes the start of the
    // text record, which may split a word; the start of the word that holds
    // the position is as near and whole.
    // Past the last byte of the text (in the room of the last record) the
    // record's start stays, so that the page shows the end of the text.
    setCursor(state, position);
    const bool readable = readNextChar(state, byte);
    const BookPosition wordStart = readable ? wordStartAtOrBefore(state, position) : noPosition();
    goToPlainPosition(state, surface,
                      isNoPosition(wordStart)
                          ? notBeforeLowerBound(state, BookPosition{mark.record, 0})
                          : wordStart);
    return true;
}

} // namespace palmleaf
