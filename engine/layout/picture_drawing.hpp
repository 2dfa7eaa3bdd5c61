#pragma once
// Drawing a picture stored in the book on the surface. The record's bytes
// are checked and read by the store (store/images.hpp); here they become a
// grey bitmap at the display's depth, or a box for depths the reader does
// not convert. Owns nothing in LayoutState.

#include "store/images.hpp"

#include <cstdint>

namespace palmleaf {

struct LayoutState;
class DrawingSurface;

// Draws the picture in recordValue at its full stored size with its
// top-left corner at (x, y): an 8-bit picture as a grey bitmap at the grey
// depth of the display, any other depth as a rectangle of its size in the
// current pen and brush. A MOBI book's picture is handed whole to the
// surface, scaled to its measured size; one the surface cannot decode (or
// whose record cannot be read whole) is drawn as that box.
// area gives the column and whether pictures are encoded records.
[[nodiscard]] bool drawImage(LayoutState& state, const PictureArea& area, int32_t recordValue,
                             DrawingSurface& surface, int32_t x, int32_t y);

} // namespace palmleaf
