/*
 * Gives every drawing call an empty body, so a subclass overrides just those it can carry out.
 */
#include "surface/drawing_device.hpp"

namespace palmleaf {

// A device draws nothing unless it says otherwise.

void DrawingDevice::drawText(Point, const TextPaint&, std::string_view) {}

void DrawingDevice::drawTextInBox(const Rect&, uint32_t, int32_t, const TextPaint&,
                                  std::string_view) {}

void DrawingDevice::fillRectangle(const Rect&, uint32_t) {}

void DrawingDevice::outlineRectangle(const Rect&, uint32_t) {}

void DrawingDevice::fillEllipse(const Rect&, uint32_t) {}

void DrawingDevice::plotPoint(Point, uint32_t) {}

void DrawingDevice::drawGreyBitmap(Point, const GreyBitmap&) {}

// True counts as handled: false would make the engine draw a box in place of the picture, even on
// a surface that only measures.
bool DrawingDevice::drawEncodedPicture(const Rect&, std::span<const uint8_t>, uint64_t) {
    return true;
}

void DrawingDevice::drawPicture(int32_t, Point, PictureCopy) {}

} // namespace palmleaf
