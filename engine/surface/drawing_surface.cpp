/*
 * Turns a text style into a font and paint settings, measures text with that font and sends
 * drawing calls to a device. selectStyleFont comes first: measuring and text drawing both read the
 * current font it leaves in the state, so measured widths belong to the font that is drawn. The
 * paint settings are shared too, and several helpers here overwrite the pen or fill and leave it
 * changed for whatever is drawn next.
 */
#include "surface/drawing_surface.hpp"

#include "base/clamp.hpp"
#include "base/layout_snapshot.hpp"

namespace palmleaf {

namespace {

constexpr int32_t textAreaTop = 5;

// The line height a word of the current font claims.
int32_t wordLineHeight(const Font& font) {
    // Integer division drops the fraction: a font height of 16 gives 1 + 17 = 18.
    return 1 + (11 * font.height) / 10;
}

} // namespace

// Codes 0 and 1 are reserved for the page's ink and the link colour; any other code is itself the
// packed colour. The background is read at the time of the call, so a pen colour chosen earlier
// does not follow a later change of background.
uint32_t styleColour(const SurfaceState& state, int32_t colourCode) {
    const uint32_t colour = colourCode == 0   ? state.textColour
                            : colourCode == 1 ? linkColourOn(state.backgroundColour)
                                              : static_cast<uint32_t>(colourCode);
    return state.readableColours ? readableColourOn(colour, state.backgroundColour) : colour;
}

void selectStyleFont(SurfaceState& state, TextMeasurer& measurer, const LayoutSnapshot& style) {
    // The state holds one font at a time, so the old one goes back to the measurer before its
    // handle is overwritten.
    releaseStyleFont(state, measurer);
    FontRequest request;
    request.typeface.assign(state.fontName.view().substr(0, typefaceNameLimit));
    const int64_t points = int64_t{state.fontSize} + style.sizeChange;
    // A twip is a twentieth of a point: size 12 with a change of 2 asks for 280. The 64-bit sum
    // and product cannot overflow before the clamp.
    const int64_t twips = points * 20;
    request.twips = clampTo<int32_t>(twips);
    request.italic = style.italic != 0;
    // Weight 1 is the regular face; every other value asks for bold.
    request.bold = style.weight != 1;
    request.monospace = state.monospaceCode && style.stacks.openMonospace > 0;
    measurer.setTextEncoding(state.bookEncoding.encoding);
    state.currentFont = measurer.findNearestFont(request);
    state.paint.strikethrough = style.strikethrough != 0;
    state.paint.underline = style.underline != 0;
    state.paint.penColour = styleColour(state, style.colour);
}

// The handle is replaced by an empty one after release, so that a second call does not give the
// same font back twice.
void releaseStyleFont(SurfaceState& state, TextMeasurer& measurer) {
    if (state.currentFont.held()) {
        measurer.releaseFont(state.currentFont);
        state.currentFont = Font{};
    }
}

TextPaint textPaint(const SurfaceState& state) {
    return TextPaint{state.currentFont, state.paint.penColour, state.paint.underline,
                     state.paint.strikethrough};
}

// Empty text has no width but still claims a full line height. Results too large for 16 bits stop
// at the limit instead of wrapping.
void measureText(const SurfaceState& state, TextMeasurer& measurer, std::string_view text,
                 int16_t& height, int16_t& width) {
    width = clampTo<int16_t>(text.empty() ? 0 : measurer.textWidth(state.currentFont, text));
    height = clampTo<int16_t>(wordLineHeight(state.currentFont));
}

// Each CR or LF ends a line, and an empty line between breaks counts towards the height, while a
// final break adds none: "ab\n\nc\n" is three lines. With font height 16 and spacing 2 the block
// is 54 high; the word line height is not used here.
void measureTextBlock(const SurfaceState& state, TextMeasurer& measurer, std::string_view text,
                      int16_t lineSpacing, int16_t& blockHeight, int16_t& maxWidth) {
    int32_t lines = 0;
    int32_t widest = 0;
    std::size_t lineStart = 0;
    // The index runs one past the last byte so that a final line without a break is measured too.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const bool atEnd = i == text.size();
        if (!atEnd && text[i] != '\r' && text[i] != '\n') {
            continue;
        }
        if (atEnd && i == lineStart) {
            break; // nothing after the last break
        }
        const std::string_view line = text.substr(lineStart, i - lineStart);
        const int32_t width = line.empty() ? 0 : measurer.textWidth(state.currentFont, line);
        widest = width > widest ? width : widest;
        ++lines;
        lineStart = i + 1;
    }
    maxWidth = clampTo<int16_t>(widest);
    blockHeight = clampTo<int16_t>(lines * (int32_t{state.currentFont.height} + lineSpacing));
}

