/*
 * Draws and measures a book's text, shapes and pictures on a Qt paint device. Plain words are
 * queued as glyphs and drawn together while face and colour stay the same; whatever else paints
 * first empties the queue, so that things land in the order they were asked for. Measuring and
 * queueing share the advances cached in a Face, which keeps drawn words as wide as they were
 * measured. The painter is opened at the first need and closed by end(), which also draws what is
 * still queued, so the device must outlive the surface or its last end().
 */
#include "qt/qt_surface.hpp"

#include "qt/book_text_encoding.hpp"
#include "qt/encoded_picture.hpp"
#include "qt/windows_1252.hpp"
#include "store/images.hpp"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <algorithm>
#include <limits>
#include <optional>

// The pictures live in a static library; their resource must be registered
// by name (from the global namespace) before the first use.
static void registerPictures() {
    Q_INIT_RESOURCE(pictures);
}

namespace palmleaf {

namespace {

// Larger requests (a damaged state file's font size) are drawn at this
// size rather than asking the rasteriser for enormous glyphs.
constexpr int largestPixelSize = 1000;
constexpr int darkLimit = 128; // grey below this is a dark pixel of a picture

int16_t toInt16(int value) {
    return static_cast<int16_t>(std::clamp<int>(value, std::numeric_limits<int16_t>::min(),
                                                std::numeric_limits<int16_t>::max()));
}

// Passes width and height because QRect's own right and bottom name the last pixel inside, one
// less than the edges of a Rect.
QRect toQRect(const Rect& box) {
    return QRect(box.left, box.top, box.width(), box.height());
}

// The picture's dark pixels, opaque; everything else transparent.
QImage darkPixelsOnly(const QImage& source) {
    // In ARGB32 a pixel is one unpremultiplied QRgb, so a line can be read and written in place.
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // qGray() ignores alpha, so a fully transparent pixel stored as black would pass for a
            // dark one without the second test.
            if (qGray(line[x]) >= darkLimit || qAlpha(line[x]) == 0) {
                line[x] = qRgba(0, 0, 0, 0);
            }
        }
    }
    return image;
}

// The grey bitmap as an 8-bit grey image; null when its fields do not fit.
QImage greyImage(const GreyBitmap& bitmap) {
    // Bytes a line must have: at 4 bits two pixels share a byte and an odd width rounds up, so 5
    // pixels need 3 bytes. The sum is in 64 bits so that a huge width cannot overflow it.
    const int64_t needed =
        bitmap.bitsPerPixel == 8 ? int64_t{bitmap.width} : (int64_t{bitmap.width} + 1) / 2;
    if (bitmap.width <= 0 || bitmap.height <= 0 || !bitmap.pixels ||
        (bitmap.bitsPerPixel != 4 && bitmap.bitsPerPixel != 8) || bitmap.bytesPerLine < needed) {
        return {};
    }
    QImage image(bitmap.width, bitmap.height, QImage::Format_Grayscale8);
    if (image.isNull()) {
        return {};
    }
    for (int32_t y = 0; y < bitmap.height; ++y) {
        const uint8_t* source = bitmap.pixels.get() + int64_t{y} * bitmap.bytesPerLine;
        uchar* line = image.scanLine(y);
        for (int32_t x = 0; x < bitmap.width; ++x) {
            if (bitmap.bitsPerPixel == 8) {
                line[x] = source[x];
            } else {
                const uint8_t pair = source[x / 2];
                const int level = (x % 2 == 0) ? (pair & 0x0f) : (pair >> 4); // left pixel low
                // 17 spreads the 16 levels over the whole range: 0 stays 0, 8 becomes 136 and 15
                // becomes 255.
                line[x] = static_cast<uchar>(level * 17);
            }
        }
    }
    return image;
}

} // namespace

QtSurface::QtSurface(QPaintDevice& device) : device_(device) {
    registerPictures();
    byteCharacters_ = codePageCharacters(TextEncoding::Windows1252);
}

void QtSurface::textEncodingChanged() {
    // Queued glyphs belong to text given in the old encoding, so they are drawn before the tables
    // change.
    drawQueuedGlyphs();
    byteCharacters_ = codePageCharacters(textEncoding());
    // A face's widths and glyphs by byte were found through the old byteCharacters_ and would show
    // the wrong characters for the new encoding.
    for (auto& [key, face] : facesByFont_) {
        face->forgetBytes();
    }
}

