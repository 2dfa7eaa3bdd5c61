// QtSurface on an offscreen QImage: text lands in the box drawTextAt gives
// it, packed colours come out as their RGB, grey bitmaps draw their levels,
// the pictures exist and arrows paint only their dark pixels, and a styled
// line draws as its style says.

#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QtTest>
#include <memory>

#ifdef QT_WIDGETS_LIB
#include <QWidget>
#endif

#include "base/layout_snapshot.hpp"
#include "qt/book_text_encoding.hpp"
#include "qt/qt_surface.hpp"
#include "qt/windows_1252.hpp"
#include "reader_state.hpp"
#include "store/images.hpp"
#include "surface/drawing_surface.hpp"

using namespace palmleaf;

namespace {

// Format_RGB32 has no transparency, so pixel() gives opaque values that can be compared directly
// with qRgb(). The fill is needed because a new QImage starts with undefined pixels.
QImage whiteImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The smallest rectangle holding every pixel that is not white.
QRect inkBounds(const QImage& image) {
    // It starts as a null rectangle, and united() with a null one gives the other operand. The
    // first ink pixel therefore sets the bounds, and an all-white image returns an empty
    // rectangle, which callers test with isEmpty().
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                // Ink at (3,4) and (7,5), for example, gives x 3..7 and y 4..5, a rectangle 5 wide
                // and 2 high.
                bounds = bounds.united(QRect(x, y, 1, 1));
            }
        }
    }
    return bounds;
}

// Only exact matches count: a smoothed edge pixel, blended between ink and page, is not counted
// for either colour.
int countPixels(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            n += image.pixel(x, y) == colour ? 1 : 0;
        }
    }
    return n;
}

#ifdef QT_WIDGETS_LIB
// A widget that paints through QtSurface, as the reading view does.
class PaintedWidget : public QWidget {
  public:
    // The state is kept by reference, so it must outlive the widget. The 80 x 40 given here is the
    // size paintsOnAWidget expects the surface to report.
    explicit PaintedWidget(ReaderState& state) : state_(state) { resize(80, 40); }
    // Written by paintEvent, so it means something only after the widget has painted, for example
    // through grab().
    Size sizeSeen;

  protected:
    // The surface lives only for this one paint event, as Qt allows painting on a widget only
    // then. The page is cleared first, since clearing after the box would wipe it out.
    void paintEvent(QPaintEvent*) override {
        QtSurface surface(*this);
        sizeSeen = surface.viewSize();
        clearPage(state_, surface);
        // The box is left, top, right, bottom with the last two exclusive: it covers x 20..49 and
        // y 10..14.
        fillBox(state_, surface, {20, 10, 50, 15}, packRgb(0, 0, 255));
    }

  private:
    ReaderState& state_;
};
#endif

} // namespace

