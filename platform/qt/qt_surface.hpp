#pragma once
// QtSurface: the engine's DrawingSurface (measurer, device and host) on
// QPainter and QFont, painting on
// any QPaintDevice: the reading view's widget while it paints, or a QImage
// (also on the offscreen platform, with no display).
//
// Fonts come from fontconfig through Qt: the nearest face to the typeface
// name ("Arial" resolves to a metric-compatible face where one is
// installed) at the request's height, 15 twips to the pixel (96 pixels to
// the inch), so a page lays out alike on a widget and on an image. Pixel
// height and ascent are QFontMetrics'; texts are the book's bytes, shown
// in the book's encoding (Windows-1252 until told otherwise). Fonts are
// used without kerning, so a text's width is the sum of its characters'
// advances: the surface keeps each character's advance and glyph once met,
// and draws a text as those glyphs at those advances, exactly as wide as it
// was measured. A monospace request takes the typeface fontconfig gives
// for monospace ("DejaVu Sans Mono", "Liberation Mono", ...) in place of
// the name. The pictures 8 to 11 are PNGs in the
// Qt resource ":/palmleaf/pictures".
//
// A painter is opened on the device at the first drawing call and closed
// by end() or the destructor; measuring needs none. When the device cannot
// be painted on (a widget outside its paint event) drawing calls do
// nothing. Redraw requests and information messages go to the handlers
// the owner sets; without them both are ignored.

#include "surface/drawing_surface.hpp"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QSize>
#include <QString>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace palmleaf {

class QtSurface : public DrawingSurface {
  public:
    // Twips to the pixel when a request is turned into a pixel size.
    static constexpr int twipsPerPixel = 15;

    explicit QtSurface(QPaintDevice& device);
    ~QtSurface() override;
    QtSurface(const QtSurface&) = delete;
    QtSurface& operator=(const QtSurface&) = delete;

    // Finishes painting (the device, such as a QImage, can then be used).
    void end();

    // The view's size; by default the device's.
    void setViewSize(QSize size) { viewSize_ = size; }
    void setRedrawHandler(std::function<void()> handler) { redrawHandler_ = std::move(handler); }
    void setMessageHandler(std::function<void(const QString&)> handler) {
        messageHandler_ = std::move(handler);
    }

    // The QFont a font of this surface stands for (the default font for
    // one it did not hand out).
    QFont qFont(const Font& font) const;
    // A picture by number; a null image when there is none.
    static QImage picture(int32_t number);
    static QColor toQColor(uint32_t packed);

    // The measurer.
    Font findNearestFont(const FontRequest& request) override;
    void releaseFont(const Font& font) override;
    int32_t textWidth(const Font& font, std::string_view bytes) override;
    Size pictureSize(int32_t number) override;

    // The device.
    void drawText(Point baseline, const TextPaint& paint, std::string_view bytes) override;
    void drawTextInBox(const Rect& box, uint32_t boxColour, int32_t baselineOffset,
                       const TextPaint& paint, std::string_view bytes) override;
    void fillRectangle(const Rect& box, uint32_t colour) override;
    void outlineRectangle(const Rect& box, uint32_t colour) override;
    void fillEllipse(const Rect& box, uint32_t colour) override;
    void plotPoint(Point point, uint32_t colour) override;
    void drawGreyBitmap(Point topLeft, const GreyBitmap& bitmap) override;
    bool drawEncodedPicture(const Rect& box, std::span<const uint8_t> bytes, uint64_t key) override;
    void drawPicture(int32_t number, Point topLeft, PictureCopy copy) override;

    // The host.
    Size viewSize() override;
    DisplayMode displayMode() override;
    void redrawNow() override;
    void showInfoMessage(std::string_view text) override;

  private:
    QPainter* painter();
    // The font of paint with its lines.
    QFont textFont(const TextPaint& paint) const;

