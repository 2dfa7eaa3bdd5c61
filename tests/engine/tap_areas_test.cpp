/*
 * Builds markup tokens by hand, passes them to recordTapArea with a place on the page, and checks
 * the areas left in the reader state and the points hitTapArea accepts for them. An icon tag
 * finishes its area in one call. A link or titled span opens an area with one call and finishes it
 * with a later closing tag, so those calls must come in that order, and tapAreaOpen tells the two
 * stages apart. Each test gets a fresh state from the fixture; the table-driven recording tests
 * also clear tapAreas between rounds, because they look at the count and at index 0.
 */
#include "layout/tap_areas.hpp"
#include "markup/token.hpp"
#include "reader_state.hpp"

#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace palmleaf {
namespace {

// Nothing checks bounds here, so the text must fit token.text, and its size must fit int16_t. The
// longest one used below is 63 bytes: 12 for the opening of the tag, 50 for the value and 1 for
// the bracket.
Token markup(std::string_view text, int16_t width = 0, int16_t height = 0) {
    Token token;
    for (std::size_t i = 0; i < text.size(); ++i) {
        token.text[static_cast<std::ptrdiff_t>(i)] = text[i];
    }
    token.length = static_cast<int16_t>(text.size());
    token.width = width;
    token.height = height;
    token.isText = 0;
    return token;
}

// Starts from a markup token and flips isText, so even text that begins like a tag can be handed
// over as a plain word.
Token word(std::string_view text) {
    Token token = markup(text, 30, 16);
    token.isText = 1;
    return token;
}

class TapAreas : public ::testing::Test {
  protected:
    std::unique_ptr<ReaderState> state = makeReaderState();

    // Returns the kind of the area this token completed. None comes back both for a tag that
    // opened an area and for one that was ignored, so callers look at tapAreaOpen as well. Width
    // and height matter for icons and may stay 0 for links and spans.
    TapKind record(std::string_view text, int32_t x, int32_t top, int32_t lineHeight,
                   int16_t width = 0, int16_t height = 0) {
        return recordTapArea(*state, markup(text, width, height), x, top, lineHeight);
    }
};

TEST_F(TapAreas, ALinkOverThreeLinesIsHitOnItsMiddleLineAnywhereAndOnItsEndLinesOnlyPastItsEnds) {
    EXPECT_EQ(record("<a filepos=0000001234>", 50, 10, 20), TapKind::None);
    EXPECT_TRUE(state->tapAreaOpen);
    EXPECT_EQ(record("</a>", 40, 50, 20), TapKind::Link);
    EXPECT_FALSE(state->tapAreaOpen);
    ASSERT_EQ(state->tapAreas.count(), 1);
    const TapArea& area = state->tapAreas[0];
    EXPECT_EQ(area.text, "0000001234");
    EXPECT_EQ(area.kind, TapKind::Link);
    // Top and left come from the opening call, right and bottom from the closing one: 50 + 20 =
    // 70. Right (40) may be less than left (50), since the two ends lie on different lines.
    EXPECT_EQ(area.top, 10);
    EXPECT_EQ(area.left, 50);
    EXPECT_EQ(area.right, 40);
    EXPECT_EQ(area.bottom, 70);
    EXPECT_EQ(area.firstHeight, 20);
    EXPECT_EQ(area.lastHeight, 20);

    struct Case {
        int32_t x, y;
        bool hit;
    };
    // The first line covers y 10 to 30 (top plus firstHeight) and the last one 50 to 70 (bottom
    // minus lastHeight). Only there does x count, against left on the first line and against right
    // on the last.
    const Case cases[] = {
        {0, 35, true},  {500, 45, true},                  // middle line, any x
        {50, 10, true}, {49, 20, false}, {400, 30, true}, // first line: from its start on
        {40, 50, true}, {41, 60, false}, {0, 70, true},   // last line: up to its end
        {45, 9, false}, {45, 71, false},                  // above and below
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hitTapArea(area, c.x, c.y), c.hit) << c.x << "," << c.y;
    }
}