// The drawing tests share one pattern: paint through a surface, finish it by leaving its scope or
// calling end(), then read the image's pixels. Reading earlier could miss words that are still
// queued.
class QtSurfaceTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test calls this before each test function and each data row, so a colour, weight or size
    // that one test sets in the state or the style does not reach the next.
    void init() {
        owned = makeReaderState();
        owned->fontSize = 14;
        resetSnapshot(style);
    }

    void textLandsInsideItsBox() {
        QImage image = whiteImage(240, 60);
        int16_t height = 0;
        int16_t width = 0;
        {
            // The inner scope destroys the surface, and with it its hold on the image, before the
            // pixels are examined below.
            QtSurface surface(image);
            // Measuring and drawing both work with the font selected here, so the selection comes
            // first and the release last.
            selectStyleFont(*owned, surface, style);
            measureText(*owned, surface, "Hello, page", height, width);
            drawTextAt(*owned, surface, "Hello, page", 12, 7);
            releaseStyleFont(*owned, surface);
        }
        QVERIFY(width > 40);
        QVERIFY(height > 10);
        const QRect ink = inkBounds(image);
        // Checked on its own, so that text which was not drawn at all is reported as such and not
        // as ink outside the box.
        QVERIFY(!ink.isEmpty());
        const QRect box(12, 7, width, height);
        QVERIFY2(box.contains(ink), qPrintable(QStringLiteral("ink %1,%2 %3x%4 outside box %5x%6")
                                                   .arg(ink.x())
                                                   .arg(ink.y())
                                                   .arg(ink.width())
                                                   .arg(ink.height())
                                                   .arg(width)
                                                   .arg(height)));
        // The text fills most of its measured width.
        QVERIFY(ink.width() * 10 >= width * 8);
    }

    // Capitals sit on the baseline, ascent + 1 rows below the box's top: their
    // last dark row is the one just above it.
    void baselineLiesAscentPlusOneBelowTheTop_data() {
        // Each row runs the test of the same name once, with its value fetched as points.
        QTest::addColumn<int>("points");
        QTest::newRow("10 points") << 10;
        QTest::newRow("14 points") << 14;
        QTest::newRow("22 points") << 22;
    }
    void baselineLiesAscentPlusOneBelowTheTop() {
        QFETCH(int, points);
        // Set before selectStyleFont, so that the font is chosen at this row's size.
        owned->fontSize = points;
        QImage image = whiteImage(200, 80);
        int ascent = 0;
        {
            QtSurface surface(image);
            selectStyleFont(*owned, surface, style);
            // Read while the font is still the selected one, before releaseStyleFont gives it
            // back.
            ascent = owned->currentFont.ascent;
            drawTextAt(*owned, surface, "HELLO", 10, 20);
            releaseStyleFont(*owned, surface);
        }
        int lastDarkRow = -1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // The half-grey threshold leaves out faint smoothing that may spill past the
                // baseline. Rows are scanned downwards, so the last assignment is the lowest dark
                // row.
                if (qGray(image.pixel(x, y)) < 128) {
                    lastDarkRow = y;
                }
            }
        }
        // The box's top is 20. An ascent of 15, for example, puts the baseline at 20 + 15 + 1 = 36
        // and the last dark row at 35.
        QCOMPARE(lastDarkRow, 20 + ascent);
    }

    void fontRequestsFollowTheStyle() {
        QImage image = whiteImage(10, 10);
        QtSurface surface(image);
        FontRequest request;
        request.typeface.assign("Arial");
        // A twip is a twentieth of a point, so 280 is 14 points and the 440 used below is 22.
        request.twips = 280;
        // One request object is edited between the calls, and each font answers for the request as
        // it stood at its call. The fields must therefore be set back before a later request can
        // be compared with an earlier one.
        const Font plain = surface.findNearestFont(request);
        request.bold = true;
        const Font bold = surface.findNearestFont(request);
        request.bold = false;
        request.twips = 440;
        const Font large = surface.findNearestFont(request);
        QVERIFY(plain.held() && bold.held() && large.held());
        QVERIFY(plain.id != bold.id);
        // The ascent must stay below the height, which leaves room for the parts of letters under
        // the baseline.
        QVERIFY(plain.ascent > 0 && plain.ascent < plain.height);
        QVERIFY(large.height > plain.height);
        QVERIFY(surface.textWidth(bold, "Reading") > surface.textWidth(plain, "Reading"));
        QVERIFY(surface.qFont(bold).bold());
        // A monospace request is answered with a fixed-pitch face whatever
        // the name, bold when asked.
        request.monospace = true;
        request.bold = true;
        const Font mono = surface.findNearestFont(request);
        QVERIFY(QFontInfo(surface.qFont(mono)).fixedPitch());
        // Narrow and wide letters come out equally wide only if the face gives each of them the
        // same advance.
        QCOMPARE(surface.textWidth(mono, "iiii"), surface.textWidth(mono, "MMMM"));
        QVERIFY(surface.qFont(mono).bold());
        // The typeface is still Arial in this request, so a different family shows that the
        // monospace flag overrides the name.
        QVERIFY(surface.qFont(mono).family() != surface.qFont(bold).family());
        surface.releaseFont(mono);
        // Cleared again so that the request further down is the same as the one that produced the
        // bold font.
        request.monospace = false;
        request.bold = false;
        // Which face stands in for Arial depends on the fonts installed, so the family is checked
        // only where this one is present.
        if (QFontDatabase::families().contains(QStringLiteral("Liberation Sans"))) {
            QCOMPARE(QFontInfo(surface.qFont(plain)).family(), QStringLiteral("Liberation Sans"));
        }
        // The same request again is a font of its own, alike in all but id;
        // giving it back leaves the first one held.
        request.twips = 280;
        request.bold = true;
        const Font again = surface.findNearestFont(request);
        QVERIFY(again.id != bold.id);
        QCOMPARE(again.height, bold.height);
        QCOMPARE(again.ascent, bold.ascent);
        // QFont compares by its attributes, so two separately held fonts made from equal requests
        // are equal although their ids differ.
        QCOMPARE(surface.qFont(again), surface.qFont(bold));
        surface.releaseFont(again);
        // An id that has been given back answers with a default QFont. The next check shows that
        // the release went by id and not by likeness, since the equal font is still held.
        QCOMPARE(surface.qFont(again), QFont());
        QVERIFY(surface.qFont(bold).bold());
        surface.releaseFont(bold);
        QCOMPARE(surface.qFont(bold), QFont()); // given back
        // Empty text measures zero even with a font that is still held.
        QCOMPARE(surface.textWidth(plain, ""), 0);
    }

    // Widths come from the bytes' cached advances; they must agree with Qt's
    // own measure of the whole text in the same (unkerned) font.
    void widthsAgreeWithQtsOwnMeasure() {
        QImage image = whiteImage(10, 10);
        QtSurface surface(image);
        // The list mixes pairs that kerning would pull together (AVATAR, Wolf), a possible
        // ligature (fi) and bytes above 0x7f. The literal after \x93 is split because a hex escape
        // takes in every hex digit that follows, and the b of brown is one.
        const char* texts[] = {"The",
                               "quick,",
                               "\x93"
                               "brown\x94",
                               "fox\x85",
                               "jumps",
                               "AVATAR",
                               "Wolf",
                               "na\xefve",
                               "\x80 100",
                               "fi",
                               "WWWWWWWWWWWWWWWW",
                               "."};
        for (int twips : {200, 280, 330, 440}) {
            for (bool bold : {false, true}) {
                FontRequest request;
                request.typeface.assign("Arial");
                request.twips = twips;
                request.bold = bold;
                // Italic is tied to one size, so it is tried in both weights without doubling the
                // number of combinations.
                request.italic = twips == 330;
                const Font font = surface.findNearestFont(request);
                // The metrics are made for the same image the surface draws on, so both measure at
                // the same resolution.
                const QFontMetrics metrics(surface.qFont(font), &image);
                for (const char* text : texts) {
                    QCOMPARE(surface.textWidth(font, text),
                             metrics.horizontalAdvance(fromWindows1252(text)));
                }
                surface.releaseFont(font);
            }
        }
    }

    // Words are drawn from cached glyphs, queued while face and colour stay
    // the same; the page must come out pixel for pixel as Qt's own text
    // drawing makes it, in the order the calls came: colour and font
    // changes, a box over words already drawn, underlined words and a byte
    // the face has no glyph for in between.
    void textDrawsAsQtDrawsItInCallOrder() {
        for (int twips : {200, 280, 330}) {
            QImage drawn = whiteImage(420, 60);
            QImage expected = whiteImage(420, 60);
            // The reference painter makes the same calls in the same order on a second image; the
            // two images are compared only after both have been ended.
            QPainter reference(&expected);
            QtSurface surface(drawn);
            FontRequest request;
            request.typeface.assign("Arial");
            request.twips = twips;
            const Font plain = surface.findNearestFont(request);
            request.bold = true;
            request.italic = true;
            const Font bold = surface.findNearestFont(request);
            // The font is held by pointer to the locals plain and bold, which must stay in place
            // while the list is used.
            struct Word {
                const char* text;
                const Font* font;
                uint32_t colour;
                bool underline;
            };
            // Neighbouring words differ in a chosen way: the same font and colour, then a new
            // colour, then a new font in that colour, then an underline with a colour change, then
            // back to plain. Words queued across such a change would come out in the wrong face or
            // colour.
            const Word words[] = {
                {"The", &plain, 0, false},           {"\x93quick\x94", &plain, 0, false},
                {"brown", &plain, 0x0000ff, false},  {"fox\x85", &bold, 0x0000ff, false},
                {"jumps", &bold, 0, true},           {"o\x81ver", &plain, 0, false},
                {"\x80 10", &plain, 0x00ff00, false}};
            int x = 4;
            const int baseline = 30;
            for (const Word& word : words) {
                surface.drawText({x, baseline}, TextPaint{*word.font, word.colour, word.underline},
                                 word.text);
                // This is a copy, so the underline set on it does not change the font the surface
                // holds.
                QFont font = surface.qFont(*word.font);
                font.setUnderline(word.underline);
                reference.setFont(font);
                reference.setPen(QtSurface::toQColor(word.colour));
                reference.drawText(QPoint(x, baseline), fromWindows1252(word.text));
                // Both images place the next word by the surface's own measure, so a difference in
                // pixels comes from drawing and not from position.
                x += surface.textWidth(*word.font, word.text) + 5;
                // Only brown, the third word, begins with b, so the box is drawn once, over three
                // words and before the other four.
                if (word.text[0] == 'b') {
                    // A box across the words so far: it must cover them.
                    surface.fillRectangle({10, 20, 200, 32}, 0xc0c0c0);
                    // The surface takes right and bottom edges while QRect takes a width and a
                    // height: 200 - 10 = 190 and 32 - 20 = 12.
                    reference.fillRect(QRect(10, 20, 190, 12), QtSurface::toQColor(0xc0c0c0));
                }
            }
            // Ending the surface completes the words it still has queued; the painter is ended
            // too, so that both images are finished before they are compared.
            surface.end();
            reference.end();
            // The words left ink of their own, beside the box's.
            const int box = countPixels(drawn, qRgb(0xc0, 0xc0, 0xc0));
            QVERIFY(box > 0);
            // Pixels that are neither page nor box must number more than 300. Without this check,
            // two images that both lack their words would still be equal.
            QVERIFY(countPixels(drawn, qRgb(255, 255, 255)) + box <
                    drawn.width() * drawn.height() - 300);
            QVERIFY2(drawn == expected, qPrintable(QStringLiteral("at %1 twips").arg(twips)));
        }
    }

    // A UTF-8 book's words: measured and drawn character by character from
    // the cached glyphs, as wide as Qt measures them and pixel for pixel as
    // Qt draws the same strings; then the same surface back in
    // Windows-1252, and in a Cyrillic code page, where the same bytes are
    // other characters.
    void utf8TextDrawsAsQtDrawsIt() {
        // The last two words are malformed: one ends after two bytes of a three-byte character,
        // the other starts with a continuation byte. The literal before 100 is split so that the
        // digits are not read as part of the hex escape.
        const char* words[] = {"caf\xC3\xA9",
                               "\xE2\x80\x9Cquoted\xE2\x80\x9D",
                               "na\xC3\xAFve\xE2\x80\xA6",
                               "\xD0\x96\xD0\xB8\xD0\xB2",
                               "\xCE\xB1\xCE\xB2\xCE\xB3",
                               "\xE2\x82\xAC"
                               "100",
                               "a\xE2\x80\x94z",
                               "bad\xE2\x82",
                               "\x80x"};
        for (int twips : {200, 280, 330}) {
            QImage drawn = whiteImage(520, 50);
            QImage expected = whiteImage(520, 50);
            QPainter reference(&expected);
            QtSurface surface(drawn);
            // Set before anything is measured or drawn, because the encoding decides how the bytes
            // are split into characters.
            surface.setTextEncoding(TextEncoding::Utf8);
            FontRequest request;
            request.typeface.assign("DejaVu Sans");
            request.twips = twips;
            request.italic = twips == 330;
            const Font font = surface.findNearestFont(request);
            const QFontMetrics metrics(surface.qFont(font), &drawn);
            int x = 4;
            for (const char* word : words) {
                // Both sides decode through the same function, so even for malformed bytes the
                // comparison is about measuring and drawing the same string.
                const QString text = decodeBookText(TextEncoding::Utf8, word);
                QCOMPARE(surface.textWidth(font, word), metrics.horizontalAdvance(text));
                // Colour and underline are left at their defaults, which have to match the black,
                // plain pen of the reference.
                surface.drawText({x, 30}, TextPaint{font}, word);
                reference.setFont(surface.qFont(font));
                reference.setPen(Qt::black);
                reference.drawText(QPoint(x, 30), text);
                x += surface.textWidth(font, word) + 6;
            }
            surface.end();
            reference.end();
            // As in the test above, more than 300 pixels must be inked: fewer than 25700 of the
            // 26000 may stay white.
            QVERIFY(countPixels(drawn, qRgb(255, 255, 255)) < drawn.width() * drawn.height() - 300);
            QVERIFY2(drawn == expected, qPrintable(QStringLiteral("at %1 twips").arg(twips)));
            surface.releaseFont(font);
        }
        QImage image = whiteImage(10, 10);
        QtSurface surface(image);
        FontRequest request;
        request.typeface.assign("Arial");
        request.twips = 240;
        const Font font = surface.findNearestFont(request);
        const QFontMetrics metrics(surface.qFont(font), &image);
        // Three bytes, read as Æèâ in Windows-1252 and as Жив in Windows-1251.
        const char* bytes = "\xC6\xE8\xE2";
        QCOMPARE(surface.textWidth(font, bytes), metrics.horizontalAdvance(fromWindows1252(bytes)));
        // The font stays the same while the encoding changes, so a width remembered from the
        // earlier encoding would show up here, and again after the change back.
        surface.setTextEncoding(TextEncoding::Windows1251);
        QCOMPARE(surface.textWidth(font, bytes),
                 metrics.horizontalAdvance(QString::fromUtf8("Жив")));
        surface.setTextEncoding(TextEncoding::Windows1252);
        QCOMPARE(surface.textWidth(font, bytes), metrics.horizontalAdvance(fromWindows1252(bytes)));
    }

    void packedColoursLandAsTheirRgb() {
        QImage image = whiteImage(60, 40);
        {
            QtSurface surface(image);
            // clearPage takes its colour from the state, so the background is set before the call.
            owned->backgroundColour = packRgb(250, 240, 230);
            clearPage(*owned, surface);
            fillBox(*owned, surface, {20, 10, 25, 16}, packRgb(10, 200, 30));
            plotPixel(*owned, surface, {2, 3}, packRgb(255, 0, 0));
            style.colour = 0x00ff00; // a packed colour code: green
            // fillDisc is given no colour of its own; the disc comes out in the colour of the
            // style selected here.
            selectStyleFont(*owned, surface, style);
            fillDisc(*owned, surface, {45, 25}, 5);
            releaseStyleFont(*owned, surface);
        }
        QCOMPARE(QColor(image.pixel(0, 0)), QColor(250, 240, 230));
        // The far corner of the 60 x 40 image, to show that clearing reaches the last column and
        // row.
        QCOMPARE(QColor(image.pixel(59, 39)), QColor(250, 240, 230));
        // fillBox (top 10, left 20, 5 x 6) covers x 20..24, y 10..15 exactly.
        QCOMPARE(countPixels(image, qRgb(10, 200, 30)), 30);
        QCOMPARE(QColor(image.pixel(20, 10)), QColor(10, 200, 30));
        QCOMPARE(QColor(image.pixel(24, 15)), QColor(10, 200, 30));
        // The first pixel to the right of the box is still background, since the right edge 25 is
        // exclusive.
        QCOMPARE(QColor(image.pixel(25, 15)), QColor(250, 240, 230));
        QCOMPARE(QColor(image.pixel(2, 3)), QColor(255, 0, 0));
        QCOMPARE(QColor(image.pixel(45, 25)), QColor(0, 255, 0)); // the disc's centre
    }

    void greyBitmapsDrawTheirLevels_data() {
        QTest::addColumn<int>("bitsPerPixel");
        QTest::newRow("16 levels") << 4;
        QTest::newRow("256 levels") << 8;
    }
    void greyBitmapsDrawTheirLevels() {
        QFETCH(int, bitsPerPixel);
        GreyBitmap bitmap;
        bitmap.width = 16;
        bitmap.height = 2;
        bitmap.bitsPerPixel = bitsPerPixel;
        // At 4 bits, 16 pixels need 8 bytes, so 9 leaves one spare and the second line starts at
        // byte 9. Code that worked out the line length from the width would read that line
        // shifted.
        bitmap.bytesPerLine = bitsPerPixel == 4 ? 9 : 16; // wider lines than needed are fine
        bitmap.pixels =
            std::make_unique<uint8_t[]>(static_cast<std::size_t>(bitmap.bytesPerLine * 2));
        for (int line = 0; line < 2; ++line) {
            for (int x = 0; x < 16; ++x) {
                // The first line rises from 0 to 15 and the second falls from 15 to 0, so swapped
                // lines or mirrored pixels would be noticed.
                const int level = line == 0 ? x : 15 - x;
                uint8_t* out = bitmap.pixels.get() + line * bitmap.bytesPerLine;
                if (bitsPerPixel == 8) {
                    // The factor 17 spreads 0..15 over the whole byte range, since 15 * 17 = 255;
                    // both depths then share the same expected greys.
                    out[x] = static_cast<uint8_t>(level * 17);
                } else {
                    // Two pixels share a byte, the even one in the low half. On the first line
                    // pixels 2 and 3 make byte 1: 2 | 3 << 4 = 0x32. The OR relies on make_unique
                    // having zeroed the buffer.
                    out[x / 2] = static_cast<uint8_t>(out[x / 2] | (x % 2 ? level << 4 : level));
                }
            }
        }
        QImage image = whiteImage(30, 10);
        {
            QtSurface surface(image);
            surface.drawGreyBitmap({5, 4}, bitmap);
        }
        for (int x = 0; x < 16; ++x) {
            QCOMPARE(qGray(image.pixel(5 + x, 4)), x * 17);
            QCOMPARE(qGray(image.pixel(5 + x, 5)), (15 - x) * 17);
        }
        // The neighbours to the left, right and below must stay white: the bitmap covers x 5..20
        // and y 4..5.
        QCOMPARE(image.pixel(4, 4), qRgb(255, 255, 255));
        QCOMPARE(image.pixel(21, 4), qRgb(255, 255, 255));
        QCOMPARE(image.pixel(5, 6), qRgb(255, 255, 255));
    }

    void unsoundGreyBitmapsDrawNothing() {
        QImage image = whiteImage(20, 20);
        {
            QtSurface surface(image);
            GreyBitmap bitmap;
            bitmap.width = 10;
            bitmap.height = 2;
            bitmap.bitsPerPixel = 8;
            bitmap.bytesPerLine = 4; // fewer bytes than pixels
            bitmap.pixels = std::make_unique<uint8_t[]>(8);
            surface.drawGreyBitmap({0, 0}, bitmap);
            // The line length now fits the width and the depth is the unsound part. The buffer
            // keeps its 8 bytes, so the call has to be refused before pixels are read.
            bitmap.bytesPerLine = 10;
            bitmap.bitsPerPixel = 2;
            surface.drawGreyBitmap({0, 0}, bitmap);
            bitmap.bitsPerPixel = 8;
            // Size, depth and line length agree again; only the pixels are absent.
            bitmap.pixels.reset();
            surface.drawGreyBitmap({0, 0}, bitmap);
        }
        QVERIFY(inkBounds(image).isEmpty());
    }

    void picturesExistAndArrowsPaintOnlyDarkPixels() {
        for (int number : {8, 9, 10, 11}) {
            const QImage picture = QtSurface::picture(number);
            QVERIFY2(!picture.isNull(), qPrintable(QString::number(number)));
        }
        QVERIFY(QtSurface::picture(12).isNull());

        // A background that is not white, so that light pixels of the picture painted by mistake
        // would show.
        QImage image(20, 20, QImage::Format_RGB32);
        image.fill(QColor(0, 0, 255));
        Size size;
        {
            QtSurface surface(image);
            size = surface.pictureSize(10);
            drawArrowBitmap(*owned, surface, {1, 3}, true, 10);
        }
        QVERIFY(size.width > 0 && size.height > 0);
        // The picture itself serves as the map of which pixels are dark; the drawn image is
        // compared with it at an offset of (1,3), the box's corner.
        const QImage arrow = QtSurface::picture(10);
        int dark = 0;
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                const bool isDark = qGray(arrow.pixel(x, y)) < 128;
                dark += isDark ? 1 : 0;
                const QRgb drawn = image.pixel(1 + x, 3 + y);
                QVERIFY(isDark ? qGray(drawn) < 128 : drawn == qRgb(0, 0, 255));
            }
        }
        // With no dark pixel at all, the loop would pass without having looked at any part of the
        // arrow.
        QVERIFY(dark > 0);

        // Erasing covers the picture's own size at the box's corner, even
        // though the box given ends above its top.
        {
            QtSurface surface(image);
            owned->backgroundColour = 0xffffff;
            drawArrowBitmap(*owned, surface, {1, 3}, false, 10);
        }
        // Everything was blue or arrow before, so the white pixels are those just erased. Their
        // number together with the two opposite corners fixes the rectangle: x 1..width and y
        // 3..height + 2.
        QCOMPARE(countPixels(image, qRgb(255, 255, 255)), size.width * size.height);
        QCOMPARE(image.pixel(1, 3), qRgb(255, 255, 255));
        QCOMPARE(image.pixel(size.width, 3 + size.height - 1), qRgb(255, 255, 255));
    }

    // A link's style (bold, italic, underlined, the link colour) on a line:
    // all its ink is link blue, shaded toward the white page and nothing
    // else; it stays inside the box the text was measured for; the
    // underline is one blue run across most of the text below the
    // baseline; and bold puts down more ink than the plain weight does.
    void styledTextDrawsAsItsStyleSays() {
        struct Drawn {
            QImage image = whiteImage(320, 50);
            int16_t height = 0;
            int16_t width = 0;
            int ascent = 0;
        };
        // Draws the same line at the given weight and returns the image with its measurements.
        // Everything else in the style is set the same on each call, so two results differ by
        // weight alone.
        const auto draw = [this](int32_t weight) {
            Drawn drawn;
            QtSurface surface(drawn.image);
            style.weight = weight;
            style.italic = 1;
            style.underline = 1;
            style.colour = 1; // the link colour
            selectStyleFont(*owned, surface, style);
            drawn.ascent = owned->currentFont.ascent;
            measureText(*owned, surface, "Chapter \x93One\x94", drawn.height, drawn.width);
            drawTextAt(*owned, surface, "Chapter \x93One\x94", 10, 10);
            releaseStyleFont(*owned, surface);
            // The surface is finished before the image is handed back, while both still exist.
            surface.end();
            return drawn;
        };
        const Drawn bold = draw(301);
        const QImage& image = bold.image;

        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (pixel != qRgb(255, 255, 255)) {
                    // Blue ink blended with a white page has full blue and equal red and green;
                    // half coverage, for example, is about (128,128,255). Coloured subpixel
                    // smoothing would make red and green differ.
                    QVERIFY2(
                        qBlue(pixel) == 255 && qRed(pixel) == qGreen(pixel),
                        qPrintable(QStringLiteral("%1 at %2,%3").arg(pixel, 0, 16).arg(x).arg(y)));
                }
            }
        }
        QVERIFY(countPixels(image, qRgb(0, 0, 255)) > 50);
        QVERIFY(QRect(10, 10, bold.width, bold.height).contains(inkBounds(image)));

        int longestRun = 0;
        int runRow = -1;
        for (int y = 10; y < 10 + bold.height; ++y) {
            int run = 0;
            for (int x = 0; x < image.width(); ++x) {
                // A pixel that is not pure blue sets the run back to zero, so only an unbroken
                // stretch counts. Strokes of letters give short runs and the underline gives the
                // long one.
                run = image.pixel(x, y) == qRgb(0, 0, 255) ? run + 1 : 0;
                if (run > longestRun) {
                    longestRun = run;
                    runRow = y;
                }
            }
        }
        // The run must reach eight tenths of the measured width, which leaves room for a line that
        // stops short of the ends.
        QVERIFY2(longestRun * 10 >= bold.width * 8, qPrintable(QString::number(longestRun)));
        // The box starts at row 10 and the last row above the baseline is 10 + ascent, so the
        // underline must lie lower than that.
        QVERIFY2(runRow > 10 + bold.ascent, qPrintable(QString::number(runRow)));

        const Drawn plain = draw(1); // the plain weight
        QVERIFY(countPixels(image, qRgb(0, 0, 255)) > countPixels(plain.image, qRgb(0, 0, 255)));
    }

    void bytesShownAsWindows1252() {
        QCOMPARE(fromWindows1252("\x93quoted\x94"), QString::fromUtf8("\u201cquoted\u201d"));
        QCOMPARE(fromWindows1252("\x80\x96\xe9"), QString::fromUtf8("\u20ac\u2013\u00e9"));
        // Windows-1252 assigns no character to 0x81; the byte is kept as the code point of the
        // same number and not dropped or replaced.
        QCOMPARE(fromWindows1252("\x81"), QString(QChar(0x81)));
        // The length is given explicitly because a view made from the bare literal would end at
        // the zero byte. The zero counts as a character, which makes three.
        QCOMPARE(fromWindows1252(std::string_view("a\0b", 3)).size(), 3);
    }

    void viewSizeMessagesAndRedraw() {
        QImage image = whiteImage(123, 45);
        QtSurface surface(image);
        QCOMPARE(surface.viewSize(), (Size{123, 45}));
        QCOMPARE(surface.displayMode(), DisplayMode::Colour16M);
        // The view size starts as the image's own and can then be set apart from it; the image
        // stays 123 x 45.
        surface.setViewSize(QSize(400, 300));
        QCOMPARE(surface.viewSize(), (Size{400, 300}));
        int redraws = 0;
        QString shown;
        surface.setRedrawHandler([&] { ++redraws; });
        surface.setMessageHandler([&](const QString& text) { shown = text; });
        surface.redrawNow();
        // The count is read straight after the call, so the handler has to run within redrawNow
        // and not later from the event loop.
        QCOMPARE(redraws, 1);
        // The message is a byte string in Windows-1252, where 0xe9 is é; the handler receives it
        // already decoded.
        surface.showInfoMessage("Caf\xe9");
        QCOMPARE(shown, QString::fromUtf8("Caf\u00e9"));

        QImage grey(10, 10, QImage::Format_Grayscale8);
        QtSurface greySurface(grey);
        QCOMPARE(greySurface.displayMode(), DisplayMode::Grey256);
    }

