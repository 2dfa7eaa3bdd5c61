#pragma once
// A surface that measures with another one and draws nothing: fonts, text
// widths and picture sizes come from the surface it wraps (so lines break
// exactly as they do there) and so do the view's size and display mode,
// while redraws and messages are dropped. It overrides no drawing call.
// Layout that only has to find where a page ends (the check of a page
// found by laying out backward, the exact pagination) runs on it, so the
// page shown is not drawn over.

#include "surface/drawing_surface.hpp"

namespace palmleaf {

class MeasuringSurface : public DrawingSurface {
  public:
    // In the wrapped surface's encoding until told another, so that a
    // width asked before any font changes nothing there.
    explicit MeasuringSurface(DrawingSurface& measure) : measure_(measure) {
        setTextEncoding(measure.textEncoding());
    }

    Font findNearestFont(const FontRequest& request) override {
        measure_.setTextEncoding(textEncoding());
        return measure_.findNearestFont(request);
    }
    void releaseFont(const Font& font) override { measure_.releaseFont(font); }
    // The bytes are measured in the encoding this surface was told, which
    // the surface wrapped may not have been told (a worker's own).
    int32_t textWidth(const Font& font, std::string_view bytes) override {
        measure_.setTextEncoding(textEncoding());
        return measure_.textWidth(font, bytes);
    }
    Size pictureSize(int32_t number) override { return measure_.pictureSize(number); }

    Size viewSize() override { return measure_.viewSize(); }
    DisplayMode displayMode() override { return measure_.displayMode(); }
    void redrawNow() override {}
    void showInfoMessage(std::string_view) override {}

  private:
    DrawingSurface& measure_;
};

} // namespace palmleaf
