// The engine's drawing operations on the fixed-metrics FakeSurface: font
// requests from styles, the one-font rule, measuring arithmetic, the exact
// device calls each drawing operation makes and the paint it leaves.

#include "reader_state.hpp"
#include "support/fake_surface.hpp"
#include "surface/drawing_surface.hpp"
#include "surface/fixed_metrics_surface.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace palmleaf {
namespace {

using test::FakeSurface;
using ::testing::ElementsAre;

// Members are initialised in declaration order, so owned has to stay above state: the reference is
// bound to *owned and would otherwise be formed from a pointer not yet set. GoogleTest builds a
// new fixture for each test, so the surface's log, the fonts held and the paint do not carry over
// from one test to the next.
class DrawingSurfaceTest : public ::testing::Test {
  protected:
    DrawingSurfaceTest() : owned(makeReaderState()), state(*owned) {
        // Fonts are requested in twentieths of a point, so 14 points shows up in the log as 280.
        state.fontSize = 14;
        resetSnapshot(style);
    }
    std::unique_ptr<ReaderState> owned;
    ReaderState& state;
    FakeSurface surface;
    LayoutSnapshot style;
};

TEST_F(DrawingSurfaceTest, StyleBecomesFontRequestAndPen) {
    struct Case {
        int32_t weight, sizeChange;
        uint8_t italic, underline, strike;
        int32_t colour;
        const char* request;
        uint32_t pen;
    };
    // The requested height is (fontSize + sizeChange) * 20: 14 + 8 gives 440, 14 - 2 gives 240,
    // and 14 - 16 would be negative and is held at 0. Weight 1 is the plain one; the other weights
    // tried, 0 and -299 included, come out bold.
    const Case cases[] = {
        {1, 0, 0, 0, 0, 0, "findNearestFont Arial 280", 0x000000},
        {301, 0, 0, 0, 0, 0, "findNearestFont Arial 280 bold", 0x000000},
        {2, 8, 0, 0, 0, 1, "findNearestFont Arial 440 bold", 0xff0000},
        {0, -2, 1, 1, 1, 0x00ff00, "findNearestFont Arial 240 bold italic", 0x00ff00},
        {-299, -16, 0, 0, 0, 0, "findNearestFont Arial 0 bold", 0x000000},
    };
    state.textColour = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        surface.clearLog();
        style.weight = c.weight;
        style.sizeChange = c.sizeChange;
        style.italic = c.italic;
        style.underline = c.underline;
        style.strikethrough = c.strike;
        style.colour = c.colour;
        selectStyleFont(state, surface, style);
        // From the second row on, selecting first logs the release of the font before it, so the
        // request is the last entry and not the first.
        EXPECT_EQ(surface.log().back(), c.request);
        EXPECT_EQ(state.paint.strikethrough, c.strike != 0);
        EXPECT_EQ(state.paint.underline, c.underline != 0);
        EXPECT_EQ(state.paint.penColour, c.pen);
        EXPECT_EQ(surface.fontsHeld(), 1);
        // textPaint gathers what a text call needs out of the state, so it has to agree with the
        // font and paint that selectStyleFont has just stored there.
        const TextPaint paint = textPaint(state);
        EXPECT_EQ(paint.font.id, state.currentFont.id);
        EXPECT_EQ(paint.colour, c.pen);
        EXPECT_EQ(paint.underline, c.underline != 0);
        EXPECT_EQ(paint.strikethrough, c.strike != 0);
    }
}

TEST_F(DrawingSurfaceTest, SelectGivesTheOldFontBackFirstAndReleaseOnlyOnce) {
    selectStyleFont(state, surface, style);
    // A bold weight makes the second request differ from the first, so the log tells which font
    // was given back.
    style.weight = 301;
    selectStyleFont(state, surface, style);
    EXPECT_THAT(surface.log(), ElementsAre("findNearestFont Arial 280", "releaseFont 280",
                                           "findNearestFont Arial 280 bold"));
    EXPECT_EQ(surface.fontsHeld(), 1);
    surface.clearLog();
    releaseStyleFont(state, surface);
    // The first release leaves currentFont not held, which is what turns this second call into one
    // without a device call.
    releaseStyleFont(state, surface);
    EXPECT_THAT(surface.log(), ElementsAre("releaseFont 280 bold"));
    EXPECT_EQ(surface.fontsHeld(), 0);
    EXPECT_FALSE(state.currentFont.held());
}