QString QtSurface::bookText(std::string_view bytes) const {
    if (isMultiByte(textEncoding())) {
        return decodeBookText(textEncoding(), bytes);
    }
    if (textEncoding() == TextEncoding::Windows1252) {
        return fromWindows1252(bytes);
    }
    // The other 8-bit encodings use the table made when the encoding was set; decodeBookText()
    // would build it anew for each word.
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (char c : bytes) {
        const char32_t character = byteCharacters_[static_cast<unsigned char>(c)];
        text.append(QString::fromUcs4(&character, 1));
    }
    return text;
}

QtSurface::~QtSurface() {
    end();
}

void QtSurface::end() {
    // The queue needs the painter still open, so it is drawn before the painter is ended.
    drawQueuedGlyphs();
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
    // A painter opened later starts with its own pen; a remembered colour would make applyPen()
    // skip setting it.
    painterPen_.reset();
}

QPainter* QtSurface::painter() {
    // A failed begin() is remembered, so that later calls return null at once instead of trying
    // the device again.
    if (!painter_ && !painterFailed_) {
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(&device_)) {
            painter_.reset();
            painterFailed_ = true;
        }
    }
    return painter_.get();
}

// Red is in the lowest byte: 0x336699 gives red 0x99, green 0x66 and blue 0x33.
QColor QtSurface::toQColor(uint32_t packed) {
    return QColor(static_cast<int>(packed & 0xff), static_cast<int>(packed >> 8 & 0xff),
                  static_cast<int>(packed >> 16 & 0xff));
}

const QtSurface::HeldFont* QtSurface::heldFont(const Font& font) const {
    // Remembers the last font looked up, as calls tend to repeat it. A null is not trusted as an
    // answer and is looked up again; the kept pointer needs releaseFont() to clear it when an
    // entry goes.
    if (font.id != lastFontId_ || !lastFont_) {
        const auto found = fonts_.find(font.id);
        lastFontId_ = font.id;
        lastFont_ = found == fonts_.end() ? nullptr : &found->second;
    }
    return lastFont_;
}

QFont QtSurface::qFont(const Font& font) const {
    const HeldFont* held = heldFont(font);
    return held ? held->font : QFont();
}

Font QtSurface::findNearestFont(const FontRequest& request) {
    // Rounds to the nearest pixel by adding half a pixel before dividing. Zero and negative sizes
    // come to 0 and are raised to 1, as Qt refuses a pixel size of 0.
    const int pixels = std::clamp((std::max(request.twips, 0) + twipsPerPixel / 2) / twipsPerPixel,
                                  1, largestPixelSize);
    // The typeface is left out of the key for monospace requests, because the system's fixed font
    // is used whatever name was asked for.
    RequestKey key{request.monospace ? std::string() : std::string(request.typeface.view()), pixels,
                   request.bold, request.italic, request.monospace};
    auto found = foundFonts_.find(key);
    if (found == foundFonts_.end()) {
        QFont font = request.monospace ? QFontDatabase::systemFont(QFontDatabase::FixedFont)
                                       : QFont(fromWindows1252(request.typeface.view()));
        font.setPixelSize(pixels);
        font.setBold(request.bold);
        font.setItalic(request.italic);
        // Without kerning a character's advance does not depend on its neighbours, which is what
        // lets widths be cached and summed one by one.
        font.setKerning(false);
        // Requests that lead to the same QFont share one Face, and with it the widths and glyphs
        // already found.
        std::shared_ptr<Face>& face = facesByFont_[font.key()];
        if (!face) {
            face = std::make_shared<Face>();
        }
        const QFontMetrics metrics(font, &device_);
        found =
            foundFonts_
                .emplace(std::move(key), FoundFont{HeldFont{font, face}, toInt16(metrics.height()),
                                                   toInt16(metrics.ascent())})
                .first;
    }
    // Each call gets an id of its own, even for a request seen before, so releasing one Font
    // leaves the others valid. The entry in foundFonts_ stays and keeps the face alive for the
    // next request.
    const int32_t id = nextFontId_++;
    fonts_.emplace(id, found->second.held);
    return Font{id, found->second.height, found->second.ascent};
}

void QtSurface::releaseFont(const Font& font) {
    fonts_.erase(font.id);
    // lastFont_ may point at the entry just erased.
    lastFont_ = nullptr;
}

