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

    Font findNearestFont(const FontRequest& request) override;
    void releaseFont(const Font& font) override;
    int32_t textWidth(const Font& font, std::string_view bytes) override;
    void useFont(const Font& font) override;
    void discardFont() override;
    void setUnderline(bool on) override;
    void setStrikethrough(bool on) override;
    void setPenColour(uint32_t colour) override;
    void setPenStyle(PaintStyle style) override;
    void setBrushColour(uint32_t colour) override;
    void setBrushStyle(PaintStyle style) override;
    void drawText(int32_t x, int32_t baselineY, std::string_view bytes) override;
    void drawTextInBox(const Rect& box, int32_t baselineOffset, std::string_view bytes) override;
    void drawRectangle(const Rect& box) override;
    void drawDisc(const Rect& box) override;
    void plotPoint(int32_t x, int32_t y) override;
    void drawGreyBitmap(int32_t x, int32_t y, const GreyBitmap& bitmap) override;
    Size pictureSize(int32_t number) override;
    void drawPicture(int32_t number, int32_t x, int32_t y, PictureCopy copy) override;
    Size viewSize() override;
    DisplayMode displayMode() override;
    void redrawNow() override;
    void showInfoMessage(std::string_view text) override;
    void showOpenFailedMessage() override;
    void drawIcon(std::string_view name, int32_t x, int32_t y) override;

  protected:
    void textEncodingChanged() override;

  private:
    void keepAt(int32_t x, int32_t baselineY, std::string_view bytes);
    void keep(std::string_view bytes);

    DrawingSurface& inner_;
    std::vector<std::string> words_;
    bool joinTouching_ = false;
    Font font_{};
    int32_t lastEnd_ = 0;
    int32_t lastBaseline_ = 0;
};

} // namespace palmleaf::cli
