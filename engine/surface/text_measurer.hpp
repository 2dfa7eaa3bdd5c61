#pragma once
// The measuring interface: the one part of a display that layout needs to
// find where lines and pages end. A surface that only measures (the
// pagination worker's, the fixed metrics of the tests and the tool)
// implements this and draws nothing.
//
// Texts are the book's own bytes; the measurer reads them in the encoding
// it was last told, which turns bytes into characters.

#include "base/fixed_text.hpp"
#include "base/geometry.hpp"
#include "base/text_encoding.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace palmleaf {

inline constexpr std::size_t typefaceNameLimit = 24;

// A request to the font service: the nearest available font is returned.
struct FontRequest {
    FixedText<typefaceNameLimit> typeface;
    int32_t twips = 0; // height, 20 twips to the point
    bool bold = false;
    bool italic = false;
    // The surface's monospace typeface in place of `typeface`.
    bool monospace = false;
};

// A font handed out by a measurer. `id` 0 means no font; the metrics are
// pixels of the font actually found.
struct Font {
    int32_t id = 0;
    int16_t height = 0;
    int16_t ascent = 0;

    constexpr bool held() const { return id != 0; }
};

class TextMeasurer {
  public:
    virtual ~TextMeasurer() = default;

    // The encoding of the texts it is given: the engine gives the book's
    // before it measures or draws (selectStyleFont). Windows-1252 until then.
    void setTextEncoding(TextEncoding encoding) {
        if (encoding != textEncoding_) {
            textEncoding_ = encoding;
            textEncodingChanged();
        }
    }
    TextEncoding textEncoding() const { return textEncoding_; }

    // findNearestFont never fails: it returns the nearest font it has, which
    // stays the caller's until releaseFont.
    virtual Font findNearestFont(const FontRequest& request) = 0;
    virtual void releaseFont(const Font& font) = 0;
    // Width in pixels of the bytes in font.
    virtual int32_t textWidth(const Font& font, std::string_view bytes) = 0;

    // The size of the application's picture by number (8 and 9 start-up,
    // 10 and 11 the table arrows); 0 x 0 for a picture it does not have.
    virtual Size pictureSize(int32_t number) = 0;

  protected:
    // Called when the encoding changes, for measurers that keep what they
    // learnt of characters.
    virtual void textEncodingChanged() {}

  private:
    TextEncoding textEncoding_ = TextEncoding::Windows1252;
};

} // namespace palmleaf