qreal QtSurface::advance(Face& face, const QFont& font, unsigned char byte) {
    if (!face.known[byte]) {
        // The byte's character depends on the book's encoding, so this cached width holds only
        // until textEncodingChanged().
        const char32_t character = byteCharacters_[byte];
        face.width[byte] =
            QFontMetricsF(font, &device_).horizontalAdvance(QString::fromUcs4(&character, 1));
        face.known[byte] = true;
    }
    return face.width[byte];
}

qreal QtSurface::advance(const QFont& font, Glyph& glyph, char32_t c) {
    // The width is kept in the glyph, so the caller must pass the glyph of this very font's face
    // and of this character.
    if (!glyph.widthKnown) {
        glyph.width = QFontMetricsF(font, &device_).horizontalAdvance(QString::fromUcs4(&c, 1));
        glyph.widthKnown = true;
    }
    return glyph.width;
}

qreal QtSurface::utf8Width(Face& face, const QFont& font, std::string_view bytes) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    qreal width = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        const uint8_t byte = data[i];
        if (byte < 0x80) {
            // ASCII bytes use the same tables as 8-bit text, and known widths are read without a
            // call. The sum is returned unrounded; textWidth() rounds it.
            width += face.known[byte] ? face.width[byte] : advance(face, font, byte);
            ++i;
            continue;
        }
        const DecodedCharacter c = decodeUtf8({data + i, bytes.size() - i});
        width += advance(font, face.character(c.codePoint), c.codePoint);
        i += c.length;
    }
    return width;
}

int32_t QtSurface::textWidth(const Font& font, std::string_view bytes) {
    const HeldFont* held = heldFont(font);
    if (!held) {
        // An unknown font is measured in Qt's default font, the one textFont() falls back to when
        // drawing.
        return QFontMetrics(QFont(), &device_).horizontalAdvance(bookText(bytes));
    }
    Face& face = *held->face;
    if (isDoubleByte(textEncoding())) {
        // Measured as drawn: through the converter, with Qt's font fallback.
        return qRound(QFontMetricsF(held->font, &device_).horizontalAdvance(bookText(bytes)));
    }
    if (isMultiByte(textEncoding())) {
        return qRound(utf8Width(face, held->font, bytes));
    }
    qreal width = 0;
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        width += face.known[byte] ? face.width[byte] : advance(face, held->font, byte);
    }
    // Rounded once, at the end: three advances of 5.4 make 16.2 and so 16, where rounding each
    // would give 15.
    return qRound(width);
}

QFont QtSurface::textFont(const TextPaint& paint) const {
    QFont font = qFont(paint.font);
    font.setUnderline(paint.underline);
    font.setStrikeOut(paint.strikethrough);
    return font;
}

void QtSurface::applyPen(QPainter& p, uint32_t colour) {
    // painterPen_ mirrors the painter's pen and spares setting it again for each word. Code that
    // sets the pen directly must do so between save() and restore(), or the two part.
    if (painterPen_ != colour) {
        p.setPen(toQColor(colour));
        painterPen_ = colour;
    }
}