#ifdef QT_WIDGETS_LIB
    void paintsOnAWidget() {
        owned->backgroundColour = packRgb(0, 128, 0);
        PaintedWidget widget(*owned);
        // grab() makes the widget paint itself into a pixmap without being shown, which runs
        // paintEvent and fills sizeSeen. The conversion gives a known pixel format for the
        // comparisons.
        const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(widget.sizeSeen, (Size{80, 40}));
        QCOMPARE(QColor(image.pixel(0, 0)), QColor(0, 128, 0));
        QCOMPARE(QColor(image.pixel(20, 10)), QColor(0, 0, 255));
        // The last pixel inside the box, followed by the first one to the right of it.
        QCOMPARE(QColor(image.pixel(49, 14)), QColor(0, 0, 255));
        QCOMPARE(QColor(image.pixel(50, 14)), QColor(0, 128, 0));
    }

    // Outside its paint event a widget cannot be painted on: drawing calls
    // are dropped quietly, measuring still works.
    void drawingOutsideAPaintEventDoesNothing() {
        PaintedWidget widget(*owned);
        QtSurface surface(widget);
        // Selecting a font and measuring need no active painter, so they come before the expected
        // warnings are set up.
        selectStyleFont(*owned, surface, style);
        int16_t height = 0;
        int16_t width = 0;
        measureText(*owned, surface, "still measured", height, width);
        QVERIFY(width > 0);
        // Qt complains once when the painter cannot begin; the surface does
        // not try again for every later call.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("paintEngine")));
        // Each ignoreMessage accepts a single occurrence and fails the test if it does not come,
        // so exactly one failed begin is expected from the drawing calls.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("QPainter::begin")));
        // Any other warning now fails the test, including a second attempt to begin painting made
        // by fillBox after drawTextAt.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        drawTextAt(*owned, surface, "not drawn", 0, 0);
        fillBox(*owned, surface, {0, 0, 5, 5}, packRgb(1, 2, 3));
        releaseStyleFont(*owned, surface);
    }
#endif

  private:
    // Made anew by init() for each test, so a pointer or reference into it must not be kept from
    // one test to the next.
    std::unique_ptr<ReaderState> owned;
    // The style the tests edit before passing it to selectStyleFont; init() resets it.
    LayoutSnapshot style;
};

// The macro creates a QApplication when Qt Widgets is linked and a lighter application object
// otherwise. The widget tests above depend on the same QT_WIDGETS_LIB switch, so they exist only
// where widgets can be created.
QTEST_MAIN(QtSurfaceTest)
#include "qt_surface_test.moc"
