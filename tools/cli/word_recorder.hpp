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
    Size pictureSize(int32_t number) override;

    // Every drawing call but drawEncodedPicture, which draws nothing here.
    void drawText(Point baseline, const TextPaint& paint, std::string_view bytes) override;
    void drawTextInBox(const Rect& box, uint32_t boxColour, int32_t baselineOffset,
                       const TextPaint& paint, std::string_view bytes) override;
    void fillRectangle(const Rect& box, uint32_t colour) override;
    void outlineRectangle(const Rect& box, uint32_t colour) override;
    void fillEllipse(const Rect& box, uint32_t colour) override;
    void plotPoint(Point point, uint32_t colour) override;
    void drawGreyBitmap(Point topLeft, const GreyBitmap& bitmap) override;
    void drawPicture(int32_t number, Point topLeft, PictureCopy copy) override;

    Size viewSize() override;
    DisplayMode displayMode() override;
    void redrawNow() override;
    void showInfoMessage(std::string_view text) override;

  protected:
    void textEncodingChanged() override;

  private:
    void keepAt(Point baseline, const Font& font, std::string_view bytes);
    void keep(std::string_view bytes);

    DrawingSurface& inner_;
    std::vector<std::string> words_;
    bool joinTouching_ = false;
    int32_t lastEnd_ = 0;
    int32_t lastBaseline_ = 0;
};

} // namespace palmleaf::cli