// Queues the bytes as glyphs of held in colour, each at the sum of the
// advances before it, which is how they were measured. Shaping is not
// needed: the font is unkerned and a byte is one character. False, and
// nothing queued, when a byte's glyph is not in the font's own face.
bool QtSurface::queueGlyphs(const HeldFont& held, uint32_t colour, Point baseline,
                            std::string_view bytes) {
    Face& face = *held.face;
    const int32_t baselineY = baseline.y;
    if (isDoubleByte(textEncoding())) {
        return false; // drawn as a string, as it was measured
    }
    // Made at the first word drawn and only once per face. An invalid raw font is kept too, so
    // each later word goes straight to drawText()'s other path.
    if (!face.rawMade) {
        face.raw = QRawFont::fromFont(held.font);
        face.rawMade = true;
    }
    if (!face.raw.isValid()) {
        return false;
    }
    // A glyph run has one font and one pen, so a change of either draws what is waiting, while
    // queuedFace_ and queuedPen_ still describe it.
    if (queuedFace_ != held.face || queuedPen_ != colour) {
        drawQueuedGlyphs();
    }
    if (isMultiByte(textEncoding())) {
        // On failure queueUtf8Glyphs() has already taken its own glyphs back out.
        if (!queueUtf8Glyphs(held, baseline.x, baselineY, bytes)) {
            return false;
        }
        queuedFace_ = held.face;
        queuedPen_ = colour;
        return true;
    }
    // The start of this word in the queue. Words before it share its face and colour and must
    // survive if this one is given up.
    const std::size_t first = glyphs_.size();
    glyphs_.resize(first + bytes.size());
    positions_.resize(first + bytes.size());
    qreal pen = baseline.x;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // State 0 is not yet looked up, 1 is found and 2 is missing from the face, so a missing
        // character is looked up only once too.
        if (face.glyphState[byte] == 0) {
            const char32_t code = byteCharacters_[byte];
            const QString character = QString::fromUcs4(&code, 1);
            quint32 index = 0;
            int count = 1;
            // Only a character of one UTF-16 unit with exactly one glyph counts as found. Index 0
            // is the font's missing-glyph box and counts as not found, so that Qt can look in
            // another face.
            const bool found =
                character.size() == 1 &&
                face.raw.glyphIndexesForChars(character.constData(), 1, &index, &count) &&
                count == 1 && index != 0;
            face.glyph[byte] = index;
            face.glyphState[byte] = found ? 1 : 2;
        }
        if (face.glyphState[byte] != 1) {
            // Drops this word's glyphs, including those already set, or the word would be drawn
            // once in part here and again whole by drawText().
            glyphs_.resize(first);
            positions_.resize(first);
            return false;
        }
        glyphs_[first + i] = face.glyph[byte];
        positions_[first + i] = QPointF(pen, baselineY);
        // The pen moves by the unrounded advance, so rounding errors do not add up along a word.
        pen += face.known[byte] ? face.width[byte] : advance(face, held.font, byte);
    }
    queuedFace_ = held.face;
    queuedPen_ = colour;
    return true;
}

// As queueGlyphs, character by character: ASCII bytes through the byte
// tables, other characters through the face's character tables.
bool QtSurface::queueUtf8Glyphs(const HeldFont& held, qreal pen, int32_t baselineY,
                                std::string_view bytes) {
    Face& face = *held.face;
    const std::size_t first = glyphs_.size();
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    for (std::size_t i = 0; i < bytes.size();) {
        const uint8_t byte = data[i];
        quint32 index = 0;
        qreal width = 0;
        if (byte < 0x80) {
            // Shares the byte tables with 8-bit text. In UTF-8 a byte below 0x80 is its own
            // character, so it needs no look into byteCharacters_.
            if (face.glyphState[byte] == 0) {
                const QChar character(static_cast<char16_t>(byte));
                quint32 found = 0;
                int count = 1;
                const bool ok = face.raw.glyphIndexesForChars(&character, 1, &found, &count) &&
                                count == 1 && found != 0;
                face.glyph[byte] = found;
                face.glyphState[byte] = ok ? 1 : 2;
            }
            if (face.glyphState[byte] != 1) {
                glyphs_.resize(first);
                positions_.resize(first);
                return false;
            }
            index = face.glyph[byte];
            width = face.known[byte] ? face.width[byte] : advance(face, held.font, byte);
            ++i;
        } else {
            const DecodedCharacter c = decodeUtf8({data + i, bytes.size() - i});
            // A reference into the face's table: the state, index and width found here are kept
            // for later words.
            Glyph& glyph = face.character(c.codePoint);
            if (glyph.state == 0) {
                const QString character = QString::fromUcs4(&c.codePoint, 1);
                quint32 found = 0;
                int count = 1;
                const bool ok = face.raw.glyphIndexesForChars(character.constData(),
                                                              static_cast<int>(character.size()),
                                                              &found, &count) &&
                                count == 1 && found != 0;
                glyph.index = found;
                glyph.state = ok ? 1 : 2;
            }
            if (glyph.state != 1) {
                glyphs_.resize(first);
                positions_.resize(first);
                return false;
            }
            // The glyph and the advance must both come from this face, as the run is drawn with
            // its raw font alone.
            index = glyph.index;
            width = advance(held.font, glyph, c.codePoint);
            i += c.length;
        }
        glyphs_.push_back(index);
        positions_.push_back(QPointF(pen, baselineY));
        pen += width;
    }
    return true;
}

