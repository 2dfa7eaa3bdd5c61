// Readable colours: a book's colour that stands too little against what it
// is drawn on is moved in lightness alone until it reaches 4.5:1, its hue
// kept; one that reaches it stays. Refined does this (readableColours);
// Classic draws the book's colours as they are.

#include "base/typesetting.hpp"
#include "layout/table_display.hpp"
#include "markup/typesetting_state.hpp"
#include "reader_state.hpp"
#include "support/fake_surface.hpp"
#include "support/line_fixture.hpp"
#include "surface/colour.hpp"
#include "surface/drawing_surface.hpp"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>

using namespace palmleaf;
using palmleaf::test::LineFixture;

namespace {

constexpr uint32_t white = 0xffffff;
constexpr uint32_t sepia = pageColourSchemes[1].background;
constexpr uint32_t dark = pageColourSchemes[2].background;

// The components of a packed colour, red first.
std::array<int, 3> components(uint32_t colour) {
    return {static_cast<int>(colour & 0xff), static_cast<int>((colour >> 8) & 0xff),
            static_cast<int>((colour >> 16) & 0xff)};
}

// Whether two colours have one hue: their components in the same order,
// and the middle one as far between the other two. Greys have any hue.
::testing::AssertionResult sameHue(uint32_t before, uint32_t after) {
    const std::array<int, 3> a = components(before);
    const std::array<int, 3> b = components(after);
    const auto [aLow, aHigh] = std::minmax_element(a.begin(), a.end());
    const auto [bLow, bHigh] = std::minmax_element(b.begin(), b.end());
    if (*aHigh - *aLow < 8) {
        return ::testing::AssertionSuccess();
    }
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = 0; j < 3; ++j) {
            if (a[i] > a[j] + 2 && b[i] < b[j]) {
                return ::testing::AssertionFailure() << "components change order";
            }
        }
    }
    const auto place = [](const std::array<int, 3>& c, int low, int high) {
        const int middle = c[0] + c[1] + c[2] - low - high;
        return static_cast<double>(middle - low) / std::max(1, high - low);
    };
    const double was = place(a, *aLow, *aHigh);
    const double is = place(b, *bLow, *bHigh);
    if (std::abs(was - is) > 0.06) {
        return ::testing::AssertionFailure() << "hue moved: " << was << " to " << is;
    }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(ReadableColours, LuminanceAndContrastAreWcagTwos) {
    const struct {
        uint32_t first, second;
        double contrast;
    } cases[] = {
        {0x000000, 0xffffff, 21.0}, {0xffffff, 0xffffff, 1.0},
        {0x777777, 0xffffff, 4.48}, {0x0000ff, 0xffffff, 4.0}, // red on white
        {0xff0000, 0xffffff, 8.59},                            // blue on white
        {0x00ff00, 0x000000, 15.3},                            // green on black
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(contrastRatio(c.first, c.second), c.contrast, 0.01) << std::hex << c.first;
        EXPECT_DOUBLE_EQ(contrastRatio(c.first, c.second), contrastRatio(c.second, c.first));
    }
    EXPECT_DOUBLE_EQ(relativeLuminance(0xffffff), 1.0);
    EXPECT_DOUBLE_EQ(relativeLuminance(0x000000), 0.0);
}

TEST(ReadableColours, AColourTooFaintOnThePageMovesInLightnessOnly) {
    const struct {
        uint32_t colour, background;
        bool changes;
    } cases[] = {
        {0x800000, dark, true},     // navy headings on the night page
        {0xcCf3e2, white, true},    // #e2f3cc on white
        {0xccf3e2, sepia, true},    //   and on sepia
        {0x0000ff, white, true},    // pure red falls just short on white
        {0x000000, dark, true},     // black on the night page: a lighter grey
        {0x777777, 0x777777, true}, // a colour on itself
        {0x000000, white, false},   // the design's ink
        {0xff0000, white, false},   // link blue
        {0xd2d2d2, dark, false},    // the night ink
        {0x36465b, sepia, false},   // the sepia ink
        {0xffb48c, dark, false},    // light link blue
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.colour << " on " << c.background);
        const uint32_t readable = readableColourOn(c.colour, c.background);
        EXPECT_GE(contrastRatio(readable, c.background), readableContrast);
        EXPECT_EQ(readable != c.colour, c.changes);
        EXPECT_TRUE(sameHue(c.colour, readable));
        if (c.changes) {
            // No further than it takes: just past the ratio.
            EXPECT_LT(contrastRatio(readable, c.background), readableContrast + 0.25);
        }
    }
}