TEST_F(DrawingSurfaceTest, TypefaceNameIsCutTo24Characters) {
    // Thirty characters go in; the twenty-fourth is X, so YZ0123 is dropped from the request.
    state.fontName.assign("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
    selectStyleFont(state, surface, style);
    EXPECT_EQ(surface.logOf("findNearestFont")[0], "findNearestFont ABCDEFGHIJKLMNOPQRSTUVWX 280");
}

TEST_F(DrawingSurfaceTest, LinkColourCodesAndTextColour) {
    state.textColour = 0x123456;
    // Code 0 takes the reader's text colour and code 1 the link colour. From 2 upwards the number
    // is itself the colour, which is why 2 gives the almost black 0x000002.
    const std::pair<int32_t, uint32_t> cases[] = {
        {0, 0x123456}, {1, 0xff0000}, {2, 0x000002}, {0x00ff00, 0x00ff00}};
    for (auto [code, pen] : cases) {
        style.colour = code;
        selectStyleFont(state, surface, style);
        EXPECT_EQ(state.paint.penColour, pen) << code;
    }
}

// Links stay blue on the light and sepia pages and turn light blue on a
// dark one, where blue on near-black can hardly be read.
TEST_F(DrawingSurfaceTest, LinksAreLightBlueOnlyOnADarkBackground) {
    // Colours hold red in the low byte, so 0xff0000 is blue and 0x00ffff is yellow. The first of a
    // pair is the page's background, the second the pen expected for a link on it.
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0xffffff, 0xff0000},                       // white
        {0xd8ecf4, 0xff0000},                       // sepia paper
        {0x808080, 0xff0000},                       // mid grey: still light enough
        {0x1e1e1e, 0xffb48c},                       // night
        {0x000000, 0xffb48c}, {0xff0000, 0xffb48c}, // pure blue is dark
        {0x00ffff, 0xff0000},                       // yellow is light
    };
    style.colour = 1;
    for (auto [background, link] : cases) {
        state.backgroundColour = background;
        selectStyleFont(state, surface, style);
        EXPECT_EQ(state.paint.penColour, link) << std::hex << background;
        // The same answer is asked of linkColourOn directly, so the pen chosen through a style and
        // the function's own result cannot drift apart.
        EXPECT_EQ(linkColourOn(background), link) << std::hex << background;
    }
}

TEST_F(DrawingSurfaceTest, MeasureTextWidthAndLineHeight) {
    struct Case {
        int32_t points, weight;
        std::string_view text;
        int16_t height, width;
    };
    // The heights fit H + H/10 + 1 in whole numbers: 14 + 1 + 1 is 16, and 20 + 2 + 1 is 23. Width
    // is bytes times the byte width, so bold "abcd" is 4 * 8 = 32. Empty text still has a line's
    // height, with width 0.
    const Case cases[] = {
        {10, 1, "abc", 12, 15},    // H 10: 1 + 11; 5 a byte
        {14, 1, "abcd", 16, 28},   // H 14: 1 + 15; 7 a byte
        {20, 1, "ab", 23, 20},     // H 20: 1 + 22; 10 a byte
        {14, 301, "abcd", 16, 32}, // bold: one more a byte
        {14, 1, "", 16, 0},
    };
    for (const Case& c : cases) {
        state.fontSize = c.points;
        style.weight = c.weight;
        selectStyleFont(state, surface, style);
        // Neither result can be -1, so an output that measureText left unwritten would fail the
        // comparison, even for the empty text whose width is 0.
        int16_t height = -1;
        int16_t width = -1;
        measureText(state, surface, c.text, height, width);
        EXPECT_EQ(height, c.height) << c.points << " " << c.text;
        EXPECT_EQ(width, c.width) << c.points << " " << c.text;
    }
}

TEST_F(DrawingSurfaceTest, MeasureTextBlockCountsLinesAtEveryBreak) {
    state.fontSize = 10; // H 10, 5 pixels a byte
    selectStyleFont(state, surface, style);
    struct Case {
        std::string_view text;
        int16_t height, width;
    };
    // CR and LF break separately, so "A\r\nB" has three lines, the middle one empty. A break at
    // the very end starts no further line: "abc\n" is one line high and "\n\n" two. The width is
    // that of the widest line, here "two words" with 9 * 5 = 45.
    const Case cases[] = {
        {"", 0, 0},        {"A\r\nB", 3 * 13, 5}, {"one\ntwo words", 2 * 13, 45},
        {"abc\n", 13, 15}, {"\n\n", 2 * 13, 0},   {"x", 13, 5},
    };
    for (const Case& c : cases) {
        int16_t height = -1;
        int16_t width = -1;
        measureTextBlock(state, surface, c.text, 3, height, width);
        EXPECT_EQ(height, c.height) << test::quotedBytes(c.text);
        EXPECT_EQ(width, c.width) << test::quotedBytes(c.text);
    }
}

