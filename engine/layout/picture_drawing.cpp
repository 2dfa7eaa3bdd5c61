#include "layout/picture_drawing.hpp"

#include "base/clamp.hpp"
#include "reader_state.hpp"
#include "store/images.hpp"
#include "surface/drawing_surface.hpp"

#include <array>
#include <memory>

namespace palmleaf {

bool drawImage(ReaderState& state, int32_t recordValue, DrawingSurface& surface, int32_t x,
               int32_t y) {
    if (!openImageRecord(state, recordValue)) {
        return false;
    }
    ImageRecordScope scope(state);
    BmpLayout layout;
    if (!readImageLayout(state, layout)) {
        return false;
    }
    if (layout.bitsPerPixel != 8) {
        surface.drawRectangle(Rect{x, y, clampTo<int32_t>(int64_t{x} + layout.width),
                                   clampTo<int32_t>(int64_t{y} + layout.height)});
        return true;
    }
    std::array<uint8_t, bmpPaletteSize> palette{};
    std::unique_ptr<uint8_t[]> rows = allocateImageBytes(layout.rowSize * layout.height);
    if (!rows) {
        return true; // no memory for the picture: nothing drawn
    }
    if (!readBmpPixels(state, layout, palette, rows.get())) {
        return false;
    }
    closeImageRecord(state);
    DisplayMode mode = surface.displayMode();
    bool sixteenLevels =
        mode == DisplayMode::Grey2 || mode == DisplayMode::Grey4 || mode == DisplayMode::Grey16;
    GreyBitmap bitmap;
    if (convertBmpToGrey(layout, palette.data(), rows.get(), sixteenLevels ? 16 : 256, bitmap)) {
        surface.drawGreyBitmap(x, y, bitmap);
    }
    return true;
}

} // namespace palmleaf
