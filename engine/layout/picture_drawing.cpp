#include "layout/picture_drawing.hpp"

#include "base/clamp.hpp"
#include "layout/layout_state.hpp"
#include "store/images.hpp"
#include "surface/drawing_surface.hpp"

#include <array>
#include <memory>

namespace palmleaf {

namespace {

// The open MOBI picture record, measured as imageSize measures it and drawn
// into that box by the surface; the box itself when the surface cannot
// decode it or the record cannot be read whole.
bool drawEncodedRecord(StoreState& state, const PictureArea& area, int32_t recordValue,
                       DrawingSurface& surface, int32_t x, int32_t y) {
    int32_t width = 0;
    int32_t height = 0;
    if (!encodedPictureSize(state, area, width, height)) {
        return false;
    }
    const Rect box{x, y, clampTo<int32_t>(int64_t{x} + width),
                   clampTo<int32_t>(int64_t{y} + height)};
    int64_t length = 0;
    const std::unique_ptr<uint8_t[]> bytes = readEncodedPicture(state, length);
    // The same record of the same book gives the same key.
    const uint64_t key = (uint64_t{static_cast<uint32_t>(recordValue)} << 32 ^
                          static_cast<uint64_t>(state.imageRecordStart)) ^
                         static_cast<uint64_t>(state.fileSize) * 0x9e3779b97f4a7c15u;
    closeImageRecord(state);
    if (!bytes ||
        !surface.drawEncodedPicture(box, {bytes.get(), static_cast<std::size_t>(length)}, key)) {
        drawBox(state, surface, box);
    }
    return true;
}

} // namespace

bool drawImage(LayoutState& state, const PictureArea& area, int32_t recordValue,
               DrawingSurface& surface, int32_t x, int32_t y) {
    if (!openImageRecord(state, state.bookPath.c_str(), recordValue)) {
        return false;
    }
    ImageRecordScope scope(state);
    if (usesEncodedPictures(state, area.encodedPictures)) {
        return drawEncodedRecord(state, area, recordValue, surface, x, y);
    }
    BmpLayout layout;
    if (!readImageLayout(state, layout)) {
        return false;
    }
    if (layout.bitsPerPixel != 8) {
        drawBox(state, surface,
                Rect{x, y, clampTo<int32_t>(int64_t{x} + layout.width),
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
        surface.drawGreyBitmap({x, y}, bitmap);
    }
    return true;
}

} // namespace palmleaf