TEST_F(DrawingSurfaceTest, TextAreaLeavesTheProgressBarRows) {
    surface.setViewSize({400, 300});
    int32_t width = 0, bottom = 0, top = 0;
    // The outputs come as width, bottom, top, with bottom before top. Five rows are kept free at
    // either end: 300 - 5 = 295 below and 5 above, while the width stays whole.
    getTextArea(surface, width, bottom, top);
    EXPECT_EQ(width, 400);
    EXPECT_EQ(bottom, 295);
    EXPECT_EQ(top, 5);
}

TEST_F(DrawingSurfaceTest, DrawingOperationsMakeTheirCalls) {
    state.fontSize = 10; // H 10, ascent 8
    style.colour = 0x123456;
    selectStyleFont(state, surface, style);
    state.backgroundColour = 0xeeddcc;
    // Drops the font request, so that the expected list begins with clearPage.
    surface.clearLog();

    clearPage(state, surface);
    drawTextAt(state, surface, "word", 7, 20);
    fillDisc(state, surface, {30, 40}, 5); // in the style's colour, the pen in force
    fillBox(state, surface, {20, 10, 25, 16}, packRgb(1, 2, 3));
    fillDisc(state, surface, {30, 40}, 5); // in the box's colour now
    plotPixel(state, surface, {3, 4}, packRgb(255, 0, 0));
    drawTextBox(state, surface, "cell", {50, 60}, 0, packRgb(255, 255, 0));
    // Text given top 20 has its baseline at 20 + 1 + ascent 8 = 29. The disc's box is its centre
    // plus and minus the radius, 30 - 5 to 30 + 5 across. The text box is as large as its measured
    // text: 4 bytes * 5 make 50 to 70, the line height 12 makes 60 to 72, and 9 is again 1 +
    // ascent.
    EXPECT_THAT(surface.log(),
                ElementsAre("fillRectangle 0 0 320 240 0xeeddcc", "drawText 7 29 \"word\"",
                            "fillEllipse 25 35 35 45 0x123456",
                            "fillRectangle 20 10 25 16 0x030201",
                            "fillEllipse 25 35 35 45 0x030201", "plotPoint 3 4 0x0000ff",
                            "drawTextInBox 50 60 70 72 9 0x00ffff \"cell\""));
    ASSERT_EQ(surface.texts().size(), 2u);
    EXPECT_EQ(surface.texts()[0].penColour, 0x123456u);
    EXPECT_EQ(surface.texts()[0].fontHeight, 10);
    EXPECT_EQ(surface.texts()[1].penColour, 0u);
    EXPECT_TRUE(surface.texts()[1].inBox);
}

// A box is drawn in the paint in force: filled when the brush is on, then
// outlined when the pen is, unless the outline is the fill's own colour.
TEST_F(DrawingSurfaceTest, BoxesTakeThePaintInForce) {
    struct Case {
        bool fill, outline;
        uint32_t fillColour, penColour;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {false, false, 1, 2, {}},
        {true, false, 1, 2, {"fillRectangle 1 2 3 4 0x000001"}},
        {false, true, 1, 2, {"outlineRectangle 1 2 3 4 0x000002"}},
        {true, true, 1, 2, {"fillRectangle 1 2 3 4 0x000001", "outlineRectangle 1 2 3 4 0x000002"}},
        {true, true, 5, 5, {"fillRectangle 1 2 3 4 0x000005"}},
    };
    // Each row sets the four paint fields that matter to drawBox, so the rows do not depend on
    // their order.
    for (const Case& c : cases) {
        surface.clearLog();
        state.paint.fill = c.fill;
        state.paint.outline = c.outline;
        state.paint.fillColour = c.fillColour;
        state.paint.penColour = c.penColour;
        drawBox(state, surface, {1, 2, 3, 4});
        EXPECT_EQ(surface.log(), c.log) << c.fill << c.outline;
    }
}

