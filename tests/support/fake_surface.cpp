/*
 * Stands in for a real drawing surface by describing calls as lines of text, which tests read back
 * through logOf. Font and style setters also store their value, and text drawing copies the
 * current values into a DrawnText, so a test can check either the sequence of calls or the look of
 * a piece of text. Font choice and metrics come from FixedMetricsSurface.
 */
#include "support/fake_surface.hpp"

#include "store/images.hpp"

#include <cstdio>

namespace palmleaf::test {

namespace {

// Each number brings its own leading space, so callers append the result directly to a call name:
// 3 and 12 after drawText read "drawText 3 12".
std::string numbers(std::initializer_list<int32_t> values) {
    std::string text;
    for (int32_t value : values) {
        text += ' ';
        text += std::to_string(value);
    }
    return text;
}

std::string rectText(const Rect& box) {
    return numbers({box.left, box.top, box.right, box.bottom});
}

const char* styleText(PaintStyle style) {
    return style == PaintStyle::Solid ? "solid" : "none";
}

std::string fontText(const Font& font) {
    std::string text = std::to_string(FixedMetricsSurface::fontTwips(font));
    if (FixedMetricsSurface::fontBold(font)) {
        text += " bold";
    }
    if (FixedMetricsSurface::fontItalic(font)) {
        text += " italic";
    }
    return text;
}

} // namespace

// Keeps log lines printable and unambiguous: printable ASCII stays, and other bytes, quotes and
// backslashes become hex escapes. A quote is written as \x22 and byte 233 as \xe9.
std::string quotedBytes(std::string_view bytes) {
    std::string text = "\"";
    for (char c : bytes) {
        // Without the cast a negative char would be sign-extended and print as more than two hex
        // digits.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 32 && byte < 127 && c != '"' && c != '\\') {
            text += c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            text += escaped;
        }
    }
    return text + "\"";
}

std::string hexColour(uint32_t colour) {
    char text[16];
    // Pads to six digits, so 255 gives 0x0000ff; a value above 24 bits prints in full and still
    // fits the buffer.
    std::snprintf(text, sizeof text, "0x%06x", colour);
    return text;
}

std::vector<std::string> FakeSurface::logOf(std::string_view prefix) const {
    std::vector<std::string> lines;
    for (const std::string& line : log_) {
        // A plain prefix match: "drawText" also finds the drawTextInBox lines, while "drawText "
        // with a space finds just the former. An empty prefix matches every line.
        if (std::string_view(line).substr(0, prefix.size()) == prefix) {
            lines.push_back(line);
        }
    }
    return lines;
}

// Font, pen, brush and line settings stay in force, as does the redraw count; a test can set up a
// state, clear, and look at what follows.
void FakeSurface::clearLog() {
    log_.clear();
    texts_.clear();
}

Font FakeSurface::findNearestFont(const FontRequest& request) {
    const Font font = FixedMetricsSurface::findNearestFont(request);
    // Logs the typeface asked for beside the size and style of the font that was chosen.
    note("findNearestFont " + std::string(request.typeface.view()) + " " + fontText(font));
    return font;
}

void FakeSurface::releaseFont(const Font& font) {
    // Noted before the base class releases the font, so the line describes it as it was handed in.
    note("releaseFont " + fontText(font));
    FixedMetricsSurface::releaseFont(font);
}

void FakeSurface::useFont(const Font& font) {
    font_ = font;
    note("useFont " + std::to_string(font.height) + "/" + std::to_string(font.ascent));
}

void FakeSurface::discardFont() {
    // Text drawn from here until the next useFont is recorded with the values of a default Font.
    font_ = Font{};
    note("discardFont");
}

void FakeSurface::setUnderline(bool on) {
    underline_ = on;
    note(std::string("setUnderline ") + (on ? "1" : "0"));
}

void FakeSurface::setStrikethrough(bool on) {
    strikethrough_ = on;
    note(std::string("setStrikethrough ") + (on ? "1" : "0"));
}

void FakeSurface::setPenColour(uint32_t colour) {
    penColour_ = colour;
    note("setPenColour " + hexColour(colour));
}

