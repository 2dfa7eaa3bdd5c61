#pragma once
// WordRecorder: a DrawingSurface that passes every call on to another one
// and keeps the words drawn, in drawing order, so that a tool can tell which
// words a page shows. A drawn text is cut into words at blanks; texts of
// blanks only (the filler under a gap between two words) add none.

#include "surface/drawing_surface.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace palmleaf::cli {

class WordRecorder : public DrawingSurface {
  public:
    explicit WordRecorder(DrawingSurface& inner) : inner_(inner) {}

    std::vector<std::string>& words() { return words_; }
    // With the Refined typesetting, a word drawn where the one before it
    // ends (on the same baseline) is the same word: "Bold" and "," drawn
    // touching make "Bold,".
    void setJoinTouching(bool join) { joinTouching_ = join; }

    Font findNearestFont(const FontRequest& request) override {
        return inner_.findNearestFont(request);
    }
    void releaseFont(const Font& font) override { inner_.releaseFont(font); }
    int32_t textWidth(const Font& font, std::string_view bytes) override {
        return inner_.textWidth(font, bytes);
    }
    void useFont(const Font& font) override {
        font_ = font;
        inner_.useFont(font);
    }
    void discardFont() override { inner_.discardFont(); }
    void setUnderline(bool on) override { inner_.setUnderline(on); }
    void setStrikethrough(bool on) override { inner_.setStrikethrough(on); }
    void setPenColour(uint32_t colour) override { inner_.setPenColour(colour); }
    void setPenStyle(PaintStyle style) override { inner_.setPenStyle(style); }
    void setBrushColour(uint32_t colour) override { inner_.setBrushColour(colour); }
    void setBrushStyle(PaintStyle style) override { inner_.setBrushStyle(style); }
    void drawText(int32_t x, int32_t baselineY, std::string_view bytes) override {
        keepAt(x, baselineY, bytes);
        inner_.drawText(x, baselineY, bytes);
    }
    void drawTextInBox(const Rect& box, int32_t baselineOffset, std::string_view bytes) override {
        keep(bytes);
        inner_.drawTextInBox(box, baselineOffset, bytes);
    }
    void drawRectangle(const Rect& box) override { inner_.drawRectangle(box); }
    void drawDisc(const Rect& box) override { inner_.drawDisc(box); }
    void plotPoint(int32_t x, int32_t y) override { inner_.plotPoint(x, y); }
    void drawGreyBitmap(int32_t x, int32_t y, const GreyBitmap& bitmap) override {
        inner_.drawGreyBitmap(x, y, bitmap);
    }
    Size pictureSize(int32_t number) override { return inner_.pictureSize(number); }
    void drawPicture(int32_t number, int32_t x, int32_t y, PictureCopy copy) override {
        inner_.drawPicture(number, x, y, copy);
    }
    Size viewSize() override { return inner_.viewSize(); }
    DisplayMode displayMode() override { return inner_.displayMode(); }
    void redrawNow() override { inner_.redrawNow(); }
    void showInfoMessage(std::string_view text) override { inner_.showInfoMessage(text); }
    void showOpenFailedMessage() override { inner_.showOpenFailedMessage(); }
    void drawIcon(std::string_view name, int32_t x, int32_t y) override {
        inner_.drawIcon(name, x, y);
    }

  protected:
    void textEncodingChanged() override { inner_.setTextEncoding(textEncoding()); }

  private:
    void keepAt(int32_t x, int32_t baselineY, std::string_view bytes) {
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

    void keep(std::string_view bytes) {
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

    DrawingSurface& inner_;
    std::vector<std::string> words_;
    bool joinTouching_ = false;
    Font font_{};
    int32_t lastEnd_ = 0;
    int32_t lastBaseline_ = 0;
};

} // namespace palmleaf::cli