TEST_F(TapAreas, ALinkOnOneLineIsHitOnlyBetweenItsEndsAndWithinTheLine) {
    EXPECT_EQ(record("<A FILEPOS=\"0000000099\">", 30, 100, 18), TapKind::None);
    EXPECT_EQ(record("</A>", 90, 100, 18), TapKind::Link);
    const TapArea& area = state->tapAreas[0];
    struct Case {
        int32_t x, y;
        bool hit;
    };
    // With top 100 and bottom 118 both x limits apply at once. All four edges belong to the area,
    // and one unit beyond any of them misses.
    const Case cases[] = {
        {30, 100, true},  {90, 118, true}, {60, 109, true},  {29, 109, false},
        {91, 109, false}, {60, 99, false}, {60, 119, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hitTapArea(area, c.x, c.y), c.hit) << c.x << "," << c.y;
    }
}

TEST_F(TapAreas, IconElementsAreCompleteAtOnceAndHitOnlyOnTheirOwnBox) {
    struct Case {
        std::string_view tag;
        int16_t size;
        TapKind kind;
        std::string_view text;
    };
    const Case cases[] = {
        {"<input name=go>", 26, TapKind::Button, "go"},
        {"<SOUND SRC=\"bell.wav\">", 17, TapKind::Sound, "bell.wav"},
        {"<record src=r1>", 22, TapKind::Record, "r1"},
    };
    for (const Case& c : cases) {
        state->tapAreas.clear();
        EXPECT_EQ(record(c.tag, 12, 40, 30, c.size, c.size), c.kind) << c.tag;
        EXPECT_FALSE(state->tapAreaOpen);
        ASSERT_EQ(state->tapAreas.count(), 1) << c.tag;
        const TapArea& area = state->tapAreas[0];
        EXPECT_EQ(area.text, c.text);
        EXPECT_EQ(area.kind, c.kind);
        EXPECT_EQ(area.left, 12);
        EXPECT_EQ(area.top, 40);
        EXPECT_EQ(area.right, 12 + c.size);
        EXPECT_EQ(area.bottom, 40 + c.size);
        // An icon keeps two different heights: the line's 30 as firstHeight and its own size as
        // lastHeight.
        EXPECT_EQ(area.firstHeight, 30);
        EXPECT_EQ(area.lastHeight, c.size);
        // Hit on the icon only, though its line (30 high) is taller.
        EXPECT_TRUE(hitTapArea(area, 12, 40));
        EXPECT_TRUE(hitTapArea(area, 12 + c.size, 40 + c.size));
        // Each miss is one unit outside a single side and central on the other axis, so one limit
        // is tested at a time. For size 26 the box ends at x 38, and 39 misses.
        EXPECT_FALSE(hitTapArea(area, 13 + c.size, 40 + c.size / 2));
        EXPECT_FALSE(hitTapArea(area, 11, 40 + c.size / 2));
        EXPECT_FALSE(hitTapArea(area, 12 + c.size / 2, 41 + c.size));
        EXPECT_FALSE(hitTapArea(area, 12 + c.size / 2, 39));
    }
}

