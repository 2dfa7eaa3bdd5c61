// A fresh reading state, and one reset after use, act with the engine's
// defaults: with no book a page is the view cleared in white, in one column
// 20 pixels in from either side, with nothing to go back to; the first line
// laid out selects its font (Arial) before it measures; PalmDOC line ends
// inside a paragraph read as blanks; a first book opened without a state
// file is set in Arial.

#include "book_open.hpp"
#include "layout/line_layout.hpp"
#include "layout/page_composition.hpp"
#include "markup/scanner.hpp"
#include "reader_state.hpp"
#include "support/book_builder.hpp"
#include "support/fake_surface.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace palmleaf {
namespace {

using test::BookBuilder;
using test::FakeSurface;
using test::TempFolder;

const std::string palmDocText = "It was a dark\nnight";

// What a state does, from where it stands, as a reader meets it.
struct Observed {
    std::vector<std::string> pageWithoutBook; // the log of composing a page
    int32_t columnLeft = 0;
    int32_t columnRight = 0;
    int32_t textAreaWidth = 0;
    bool canGoBack = false;
    std::vector<std::string> tokens;       // palmDocText scanned forward
    std::vector<std::string> firstLineLog; // laying out its first line
    std::vector<std::string> firstLineWords;
    std::vector<std::string> firstPageFonts; // the fonts of a book's first page
    std::vector<std::string> firstPageTexts;

    bool operator==(const Observed&) const = default;
};

Observed observe(ReaderState& state) {
    Observed seen;
    FakeSurface view({320, 240});
    composePage(state, view);
    seen.pageWithoutBook = view.log();
    seen.columnLeft = columnLeft(state, 0);
    seen.columnRight = columnLeft(state, 0) + state.columnWidth;
    seen.textAreaWidth = state.pageWidth;
    // The shell offers "back" only when there is a place to go back to.
    seen.canGoBack = !isNoPosition(state.backPosition);

    TempFolder folder;
    const std::string container = folder.write("dark.pdb", BookBuilder().text(palmDocText).build());
    EXPECT_TRUE(test::openContainerAt(state, container));
    state.documentKind = DocumentKind::PalmDoc;
    Token token;
    for (bool more = true; more;) {
        more = scanForward(state, token);
        seen.tokens.emplace_back(token.view());
    }
    EXPECT_TRUE(test::openContainerAt(state, container));
    state.documentKind = DocumentKind::PalmDoc;
    state.fontSize = 10; // as opening a book sets it
    LayoutSnapshot start;
    LayoutSnapshot end;
    FakeSurface lineSurface({320, 240});
    (void)layOutLine(state, lineSurface, true, start, end);
    seen.firstLineLog = lineSurface.log();
    for (int i = 0; i < state.lineCount; ++i) {
        if (state.lineTokens[i].isText) {
            seen.firstLineWords.emplace_back(state.lineTokens[i].view());
        }
    }

    const std::string book =
        folder.write("story.pdb", BookBuilder().text("The first page.").build());
    EXPECT_TRUE(openBook(state, book));
    FakeSurface pageSurface({320, 240});
    composePage(state, pageSurface);
    seen.firstPageFonts = pageSurface.logOf("findNearestFont");
    seen.firstPageTexts = pageSurface.logOf("drawText");
    return seen;
}

TEST(ReaderState, AFreshStateActsWithTheEngineDefaults) {
    auto state = makeReaderState();
    const Observed seen = observe(*state);
    EXPECT_EQ(seen.pageWithoutBook,
              (std::vector<std::string>{"fillRectangle 0 0 320 240 0xffffff"}));
    EXPECT_EQ(seen.columnLeft, 20);
    EXPECT_EQ(seen.columnRight, seen.textAreaWidth - 20);
    EXPECT_FALSE(seen.canGoBack);
    EXPECT_EQ(seen.tokens, (std::vector<std::string>{"It", "was", "a", "dark", "night"}));
    // Laying out selects the plain style's font, Arial at 10 points, and
    // draws nothing.
    EXPECT_EQ(seen.firstLineLog, (std::vector<std::string>{"findNearestFont Arial 200"}));
    EXPECT_EQ(seen.firstLineWords, (std::vector<std::string>{"It", "was", "a", "dark", "night"}));
    ASSERT_FALSE(seen.firstPageFonts.empty());
    EXPECT_EQ(seen.firstPageFonts[0], "findNearestFont Arial 200");
    ASSERT_FALSE(seen.firstPageTexts.empty());
    EXPECT_EQ(seen.firstPageTexts[0].rfind("drawText 20 ", 0), 0u) << seen.firstPageTexts[0];
}

TEST(ReaderState, AResetStateActsAsAFreshOne) {
    auto fresh = makeReaderState();
    const Observed expected = observe(*fresh);

    auto used = makeReaderState();
    (void)observe(*used); // a book open and a page shown
    used->fontName.assign("Times");
    used->columnCount = 3;
    used->columnMargin = 7;
    used->backgroundColour = 0x102030;
    used->textColour = 0x405060;
    used->joinLines = 0;
    used->fontDirty = 0;
    used->backPosition = {0, 4};
    used->charsetCode = 258;
    resetReaderState(*used);
    EXPECT_FALSE(used->bookOpen);
    EXPECT_FALSE(used->bookFile.isOpen());
    EXPECT_TRUE(observe(*used) == expected);
}

} // namespace
} // namespace palmleaf
