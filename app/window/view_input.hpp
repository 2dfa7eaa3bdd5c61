#pragma once
// What the reading view does with taps and keys, and what it shows around
// the page (progress bar, page label, start-up screen), as functions of
// the engine state and a DrawingSurface, so tests run them without a
// window. ReaderView and MainWindow only turn Qt events into these calls.
//
// Taps act on pen-up only and only with a book open, in this order: the
// bookmark corner, the page's tap areas in table order, the table scroll
// arrows, then page turning (right half forward, left half back, the exact
// middle nothing) or, in the bottom band, a jump to that fraction of the
// book.

#include "base/book_position.hpp"

#include <cstdint>
#include <string>

namespace palmleaf {
struct ReaderState;
class DrawingSurface;
} // namespace palmleaf

namespace palmleaf::app {

// Side of the bookmark corner square at the view's top right.
inline constexpr int32_t bookmarkCornerSize = 14;
// The bottom band starts this far above pageBottom.
inline constexpr int32_t bottomBandRise = 10;
inline constexpr int32_t progressBarHeight = 5;

enum class PointerType { PenDown = 0, PenUp = 1, Drag = 2 };

enum class ReaderKey {
    Home,
    End,
    PageUp,
    PageDown,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    Other
};

// The pointer handler. readyToDraw: whether the view can draw now (the
// table arrows draw at once).
void handlePointer(ReaderState& state, DrawingSurface& view, PointerType type, int32_t x, int32_t y,
                   bool readyToDraw = true);

// The page keys; every other key does nothing.
void handleKey(ReaderState& state, DrawingSurface& view, ReaderKey key);

// The linear text offset of a tap at x in the bottom band of a page
// pageWidth wide: x x recordSize x textRecordCount / pageWidth, formed
// in 64 bits and clamped to the 32-bit range; 0 for an empty page.
int32_t bandOffset(int32_t x, int32_t recordSize, int32_t textRecordCount, int32_t pageWidth);

// The width of the progress bar of a view viewWidth wide at percentage p.
int32_t progressBarWidth(int32_t viewWidth, int32_t percent);

// Draws the progress bar along the bottom of the view for pageEnd, in the
// link colour of the page's background (blue; light blue on a dark page).
void drawProgressBar(ReaderState& state, DrawingSurface& view);

// "Pg. %d" with pageNumber, or string resource 4 with no book open.
std::string pageLabelText(const ReaderState& state);

// Draws the start-up screen: pictures 8 and 9 and string resources 7 and
// 8, centred as one group.
void drawStartupScreen(ReaderState& state, DrawingSurface& view);

} // namespace palmleaf::app
