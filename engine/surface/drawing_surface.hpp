#pragma once
// Level surface, above base: the drawing seam and the engine's measuring
// and drawing helpers on it. Owns SurfaceState (display settings, the one
// font held); reads nothing of the levels above. Guarantees: the engine
// reaches a display only through DrawingSurface, and holds at most one font.
//
// The drawing seam. The engine never talks to a display: everything it
// measures or draws goes through a DrawingSurface, one object that is both
// the reading view (its size, redraw, information messages) and the
// graphics context the view hands out while it draws (font, pen, brush,
// text, rectangles, discs, points, pictures). The primitives are few and
// plain; the engine's own operations below (selectStyleFont, measureText,
// drawTextAt, fillBox, ...) are built on them and hold the rules: how a
// style becomes a font request, the line height of a word, where a
// baseline lies, which corner a box is given by.
//
// Owns in SurfaceState: the display settings (fontName, fontSize,
// textColour, backgroundColour) and `currentFont`, the one font the
// engine holds. At most one font is held at any time: selectStyleFont gives
// the old one back before it asks for the next, and releaseStyleFont gives
// it back and is safe to call when none is held.
//
// Colours are packed RGB words: red in bits 0-7, green 8-15, blue 16-23.
// Coordinates are view pixels, origin top left, y downward. Texts are the
// book's own bytes; the surface maps them to glyphs in the book's encoding.

#include "base/clamp.hpp"
#include "base/fixed_text.hpp"
#include "base/geometry.hpp"
#include "base/text_encoding.hpp"
#include "surface/grey_bitmap.hpp"

#include <cstdint>
#include <span>
#include <string_view>

namespace palmleaf {

struct LayoutSnapshot;

// What the display shows; the picture code picks its grey depth from it.
enum class DisplayMode : int32_t {
    Grey2,
    Grey4,
    Grey16,
    Grey256,
    Colour256,
    Colour4K,
    Colour64K,
    Colour16M,
};

// Pen and brush: off, or solid in their colour.
enum class PaintStyle : uint8_t { None, Solid };

// How a picture is copied: every pixel, or only its dark pixels (the
// picture is its own inverted mask, so white leaves the page unchanged).
enum class PictureCopy : uint8_t { Whole, DarkPixelsOnly };

inline constexpr std::size_t typefaceNameLimit = 24;

// A request to the font service: the nearest available font is returned.
struct FontRequest {
    FixedText<typefaceNameLimit> typeface;
    int32_t twips = 0; // height, 20 twips to the point
    bool bold = false;
    bool italic = false;
};

// A font handed out by a surface. `id` 0 means no font; the metrics are
// pixels of the font actually found.
struct Font {
    int32_t id = 0;
    int16_t height = 0;
    int16_t ascent = 0;

    constexpr bool held() const { return id != 0; }
};

// The display's primitives. Pen and brush stay set until changed. Text and
// points are painted in the pen colour whatever the pen style; the pen
// style governs only the outline of rectangles.
class DrawingSurface {
  public:
    virtual ~DrawingSurface() = default;

    // The encoding of the texts it is given, which turns their bytes into
    // characters: the engine gives the book's before it measures or draws
    // (selectStyleFont). Windows-1252 until then.
    void setTextEncoding(TextEncoding encoding) {
        if (encoding != textEncoding_) {
            textEncoding_ = encoding;
            textEncodingChanged();
        }
    }
    TextEncoding textEncoding() const { return textEncoding_; }

    // Font service. findNearestFont never fails: it returns the nearest font
    // it has, which stays the caller's until releaseFont.
    virtual Font findNearestFont(const FontRequest& request) = 0;
    virtual void releaseFont(const Font& font) = 0;
    // Width in pixels of the bytes in font.
    virtual int32_t textWidth(const Font& font, std::string_view bytes) = 0;

    // Graphics context settings.
    virtual void useFont(const Font& font) = 0;
    virtual void discardFont() = 0; // the context lets go of its font
    virtual void setUnderline(bool on) = 0;
    virtual void setStrikethrough(bool on) = 0;
    virtual void setPenColour(uint32_t colour) = 0;
    virtual void setPenStyle(PaintStyle style) = 0;
    virtual void setBrushColour(uint32_t colour) = 0;
    virtual void setBrushStyle(PaintStyle style) = 0;