namespace {

// The pen colours of the first line's words, drawn on a page of background
// in the flags given.
std::vector<uint32_t> penColours(std::string_view text, uint32_t background, uint32_t ink,
                                 const TypesettingFlags& flags) {
    LineFixture line;
    setTypesetting(*line.state, flags);
    line.state->backgroundColour = background;
    line.state->textColour = ink;
    EXPECT_TRUE(line.open(text, 300));
    line.layOut();
    line.draw(0, 0);
    std::vector<uint32_t> colours;
    for (const auto& word : line.drawnWords()) {
        colours.push_back(word.penColour);
    }
    return colours;
}

} // namespace

TEST(ReadableColours, RefinedDrawsTheBooksColoursReadableOnEveryScheme) {
    TypesettingFlags readable;
    readable.readableColours = true;
    // Navy heading, near-white text, then the page's own ink.
    const std::string text = "<font color=\"#000080\">Copyright</font> "
                             "<font color=\"#e2f3cc\">pale</font> plain";
    for (const PageColours& scheme : pageColourSchemes) {
        SCOPED_TRACE(scheme.name);
        const std::vector<uint32_t> classic =
            penColours(text, scheme.background, scheme.text, TypesettingFlags{});
        ASSERT_EQ(classic, (std::vector<uint32_t>{0x800000, 0xccf3e2, scheme.text}));
        const std::vector<uint32_t> refined =
            penColours(text, scheme.background, scheme.text, readable);
        ASSERT_EQ(refined.size(), 3u);
        for (std::size_t i = 0; i < refined.size(); ++i) {
            EXPECT_GE(contrastRatio(refined[i], scheme.background), readableContrast) << i;
            EXPECT_TRUE(sameHue(classic[i], refined[i])) << i;
        }
        EXPECT_EQ(refined[2], scheme.text);
    }
    // The navy heading is lightened on the night page; the pale text is
    // darkened on the light one and kept on the night one.
    EXPECT_NE(penColours(text, dark, 0xd2d2d2, readable)[0], 0x800000u);
    EXPECT_EQ(penColours(text, dark, 0xd2d2d2, readable)[1], 0xccf3e2u);
    EXPECT_NE(penColours(text, white, 0, readable)[1], 0xccf3e2u);
    EXPECT_EQ(penColours(text, white, 0, readable)[0], 0x800000u);
}

TEST(ReadableColours, ATableCellsTextIsReadableOnItsCell) {
    const struct {
        uint32_t text, cell;
    } cells[] = {{0xccf3e2, 0xffffff}, {0x000000, 0x202020}, {0x0000ff, 0x0000ff}};
    for (const auto& c : cells) {
        for (const bool readable : {false, true}) {
            test::FakeSurface surface{Size{320, 240}};
            auto state = makeReaderState();
            state->fontSize = 12;
            selectStyleFont(*state, surface, LayoutSnapshot{});
            state->readableColours = readable;
            drawTextBox(*state, surface, "cell", {0, 0}, c.text, c.cell);
            ASSERT_EQ(surface.texts().size(), 1u);
            const uint32_t drawn = surface.texts()[0].penColour;
            EXPECT_EQ(drawn, readable ? readableColourOn(c.text, c.cell) : c.text);
            if (readable) {
                EXPECT_GE(contrastRatio(drawn, c.cell), readableContrast) << std::hex << c.text;
            }
        }
    }
}

TEST(ReadableColours, ATableOnADarkPageIsDrawnOnThePagesPaper) {
    for (const bool readable : {false, true}) {
        auto state = makeReaderState();
        test::FakeSurface surface{Size{320, 240}};
        state->backgroundColour = dark;
        state->textColour = pageColourSchemes[2].text;
        state->readableColours = readable;
        state->columnBottom = 200;
        state->tableRowCount = 1;
        state->tableColumnCount = 2;
        state->tableHeight = 20;
        state->tableWidth = 82;
        state->rowHeights[0] = 20;
        const char* backgrounds[] = {"white", "#ffff00"}; // the default, and the book's yellow
        for (int32_t c = 0; c < 2; ++c) {
            state->columnWidths[c] = 40;
            TableCell& cell = state->tableCells[c][0];
            cell.text.assign("cell ");
            cell.backgroundColour.assign(backgrounds[c]);
            cell.textColour.assign("black");
        }
        placeTable(*state, 5);
        drawTable(*state, surface, 20, 5);
        const auto& texts = surface.texts();
        ASSERT_EQ(texts.size(), 2u);
        const std::string paper = readable ? "0x1e1e1e" : "0xffffff";
        EXPECT_EQ(surface.logOf("fillRectangle 20 5 102 25 " + paper).size(), 1u);
        // The white cell takes the page's paper and ink; the yellow one
        // keeps its own, and its black text stays readable on it.
        EXPECT_EQ(texts[0].penColour, readable ? pageColourSchemes[2].text : 0u);
        EXPECT_EQ(texts[1].penColour, 0u);
        EXPECT_EQ(surface.logOf("fillRectangle 62 5 103 26 0x00ffff").size(), 1u);
    }
}