void QtSurface::drawQueuedGlyphs() {
    // With no painter open the queue is simply emptied, so nothing is left over for a later one.
    if (!glyphs_.empty() && painter_) {
        QGlyphRun run;
        run.setRawFont(queuedFace_->raw);
        // setRawData() does not copy: the run reads glyphs_ and positions_ directly, so both must
        // stay untouched until drawGlyphRun() returns. The positions are already those of the
        // device, hence the origin (0, 0).
        run.setRawData(glyphs_.data(), positions_.data(), static_cast<int>(glyphs_.size()));
        applyPen(*painter_, queuedPen_);
        painter_->drawGlyphRun(QPointF(0, 0), run);
    }
    glyphs_.clear();
    positions_.clear();
}

QPainter* QtSurface::painterForShapes() {
    // Shapes and pictures paint at once, so words queued earlier must go first or they would end
    // up on top.
    drawQueuedGlyphs();
    return painter();
}

void QtSurface::drawText(Point baseline, const TextPaint& paint, std::string_view bytes) {
    // Calls painter() and not painterForShapes(), which would empty the queue at each word and
    // undo the batching.
    QPainter* p = painter();
    if (!p || bytes.empty()) {
        return;
    }
    // Underlined and struck-through words (links, mostly) go through Qt's
    // text drawing, which places those lines as it always has; so do words
    // with a character the face lacks, which Qt finds in another face, and
    // words in no font of this surface's.
    const HeldFont* held = heldFont(paint.font);
    if (!paint.underline && !paint.strikethrough && held &&
        queueGlyphs(*held, paint.colour, baseline, bytes)) {
        return;
    }
    // A word refused by queueGlyphs() may still have earlier words waiting, and these come first.
    drawQueuedGlyphs();
    p->setFont(textFont(paint));
    applyPen(*p, paint.colour);
    p->drawText(QPoint(baseline.x, baseline.y), bookText(bytes));
}

void QtSurface::drawTextInBox(const Rect& box, uint32_t boxColour, int32_t baselineOffset,
                              const TextPaint& paint, std::string_view bytes) {
    QPainter* p = painterForShapes();
    if (!p || box.empty()) {
        return;
    }
    p->fillRect(toQRect(box), toQColor(boxColour));
    // Keeps the clip, font and pen set here from reaching later drawing.
    p->save();
    p->setClipRect(toQRect(box));
    p->setFont(textFont(paint));
    p->setPen(toQColor(paint.colour));
    p->drawText(QPoint(box.left, box.top + baselineOffset), bookText(bytes));
    p->restore(); // the pen before, which painterPen_ still names
}

void QtSurface::fillRectangle(const Rect& box, uint32_t colour) {
    QPainter* p = painterForShapes();
    if (!p || box.empty()) {
        return;
    }
    p->fillRect(toQRect(box), toQColor(colour));
}

void QtSurface::outlineRectangle(const Rect& box, uint32_t colour) {
    QPainter* p = painterForShapes();
    if (!p || box.empty()) {
        return;
    }
    // One pixel inside the box, so the rectangle covers exactly its pixels.
    const QRect rect = toQRect(box);
    // The edges are filled rather than stroked, which leaves the painter's pen as painterPen_ has
    // it. QRect's right() is the last pixel inside: a box from 10 to 20 has its right edge drawn
    // at 19.
    const QColor pen = toQColor(colour);
    p->fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), pen);
    p->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), pen);
    p->fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), pen);
    p->fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), pen);
}

void QtSurface::fillEllipse(const Rect& box, uint32_t colour) {
    QPainter* p = painterForShapes();
    if (!p || box.empty()) {
        return;
    }
    // The brush, the missing pen and the antialiasing are for this shape alone; without the
    // restore, painterPen_ would name a pen no longer set.
    p->save();
    p->setRenderHint(QPainter::Antialiasing, true);
    p->setPen(Qt::NoPen);
    p->setBrush(toQColor(colour));
    p->drawEllipse(QRectF(toQRect(box)));
    p->restore();
}

void QtSurface::plotPoint(Point point, uint32_t colour) {
    if (QPainter* p = painterForShapes()) {
        p->fillRect(QRect(point.x, point.y, 1, 1), toQColor(colour));
    }
}

void QtSurface::drawGreyBitmap(Point topLeft, const GreyBitmap& bitmap) {
    QPainter* p = painterForShapes();
    if (!p) {
        return;
    }
    // A bitmap whose fields do not fit together gives a null image and draws nothing.
    const QImage image = greyImage(bitmap);
    if (!image.isNull()) {
        p->drawImage(QPoint(topLeft.x, topLeft.y), image);
    }
}

