/*
 * Wraps another drawing surface: calls go on to inner_ unchanged, while the text calls also split
 * their bytes into words_. Positioned text goes through keepAt, which may join it to the word
 * before, and box text goes straight to keep. Joining relies on the end and baseline left by the
 * previous keepAt, so the order of drawing matters.
 */
#include "cli/word_recorder.hpp"

namespace palmleaf::cli {

Font WordRecorder::findNearestFont(const FontRequest& request) {
    return inner_.findNearestFont(request);
}
void WordRecorder::releaseFont(const Font& font) {
    inner_.releaseFont(font);
}
int32_t WordRecorder::textWidth(const Font& font, std::string_view bytes) {
    return inner_.textWidth(font, bytes);
}
Size WordRecorder::pictureSize(int32_t number) {
    return inner_.pictureSize(number);
}
void WordRecorder::drawText(Point baseline, const TextPaint& paint, std::string_view bytes) {
    keepAt(baseline, paint.font, bytes);
    inner_.drawText(baseline, paint, bytes);
}
void WordRecorder::drawTextInBox(const Rect& box, uint32_t boxColour, int32_t baselineOffset,
                                 const TextPaint& paint, std::string_view bytes) {
    // Box text is split into words, but its first word is not joined to the one before.
    keep(bytes);
    inner_.drawTextInBox(box, boxColour, baselineOffset, paint, bytes);
}
void WordRecorder::fillRectangle(const Rect& box, uint32_t colour) {
    inner_.fillRectangle(box, colour);
}
void WordRecorder::outlineRectangle(const Rect& box, uint32_t colour) {
    inner_.outlineRectangle(box, colour);
}
void WordRecorder::fillEllipse(const Rect& box, uint32_t colour) {
    inner_.fillEllipse(box, colour);
}
void WordRecorder::plotPoint(Point point, uint32_t colour) {
    inner_.plotPoint(point, colour);
}
void WordRecorder::drawGreyBitmap(Point topLeft, const GreyBitmap& bitmap) {
    inner_.drawGreyBitmap(topLeft, bitmap);
}
void WordRecorder::drawPicture(int32_t number, Point topLeft, PictureCopy copy) {
    inner_.drawPicture(number, topLeft, copy);
}
Size WordRecorder::viewSize() {
    return inner_.viewSize();
}
DisplayMode WordRecorder::displayMode() {
    return inner_.displayMode();
}
void WordRecorder::redrawNow() {
    inner_.redrawNow();
}
void WordRecorder::showInfoMessage(std::string_view text) {
    inner_.showInfoMessage(text);
}
void WordRecorder::textEncodingChanged() {
    // Hands this surface's encoding to the wrapped one, which does the measuring and drawing.
    inner_.setTextEncoding(textEncoding());
}

void WordRecorder::keepAt(Point baseline, const Font& font, std::string_view bytes) {
    const int32_t x = baseline.x;
    const int32_t baselineY = baseline.y;
    // Also true for empty bytes, so front() below has a character to read. Returning here leaves
    // lastEnd_ and lastBaseline_ as they were.
    if (bytes.find_first_not_of(' ') == std::string_view::npos) {
        return; // the filler under a gap
    }
    const bool touching = joinTouching_ && !words_.empty() && x == lastEnd_ &&
                          baselineY == lastBaseline_ && bytes.front() != ' ';
    // Only the first new word is joined: with "Bold" kept, a touching ", then" gives "Bold", ",",
    // "then", and merging index 1 into 0 leaves "Bold,", "then".
    const std::size_t before = words_.size();
    keep(bytes);
    if (touching && words_.size() > before) {
        words_[before - 1] += words_[before];
        words_.erase(words_.begin() + static_cast<std::ptrdiff_t>(before));
    }
    // Text at x 10 that is 30 wide sets 40; only a start at exactly 40 touches it.
    lastEnd_ = x + inner_.textWidth(font, bytes);
    lastBaseline_ = baselineY;
}

void WordRecorder::keep(std::string_view bytes) {
    std::size_t k = 0;
    while (k < bytes.size()) {
        while (k < bytes.size() && bytes[k] == ' ') {
            ++k;
        }
        const std::size_t start = k;
        while (k < bytes.size() && bytes[k] != ' ') {
            ++k;
        }
        // Trailing blanks leave k equal to start, so no empty word is added.
        if (k > start) {
            words_.emplace_back(bytes.substr(start, k - start));
        }
    }
}

} // namespace palmleaf::cli
