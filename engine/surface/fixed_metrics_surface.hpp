#pragma once
// A surface with fixed, simple metrics and no display, so that
// layout gives the same lines and pages on every machine: the tests' fake
// surface and the command-line tool's `--metrics fixed` both measure with
// it.
//
// For a request of T twips the font's pixel height is H = T / 20 and its
// ascent H - H / 5; every character (a byte, or a UTF-8 sequence) is
// (H + 1) / 2 pixels wide, one more when the
// request is bold; italic, monospace, underline and strike-through change
// nothing.
// The display shows 256 grey levels; the typefaces are "Arial" and "Fixed"
// (any other name gets "Arial"); the view's size is set by its owner. It
// has no pictures. It only measures: it overrides no drawing call.

#include "surface/drawing_surface.hpp"

#include <array>
#include <cstdint>
#include <string_view>

namespace palmleaf {

class FixedMetricsSurface : public DrawingSurface {
  public:
    static constexpr std::array<std::string_view, 2> typefaces{"Arial", "Fixed"};

    explicit FixedMetricsSurface(Size viewSize = {}) : viewSize_(viewSize) {}

    void setViewSize(Size size) { viewSize_ = size; }
    // Fonts handed out and not yet given back.
    int32_t fontsHeld() const { return fontsHeld_; }

    // The metrics of a request, without handing out a font.
    static int16_t fontHeight(int32_t twips);
    static int16_t fontAscent(int32_t twips);
    static int32_t byteWidth(int32_t twips, bool bold);
    // The request a font of this surface was found for.
    static int32_t fontTwips(const Font& font);
    static bool fontBold(const Font& font);
    static bool fontItalic(const Font& font);
    static bool fontMonospace(const Font& font);

    Font findNearestFont(const FontRequest& request) override;
    void releaseFont(const Font& font) override;
    int32_t textWidth(const Font& font, std::string_view bytes) override;

    Size pictureSize(int32_t) override { return {}; }

    Size viewSize() override { return viewSize_; }
    DisplayMode displayMode() override { return DisplayMode::Grey256; }
    void redrawNow() override {}
    void showInfoMessage(std::string_view) override {}

  private:
    Size viewSize_;
    int32_t fontsHeld_ = 0;
};

} // namespace palmleaf