// Draws from a small cache of pictures already decoded and scaled, ordered from least to most
// recently used. The key must stand for the bytes, since on a hit they are not looked at. False
// means the bytes gave no picture; an empty box needs none and is true without decoding.
bool QtSurface::drawEncodedPicture(const Rect& box, std::span<const uint8_t> bytes, uint64_t key) {
    const QSize size(box.right - box.left, box.bottom - box.top);
    if (size.width() <= 0 || size.height() <= 0) {
        return true;
    }
    auto found =
        std::find_if(encodedPictures_.begin(), encodedPictures_.end(),
                     [&](const EncodedPicture& p) { return p.key == key && p.size == size; });
    EncodedPicture picture;
    if (found != encodedPictures_.end()) {
        // Taken out here and put back at the end of the list below, which makes it the last to be
        // dropped.
        picture = std::move(*found);
        encodedPictures_.erase(found);
    } else {
        QImage decoded = decodeEncodedPicture(bytes);
        if (!decoded.isNull()) {
            // The scaled copy is what is kept, so the same record at another size is decoded again
            // and gets its own entry.
            decoded = decoded.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        picture = EncodedPicture{key, size, std::move(decoded)};
    }
    // Noted before the picture is moved into the cache. A null image is stored as well, so bytes
    // that cannot be decoded are not tried at each redraw.
    const bool drawable = !picture.image.isNull();
    if (drawable) {
        if (QPainter* p = painterForShapes()) {
            p->drawImage(QPoint(box.left, box.top), picture.image);
        }
    }
    // The front is the entry unused for longest. After a hit the list is already one shorter, so
    // nothing else is dropped.
    if (encodedPictures_.size() >= encodedPictureCacheSize) {
        encodedPictures_.erase(encodedPictures_.begin());
    }
    encodedPictures_.push_back(std::move(picture));
    return drawable;
}

QImage QtSurface::picture(int32_t number) {
    registerPictures();
    // Number 12 is read from ":/palmleaf/pictures/12.png"; a number without a picture gives a null
    // image.
    return QImage(QStringLiteral(":/palmleaf/pictures/%1.png").arg(number));
}

const QImage& QtSurface::cachedPicture(int32_t number, PictureCopy copy) {
    // The whole picture and its dark pixels are cached apart. A missing picture is cached as a
    // null image, which callers must test for.
    const auto key = std::make_pair(number, copy);
    auto found = pictures_.find(key);
    if (found == pictures_.end()) {
        QImage image = picture(number);
        if (copy == PictureCopy::DarkPixelsOnly && !image.isNull()) {
            image = darkPixelsOnly(image);
        }
        found = pictures_.emplace(key, image).first;
    }
    return found->second;
}

Size QtSurface::pictureSize(int32_t number) {
    const QImage& image = cachedPicture(number, PictureCopy::Whole);
    return image.isNull() ? Size{} : Size{image.width(), image.height()};
}

void QtSurface::drawPicture(int32_t number, Point topLeft, PictureCopy copy) {
    QPainter* p = painterForShapes();
    if (!p) {
        return;
    }
    const QImage& image = cachedPicture(number, copy);
    if (!image.isNull()) {
        p->drawImage(QPoint(topLeft.x, topLeft.y), image);
    }
}

Size QtSurface::viewSize() {
    // A QSize starts out invalid, so the device's own size counts until a view size is set.
    if (viewSize_.isValid()) {
        return {viewSize_.width(), viewSize_.height()};
    }
    return {device_.width(), device_.height()};
}

DisplayMode QtSurface::displayMode() {
    // Only a QImage tells its pixel format here; other devices, and images in other formats, are
    // taken as full colour.
    if (const auto* image = dynamic_cast<const QImage*>(&device_)) {
        switch (image->format()) {
        case QImage::Format_Mono:
        case QImage::Format_MonoLSB:
            return DisplayMode::Grey2;
        case QImage::Format_Grayscale8:
        case QImage::Format_Grayscale16:
            return DisplayMode::Grey256;
        default:
            break;
        }
    }
    return DisplayMode::Colour16M;
}

void QtSurface::redrawNow() {
    if (redrawHandler_) {
        redrawHandler_();
    }
}

void QtSurface::showInfoMessage(std::string_view text) {
    if (messageHandler_) {
        // The text is read as Windows-1252 whatever the book's encoding is.
        messageHandler_(fromWindows1252(text));
    }
}

} // namespace palmleaf