TEST_F(DrawingSurfaceTest, ArrowShownOrErasedAtThePicturesRealSize) {
    surface.setPicture(11, {7, 9});
    state.backgroundColour = 0xffffff;
    drawArrowBitmap(state, surface, {1, 40}, true, 11);
    drawArrowBitmap(state, surface, {1, 40}, false, 11);
    drawArrowBitmap(state, surface, {1, 40}, false, 12); // no such picture
    // Erasing fills the picture's own size from its corner: 1 + 7 = 8 and 40 + 9 = 49. For number
    // 12 the size comes out as nothing, so the rectangle is still requested but is empty.
    EXPECT_THAT(surface.log(),
                ElementsAre("drawPicture 11 1 40 dark", "fillRectangle 1 40 8 49 0xffffff",
                            "fillRectangle 1 40 1 40 0xffffff"));
    // Erasing changes the paint in force and leaves it so: pen and fill are both the background,
    // with brush and outline on. A later drawBox would take that paint unless it is set again.
    EXPECT_EQ(state.paint.penColour, 0xffffffu);
    EXPECT_EQ(state.paint.fillColour, 0xffffffu);
    EXPECT_TRUE(state.paint.fill);
    EXPECT_TRUE(state.paint.outline);
}

// A measuring pass lays out on a surface that draws nothing, and gives the
// paint back as it found it.
TEST_F(DrawingSurfaceTest, KeptPaintComesBackAtTheEndOfItsScope) {
    state.paint.penColour = 0x123456;
    {
        // The inner braces matter: kept gives the paint back in its destructor, which has to run
        // before the checks below. Fill and underline are compared with the off values a new state
        // starts with.
        const KeptPaint kept(state);
        fillBox(state, surface, {0, 0, 1, 1}, 0xabcdef);
        state.paint.underline = true;
    }
    EXPECT_EQ(state.paint.penColour, 0x123456u);
    EXPECT_FALSE(state.paint.fill);
    EXPECT_FALSE(state.paint.underline);
}

TEST(PackRgb, RedInTheLowByteAndComponentsClamped) {
    EXPECT_EQ(packRgb(255, 0, 0), 0x0000ffu);
    EXPECT_EQ(packRgb(0, 0, 255), 0xff0000u);
    EXPECT_EQ(packRgb(1, 2, 3), 0x030201u);
    EXPECT_EQ(packRgb(255, 255, 255), 0xffffffu);
    // Red -17 becomes 0, green 256 and blue 1000 become 255. Without the clamp, a component out of
    // range would spill into its neighbour's byte.
    EXPECT_EQ(packRgb(-17, 256, 1000), 0xffff00u);
}

TEST(FixedMetrics, HeightAscentAndByteWidth) {
    struct Case {
        int32_t twips;
        int16_t height, ascent;
        int32_t plain, bold;
    };
    // The rows fit height = twips / 20, cut to whole points and not below 0, so 219 gives 10 and
    // -40 gives 0. Ascent fits H - H/5: 14 - 2 = 12 and 22 - 4 = 18. A byte is H/2 wide, and one
    // more in bold, which leaves bold text a width even at height 0.
    const Case cases[] = {
        {280, 14, 12, 7, 8},   {200, 10, 8, 5, 6}, {219, 10, 8, 5, 6},
        {440, 22, 18, 11, 12}, {19, 0, 0, 0, 1},   {-40, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        FixedMetricsSurface surface;
        FontRequest request;
        request.twips = c.twips;
        const Font font = surface.findNearestFont(request);
        EXPECT_TRUE(font.held());
        EXPECT_EQ(font.height, c.height) << c.twips;
        EXPECT_EQ(font.ascent, c.ascent) << c.twips;
        EXPECT_EQ(surface.textWidth(font, "abc"), 3 * c.plain) << c.twips;
        request.bold = true;
        // Italic is set together with bold, yet the expected width grows by the bold pixel alone:
        // italic adds nothing.
        request.italic = true;
        const Font bold = surface.findNearestFont(request);
        EXPECT_EQ(surface.textWidth(bold, "abc"), 3 * c.bold) << c.twips;
        EXPECT_EQ(bold.height, c.height);
        // Both fonts are still held, since neither was released; the surface is new for each row,
        // so the count starts from nothing.
        EXPECT_EQ(surface.fontsHeld(), 2);
    }
}

} // namespace
} // namespace palmleaf