    QPaintDevice& device_;
    std::unique_ptr<QPainter> painter_;
    bool painterFailed_ = false;
    QSize viewSize_;
    // What is known of one font's characters, filled in as they are met:
    // each one's advance, and the glyph that draws it in the font's own face
    // (none when the face lacks it, and Qt would fall back to another). A
    // byte of an 8-bit book is one character, kept in the byte tables; so is
    // every ASCII byte of a UTF-8 book. Other UTF-8 characters below U+0800
    // have a table of their own, made when the first is met; the rest are
    // looked up in a map.
    struct Glyph {
        qreal width = 0;
        quint32 index = 0;
        bool widthKnown = false;
        uint8_t state = 0; // 0 not looked up, 1 found, 2 missing
    };
    struct Face {
        std::array<qreal, 256> width{};
        std::array<bool, 256> known{};
        QRawFont raw;
        bool rawMade = false;
        std::array<quint32, 256> glyph{};
        std::array<uint8_t, 256> glyphState{}; // 0 not looked up, 1 found, 2 missing
        std::unique_ptr<std::array<Glyph, 0x800>> common;
        std::unordered_map<char32_t, Glyph> rare;
        // Forgets the byte tables: the bytes above 127 now stand for other
        // characters.
        void forgetBytes() {
            for (int b = 128; b < 256; ++b) {
                known[static_cast<std::size_t>(b)] = false;
                glyphState[static_cast<std::size_t>(b)] = 0;
            }
        }
        Glyph& character(char32_t c) {
            if (c < 0x800) {
                if (!common) {
                    common = std::make_unique<std::array<Glyph, 0x800>>();
                }
                return (*common)[c];
            }
            return rare[c];
        }
    };
    struct HeldFont {
        QFont font;
        std::shared_ptr<Face> face;
    };
    // Fonts found, by their key, so that selecting a style again reuses what
    // was learnt of it.
    std::map<QString, std::shared_ptr<Face>> facesByFont_;
    // Each request's answer, so that a style met again (every italic word
    // of a book) costs a look-up instead of a font resolution.
    struct FoundFont {
        HeldFont held;
        int16_t height = 0;
        int16_t ascent = 0;
    };
    // typeface, pixels, bold, italic, monospace
    using RequestKey = std::tuple<std::string, int, bool, bool, bool>;
    std::map<RequestKey, FoundFont> foundFonts_;
    const HeldFont* heldFont(const Font& font) const;
    qreal advance(Face& face, const QFont& font, unsigned char byte);
    qreal advance(const QFont& font, Glyph& glyph, char32_t c);
    // The width of a UTF-8 text, character by character.
    qreal utf8Width(Face& face, const QFont& font, std::string_view bytes);
    bool queueUtf8Glyphs(const HeldFont& held, qreal pen, int32_t baselineY,
                         std::string_view bytes);
    // The book's text as Qt draws it.
    QString bookText(std::string_view bytes) const;
    void textEncodingChanged() override;
    bool queueGlyphs(const HeldFont& held, uint32_t colour, Point baseline, std::string_view bytes);
    void drawQueuedGlyphs();
    QPainter* painterForShapes();
    void applyPen(QPainter& p, uint32_t colour);
    const QImage& cachedPicture(int32_t number, PictureCopy copy);

    std::map<int32_t, HeldFont> fonts_; // the fonts handed out and not yet given back
    // The characters of the bytes of the 8-bit encoding in use.
    std::array<char32_t, 256> byteCharacters_{};
    std::map<std::pair<int32_t, PictureCopy>, QImage> pictures_;
    // Encoded pictures of the book, decoded and scaled, the most recently
    // drawn last; a few pages' worth.
    struct EncodedPicture {
        uint64_t key = 0;
        QSize size;
        QImage image; // null: the bytes could not be decoded
    };
    static constexpr std::size_t encodedPictureCacheSize = 8;
    std::vector<EncodedPicture> encodedPictures_;
    int32_t nextFontId_ = 1;
    // The last font textWidth looked up, kept because layout measures word
    // after word in the same font.
    mutable int32_t lastFontId_ = 0;
    mutable const HeldFont* lastFont_ = nullptr;
    // The pen colour set on the painter, so that words in the same colour
    // do not set it again.
    std::optional<uint32_t> painterPen_;
    // Glyphs of words drawn in the same face and colour, queued and drawn
    // as one run when anything else is drawn or painting ends: the painter's
    // cost is per run, not per glyph. The vectors keep their room.
    std::vector<quint32> glyphs_;
    std::vector<QPointF> positions_;
    std::shared_ptr<Face> queuedFace_;
    uint32_t queuedPen_ = 0;
    std::function<void()> redrawHandler_;
    std::function<void(const QString&)> messageHandler_;
};

} // namespace palmleaf
