/*
 * Turns taps and keys into movement through the book, and draws the progress bar, the page label's
 * text and the start-up screen. A tap is offered in turn to the bookmark corner, the page's tap
 * areas and the table scrolling, and the first to use it ends the search; what is left turns the
 * page or, in the bottom band, jumps by proportion. The functions keep nothing of their own:
 * position, fonts and tap areas live in ReaderState, and output goes through the DrawingSurface.
 */
#include "app/window/view_input.hpp"

#include "app/commands/reader_commands.hpp"
#include "app/commands/resources.hpp"
#include "base/text_helpers.hpp"
#include "layout/paging.hpp"
#include "layout/table_display.hpp"
#include "reader_state.hpp"
#include "store/text_cursor.hpp"
#include "surface/drawing_surface.hpp"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace palmleaf::app {

namespace {

constexpr int32_t pictureStartupTop = 8;
constexpr int32_t pictureStartupTitle = 9;

LayoutSnapshot freshSnapshot() {
    LayoutSnapshot snapshot;
    resetSnapshot(snapshot);
    return snapshot;
}

// The corner is a square at the top right, with its left and top edges inside and its right and
// bottom ones outside. bookmarkOnPage is an index into state.bookmarks, and -1 means there is none
// to show, so it must be tested before the lookup.
bool tapOnBookmarkCorner(ReaderState& state, DrawingSurface& view, int32_t x, int32_t y) {
    const int32_t width = view.viewSize().width;
    if (state.bookmarkOnPage == -1 || x < width - bookmarkCornerSize || x >= width || y < 0 ||
        y >= bookmarkCornerSize) {
        return false;
    }
    view.showInfoMessage(state.bookmarks[state.bookmarkOnPage].name.view());
    return true;
}

// Acts on the area by its kind; true when the tap is used up.
bool actOnTapArea(ReaderState& state, DrawingSurface& view, const TapArea& area) {
    switch (area.kind) {
    case TapKind::Link: {
        // A link's text holds its target as a decimal offset into the book; zero or less leads to
        // rewindToLowerBound() instead.
        const int32_t offset = decimalValue(area.text.view());
        const BookPosition target =
            offset > 0 ? positionFromLinear(state, offset) : rewindToLowerBound(state);
        (void)jumpToTarget(state, view, target, freshSnapshot());
        view.redrawNow();
        return true;
    }
    case TapKind::TitledSpan:
        view.showInfoMessage(area.text.view());
        return true;
    case TapKind::Sound:
    case TapKind::Record:
        // Nothing is done here, but the tap counts as used, so it does not turn the page as well.
        return true;
    case TapKind::Button:
        return area.text.view() == "BoutonRepondre";
    default:
        return false;
    }
}

// Areas are tried in table order, and one that is hit but does not use the tap leaves it to the
// areas after it.
bool tapOnTapArea(ReaderState& state, DrawingSurface& view, int32_t x, int32_t y) {
    // Copy the table first: a link changes the page, and the next
    // composition refills the table.
    const auto areas = state.tapAreas;
    for (const TapArea& area : areas) {
        if (hitTapArea(area, x, y) && actOnTapArea(state, view, area)) {
            return true;
        }
    }
    return false;
}

// Above the bottom band the halves of the page turn it: at a width of 160, x 81 goes forward, 79
// goes back and exactly 80 does nothing.
void turnOrJump(ReaderState& state, DrawingSurface& view, int32_t x, int32_t y) {
    const int32_t width = state.pageWidth;
    if (y < state.pageBottom - bottomBandRise) {
        if (x > width / 2) {
            (void)nextPage(state, view);
        } else if (x < width / 2) {
            (void)previousPage(state, view);
        }
        return;
    }
    // A negative result means no offset from the progress bar, and bandOffset() estimates one from
    // the record counts instead. The value is capped while still 64 bits wide, so the cast cannot
    // wrap.
    const int64_t byLength = progressBarOffset(state, x, width);
    const int32_t offset =
        byLength >= 0
            ? static_cast<int32_t>(std::min<int64_t>(byLength, std::numeric_limits<int32_t>::max()))
            : bandOffset(x, state.recordSize, state.textRecordCount, width);
    (void)goToNearPosition(
        state, view, offset > 0 ? positionFromLinear(state, offset) : rewindToLowerBound(state));
    view.redrawNow();
}

} // namespace

// Only a pen-up with a book open acts. The order matters: a link or bookmark corner near the edge
// of the page must get the tap before the page turn does, and readyToDraw holds back only the
// steps after those two.
void handlePointer(ReaderState& state, DrawingSurface& view, PointerType type, int32_t x, int32_t y,
                   bool readyToDraw) {
    if (!state.bookOpen || type != PointerType::PenUp) {
        return;
    }
    if (tapOnBookmarkCorner(state, view, x, y) || tapOnTapArea(state, view, x, y) || !readyToDraw) {
        return;
    }
    if (scrollTableDown(state, view, x, y) || scrollTableUp(state, view, x, y)) {
        return;
    }
    turnOrJump(state, view, x, y);
}

void handleKey(ReaderState& state, DrawingSurface& view, ReaderKey key) {
    switch (key) {
    case ReaderKey::Home:
        goToStartOfBook(state, view);
        break;
    case ReaderKey::PageUp:
    case ReaderKey::LeftArrow:
    case ReaderKey::UpArrow:
        (void)previousPage(state, view);
        break;
    case ReaderKey::PageDown:
    case ReaderKey::RightArrow:
    case ReaderKey::DownArrow:
        (void)nextPage(state, view);
        break;
    default:
        break;
    }
}

