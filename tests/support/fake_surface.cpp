/*
 * Turns drawing and host calls into text lines that a test can compare word for word. The font
 * calls go on to FixedMetricsSurface, and the line describes the font with that class's own tests
 * for bold, italic and monospace. The two text calls also leave a DrawnText in texts_, which holds
 * the paint that their lines omit. Picture sizes are answered from what the test registered and
 * leave no line. The helpers below fix the spelling of numbers, boxes, fonts, bytes and colours,
 * so changing one changes the log lines built with it.
 */
#include "support/fake_surface.hpp"

#include "store/images.hpp"

#include <cstdio>

namespace palmleaf::test {

namespace {

// Puts a blank before each value, so callers append the result straight to a call's name: {10, 25}
// gives " 10 25".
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

// The traits follow the size in a fixed order, such as "280 bold italic", because tests compare
// whole lines.
std::string fontText(const Font& font) {
    std::string text = std::to_string(FixedMetricsSurface::fontTwips(font));
    if (FixedMetricsSurface::fontBold(font)) {
        text += " bold";
    }
    if (FixedMetricsSurface::fontItalic(font)) {
        text += " italic";
    }
    if (FixedMetricsSurface::fontMonospace(font)) {
        text += " monospace";
    }
    return text;
}

} // namespace

std::string quotedBytes(std::string_view bytes) {
    std::string text = "\"";
    for (char c : bytes) {
        // Where char is signed, a byte such as 0xe9 would be negative, fail the range test wrongly
        // and print as ffffffe9.
        const auto byte = static_cast<unsigned char>(c);
        // The quote and the backslash are escaped too, so a quote inside the text reads \x22 and
        // cannot be taken for its end.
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
    // Pads to six digits, so 255 gives 0x0000ff; a value with a non-zero top byte gives more
    // digits, which still fit.
    std::snprintf(text, sizeof text, "0x%06x", colour);
    return text;
}

std::vector<std::string> FakeSurface::logOf(std::string_view prefix) const {
    std::vector<std::string> lines;
    for (const std::string& line : log_) {
        // substr stops at the line's end, so a line shorter than prefix simply differs. The prefix
        // "drawText" also picks drawTextInBox lines; "drawText " with the blank leaves them out.
        if (std::string_view(line).substr(0, prefix.size()) == prefix) {
            lines.push_back(line);
        }
    }
    return lines;
}

void FakeSurface::clearLog() {
    // Both lists go together so that they keep covering the same calls. The redraw count and the
    // registered pictures stay.
    log_.clear();
    texts_.clear();
}

Font FakeSurface::findNearestFont(const FontRequest& request) {
    const Font font = FixedMetricsSurface::findNearestFont(request);
    // The typeface is the one asked for, while size and style are those of the font that was
    // found.
    note("findNearestFont " + std::string(request.typeface.view()) + " " + fontText(font));
    return font;
}

void FakeSurface::releaseFont(const Font& font) {
    note("releaseFont " + fontText(font));
    FixedMetricsSurface::releaseFont(font);
}

FakeSurface::DrawnText FakeSurface::drawnText(Point baseline, const TextPaint& paint,
                                              std::string_view bytes) {
    DrawnText drawn;
    drawn.x = baseline.x;
    drawn.baselineY = baseline.y;
    // Copies the bytes, since the view need not outlive the call. inBox and box keep their
    // defaults here; drawTextInBox fills them in.
    drawn.text = std::string(bytes);
    drawn.penColour = paint.colour;
    drawn.fontHeight = paint.font.height;
    drawn.bold = fontBold(paint.font);
    drawn.italic = fontItalic(paint.font);
    drawn.monospace = fontMonospace(paint.font);
    drawn.underline = paint.underline;
    drawn.strikethrough = paint.strikethrough;
    return drawn;
}

void FakeSurface::drawText(Point baseline, const TextPaint& paint, std::string_view bytes) {
    texts_.push_back(drawnText(baseline, paint, bytes));
    note("drawText" + numbers({baseline.x, baseline.y}) + " " + quotedBytes(bytes));
}

void FakeSurface::drawTextInBox(const Rect& box, uint32_t boxColour, int32_t baselineOffset,
                                const TextPaint& paint, std::string_view bytes) {
    // Turns the offset into a surface position, so a box top of 20 with offset 13 gives baselineY
    // 33; the log line keeps the 13.
    DrawnText drawn = drawnText({box.left, box.top + baselineOffset}, paint, bytes);
    drawn.inBox = true;
    drawn.box = box;
    texts_.push_back(drawn);
    note("drawTextInBox" + rectText(box) + numbers({baselineOffset}) + " " + hexColour(boxColour) +
         " " + quotedBytes(bytes));
}

void FakeSurface::fillRectangle(const Rect& box, uint32_t colour) {
    note("fillRectangle" + rectText(box) + " " + hexColour(colour));
}

void FakeSurface::outlineRectangle(const Rect& box, uint32_t colour) {
    note("outlineRectangle" + rectText(box) + " " + hexColour(colour));
}

void FakeSurface::fillEllipse(const Rect& box, uint32_t colour) {
    note("fillEllipse" + rectText(box) + " " + hexColour(colour));
}

void FakeSurface::plotPoint(Point point, uint32_t colour) {
    note("plotPoint" + numbers({point.x, point.y}) + " " + hexColour(colour));
}

void FakeSurface::drawGreyBitmap(Point topLeft, const GreyBitmap& bitmap) {
    note("drawGreyBitmap" + numbers({topLeft.x, topLeft.y}) + " " + std::to_string(bitmap.width) +
         "x" + std::to_string(bitmap.height) + " " + std::to_string(bitmap.bitsPerPixel) + "bpp");
}

bool FakeSurface::drawEncodedPicture(const Rect& box, std::span<const uint8_t> bytes, uint64_t) {
    // Logged whatever the answer, so a test that clears decodesPictures still sees the attempt.
    note("drawEncodedPicture" + rectText(box) + " " + std::to_string(bytes.size()) + " bytes");
    return decodesPictures;
}

Size FakeSurface::pictureSize(int32_t number) {
    // Looks up with find because operator[] would add an entry for an unknown number; such a
    // number gets a default Size.
    const auto found = pictures_.find(number);
    return found == pictures_.end() ? Size{} : found->second;
}

void FakeSurface::drawPicture(int32_t number, Point topLeft, PictureCopy copy) {
    note("drawPicture" + numbers({number, topLeft.x, topLeft.y}) +
         (copy == PictureCopy::DarkPixelsOnly ? " dark" : " whole"));
}

void FakeSurface::redrawNow() {
    ++redraws_;
    note("redrawNow");
}

void FakeSurface::showInfoMessage(std::string_view text) {
    note("showInfoMessage " + quotedBytes(text));
}

} // namespace palmleaf::test