    // Drawing. drawText puts the left end of the baseline at (x, baselineY)
    // and paints no background. drawTextInBox fills box with the brush (when
    // solid) and draws the text in it, aligned left with no margin, its
    // baseline baselineOffset below the box's top, clipped to the box.
    virtual void drawText(int32_t x, int32_t baselineY, std::string_view bytes) = 0;
    virtual void drawTextInBox(const Rect& box, int32_t baselineOffset, std::string_view bytes) = 0;
    // Filled with the brush when solid, outlined (one pixel, inside the
    // box) with the pen when solid.
    virtual void drawRectangle(const Rect& box) = 0;
    // The ellipse inscribed in box, filled in the pen colour.
    virtual void drawDisc(const Rect& box) = 0;
    virtual void plotPoint(int32_t x, int32_t y) = 0;
    // A grey bitmap of 4 or 8 bits per pixel with its top-left at (x, y), at
    // its full size; a bitmap whose fields do not fit its pixels draws nothing.
    virtual void drawGreyBitmap(int32_t x, int32_t y, const GreyBitmap& bitmap) = 0;
    // An encoded picture (the whole bytes of a JPEG, GIF, PNG or BMP record
    // of a MOBI book) drawn in colour, scaled into box. key names the record
    // (the same key, the same bytes), so that a surface may keep decoded
    // pictures. False when the surface cannot decode the bytes (the engine
    // then draws the box); a surface without pictures draws nothing.
    virtual bool drawEncodedPicture(const Rect& box, std::span<const uint8_t> bytes, uint64_t key);

    // The application's pictures by number (8 and 9 start-up, 10 and 11 the
    // table arrows). A picture the surface does not have has size 0 x 0 and
    // draws nothing.
    virtual Size pictureSize(int32_t number) = 0;
    virtual void drawPicture(int32_t number, int32_t x, int32_t y, PictureCopy copy) = 0;

    // The view.
    virtual Size viewSize() = 0;
    virtual DisplayMode displayMode() = 0;
    virtual void redrawNow() = 0;
    virtual void showInfoMessage(std::string_view text) = 0;
    // The application's own message that a book could not be opened.
    virtual void showOpenFailedMessage() = 0;

    // Hook for the icons of inline objects; this system draws none, so the
    // default draws nothing (a recording surface may note the call).
    virtual void drawIcon(std::string_view name, int32_t x, int32_t y);

    int32_t viewWidth() { return viewSize().width; }
    int32_t viewHeight() { return viewSize().height; }

  protected:
    // Called when the encoding changes, for surfaces that keep what they
    // learnt of characters.
    virtual void textEncodingChanged() {}