int32_t bandOffset(int32_t x, int32_t recordSize, int32_t textRecordCount, int32_t pageWidth) {
    if (pageWidth <= 0) {
        return 0;
    }
    // Starting from int64_t{x} keeps the products in 64 bits; 800 * 4096 * 1000 would already
    // overflow 32. With 10 records of 4096, x 40 of 160 gives 10240, a quarter of the 40960.
    const int64_t offset = int64_t{x} * recordSize * textRecordCount / pageWidth;
    return static_cast<int32_t>(std::clamp<int64_t>(offset, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

int32_t progressBarWidth(int32_t viewWidth, int32_t percent) {
    // Rounds down: 50 percent of 155 is 77.
    return static_cast<int32_t>(int64_t{viewWidth} * percent / 100);
}

void drawProgressBar(ReaderState& state, DrawingSurface& view) {
    const int32_t percent = percentShown(state);
    const Size size = view.viewSize();
    view.fillRectangle(Rect{0, size.height - progressBarHeight,
                            progressBarWidth(size.width, percent), size.height},
                       linkColourOn(state.backgroundColour));
}

std::string pageLabelText(const ReaderState& state) {
    if (!state.bookOpen) {
        return std::string(stringResource(stringNoBook));
    }
    // Room enough for any 32-bit number: 4 characters of prefix, at most 11 for the number and the
    // closing null.
    char text[24];
    std::snprintf(text, sizeof text, "Pg. %d", static_cast<int>(state.pageNumber));
    return text;
}

namespace {

// Draws each line of text (cut at every CR and LF, as measureTextBlock
// cuts it) centred across the view, the first with its top at top.
void drawCentredLines(ReaderState& state, DrawingSurface& view, std::string_view text,
                      int32_t width, int32_t top) {
    // Measures with the current font, so the caller must have selected the style first. The 3
    // between lines is also what drawStartupScreen() gives measureTextBlock(); change them
    // together, or the block is no longer centred.
    const int32_t step = state.currentFont.height + 3;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        const bool broken = end != std::string_view::npos;
        const std::string_view line =
            text.substr(start, broken ? end - start : std::string_view::npos);
        int16_t height = 0;
        int16_t lineWidth = 0;
        measureText(state, view, line, height, lineWidth);
        view.drawText({(width - lineWidth) / 2, top + state.currentFont.ascent}, textPaint(state),
                      line);
        top += step;
        if (!broken) {
            break;
        }
        // CR LF counts as two breaks, so an empty line between them takes a step too. A break at
        // the very end adds no further line.
        start = end + 1;
    }
}

} // namespace

// Everything is measured before anything is drawn, since the top position depends on the height of
// the whole block. Each selectStyleFont() is paired with a releaseStyleFont() before the next
// style is selected.
void drawStartupScreen(ReaderState& state, DrawingSurface& view) {
    clearPage(state, view);
    const Size top = view.pictureSize(pictureStartupTop);
    const Size title = view.pictureSize(pictureStartupTitle);
    const std::string_view titleText = stringResource(stringStartupTitle);
    const std::string_view text = stringResource(stringStartupText);
    const Size size = view.viewSize();

    LayoutSnapshot titleStyle = freshSnapshot();
    titleStyle.weight = 2;
    titleStyle.colour = static_cast<int32_t>(linkColourOn(state.backgroundColour));
    // Cancels the reader's chosen text size: 12 gives -2 and 8 gives 2, both coming to 10, the
    // size the title's placing below counts on.
    titleStyle.sizeChange = 10 - state.fontSize;
    LayoutSnapshot textStyle = titleStyle;
    textStyle.weight = 1;

    int16_t height = 0;
    int16_t titleWidth = 0;
    selectStyleFont(state, view, titleStyle);
    measureText(state, view, titleText, height, titleWidth);
    releaseStyleFont(state, view);
    int16_t textHeight = 0;
    int16_t textWidth = 0;
    selectStyleFont(state, view, textStyle);
    measureTextBlock(state, view, text, 3, textHeight, textWidth);
    releaseStyleFont(state, view);

    // The 6 is the two gaps of 3 between the parts. In a view 320 high, with pictures of 100 and
    // 20 and text of 54, y1 is 70, the title row starts at 173 and the text at 196, ending at 250
    // with 70 left below.
    const int32_t y1 = (size.height - top.height - title.height - textHeight - 6) / 2;
    view.drawPicture(pictureStartupTop, {(size.width - top.width) / 2, y1}, PictureCopy::Whole);
    const int32_t y2 = y1 + top.height + 3;
    // Picture, gap of 5 and title text are centred as one row: 320 wide, with a picture of 20 and
    // text of 95, puts the picture at 100 and the text at 125.
    const int32_t x2 = (size.width - titleWidth - title.width - 5) / 2;
    view.drawPicture(pictureStartupTitle, {x2, y2}, PictureCopy::Whole);
    selectStyleFont(state, view, titleStyle);
    drawTextAt(state, view, titleText, x2 + title.width + 5, y2 + (title.height - 10) / 2);
    releaseStyleFont(state, view);

    selectStyleFont(state, view, textStyle);
    drawCentredLines(state, view, text, size.width, y2 + title.height + 3);
    releaseStyleFont(state, view);
}

} // namespace palmleaf::app
