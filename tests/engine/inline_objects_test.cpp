/*
 * Lays out short pieces of HTML and a small BMP picture through LineFixture, draws them on a fake
 * surface and compares its log and the reader state with exact pixels. A line is laid out with
 * layOut, drawn with draw, which takes the line's top and the column's left edge, and left with
 * advance before the next is laid out. Most tests clear the log before drawing, so that it holds
 * only what the draw produced.
 */
#include "layout/inline_objects.hpp"
#include "layout/line_layout.hpp"
#include "support/bmp_builder.hpp"
#include "support/line_fixture.hpp"
#include "surface/drawing_surface.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace palmleaf {
namespace {

using test::LineFixture;
using Lines = std::vector<std::string>;

// The log lines from the first one that begins with `from` on, of those
// that begin with one of the prefixes.
Lines logFrom(const test::FakeSurface& surface, std::string_view from,
              std::initializer_list<std::string_view> prefixes) {
    Lines lines;
    bool started = false;
    for (const std::string& line : surface.log()) {
        // Once set, the flag stays set. The line that begins with `from` must match a prefix too,
        // or it is left out.
        started = started || line.starts_with(from);
        if (started && std::any_of(prefixes.begin(), prefixes.end(),
                                   [&](std::string_view p) { return line.starts_with(p); })) {
            lines.push_back(line);
        }
    }
    return lines;
}

// The log lines of device calls: all but the font requests.
Lines drawingCalls(const test::FakeSurface& surface) {
    Lines lines;
    for (const std::string& line : surface.log()) {
        if (!line.starts_with("findNearestFont") && !line.starts_with("releaseFont")) {
            lines.push_back(line);
        }
    }
    return lines;
}

TEST(InlineObjects, AListItemGetsABulletLeftOfItsFirstWordInThePenColour) {
    LineFixture f;
    ASSERT_TRUE(f.open("<UL><LI>one two", 300));
    // True means that text is left after this line; the call after advance reaches the end and
    // gives false.
    ASSERT_TRUE(f.layOut());
    f.advance();
    EXPECT_EQ(f.start.indent, 20);
    EXPECT_FALSE(f.layOut());
    f.surface.clearLog();
    f.draw(50, 20);
    // Centred 10 pixels left of the item (indent 20 + column 20) and 10
    // above the line's bottom (50 + 14).
    EXPECT_EQ(f.surface.logOf("fillEllipse"), (Lines{"fillEllipse 25 49 35 59 0x000000"}));
    // Column 20 plus indent 20: the bullet sits inside the indent and does not push the word
    // right.
    EXPECT_EQ(f.drawnWords().at(0).x, 40);
}

TEST(InlineObjects, ATitledSpanGetsARedMarkerAfterItsLastWordAndTextGoesOnInItsColour) {
    LineFixture f;
    ASSERT_TRUE(f.open("<SPAN TITLE=\"note\">aaa</SPAN> bbb ", 300));
    EXPECT_FALSE(f.layOut());
    f.surface.clearLog();
    f.draw(30, 20);
    // The marker is a triangle: rows of 4, 3, 2 and 1 points, each ending at x 43. Keeping
    // drawText in the same list also pins the order, marker before the next word.
    EXPECT_EQ(
        logFrom(f.surface, "plotPoint", {"plotPoint", "drawText"}),
        (Lines{"plotPoint 40 31 0x0000ff", "plotPoint 41 31 0x0000ff", "plotPoint 42 31 0x0000ff",
               "plotPoint 43 31 0x0000ff", "plotPoint 41 32 0x0000ff", "plotPoint 42 32 0x0000ff",
               "plotPoint 43 32 0x0000ff", "plotPoint 42 33 0x0000ff", "plotPoint 43 33 0x0000ff",
               "plotPoint 43 34 0x0000ff", "drawText 302 41 \"bbb\""}));
    // The word after the marker is drawn in the text colour again.
    EXPECT_EQ(f.drawnWords().back().penColour, 0u);
    EXPECT_EQ(f.state->paint.penColour, 0u);
    ASSERT_EQ(f.state->tapAreas.count(), 1);
    const TapArea& area = f.state->tapAreas[0];
    EXPECT_EQ(area.kind, TapKind::TitledSpan);
    EXPECT_EQ(area.text, "note");
    EXPECT_EQ(area.left, 20);
    // The marker's first point, 40, lies one pixel inside this edge, as 119 does for the edge 120
    // in the justified line below.
    EXPECT_EQ(area.right, 41);
    EXPECT_EQ(area.top, 30);
    EXPECT_EQ(area.bottom, 44);
}

TEST(InlineObjects, ASpanEndingAJustifiedLineHasItsMarkerRightAfterItsLastWord) {
    LineFixture f;
    ASSERT_TRUE(f.open("<SPAN TITLE=n>aaa bbb</SPAN> aaaaaaaaaaaaaaaaaaaa ", 100));
    ASSERT_TRUE(f.layOut());
    EXPECT_EQ(f.state->lineCount, 4);
    // Each word takes 18 of the column's 100 pixels and the only gap gets the rest, 100 - 36 = 64.
    // The second word so starts at 20 + 18 + 64 = 102.
    EXPECT_EQ(f.state->gapWidth, 64);
    f.surface.clearLog();
    f.draw(30, 20);
    const auto words = f.drawnWords();
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[1].x, 102); // ends at the column's right edge, 120
    EXPECT_EQ(f.surface.logOf("plotPoint").front(), "plotPoint 119 31 0x0000ff");
    EXPECT_EQ(f.state->tapAreas[0].right, 120);
}

