#pragma once
// FakeSurface: the fixed metrics of FixedMetricsSurface (height = twips / 20,
// ascent = height - height / 5, (height + 1) / 2 pixels a byte, one more
// when bold) plus a readable log of every font request and every device and
// host call, so that tests can assert exact geometry and colours. Queries
// (text widths, the view's size, the display mode, picture sizes) are
// answered but not logged.
//
// Log lines, one per call:
//   findNearestFont Arial 280 bold italic monospace    (plain/upright/
//   proportional words omitted)
//   releaseFont 280 bold
//   drawText 10 25 "word"   (its paint is in texts())
//   drawTextInBox 10 20 40 36 13 0xffffff "w"   (box, baseline offset, box colour)
//   fillRectangle 0 0 320 240 0xffffff  outlineRectangle 0 0 320 240 0x000000
//   fillEllipse 20 30 30 40 0x000000  plotPoint 5 6 0x0000ff
//   drawGreyBitmap 3 4 5x6 4bpp  drawPicture 10 1 5 dark|whole
//   drawEncodedPicture 10 20 130 100 3920 bytes (left top right bottom, size)
//   redrawNow  showInfoMessage "text"
// Rectangles are left top right bottom. Bytes outside 32..126 in texts are
// written \xNN.

#include "surface/fixed_metrics_surface.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace palmleaf::test {

class FakeSurface : public FixedMetricsSurface {
  public:
    // A text drawn, with the paint it was drawn in.
    struct DrawnText {
        int32_t x = 0;
        int32_t baselineY = 0;
        std::string text;
        uint32_t penColour = 0;
        int16_t fontHeight = 0;
        bool bold = false;
        bool italic = false;
        bool monospace = false;
        bool underline = false;
        bool strikethrough = false;
        bool inBox = false;
        Rect box; // when inBox
    };

    explicit FakeSurface(Size viewSize = {320, 240}) : FixedMetricsSurface(viewSize) {}

    const std::vector<std::string>& log() const { return log_; }
    // The log lines that begin with prefix (such as "drawText").
    std::vector<std::string> logOf(std::string_view prefix) const;
    const std::vector<DrawnText>& texts() const { return texts_; }
    void clearLog();

    void setPicture(int32_t number, Size size) { pictures_[number] = size; }
    void setDisplayMode(DisplayMode mode) { displayMode_ = mode; }
    int32_t redrawCount() const { return redraws_; }

    Font findNearestFont(const FontRequest& request) override;
    void releaseFont(const Font& font) override;
    Size pictureSize(int32_t number) override;

    void drawText(Point baseline, const TextPaint& paint, std::string_view bytes) override;
    void drawTextInBox(const Rect& box, uint32_t boxColour, int32_t baselineOffset,
                       const TextPaint& paint, std::string_view bytes) override;
    void fillRectangle(const Rect& box, uint32_t colour) override;
    void outlineRectangle(const Rect& box, uint32_t colour) override;
    void fillEllipse(const Rect& box, uint32_t colour) override;
    void plotPoint(Point point, uint32_t colour) override;
    void drawGreyBitmap(Point topLeft, const GreyBitmap& bitmap) override;
    // Logged; answers decodesPictures (true unless a test says otherwise).
    bool drawEncodedPicture(const Rect& box, std::span<const uint8_t> bytes, uint64_t key) override;
    bool decodesPictures = true;
    void drawPicture(int32_t number, Point topLeft, PictureCopy copy) override;

    DisplayMode displayMode() override { return displayMode_; }
    void redrawNow() override;
    void showInfoMessage(std::string_view text) override;

  private:
    void note(std::string line) { log_.push_back(std::move(line)); }
    static DrawnText drawnText(Point baseline, const TextPaint& paint, std::string_view bytes);

    std::vector<std::string> log_;
    std::vector<DrawnText> texts_;
    std::map<int32_t, Size> pictures_;
    DisplayMode displayMode_ = DisplayMode::Grey256;
    int32_t redraws_ = 0;
};

// A text as the log writes it: quoted, bytes outside 32..126 as \xNN.
std::string quotedBytes(std::string_view bytes);
std::string hexColour(uint32_t colour);

} // namespace palmleaf::test
