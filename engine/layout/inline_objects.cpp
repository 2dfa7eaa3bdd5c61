#include "layout/inline_objects.hpp"

#include "base/text_helpers.hpp"
#include "layout/layout_state.hpp"
#include "layout/picture_drawing.hpp"
#include "layout/tap_areas.hpp"
#include "markup/special.hpp"
#include "markup/tag.hpp"
#include "store/images.hpp"
#include "surface/drawing_surface.hpp"

namespace palmleaf {

namespace {

constexpr int32_t bulletOffset =
    10; // the bullet's centre lies this far left of and above the item's start
constexpr int32_t bulletRadius = 5;

// A picture stored in the book: an IMG with a "recindex" whose source names
// a BMP file (the text "BMP" in capitals, as measuring requires), or any
// IMG with a "recindex" in a MOBI book.
void drawStoredPicture(LayoutState& state, DrawingSurface& surface, const TypesettingFlags& flags,
                       const TagRecord& tag, int32_t x, int32_t top) {
    FixedText<attributeValueLimit> recordIndex;
    FixedText<attributeValueLimit> source;
    if (!equalsIgnoreCase(tag.name.view(), "IMG") || !findAttribute(tag, "recindex", recordIndex)) {
        return;
    }
    (void)findAttribute(tag, "SRC", source);
    if (!usesEncodedPictures(state, flags.encodedPictures) && !containsText(source, "BMP")) {
        return;
    }
    const int32_t record = pictureRecordValue(state, decimalValue(recordIndex));
    // A record that cannot be read draws nothing; the line keeps its space
    // (with the Refined pictures, its ALT text in a frame, as measured).
    if (!drawImage(state, pictureArea(state, flags), record, surface, x, top) &&
        flags.framedAltText) {
        FixedText<attributeValueLimit> alt;
        if (findAttribute(tag, "ALT", alt) && beginsWithLetter(alt.view())) {
            drawAltFrame(state, surface, alt.view(), x, top, state.lineHeight);
        }
    }
}

constexpr int32_t altFramePadding = 3;

} // namespace

bool drawInlineObject(LayoutState& state, DrawingSurface& surface, const TypesettingFlags& flags,
                      const Token& token, const TagRecord& tag, int32_t x, int32_t top) {
    // tag is usually currentTag, which the steps below parse into again.
    const TagRecord parsed = tag;
    FixedText<attributeValueLimit> recordIndex;
    FixedText<attributeValueLimit> altText;
    if (equalsIgnoreCase(parsed.name.view(), "IMG") &&
        !findAttribute(parsed, "recindex", recordIndex) && imageAltText(state, token, altText)) {
        if (flags.framedAltText) {
            drawAltFrame(state, surface, altText.view(), x, top, state.lineHeight);
            return true;
        }
        return false; // the space measured for its icon stays blank
    }
    bool penChanged = false;
    switch (recordTapArea(state, token, x, top, state.lineHeight)) {
    case TapKind::TitledSpan:
        drawNoteMarker(state, surface, x, top - token.height);
        penChanged = true;
        break;
    default:
        break; // links show only through their style; the icons of sound,
               // button and record elements are not drawn (their space stays blank)
    }
    // The Refined lists draw their own markers (line_layout.cpp).
    if (tokenEquals(token, "<LI>") && !flags.numberedLists) {
        // The disc takes the pen in force, the colour of the item's text.
        fillDisc(state, surface, {x - bulletOffset, top + state.lineHeight - bulletOffset},
                 bulletRadius);
    }
    drawStoredPicture(state, surface, flags, parsed, x, top);
    return penChanged;
}

Size altFrameSize(SurfaceState& state, DrawingSurface& surface, std::string_view alt) {
    int16_t height = 0;
    int16_t width = 0;
    measureText(state, surface, alt, height, width);
    return Size{width + 2 * altFramePadding, height + 2 * altFramePadding};
}

void drawAltFrame(SurfaceState& state, DrawingSurface& surface, std::string_view alt, int32_t x,
                  int32_t top, int32_t lineHeight) {
    const Size frame = altFrameSize(state, surface, alt);
    const int32_t frameTop = top + lineHeight - frame.height;
    state.paint.penColour = packRgb(128, 128, 128);
    state.paint.outline = true;
    state.paint.fill = false;
    drawBox(state, surface, Rect{x, frameTop, x + frame.width, frameTop + frame.height});
    state.paint.penColour = packRgb(0, 0, 0);
    drawTextAt(state, surface, alt, x + altFramePadding, frameTop + altFramePadding);
}

void drawNoteMarker(SurfaceState& state, DrawingSurface& surface, int32_t x, int32_t y) {
    // Rows of the triangle, top to bottom: each runs from its first x offset
    // to x + 2.
    constexpr int32_t rowStarts[] = {-1, 0, 1, 2};
    for (int32_t row = 0; row < 4; ++row) {
        for (int32_t dx = rowStarts[row]; dx <= 2; ++dx) {
            plotPixel(state, surface, {x + dx, y + row + 1}, packRgb(255, 0, 0));
        }
    }
}

void drawBookmarkMarker(LayoutState& state, DrawingSurface& surface, int32_t index) {
    state.bookmarkOnPage = index;
    if (index == -1) {
        return;
    }
    const int32_t width = surface.viewSize().width;
    state.paint.fillColour = packRgb(255, 0, 0);
    state.paint.fill = true;
    state.paint.outline = false;
    drawBox(state, surface, Rect{width - 10, 4, width - 4, 10});
}

} // namespace palmleaf