void FakeSurface::setPenStyle(PaintStyle style) {
    penStyle_ = style;
    note(std::string("setPenStyle ") + styleText(style));
}

void FakeSurface::setBrushColour(uint32_t colour) {
    brushColour_ = colour;
    note("setBrushColour " + hexColour(colour));
}

void FakeSurface::setBrushStyle(PaintStyle style) {
    brushStyle_ = style;
    note(std::string("setBrushStyle ") + styleText(style));
}

// Takes a snapshot of the current settings, so later setter calls do not alter text already
// recorded.
FakeSurface::DrawnText FakeSurface::drawnText(int32_t x, int32_t baselineY,
                                              std::string_view bytes) const {
    DrawnText drawn;
    drawn.x = x;
    drawn.baselineY = baselineY;
    drawn.text = std::string(bytes);
    drawn.penColour = penColour_;
    drawn.fontHeight = font_.height;
    drawn.bold = fontBold(font_);
    drawn.italic = fontItalic(font_);
    drawn.underline = underline_;
    drawn.strikethrough = strikethrough_;
    return drawn;
}

void FakeSurface::drawText(int32_t x, int32_t baselineY, std::string_view bytes) {
    texts_.push_back(drawnText(x, baselineY, bytes));
    note("drawText" + numbers({x, baselineY}) + " " + quotedBytes(bytes));
}

void FakeSurface::drawTextInBox(const Rect& box, int32_t baselineOffset, std::string_view bytes) {
    // The record holds an absolute baseline, the log line the offset as passed: a box top of 40
    // and offset 12 are recorded as 52 but logged as 12.
    DrawnText drawn = drawnText(box.left, box.top + baselineOffset, bytes);
    drawn.inBox = true;
    drawn.box = box;
    texts_.push_back(drawn);
    note("drawTextInBox" + rectText(box) + numbers({baselineOffset}) + " " + quotedBytes(bytes));
}

void FakeSurface::drawRectangle(const Rect& box) {
    note("drawRectangle" + rectText(box));
}

void FakeSurface::drawDisc(const Rect& box) {
    note("drawDisc" + rectText(box));
}

void FakeSurface::plotPoint(int32_t x, int32_t y) {
    note("plotPoint" + numbers({x, y}));
}

void FakeSurface::drawGreyBitmap(int32_t x, int32_t y, const GreyBitmap& bitmap) {
    // Size and depth are logged but not the pixels, so bitmaps of equal shape give equal lines.
    note("drawGreyBitmap" + numbers({x, y}) + " " + std::to_string(bitmap.width) + "x" +
         std::to_string(bitmap.height) + " " + std::to_string(bitmap.bitsPerPixel) + "bpp");
}

bool FakeSurface::drawEncodedPicture(const Rect& box, std::span<const uint8_t> bytes, uint64_t) {
    note("drawEncodedPicture" + rectText(box) + " " + std::to_string(bytes.size()) + " bytes");
    // The answer is a setting, independent of the bytes, so both the success and the failure path
    // of a caller can be exercised. The call is logged either way.
    return decodesPictures;
}

Size FakeSurface::pictureSize(int32_t number) {
    // An unknown number gives an empty Size, and the lookup adds no log line.
    const auto found = pictures_.find(number);
    return found == pictures_.end() ? Size{} : found->second;
}

void FakeSurface::drawPicture(int32_t number, int32_t x, int32_t y, PictureCopy copy) {
    note("drawPicture" + numbers({number, x, y}) +
         (copy == PictureCopy::DarkPixelsOnly ? " dark" : " whole"));
}

void FakeSurface::redrawNow() {
    // Counted apart from the log, so the total survives clearLog.
    ++redraws_;
    note("redrawNow");
}

void FakeSurface::showInfoMessage(std::string_view text) {
    note("showInfoMessage " + quotedBytes(text));
}

void FakeSurface::showOpenFailedMessage() {
    note("showOpenFailedMessage");
}

void FakeSurface::drawIcon(std::string_view name, int32_t x, int32_t y) {
    note("drawIcon " + std::string(name) + numbers({x, y}));
}

} // namespace palmleaf::test