  private:
    TextEncoding textEncoding_ = TextEncoding::Windows1252;
};

// The font sizes in points the reader can show: the text-size commands stay
// inside, and a stored size outside is taken as the default.
inline constexpr int32_t smallestFontSize = 10;
inline constexpr int32_t largestFontSize = 22;
inline constexpr int32_t defaultFontSize = 10;

// The display settings, with the encoding the surface maps the book's
// bytes by.
struct SurfaceState : TextEncodingState {
    FixedText<31> fontName;
    int32_t fontSize = 0; // points
    uint32_t textColour = 0;
    uint32_t backgroundColour = 0;
    Font currentFont; // the font of the last selectStyleFont, or none
};

// The packed colour of three components; each is clamped to 0..255 so that
// no component reaches into its neighbour's byte.
constexpr uint32_t packRgb(int32_t red, int32_t green, int32_t blue) {
    return clampTo<uint32_t>(red, 0, 255) | clampTo<uint32_t>(green, 0, 255) << 8 |
           clampTo<uint32_t>(blue, 0, 255) << 16;
}

// Whether a background is dark enough that dark text on it is hard to read:
// its luminance (0.299 R + 0.587 G + 0.114 B) below half.
bool isDarkBackground(uint32_t background);

// The colour of links (and the shell's progress bar) on that background:
// blue, or a light blue on a dark one, where blue can hardly be seen.
uint32_t linkColourOn(uint32_t background);

// The colour a style's colour code stands for: 0 the text colour, 1 the
// link colour on the background, anything else the packed colour itself.
uint32_t styleColour(const SurfaceState& state, int32_t colourCode);

// Gives back the font held, then asks for the font of style (typeface
// fontName cut to 24 characters, (fontSize + sizeChange) x 20 twips, bold
// when weight is not 1, italic when italic is set) and sets it on the
// surface with the style's strike-through, underline and pen colour.
void selectStyleFont(SurfaceState& state, DrawingSurface& surface, const LayoutSnapshot& style);
// Gives the held font back (once) and has the context drop its font.
void releaseStyleFont(SurfaceState& state, DrawingSurface& surface);

// Width of text in the current font, and the line height a word of it
// claims: 1 + (11 x font height) div 10.
void measureText(SurfaceState& state, DrawingSurface& surface, std::string_view text,
                 int16_t& height, int16_t& width);
// Text cut into lines at every CR and every LF (text after the last break
// is a line only when not empty): the widest line, and lines x (font height
// + lineSpacing).
void measureTextBlock(SurfaceState& state, DrawingSurface& surface, std::string_view text,
                      int16_t lineSpacing, int16_t& blockHeight, int16_t& maxWidth);

// The progress bar's rows at the foot of the view, below the text area.
inline constexpr int32_t progressBarRows = 5;

// The text area: the view's width, its height - progressBarRows (the
// progress bar lies below), and top 5.
void getTextArea(const SurfaceState& state, DrawingSurface& surface, int32_t& width,
                 int32_t& bottom, int32_t& top);

// The whole view in backgroundColour; leaves the pen off and the brush solid.
void clearPage(SurfaceState& state, DrawingSurface& surface);
// Text in the current font and pen; top is the top of its box, the
// baseline lies ascent + 1 below it.
void drawTextAt(SurfaceState& state, DrawingSurface& surface, std::string_view text, int32_t x,
                int32_t top);
// Text on a box of its measured size at (x, y), box and text in the given
// colours.
void drawTextBox(SurfaceState& state, DrawingSurface& surface, std::string_view text, int32_t x,
                 int32_t y, int32_t textRed, int32_t textGreen, int32_t textBlue, int32_t boxRed,
                 int32_t boxGreen, int32_t boxBlue);
// The rectangle from (left, top) of width x height, filled and outlined in
// one colour. The vertical coordinate comes first.
void fillBox(SurfaceState& state, DrawingSurface& surface, int32_t top, int32_t left, int32_t width,
             int32_t height, int32_t red, int32_t green, int32_t blue);
// A disc of radius around (cx, cy) in the pen colour in force.
void fillDisc(SurfaceState& state, DrawingSurface& surface, int32_t cx, int32_t cy, int32_t radius);
// One point in the given colour (it becomes the pen colour).
void plotPixel(SurfaceState& state, DrawingSurface& surface, int32_t x, int32_t y, int32_t red,
               int32_t green, int32_t blue);
// A table arrow: picture bitmapId's dark pixels with its top-left at box's
// top-left when show; otherwise the picture's own size at that corner is
// erased in backgroundColour.
void drawArrowBitmap(SurfaceState& state, DrawingSurface& surface, const Rect& box, bool show,
                     int32_t bitmapId);

void requestRedraw(SurfaceState& state, DrawingSurface& surface);
void showInfoMessage(SurfaceState& state, DrawingSurface& surface, std::string_view text);
// The message that opening a book failed.
void showInfoMessage(SurfaceState& state, DrawingSurface& surface);

// Hooks without effect in this system: no sound is played, no icon drawn
// (the space layout reserved stays blank).
void playSound(SurfaceState& state, std::string_view name);
void drawIcon(SurfaceState& state, DrawingSurface& surface, std::string_view name, int32_t x,
              int32_t y);

} // namespace palmleaf
