#pragma once
// FakeSurface: the fixed metrics of FixedMetricsSurface (height = twips / 20,
// ascent = height - height / 5, (height + 1) / 2 pixels a byte, one more
// when bold) plus a readable log of every call that sets or draws, so that
// tests can assert exact geometry. Queries (text widths, the view's size,
// the display mode, picture sizes) are answered but not logged.
//
// Log lines, one per call:
//   findNearestFont Arial 280 bold italic    (plain/upright words omitted)
//   releaseFont 280 bold                      useFont 14/12 (height/ascent)
//   discardFont  setUnderline 1  setStrikethrough 0
//   setPenColour 0xff0000  setPenStyle solid  setBrushColour 0xffffff
//   setBrushStyle none  drawText 10 25 "word"  drawTextInBox 10 20 40 36 13 "w"
//   drawRectangle 0 0 320 240  drawDisc 20 30 30 40  plotPoint 5 6
//   drawGreyBitmap 3 4 5x6 4bpp  drawPicture 10 1 5 dark|whole
//   drawEncodedPicture 10 20 130 100 3920 bytes (left top right bottom, size)
//   redrawNow  showInfoMessage "text"  showOpenFailedMessage
//   drawIcon BMP_SOUND 10 20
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
    // A text drawn, with the settings it was drawn in.
    struct DrawnText {
        int32_t x = 0;
        int32_t baselineY = 0;
        std::string text;
        uint32_t penColour = 0;
        int16_t fontHeight = 0;
        bool bold = false;
        bool italic = false;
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

    // The context's settings now.
    uint32_t penColour() const { return penColour_; }
    PaintStyle penStyle() const { return penStyle_; }
    uint32_t brushColour() const { return brushColour_; }
    PaintStyle brushStyle() const { return brushStyle_; }
    bool underline() const { return underline_; }
    bool strikethrough() const { return strikethrough_; }
    const Font& font() const { return font_; }
    int32_t redrawCount() const { return redraws_; }

    Font findNearestFont(const FontRequest& request) override;
    void releaseFont(const Font& font) override;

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
    // Logged; answers decodesPictures (true unless a test says otherwise).
    bool drawEncodedPicture(const Rect& box, std::span<const uint8_t> bytes, uint64_t key) override;
    bool decodesPictures = true;
    Size pictureSize(int32_t number) override;
    void drawPicture(int32_t number, int32_t x, int32_t y, PictureCopy copy) override;

    DisplayMode displayMode() override { return displayMode_; }
    void redrawNow() override;
    void showInfoMessage(std::string_view text) override;
    void showOpenFailedMessage() override;
    void drawIcon(std::string_view name, int32_t x, int32_t y) override;

  private:
    void note(std::string line) { log_.push_back(std::move(line)); }
    DrawnText drawnText(int32_t x, int32_t baselineY, std::string_view bytes) const;

    std::vector<std::string> log_;
    std::vector<DrawnText> texts_;
    std::map<int32_t, Size> pictures_;
    DisplayMode displayMode_ = DisplayMode::Grey256;
    Font font_;
    uint32_t penColour_ = 0;
    PaintStyle penStyle_ = PaintStyle::Solid;
    uint32_t brushColour_ = 0xffffff;
    PaintStyle brushStyle_ = PaintStyle::None;
    bool underline_ = false;
    bool strikethrough_ = false;
    int32_t redraws_ = 0;
};

// A text as the log writes it: quoted, bytes outside 32..126 as \xNN.
std::string quotedBytes(std::string_view bytes);
std::string hexColour(uint32_t colour);

} // namespace palmleaf::test
