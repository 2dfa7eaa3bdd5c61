#pragma once
// Level surface, above base: a display as the engine sees it, and the
// engine's measuring and drawing operations on it. Owns SurfaceState (the
// display settings, the one font held, the pen and brush); reads nothing of
// the levels above. Guarantees: the engine reaches a display only through
// a DrawingSurface, and holds at most one font.
//
// A DrawingSurface is the three interfaces a display gives: a measurer
// (fonts, text widths; surface/text_measurer.hpp), a drawing device (calls
// that carry their own colour and geometry; surface/drawing_device.hpp) and
// a host (the view's size, redraw, messages; surface/surface_host.hpp). A
// surface that only measures implements the measurer and the host and
// inherits a device that draws nothing. The engine's own operations below
// (selectStyleFont, measureText, drawTextAt, fillBox, ...) are built on
// those primitives and hold the rules: how a style becomes a font request,
// the line height of a word, where a baseline lies, which colour is in
// force.
//
// Owns in SurfaceState: the display settings (fontName, fontSize,
// textColour, backgroundColour), `currentFont`, the one font the engine
// holds, and `paint`, the pen and brush in force. At most one font is held
// at any time: selectStyleFont gives the old one back before it asks for
// the next, and releaseStyleFont gives it back and is safe to call when
// none is held.

#include "base/fixed_text.hpp"
#include "base/geometry.hpp"
#include "base/text_encoding.hpp"
#include "surface/colour.hpp"
#include "surface/drawing_device.hpp"
#include "surface/surface_host.hpp"
#include "surface/text_measurer.hpp"

#include <cstdint>
#include <string_view>

namespace palmleaf {

struct LayoutSnapshot;

class DrawingSurface : public TextMeasurer, public DrawingDevice, public SurfaceHost {};

// The font sizes in points the reader can show: the text-size commands stay
// inside, and a stored size outside is taken as the default.
inline constexpr int32_t smallestFontSize = 10;
inline constexpr int32_t largestFontSize = 22;
inline constexpr int32_t defaultFontSize = 10;

// The pen and brush in force: what one drawing operation leaves for the
// next. The drawing leans on it (a list disc takes the colour of the item's
// text; a picture that cannot be drawn shows its box in the paint in
// force), so it is the engine's to keep, and each device call is given its
// colours from it.
struct Paint {
    uint32_t penColour = 0; // text, points, discs, outlines
    bool outline = true;    // rectangles are outlined in penColour
    uint32_t fillColour = 0xffffff;
    bool fill = false; // rectangles are filled in fillColour
    bool underline = false;
    bool strikethrough = false;
};

// The display settings, with the encoding the surface maps the book's
// bytes by.
struct SurfaceState : TextEncodingState {
    FixedText<31> fontName;
    int32_t fontSize = 0; // points
    uint32_t textColour = 0;
    uint32_t backgroundColour = 0;
    // The typesetting's readableColours, mirrored here for the drawing.
    bool readableColours = false;
    Font currentFont; // the font of the last selectStyleFont, or none
    // The typesetting's monospaceCode: a style inside monospace tags asks
    // for the monospace typeface.
    bool monospaceCode = false;
    Paint paint;
};

// Keeps the paint in force and puts it back when it goes out of scope: a
// pass that lays out on a measuring surface draws nothing, and leaves no
// paint behind for the drawing after it either.
class KeptPaint {
  public:
    explicit KeptPaint(SurfaceState& state) : state_(state), paint_(state.paint) {}
    ~KeptPaint() { state_.paint = paint_; }
    KeptPaint(const KeptPaint&) = delete;
    KeptPaint& operator=(const KeptPaint&) = delete;

  private:
    SurfaceState& state_;
    Paint paint_;
};

// The colour a style's colour code stands for: 0 the text colour, 1 the
// link colour on the background, anything else the packed colour itself;
// with readableColours, made readable on the background.
uint32_t styleColour(const SurfaceState& state, int32_t colourCode);

// Gives back the font held, then asks for the font of style (typeface
// fontName cut to 24 characters, (fontSize + sizeChange) x 20 twips, bold
// when weight is not 1, italic when italic is set, monospace inside
// monospace tags when monospaceCode is set) in the book's encoding,
// and takes the style's strike-through, underline and colour as the pen.
void selectStyleFont(SurfaceState& state, TextMeasurer& measurer, const LayoutSnapshot& style);
// Gives the held font back (once); the pen keeps no font.
void releaseStyleFont(SurfaceState& state, TextMeasurer& measurer);
// The current font in the pen's colour and lines.
TextPaint textPaint(const SurfaceState& state);

// Width of text in the current font, and the line height a word of it
// claims: 1 + (11 x font height) div 10.
void measureText(const SurfaceState& state, TextMeasurer& measurer, std::string_view text,
                 int16_t& height, int16_t& width);
// Text cut into lines at every CR and every LF (text after the last break
// is a line only when not empty): the widest line, and lines x (font height
// + lineSpacing).
void measureTextBlock(const SurfaceState& state, TextMeasurer& measurer, std::string_view text,
                      int16_t lineSpacing, int16_t& blockHeight, int16_t& maxWidth);

// The progress bar's rows at the foot of the view, below the text area.
inline constexpr int32_t progressBarRows = 5;

// The text area: the view's width, its height - progressBarRows (the
// progress bar lies below), and top 5.
void getTextArea(SurfaceHost& host, int32_t& width, int32_t& bottom, int32_t& top);

// The whole view in backgroundColour; leaves the pen's outline off and the
// brush on in that colour.
void clearPage(SurfaceState& state, DrawingSurface& surface);
// Text in the current font and pen; top is the top of its box, the
// baseline lies ascent + 1 below it.
void drawTextAt(const SurfaceState& state, DrawingDevice& device, std::string_view text, int32_t x,
                int32_t top);
// Text on a box of its measured size with its top-left at topLeft, box and
// text in the given colours (the text made readable on the box with
// readableColours), which stay the brush and the pen.
void drawTextBox(SurfaceState& state, DrawingSurface& surface, std::string_view text, Point topLeft,
                 uint32_t textColour, uint32_t boxColour);
// box in the paint in force: filled when the brush is on, then outlined
// when the pen is.
void drawBox(const SurfaceState& state, DrawingDevice& device, const Rect& box);
// box filled and outlined in colour, which stays the brush and the pen.
void fillBox(SurfaceState& state, DrawingDevice& device, const Rect& box, uint32_t colour);
// A disc of radius around centre in the pen colour in force.
void fillDisc(const SurfaceState& state, DrawingDevice& device, Point centre, int32_t radius);
// One point in colour, which stays the pen colour.
void plotPixel(SurfaceState& state, DrawingDevice& device, Point point, uint32_t colour);
// A table arrow: picture's dark pixels with its top-left at corner when
// show; otherwise the picture's own size at that corner is erased in
// backgroundColour.
void drawArrowBitmap(SurfaceState& state, DrawingSurface& surface, Point corner, bool show,
                     int32_t picture);

} // namespace palmleaf
