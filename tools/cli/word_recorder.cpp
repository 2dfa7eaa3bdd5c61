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
void WordRecorder::useFont(const Font& font) {
    font_ = font;
    inner_.useFont(font);
}
void WordRecorder::discardFont() {
    inner_.discardFont();
}
void WordRecorder::setUnderline(bool on) {
    inner_.setUnderline(on);
}
void WordRecorder::setStrikethrough(bool on) {
    inner_.setStrikethrough(on);
}
void WordRecorder::setPenColour(uint32_t colour) {
    inner_.setPenColour(colour);
}
void WordRecorder::setPenStyle(PaintStyle style) {
    inner_.setPenStyle(style);
}
void WordRecorder::setBrushColour(uint32_t colour) {
    inner_.setBrushColour(colour);
}
void WordRecorder::setBrushStyle(PaintStyle style) {
    inner_.setBrushStyle(style);
}
void WordRecorder::drawText(int32_t x, int32_t baselineY, std::string_view bytes) {
    keepAt(x, baselineY, bytes);
    inner_.drawText(x, baselineY, bytes);
}
void WordRecorder::drawTextInBox(const Rect& box, int32_t baselineOffset, std::string_view bytes) {
    keep(bytes);
    inner_.drawTextInBox(box, baselineOffset, bytes);
}
void WordRecorder::drawRectangle(const Rect& box) {
    inner_.drawRectangle(box);
}
void WordRecorder::drawDisc(const Rect& box) {
    inner_.drawDisc(box);
}
void WordRecorder::plotPoint(int32_t x, int32_t y) {
    inner_.plotPoint(x, y);
}
void WordRecorder::drawGreyBitmap(int32_t x, int32_t y, const GreyBitmap& bitmap) {
    inner_.drawGreyBitmap(x, y, bitmap);
}
Size WordRecorder::pictureSize(int32_t number) {
    return inner_.pictureSize(number);
}
void WordRecorder::drawPicture(int32_t number, int32_t x, int32_t y, PictureCopy copy) {
    inner_.drawPicture(number, x, y, copy);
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
void WordRecorder::showOpenFailedMessage() {
    inner_.showOpenFailedMessage();
}
void WordRecorder::drawIcon(std::string_view name, int32_t x, int32_t y) {
    inner_.drawIcon(name, x, y);
}
void WordRecorder::textEncodingChanged() {
    inner_.setTextEncoding(textEncoding());
}

void WordRecorder::keepAt(int32_t x, int32_t baselineY, std::string_view bytes) {
    if (bytes.find_first_not_of(' ') == std::string_view::npos) {
        return; // the filler under a gap
    }
    const bool touching = joinTouching_ && !words_.empty() && x == lastEnd_ &&
                          baselineY == lastBaseline_ && bytes.front() != ' ';
    const std::size_t before = words_.size();
    keep(bytes);
    if (touching && words_.size() > before) {
        words_[before - 1] += words_[before];
        words_.erase(words_.begin() + static_cast<std::ptrdiff_t>(before));
    }
    lastEnd_ = x + inner_.textWidth(font_, bytes);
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
        if (k > start) {
            words_.emplace_back(bytes.substr(start, k - start));
        }
    }
}

} // namespace palmleaf::cli