TEST(InlineObjects, ALinkOverThreeDrawnLinesRecordsOneArea) {
    LineFixture f;
    ASSERT_TRUE(f.open("<A FILEPOS=0000000012>aaa bbb ccc ddd eee fff</A> ggg ", 60));
    int32_t top = 10;
    // The area begun on the first line has to stay open across two line ends until the closing tag
    // on the third.
    for (int line = 0; line < 3; ++line) {
        ASSERT_TRUE(f.layOut());
        f.draw(top, 20);
        top += f.state->lineHeight;
        f.advance();
    }
    ASSERT_EQ(f.state->tapAreas.count(), 1);
    EXPECT_FALSE(f.state->tapAreaOpen);
    const TapArea& area = f.state->tapAreas[0];
    EXPECT_EQ(area.kind, TapKind::Link);
    EXPECT_EQ(area.text, "0000000012");
    EXPECT_EQ(area.top, 10);
    EXPECT_EQ(area.left, 20);
    EXPECT_EQ(area.firstHeight, 14);
    EXPECT_EQ(area.right, 80); // the end of fff, the link's last word
    EXPECT_EQ(area.bottom, 52);
    EXPECT_EQ(area.lastHeight, 14);
    // Between the first line (down to 24) and the last (from 38) even x 0 hits. The first line
    // counts only from left 20 on, the last only up to right 80, that edge included.
    EXPECT_TRUE(hitTapArea(area, 0, 30));
    EXPECT_TRUE(hitTapArea(area, 20, 15));
    EXPECT_FALSE(hitTapArea(area, 19, 15));
    EXPECT_TRUE(hitTapArea(area, 80, 45));
    EXPECT_FALSE(hitTapArea(area, 81, 45));
    // Links show only through their style: blue and underlined.
    const auto words = f.drawnWords();
    ASSERT_FALSE(words.empty());
    // Colours hold blue in the high byte and red in the low one, so the markers' 0x0000ff is red.
    EXPECT_EQ(words[0].penColour, 0xff0000u);
    EXPECT_TRUE(words[0].underline);
}

TEST(InlineObjects, StoredBmpPicturesAreDrawnAndOtherImagesLeaveTheirSpaceBlank) {
    test::BookBuilder book;
    book.text("<IMG recindex=\"1\" SRC=\"PIC.BMP\"> <IMG recindex=1 src=pic.bmp ALT=Lower> "
              "<IMG SRC=x.gif ALT=Picture> <IMG recindex=1 SRC=PIC.BMP ALT=Shown>");
    book.extraRecord(test::makeBmp(test::bmpSpec(4, 3)));
    LineFixture f;
    ASSERT_TRUE(f.open(book, 300));
    EXPECT_FALSE(f.layOut());
    EXPECT_EQ(f.state->pageHasObject, 1);
    EXPECT_EQ(f.state->lineCount, 4);
    EXPECT_EQ(f.state->lineHeight, 17);
    f.surface.clearLog();
    f.draw(10, 20);
    // 4 wide, 17 (alternative text), 17, then the last.
    EXPECT_EQ(f.surface.logOf("drawGreyBitmap").size(), 2u);
    EXPECT_EQ(f.surface.logOf("drawGreyBitmap 20 10 4x3").size(), 1u);
    // 20 + 4 + 17 + 17 = 58: the two images that are not drawn still move the last one right.
    EXPECT_EQ(f.surface.logOf("drawGreyBitmap 58 10 4x3").size(), 1u);
    // The alternative text of the picture that is not in the book is
    // measured for its icon's space, and neither drawn nor framed.
    EXPECT_TRUE(f.surface.texts().empty());
    EXPECT_EQ(drawingCalls(f.surface).size(), 2u);
}

TEST(InlineObjects, SoundButtonAndRecordElementsDrawNothingButAreTapAreas) {
    LineFixture f;
    ASSERT_TRUE(f.open("<SOUND SRC=bell.wav><INPUT NAME=go><RECORD SRC=r1><INPUT TYPE=x>", 300));
    EXPECT_FALSE(f.layOut());
    f.surface.clearLog();
    f.draw(10, 20);
    EXPECT_EQ(drawingCalls(f.surface), Lines{});
    ASSERT_EQ(f.state->tapAreas.count(), 3);
    EXPECT_EQ(f.state->tapAreas[1].kind, TapKind::Button);
    EXPECT_EQ(f.state->tapAreas[1].right, 63);
    EXPECT_EQ(f.state->tapAreas[1].bottom, 36);
}

TEST(InlineObjects, TheBookmarkMarkerIsARedSquareNearTheTopRightCorner) {
    LineFixture f;
    drawBookmarkMarker(*f.state, f.surface, 2);
    EXPECT_EQ(f.state->bookmarkOnPage, 2);
    EXPECT_EQ(drawingCalls(f.surface), (Lines{"fillRectangle 310 4 316 10 0x0000ff"}));
    EXPECT_EQ(f.state->paint.fillColour, 0x0000ffu);
    EXPECT_TRUE(f.state->paint.fill);
    EXPECT_FALSE(f.state->paint.outline);

    f.surface.clearLog();
    // A bookmark of -1 is stored but draws nothing; the whole log is checked, font requests
    // included.
    drawBookmarkMarker(*f.state, f.surface, -1);
    EXPECT_EQ(f.state->bookmarkOnPage, -1);
    EXPECT_TRUE(f.surface.log().empty());
}

} // namespace
} // namespace palmleaf
