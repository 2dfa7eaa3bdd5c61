#include "book_open.hpp"
#include "markup/page_words.hpp"
#include "reader_state.hpp"
#include "store/text_cursor.hpp"
#include "support/book_builder.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>
#include <string>

using namespace palmleaf;
using namespace palmleaf::test;

namespace {

// An open book whose text is given, in a fresh folder.
struct OpenBook {
    TempFolder folder;
    std::unique_ptr<ReaderState> state = makeReaderState();
    explicit OpenBook(const std::string& text) {
        const std::string path = folder.write("book.pdb", BookBuilder().text(text).build());
        EXPECT_TRUE(openBook(*state, path));
    }
};

LayoutSnapshot styled(int32_t indent) {
    LayoutSnapshot s;
    s.weight = 301;
    s.indent = indent;
    s.stacks.openLists = indent;
    return s;
}

} // namespace

TEST(Bookmarks, AddingAppendsTheMarkForThePageUntilTheListIsFull) {
    auto state = makeReaderState();
    state->pageStart = {3, 40};
    state->pageStartState = styled(20);
    addBookmark(*state, "Chapter one");
    ASSERT_EQ(state->bookmarks.count(), 1);
    EXPECT_EQ(state->bookmarks[0].name, "Chapter one...");
    EXPECT_EQ(state->bookmarks[0].position, (BookPosition{3, 40}));
    EXPECT_TRUE(state->bookmarks[0].state == styled(20));

    // A name longer than 48 keeps its first 48 characters and the "...".
    addBookmark(*state, std::string(60, 'n'));
    EXPECT_EQ(state->bookmarks[1].name.view(), std::string(48, 'n') + "...");
    addBookmark(*state, ""); // the dialog refuses empty names, not this
    EXPECT_EQ(state->bookmarks[2].name, "...");

    for (int i = 3; i < 50; ++i) {
        state->pageStart = {i, 0};
        addBookmark(*state, "m" + std::to_string(i));
    }
    ASSERT_EQ(state->bookmarks.count(), 50);
    state->pageStart = {99, 0};
    addBookmark(*state, "fifty-first");
    EXPECT_EQ(state->bookmarks.count(), 50);
    EXPECT_EQ(state->bookmarks[49].name, "m49...");
    EXPECT_EQ(state->bookmarks[49].position, (BookPosition{49, 0}));
}

TEST(Bookmarks, DeletingMovesTheLaterEntriesDownWhole) {
    auto state = makeReaderState();
    for (int i = 0; i < 3; ++i) {
        state->pageStart = {i, i * 10};
        state->pageStartState = styled(20 * i);
        addBookmark(*state, "b" + std::to_string(i));
    }
    deleteBookmark(*state, 0);
    ASSERT_EQ(state->bookmarks.count(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(state->bookmarks[i].name.view(), "b" + std::to_string(i + 1) + "...");
        EXPECT_EQ(state->bookmarks[i].position, (BookPosition{i + 1, (i + 1) * 10}));
        EXPECT_TRUE(state->bookmarks[i].state == styled(20 * (i + 1)));
    }
    deleteBookmark(*state, 2); // outside the list: nothing happens
    deleteBookmark(*state, -1);
    EXPECT_EQ(state->bookmarks.count(), 2);
    deleteBookmark(*state, 1);
    deleteBookmark(*state, 0);
    EXPECT_EQ(state->bookmarks.count(), 0);
}

TEST(Bookmarks, TheBookmarkOnThePageLiesFromItsStartUpToItsEnd) {
    auto state = makeReaderState();
    state->recordSize = 4096;
    state->pageStart = {1, 100};
    state->pageEnd = {1, 2000};
    struct Case {
        std::vector<BookPosition> marks;
        int32_t found;
    } cases[] = {
        {{}, -1},
        {{{1, 2000}}, -1},                  // at the page end: the next page's
        {{{1, 99}, {2, 0}}, -1},            // before and after
        {{{1, 100}}, 0},                    // at the page start: this page's
        {{{0, 5}, {1, 1999}, {1, 500}}, 1}, // the earlier in the list of two
        {{{1, 600}, {1, 500}}, 0},          // list order, not text order
        {{{0, 4096 + 100}}, 0},             // the same linear offset written another way
    };
    for (const Case& c : cases) {
        state->bookmarks.clear();
        for (BookPosition p : c.marks) {
            Bookmark b;
            b.position = p;
            state->bookmarks.push(b);
        }
        int32_t index = 7;
        EXPECT_EQ(findBookmarkOnPage(*state, index), c.found >= 0);
        EXPECT_EQ(index, c.found);
    }
}

TEST(Bookmarks, TheProposedNameIsTheFirstThreeWordsOfThePage) {
    OpenBook book("<html><body><h1>Title</h1><p>It was a dark night.</p>");
    ReaderState& state = *book.state;
    state.pageStart = {0, 26}; // the <p> tag
    FixedText<maxGivenBookmarkName> name;
    defaultBookmarkName(state, state.pageStart, name);
    EXPECT_EQ(name, "It was a ");
    addBookmark(state, name);
    EXPECT_EQ(state.bookmarks[0].name, "It was a ...");

    // Fewer than three words before the end of the book.
    state.pageStart = {0, 38}; // "dark night.</p>"
    defaultBookmarkName(state, state.pageStart, name);
    EXPECT_EQ(name, "dark night. ");
}

TEST(Bookmarks, TheProposedNameEndsAtTheTextsEnd) {
    OpenBook book("<html><body>Last word");
    ReaderState& state = *book.state;
    FixedText<maxGivenBookmarkName> name;
    defaultBookmarkName(state, state.pageStart, name);
    EXPECT_EQ(name, "Last word ");

    // Long words are cut to what a given name may hold.
    OpenBook longWords("<html><body>" + std::string(40, 'a') + " " + std::string(40, 'b') + " c d");
    defaultBookmarkName(*longWords.state, longWords.state->pageStart, name);
    EXPECT_EQ(name.view(), std::string(40, 'a') + " " + std::string(7, 'b'));
}