// The bottom is a coordinate counted from the view's top edge, not a height below the text area's
// top; the rows under it are left to the progress bar.
void getTextArea(SurfaceHost& host, int32_t& width, int32_t& bottom, int32_t& top) {
    const Size size = host.viewSize();
    width = size.width;
    bottom = size.height - progressBarRows;
    top = textAreaTop;
}

void clearPage(SurfaceState& state, DrawingSurface& surface) {
    state.paint.fillColour = state.backgroundColour;
    state.paint.fill = true;
    state.paint.outline = false;
    const Size size = surface.viewSize();
    drawBox(state, surface, {0, 0, size.width, size.height});
}

// Callers give the top of the line, but the device wants the baseline: top 100 with ascent 12
// draws at 113. drawTextBox uses the same offset, so boxed and plain text line up.
void drawTextAt(const SurfaceState& state, DrawingDevice& device, std::string_view text, int32_t x,
                int32_t top) {
    device.drawText({x, top + state.currentFont.ascent + 1}, textPaint(state), text);
}

void drawTextBox(SurfaceState& state, DrawingSurface& surface, std::string_view text, Point topLeft,
                 uint32_t textColour, uint32_t boxColour) {
    int16_t height = 0;
    int16_t width = 0;
    measureText(state, surface, text, height, width);
    state.paint.fill = true;
    state.paint.fillColour = boxColour;
    state.paint.outline = true;
    // Contrast is judged against the box, not the page, and the pen must be set before textPaint
    // copies it into the call below.
    state.paint.penColour =
        state.readableColours ? readableColourOn(textColour, boxColour) : textColour;
    surface.drawTextInBox({topLeft.x, topLeft.y, topLeft.x + width, topLeft.y + height}, boxColour,
                          state.currentFont.ascent + 1, textPaint(state), text);
}

void drawBox(const SurfaceState& state, DrawingDevice& device, const Rect& box) {
    if (state.paint.fill) {
        device.fillRectangle(box, state.paint.fillColour);
    }
    // An outline in the fill's own colour would change no pixel.
    if (state.paint.outline &&
        !(state.paint.fill && state.paint.penColour == state.paint.fillColour)) {
        device.outlineRectangle(box, state.paint.penColour);
    }
}

// Pen and fill get the same colour, so drawBox makes a single fill call and skips the outline.
// Text drawn afterwards keeps this pen colour until a style is selected again.
void fillBox(SurfaceState& state, DrawingDevice& device, const Rect& box, uint32_t colour) {
    state.paint.fill = true;
    state.paint.fillColour = colour;
    state.paint.outline = true;
    state.paint.penColour = colour;
    drawBox(state, device, box);
}

// The disc takes the pen colour, not the fill, so it matches text drawn in the current style.
void fillDisc(const SurfaceState& state, DrawingDevice& device, Point centre, int32_t radius) {
    device.fillEllipse({centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius},
                       state.paint.penColour);
}

void plotPixel(SurfaceState& state, DrawingDevice& device, Point point, uint32_t colour) {
    state.paint.penColour = colour;
    device.plotPoint(point, colour);
}

void drawArrowBitmap(SurfaceState& state, DrawingSurface& surface, Point corner, bool show,
                     int32_t picture) {
    if (show) {
        surface.drawPicture(picture, corner, PictureCopy::DarkPixelsOnly);
        return;
    }
    // Hiding paints the picture's whole rectangle in the page background; anything else drawn
    // beneath it is not restored.
    const Size size = surface.pictureSize(picture);
    fillBox(state, surface, {corner.x, corner.y, corner.x + size.width, corner.y + size.height},
            state.backgroundColour);
}

} // namespace palmleaf
