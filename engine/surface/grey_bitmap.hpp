#pragma once
// The picture form the drawing seam takes: grey bitmaps, converted by the
// engine from a book's pictures and drawn by the surface.

#include <cstdint>
#include <memory>

namespace palmleaf {

// A grey bitmap as the drawing side receives it: lines top to bottom, each
// bytesPerLine bytes; 8 bits per pixel (256 levels, one byte a pixel) or 4
// (16 levels, two pixels a byte, the left one in the low 4 bits).
struct GreyBitmap {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 0;
    int32_t bytesPerLine = 0;
    int64_t byteCount = 0; // bytes held in pixels: bytesPerLine x height
    std::unique_ptr<uint8_t[]> pixels;
};

} // namespace palmleaf
