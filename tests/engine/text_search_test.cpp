// The text search: the four match rules, forward only from the second token
// of the page, no wrap, the page found starting just before the word in
// the style in force there.

#include "book_open.hpp"
#include "layout/page_composition.hpp"
#include "layout/text_search.hpp"
#include "reader_state.hpp"
#include "store/text_cursor.hpp"
#include "support/book_builder.hpp"
#include "support/temp_folder.hpp"
#include "surface/fixed_metrics_surface.hpp"

#include <gtest/gtest.h>
#include <string>

using namespace palmleaf;
using namespace palmleaf::test;

namespace {

struct OpenBook {
    TempFolder folder;
    std::unique_ptr<ReaderState> state = makeReaderState();
    FixedMetricsSurface surface{Size{400, 300}};
    explicit OpenBook(const std::string& text) {
        const std::string path = folder.write("book.pdb", BookBuilder().text(text).build());
        EXPECT_TRUE(openBook(*state, path));
        composePage(*state, surface);
    }
    // One search with these settings, then the page drawn as the dialog has it drawn.
    bool search(std::string_view text, bool wholeWord, bool matchCase) {
        state->searchText.assign(text);
        state->searchWholeWord = wholeWord;
        state->searchMatchCase = matchCase;
        const bool found = searchForward(*state, surface);
        composePage(*state, surface);
        return found;
    }
    int32_t pageOffset() const {
        return linearOffset(*state, state->pageStart.record, state->pageStart.offset);
    }
};

} // namespace

TEST(TextSearch, TheFourMatchRules) {
    struct Case {
        const char* word;
        const char* search;
        bool wholeWord;
        bool matchCase;
        bool matches;
    } cases[] = {
        {"beta", "beta", true, true, true},
        {"Beta", "beta", true, true, false},
        {"Beta", "beta", true, false, true},
        {"betamax", "beta", true, false, false},
        {"betamax", "beta", false, true, true},
        {"alphaBETA", "beta", false, true, false},
        {"alphaBETA", "beta", false, false, true},
        {"bet", "beta", false, false, false},
        {"\xc9t\xe9", "\xe9t\xe9", false, false, false}, // only a to z fold
        {"word", "", false, false, false},
        {"two words", "two words", true, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wordMatches(c.word, c.search, c.wholeWord, c.matchCase), c.matches)
            << c.word << " / " << c.search << " whole " << c.wholeWord << " case " << c.matchCase;
    }
}

TEST(TextSearch, FindsTheNextOccurrenceOnlyAndNeverWraps) {
    OpenBook book("alpha beta gamma delta");
    const BookPosition start = book.state->pageStart;
    ASSERT_TRUE(book.search("beta", true, true));
    EXPECT_EQ(book.pageOffset(), 6); // the found word begins the page
    EXPECT_EQ(book.state->backPosition, start);
    const BookPosition found = book.state->pageStart;
    // Once more: the found word is now the page's first token, not tested.
    EXPECT_FALSE(book.search("beta", true, true));
    EXPECT_EQ(book.state->pageStart, found);
    // Nothing before the page is searched.
    EXPECT_FALSE(book.search("alpha", false, false));
    EXPECT_EQ(book.state->pageStart, found);
}

TEST(TextSearch, TheFirstWordOfThePageIsNotTestedButIsFoundFromAnEarlierPage) {
    OpenBook book("target one two target");
    ASSERT_TRUE(book.search("target", true, true));
    EXPECT_EQ(book.pageOffset(), 15); // the second "target"
    OpenBook other("x target one");
    ASSERT_TRUE(other.search("target", true, true));
    EXPECT_EQ(other.pageOffset(), 2);
}

TEST(TextSearch, WholeWordAndMatchCaseDecideWhereItStops) {
    OpenBook book("start Betamax beta Beta end");
    EXPECT_TRUE(book.search("beta", false, false));
    EXPECT_EQ(book.pageOffset(), 6); // Betamax holds it, any case
    OpenBook whole("start Betamax beta Beta end");
    EXPECT_TRUE(whole.search("Beta", true, true));
    EXPECT_EQ(whole.pageOffset(), 19); // only the exact word
    OpenBook anyCase("start Betamax BETA end");
    EXPECT_TRUE(anyCase.search("beta", true, false));
    EXPECT_EQ(anyCase.pageOffset(), 14);
    OpenBook exact("start Betamax BETA end");
    EXPECT_FALSE(exact.search("beta", true, true));
    EXPECT_FALSE(exact.search("two words", false, false));
}

TEST(TextSearch, ThePageFoundStartsInTheStyleInForceThere) {
    OpenBook book("<html><body><p>plain <b>bold <i>target</i></b> after</p></body></html>");
    ASSERT_TRUE(book.search("target", true, true));
    EXPECT_NE(book.state->pageStartState.weight, 1);
    EXPECT_EQ(book.state->pageStartState.italic, 1);
    ASSERT_TRUE(book.search("after", true, true));
    EXPECT_EQ(book.state->pageStartState.weight, 1);
    EXPECT_EQ(book.state->pageStartState.italic, 0);
}

TEST(TextSearch, TheLastWordOfTheTextIsFound) {
    OpenBook book("one two last");
    EXPECT_TRUE(book.search("last", true, true));
    EXPECT_EQ(book.pageOffset(), 8);
}
