#pragma once
// The drawing interface, after MuPDF's device: a device is only its drawing
// calls, and each call carries its own colour and geometry, so a device
// keeps no pen or brush. The painting device (QtSurface), the recording
// ones of the tests and the tool, and the devices of surfaces that only
// measure sit behind this one interface. Every call does nothing here: a
// surface that only measures overrides none of them.
//
// Colours are packed RGB words (surface/colour.hpp). Texts are the book's
// own bytes, in the encoding the surface's measurer was told; the font is
// one that measurer handed out (none, id 0, draws in the device's default
// font).

#include "base/geometry.hpp"
#include "surface/grey_bitmap.hpp"
#include "surface/text_measurer.hpp"

#include <cstdint>
#include <span>
#include <string_view>

namespace palmleaf {

// How a text is painted: its font, its colour, and the lines through it.
struct TextPaint {
    Font font;
    uint32_t colour = 0;
    bool underline = false;
    bool strikethrough = false;
};

// How an application picture is copied: every pixel, or only its dark
// pixels (the picture is its own inverted mask, so white leaves the page
// unchanged).
enum class PictureCopy : uint8_t { Whole, DarkPixelsOnly };

class DrawingDevice {
  public:
    virtual ~DrawingDevice() = default;

    // The text with the left end of its baseline at baseline; no background.
    virtual void drawText(Point baseline, const TextPaint& paint, std::string_view bytes);
    // box filled in boxColour and the text in it, aligned left with no
    // margin, its baseline baselineOffset below the box's top, clipped to
    // the box.
    virtual void drawTextInBox(const Rect& box, uint32_t boxColour, int32_t baselineOffset,
                               const TextPaint& paint, std::string_view bytes);
    virtual void fillRectangle(const Rect& box, uint32_t colour);
    // A one-pixel outline inside box.
    virtual void outlineRectangle(const Rect& box, uint32_t colour);
    // The ellipse inscribed in box, filled.
    virtual void fillEllipse(const Rect& box, uint32_t colour);
    virtual void plotPoint(Point point, uint32_t colour);
    // A grey bitmap of 4 or 8 bits per pixel with its top-left at topLeft,
    // at its full size; a bitmap whose fields do not fit its pixels draws
    // nothing.
    virtual void drawGreyBitmap(Point topLeft, const GreyBitmap& bitmap);
    // An encoded picture (the whole bytes of a JPEG, GIF, PNG or BMP record
    // of a MOBI book) drawn in colour, scaled into box. key names the record
    // (the same key, the same bytes), so that a device may keep decoded
    // pictures. False when the device cannot decode the bytes (the engine
    // then draws the box); a device without pictures draws nothing.
    virtual bool drawEncodedPicture(const Rect& box, std::span<const uint8_t> bytes, uint64_t key);
    // The application's picture by number with its top-left at topLeft; a
    // picture the device does not have draws nothing.
    virtual void drawPicture(int32_t number, Point topLeft, PictureCopy copy);
};

} // namespace palmleaf