// The tappable tags: each makes an area of its own kind that keeps the
// value of its own attribute (and only that one); an icon element's area is
// complete at once with its box, a link's or titled span's at its closing
// tag. Names and attributes in any case.
TEST_F(TapAreas, EachTappableTagMakesAnAreaOfItsKindKeepingItsOwnAttribute) {
    struct Case {
        std::string_view opening;
        std::string_view closing; // empty: an icon, complete at once
        int32_t kind;             // the kind's number, as the tap handling reports it
        std::string_view text;
    };
    const Case cases[] = {
        {"<A FILEPOS=0000000042>", "</A>", 3, "0000000042"},
        {"<span title=\"A note\">", "</span>", 4, "A note"},
        {"<Sound src=bell.wav>", "", 2, "bell.wav"},
        {"<INPUT NAME=go>", "", 5, "go"},
        {"<record SRC=r1>", "", 6, "r1"},
    };
    // Comparing numbers instead of enumerators pins the values themselves: reordering TapKind
    // would fail here, and None has to stay 0.
    auto number = [](TapKind kind) { return static_cast<int32_t>(kind); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opening);
        state->tapAreas.clear();
        const bool icon = c.closing.empty();
        EXPECT_EQ(number(record(c.opening, 12, 40, 30, 20, 20)), icon ? c.kind : 0);
        EXPECT_EQ(state->tapAreaOpen, !icon);
        if (!icon) {
            EXPECT_EQ(number(record(c.closing, 90, 40, 30)), c.kind);
            EXPECT_FALSE(state->tapAreaOpen);
        }
        ASSERT_EQ(state->tapAreas.count(), 1);
        const TapArea& area = state->tapAreas[0];
        EXPECT_EQ(number(area.kind), c.kind);
        EXPECT_EQ(area.text, c.text);
        EXPECT_EQ(area.left, 12);
        // Every opening tag is given a 20 by 20 box, but only icons use it: 12 + 20 = 32 and 40 +
        // 20 = 60. A link or span takes the closing tag's x, 90, and the line height, 40 + 30 =
        // 70.
        EXPECT_EQ(area.right, icon ? 32 : 90);
        EXPECT_EQ(area.bottom, icon ? 60 : 70);
    }
    // Each tag with another one's attribute makes nothing.
    for (std::string_view other : {"<a title=x>", "<span filepos=0000000001>", "<sound name=x>",
                                   "<input src=x>", "<record name=x>"}) {
        state->tapAreas.clear();
        EXPECT_EQ(record(other, 12, 40, 30, 20, 20), TapKind::None) << other;
        EXPECT_FALSE(state->tapAreaOpen) << other;
        EXPECT_EQ(state->tapAreas.count(), 0) << other;
    }
}

TEST_F(TapAreas, TokensThatAreNotTappableRecordNothing) {
    const std::string_view tokens[] = {
        "</a>",              // closing tag with no area open
        "<input type=text>", // no NAME
        "<a href=x>",        // no FILEPOS
        "<span class=x>",    // no TITLE
        "<b>",
        "NOTAG",
    };
    // The table is not cleared between tokens, so an area recorded by any of them would still show
    // in the count after the loop.
    for (std::string_view token : tokens) {
        EXPECT_EQ(record(token, 0, 0, 20, 26, 26), TapKind::None) << token;
        EXPECT_FALSE(state->tapAreaOpen) << token;
    }
    EXPECT_EQ(recordTapArea(*state, word("<input"), 0, 0, 20), TapKind::None);
    EXPECT_EQ(state->tapAreas.count(), 0);
}

TEST_F(TapAreas, AClosingTagCompletesTheOpenAreaWhateverItsOwnName) {
    EXPECT_EQ(record("<span title=\"A note\">", 5, 0, 20), TapKind::None);
    // The result is the kind that the opening tag set, and the closing tag adds only the end
    // position.
    EXPECT_EQ(record("</a>", 25, 0, 20), TapKind::TitledSpan);
    EXPECT_EQ(state->tapAreas[0].text, "A note");
    EXPECT_EQ(state->tapAreas[0].right, 25);
}

TEST_F(TapAreas, AtMost39AreasAreRecordedAndTheTextIsCutTo49Characters) {
    const std::string longValue(50, 'n');
    // Runs past the limit on purpose: from i = maxTapAreas on, record returns None and the count
    // stays where it is.
    for (int i = 0; i < 41; ++i) {
        const TapKind kind = record("<input name=" + longValue + ">", i, 0, 26, 26, 26);
        EXPECT_EQ(kind, i < maxTapAreas ? TapKind::Button : TapKind::None) << i;
    }
    EXPECT_EQ(state->tapAreas.count(), maxTapAreas);
    EXPECT_EQ(state->tapAreas[0].text, std::string(49, 'n'));
    // A link begun when the table is full opens nothing, so its closing tag
    // completes nothing either.
    EXPECT_EQ(record("<a filepos=0000000001>", 0, 0, 20), TapKind::None);
    EXPECT_FALSE(state->tapAreaOpen);
    EXPECT_EQ(record("</a>", 9, 0, 20), TapKind::None);
}

} // namespace
} // namespace palmleaf
