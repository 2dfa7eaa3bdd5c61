#include "surface/drawing_surface.hpp"

#include "base/layout_snapshot.hpp"

namespace palmleaf {

namespace {

constexpr uint32_t linkBlue = 0xff0000;
constexpr uint32_t lightLinkBlue = 0xffb48c; // red 140, green 180, blue 255
constexpr int32_t textAreaTop = 5;

// The line height a word of the current font claims.
int32_t wordLineHeight(const Font& font) {
    return 1 + (11 * font.height) / 10;
}

} // namespace

void DrawingSurface::drawIcon(std::string_view, int32_t, int32_t) {}

bool DrawingSurface::drawEncodedPicture(const Rect&, std::span<const uint8_t>, uint64_t) {
    return true;
}

bool isDarkBackground(uint32_t background) {
    const uint32_t red = background & 0xff;
    const uint32_t green = (background >> 8) & 0xff;
    const uint32_t blue = (background >> 16) & 0xff;
    return 299 * red + 587 * green + 114 * blue < 1000 * 128;
}

uint32_t linkColourOn(uint32_t background) {
    return isDarkBackground(background) ? lightLinkBlue : linkBlue;
}

uint32_t styleColour(const SurfaceState& state, int32_t colourCode) {
    if (colourCode == 0) {
        return state.textColour;
    }
    if (colourCode == 1) {
        return linkColourOn(state.backgroundColour);
    }
    return static_cast<uint32_t>(colourCode);
}

void selectStyleFont(SurfaceState& state, DrawingSurface& surface, const LayoutSnapshot& style) {
    releaseStyleFont(state, surface);
    FontRequest request;
    request.typeface.assign(state.fontName.view().substr(0, typefaceNameLimit));
    const int64_t points = int64_t{state.fontSize} + style.sizeChange;
    const int64_t twips = points * 20;
    request.twips = clampTo<int32_t>(twips);
    request.italic = style.italic != 0;
    request.bold = style.weight != 1;
    surface.setTextEncoding(state.bookEncoding.encoding);
    state.currentFont = surface.findNearestFont(request);
    surface.useFont(state.currentFont);
    surface.setStrikethrough(style.strikethrough != 0);
    surface.setUnderline(style.underline != 0);
    surface.setPenColour(styleColour(state, style.colour));
}

void releaseStyleFont(SurfaceState& state, DrawingSurface& surface) {
    if (state.currentFont.held()) {
        surface.releaseFont(state.currentFont);
        state.currentFont = Font{};
    }
    surface.discardFont();
}

void measureText(SurfaceState& state, DrawingSurface& surface, std::string_view text,
                 int16_t& height, int16_t& width) {
    width = clampTo<int16_t>(text.empty() ? 0 : surface.textWidth(state.currentFont, text));
    height = clampTo<int16_t>(wordLineHeight(state.currentFont));
}

void measureTextBlock(SurfaceState& state, DrawingSurface& surface, std::string_view text,
                      int16_t lineSpacing, int16_t& blockHeight, int16_t& maxWidth) {
    int32_t lines = 0;
    int32_t widest = 0;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const bool atEnd = i == text.size();
        if (!atEnd && text[i] != '\r' && text[i] != '\n') {
            continue;
        }
        if (atEnd && i == lineStart) {
            break; // nothing after the last break
        }
        const std::string_view line = text.substr(lineStart, i - lineStart);
        const int32_t width = line.empty() ? 0 : surface.textWidth(state.currentFont, line);
        widest = width > widest ? width : widest;
        ++lines;
        lineStart = i + 1;
    }
    maxWidth = clampTo<int16_t>(widest);
    blockHeight = clampTo<int16_t>(lines * (int32_t{state.currentFont.height} + lineSpacing));
}

void getTextArea(const SurfaceState&, DrawingSurface& surface, int32_t& width, int32_t& bottom,
                 int32_t& top) {
    const Size size = surface.viewSize();
    width = size.width;
    bottom = size.height - progressBarRows;
    top = textAreaTop;
}

void clearPage(SurfaceState& state, DrawingSurface& surface) {
    surface.setBrushColour(state.backgroundColour);
    surface.setBrushStyle(PaintStyle::Solid);
    surface.setPenStyle(PaintStyle::None);
    const Size size = surface.viewSize();
    surface.drawRectangle({0, 0, size.width, size.height});
}

void drawTextAt(SurfaceState& state, DrawingSurface& surface, std::string_view text, int32_t x,
                int32_t top) {
    surface.drawText(x, top + state.currentFont.ascent + 1, text);
}

void drawTextBox(SurfaceState& state, DrawingSurface& surface, std::string_view text, int32_t x,
                 int32_t y, int32_t textRed, int32_t textGreen, int32_t textBlue, int32_t boxRed,
                 int32_t boxGreen, int32_t boxBlue) {
    int16_t height = 0;
    int16_t width = 0;
    measureText(state, surface, text, height, width);
    surface.setBrushStyle(PaintStyle::Solid);
    surface.setBrushColour(packRgb(boxRed, boxGreen, boxBlue));
    surface.setPenStyle(PaintStyle::Solid);
    surface.setPenColour(packRgb(textRed, textGreen, textBlue));
    surface.drawTextInBox({x, y, x + width, y + height}, state.currentFont.ascent + 1, text);
}

void fillBox(SurfaceState&, DrawingSurface& surface, int32_t top, int32_t left, int32_t width,
             int32_t height, int32_t red, int32_t green, int32_t blue) {
    const uint32_t colour = packRgb(red, green, blue);
    surface.setBrushStyle(PaintStyle::Solid);
    surface.setBrushColour(colour);
    surface.setPenStyle(PaintStyle::Solid);
    surface.setPenColour(colour);
    surface.drawRectangle({left, top, left + width, top + height});
}

void fillDisc(SurfaceState&, DrawingSurface& surface, int32_t cx, int32_t cy, int32_t radius) {
    surface.drawDisc({cx - radius, cy - radius, cx + radius, cy + radius});
}

void plotPixel(SurfaceState&, DrawingSurface& surface, int32_t x, int32_t y, int32_t red,
               int32_t green, int32_t blue) {
    surface.setPenColour(packRgb(red, green, blue));
    surface.plotPoint(x, y);
}

void drawArrowBitmap(SurfaceState& state, DrawingSurface& surface, const Rect& box, bool show,
                     int32_t bitmapId) {
    if (show) {
        surface.drawPicture(bitmapId, box.left, box.top, PictureCopy::DarkPixelsOnly);
        return;
    }
    // The box callers pass is a corner and a nominal size that may cover
    // nothing; the arrow drawn there has the picture's size.
    const Size size = surface.pictureSize(bitmapId);
    surface.setBrushColour(state.backgroundColour);
    surface.setPenColour(state.backgroundColour);
    surface.setBrushStyle(PaintStyle::Solid);
    surface.setPenStyle(PaintStyle::Solid);
    surface.drawRectangle({box.left, box.top, box.left + size.width, box.top + size.height});
}

void requestRedraw(SurfaceState&, DrawingSurface& surface) {
    surface.redrawNow();
}

void showInfoMessage(SurfaceState&, DrawingSurface& surface, std::string_view text) {
    surface.showInfoMessage(text);
}

void showInfoMessage(SurfaceState&, DrawingSurface& surface) {
    surface.showOpenFailedMessage();
}

void playSound(SurfaceState&, std::string_view) {}

void drawIcon(SurfaceState&, DrawingSurface& surface, std::string_view name, int32_t x, int32_t y) {
    surface.drawIcon(name, x, y);
}

} // namespace palmleaf
