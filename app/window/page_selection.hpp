#pragma once
// The marked words of the page in the window: a search find, as the
// engine lists them for the page drawn last. The view lays them over its
// page image in a translucent colour, without laying the page out again.

class QPainter;

namespace palmleaf {
struct ReaderState;
}

namespace palmleaf::app {

// Lays the mark's rectangles over the page drawn, in the colour for the
// page's background; nothing without a mark.
void paintPageMark(QPainter& painter, const ReaderState& state);

} // namespace palmleaf::app
