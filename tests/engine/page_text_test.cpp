// The page's text as drawn, on FakeSurface's fixed metrics: the boxes of
// the words page composition lists are where the words were drawn; a
// search find and a selection are highlighted by rectangles over exactly
// their words (a phrase over a line or column end in parts); the word at a
// point; the text of a range as the scanner reads it (entities, UTF-8,
// touching words, paragraphs, a divided word); how long a mark lasts.

#include "book_open.hpp"
#include "layout/book_search.hpp"
#include "layout/page_composition.hpp"
#include "layout/page_text.hpp"
#include "layout/paging.hpp"
#include "markup/typesetting_state.hpp"
#include "reader_state.hpp"
#include "support/book_builder.hpp"
#include "support/fake_surface.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace palmleaf {
namespace {

using test::BookBuilder;
using test::FakeSurface;
using test::TempFolder;

// "w000 w001 ...": in a 280-pixel column a line holds 11 of them.
std::string equalWords(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        text += "w" + std::string(3 - n.size(), '0') + n + " ";
    }
    return text;
}

// An HTML book's text: the reader takes a text for HTML when it holds an
// <html> tag, and reads it from after <body>.
std::string html(const std::string& body) {
    return "<html><head><title>t</title></head><body>" + body + "</body></html>";
}

struct Book {
    TempFolder folder;
    std::unique_ptr<ReaderState> state = makeReaderState();
    FakeSurface surface;
    Book(const std::string& text, Size view = {320, 240}, int columns = 1,
         Typesetting typesetting = Typesetting::Classic)
        : surface(view) {
        const std::string path = folder.write("book.pdb", BookBuilder().text(text).build());
        EXPECT_TRUE(openBook(*state, path));
        state->fontSize = 10;
        state->columnCount = columns;
        setTypesetting(*state, flagsFor(typesetting));
        compose();
    }
    ReaderState& s() { return *state; }
    void compose() {
        surface.clearLog();
        composePage(*state, surface);
    }
    // The words drawn, where they were drawn (blanks under gaps left out).
    std::vector<FakeSurface::DrawnText> drawn() const {
        std::vector<FakeSurface::DrawnText> words;
        for (const auto& text : surface.texts()) {
            if (!text.inBox && text.text.find_first_not_of(' ') != std::string::npos) {
                words.push_back(text);
            }
        }
        return words;
    }
    // The box a drawn text covers by the surface's metrics (the engine
    // draws a word with its baseline one pixel below the font's ascent).
    static Rect boxOf(const FakeSurface::DrawnText& text) {
        const int32_t byte = (text.fontHeight + 1) / 2 + (text.bold ? 1 : 0);
        const int32_t top = text.baselineY - (text.fontHeight - text.fontHeight / 5) - 1;
        return {text.x, top, text.x + byte * static_cast<int32_t>(text.text.size()),
                top + text.fontHeight};
    }
    // The drawn words each rectangle covers, one text per rectangle.
    std::vector<std::string> wordsUnder(const MarkRectangles& rects) const {
        std::vector<std::string> lines;
        for (const Rect& r : rects) {
            std::string line;
            for (const auto& text : drawn()) {
                const Rect box = boxOf(text);
                if (box.left >= r.left && box.right <= r.right && box.top >= r.top &&
                    box.bottom <= r.bottom) {
                    line += (line.empty() ? "" : " ") + text.text;
                }
            }
            lines.push_back(line);
        }
        return lines;
    }
    std::vector<std::string> markedWords() const {
        MarkRectangles rects;
        markRectangles(*state, rects);
        return wordsUnder(rects);
    }
    // The first drawn word equal to text.
    const FakeSurface::DrawnText* find(const std::string& text) const {
        for (const auto& word : surface.texts()) {
            if (word.text == text) {
                return &word;
            }
        }
        return nullptr;
    }
    std::string selectedText(const std::string& from, const std::string& to) {
        const auto* a = find(from);
        const auto* b = find(to);
        if (!a || !b) {
            ADD_FAILURE() << "not drawn: " << (a ? to : from);
            return {};
        }
        const Rect first = boxOf(*a);
        const Rect last = boxOf(*b);
        EXPECT_TRUE(
            selectWords(*state, first.left + 1, first.top + 1, last.right - 1, last.bottom - 1));
        FixedText<pageTextLimit> text;
        markedText(*state, text);
        return std::string(text.view());
    }
};

// Searches the whole book forward for query.
SearchHit find(Book& book, const std::string& query) {
    SearchQuery q;
    q.text.assign(query);
    BookSearch search;
    EXPECT_TRUE(startBookSearch(book.s(), search, q, noPosition(), SearchDirection::Forward));
    SearchStatus status = SearchStatus::Running;
    while ((status = searchSome(book.s(), search, 4)) == SearchStatus::Running) {
    }
    EXPECT_EQ(status, SearchStatus::Found) << query;
    return search.hit();
}

// The find marked on the page shown.
void findOnPage(Book& book, const std::string& query) {
    const SearchHit hit = find(book, query);
    setMark(book.s(), hit.first, hit.end, MarkKind::Found, book.s().turnPending != 0);
    book.compose();
}

// Searches and lands as the reader does: the page from the find's
// `before`, the find marked.
SearchHit searchAndLand(Book& book, const std::string& query) {
    const SearchHit hit = find(book, query);
    LayoutSnapshot plain;
    resetSnapshot(plain);
    EXPECT_TRUE(goToPosition(book.s(), book.surface, hit.before, plain));
    setMark(book.s(), hit.first, hit.end, MarkKind::Found, book.s().turnPending != 0);
    book.compose();
    return hit;
}

TEST(PageText, ListedWordsAreWhereTheyWereDrawn) {
    struct Case {
        const char* name;
        std::string text;
        int columns;
        Typesetting typesetting;
    };
    const Case cases[] = {
        {"plain, one column", equalWords(60), 1, Typesetting::Classic},
        {"plain, three columns", equalWords(200), 3, Typesetting::Classic},
        {"html, centred and bold", html("<p>a <b>bold</b> word</p><center>in the middle</center>"),
         1, Typesetting::Classic},
        {"html, refined",
         html("<p>Touching<b>bold</b> words, evenly justified over a line or two of text in a "
              "column that is narrow.</p>"),
         2, Typesetting::Refined},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Book book(c.text, {640, 240}, c.columns, c.typesetting);
        const auto drawn = book.drawn();
        ASSERT_EQ(book.s().drawnWords.count(), static_cast<int>(drawn.size()));
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            const DrawnWord& word = book.s().drawnWords[static_cast<int>(i)];
            const Rect box = Book::boxOf(drawn[i]);
            EXPECT_EQ(word.box.left, box.left) << drawn[i].text;
            EXPECT_EQ(word.box.right, box.right) << drawn[i].text;
            EXPECT_EQ(word.box.top, box.top) << drawn[i].text;
            EXPECT_GE(word.box.bottom, box.bottom) << drawn[i].text;
            if (i > 0) {
                const DrawnWord& before = book.s().drawnWords[static_cast<int>(i) - 1];
                EXPECT_FALSE(word.start.record < before.end.record ||
                             (word.start.record == before.end.record &&
                              word.start.offset < before.end.offset))
                    << "listed out of text order: " << drawn[i].text;
            }
        }
    }
}

TEST(PageText, SearchFindIsHighlightedOnItsPage) {
    struct Case {
        const char* name;
        std::string text;
        std::string query;
        bool land; // go to the find's page first, else mark it on the first page
        std::vector<std::string> highlighted; // the words under each rectangle
    };
    const Case cases[] = {
        {"a word", equalWords(50), "w025", false, {"w025"}},
        {"part of a word: the whole word", equalWords(50), "037", false, {"w037"}},
        {"a phrase on one line", equalWords(50), "w013 w014 w015", false, {"w013 w014 w015"}},
        // Line one holds w000 to w010.
        {"a phrase over a line end", equalWords(50), "w010 w011", false, {"w010", "w011"}},
        {"a phrase pages on", equalWords(400), "w350 w351", true, {"w350 w351"}},
        {"a phrase over markup",
         html("<p>alpha <b>beta</b> gamma</p><p>delta epsilon</p>"),
         "beta gamma delta",
         false,
         {"beta gamma", "delta"}},
        {"a phrase over an entity",
         html("<p>fish &amp; chips today</p>"),
         "& chips",
         false,
         {"& chips"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Book book(c.text);
        if (c.land) {
            searchAndLand(book, c.query);
        } else {
            findOnPage(book, c.query);
        }
        EXPECT_EQ(book.markedWords(), c.highlighted);
    }
}

TEST(PageText, PhraseOverAColumnEndIsHighlightedInBothColumns) {
    // Two columns of 130 pixels; find the last word of the first column.
    Book book(equalWords(300), {320, 120}, 2);
    const auto drawn = book.drawn();
    ASSERT_GT(drawn.size(), 2u);
    std::size_t seam = 0;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        if (drawn[i].x < columnLeft(book.s(), 1)) {
            seam = i;
        }
    }
    ASSERT_LT(seam + 1, drawn.size());
    const std::string last = drawn[seam].text;
    const std::string next = drawn[seam + 1].text;
    findOnPage(book, last + " " + next);
    EXPECT_EQ(book.markedWords(), (std::vector<std::string>{last, next}));
    MarkRectangles rects;
    markRectangles(book.s(), rects);
    ASSERT_EQ(rects.count(), 2);
    EXPECT_LT(rects[0].right, columnLeft(book.s(), 1));
    EXPECT_GE(rects[1].left, columnLeft(book.s(), 1));
}

TEST(PageText, MarkLastsWhileItsPageIsShown) {
    Book book(equalWords(400));
    searchAndLand(book, "w005 w006");
    ASSERT_EQ(book.markedWords(), (std::vector<std::string>{"w005 w006"}));
    // Drawn again without a page change (exposed, resized): still marked.
    book.compose();
    EXPECT_EQ(book.markedWords(), (std::vector<std::string>{"w005 w006"}));
    // A turn drops it, and turning back does not bring it back.
    ASSERT_TRUE(nextPage(book.s(), book.surface));
    book.compose();
    EXPECT_EQ(book.s().markKind, MarkKind::None);
    ASSERT_TRUE(previousPage(book.s(), book.surface));
    book.compose();
    EXPECT_TRUE(book.markedWords().empty());

    // A selection made on the page shown goes with the next jump.
    EXPECT_EQ(book.selectedText("w007", "w008"), "w007 w008");
    book.compose();
    EXPECT_EQ(book.markedWords(), (std::vector<std::string>{"w007 w008"}));
    LayoutSnapshot plain;
    resetSnapshot(plain);
    ASSERT_TRUE(goToPosition(book.s(), book.surface, BookPosition{0, 0}, plain));
    book.compose();
    EXPECT_EQ(book.s().markKind, MarkKind::None);
    FixedText<pageTextLimit> text;
    markedText(book.s(), text);
    EXPECT_TRUE(text.empty());
}

TEST(PageText, WordAtPoint) {
    // Two columns of 250 pixels; lines of 12 pixels from y = 5.
    Book book(equalWords(300), {560, 120}, 2);
    const auto drawn = book.drawn();
    ASSERT_FALSE(drawn.empty());
    const Rect first = Book::boxOf(drawn[0]);
    const Rect second = Book::boxOf(drawn[1]);
    const int32_t column2 = columnLeft(book.s(), 1);
    int lastOfColumn1 = 0;
    int firstOfColumn2 = 0;
    for (int i = 0; i < static_cast<int>(drawn.size()); ++i) {
        if (drawn[static_cast<std::size_t>(i)].x < column2) {
            lastOfColumn1 = i;
        } else if (firstOfColumn2 == 0) {
            firstOfColumn2 = i;
        }
    }
    ASSERT_GT(firstOfColumn2, 0);
    const Rect c2 = Book::boxOf(drawn[static_cast<std::size_t>(firstOfColumn2)]);
    const Rect end1 = Book::boxOf(drawn[static_cast<std::size_t>(lastOfColumn1)]);
    struct Case {
        const char* name;
        int32_t x, y;
        std::string word;
    };
    const Case cases[] = {
        {"inside a word", second.left + 2, second.top + 3, drawn[1].text},
        {"in the gap after a word, nearer it", first.right, first.top + 2, drawn[0].text},
        {"in the gap before a word, nearer it", second.left - 1, second.top + 2, drawn[1].text},
        {"in the margin left of a line", 2, first.top + 2, drawn[0].text},
        {"above the first line", first.left + 2, 0, drawn[0].text},
        {"in the second column", c2.left + 2, c2.top + 2,
         drawn[static_cast<std::size_t>(firstOfColumn2)].text},
        {"below the first column's last line", end1.left + 1, 119,
         drawn[static_cast<std::size_t>(lastOfColumn1)].text},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t index = wordAtPoint(book.s(), book.s().columnWidth, c.x, c.y);
        ASSERT_GE(index, 0);
        const DrawnWord& word = book.s().drawnWords[index];
        const auto* text = book.find(c.word);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(word.box.left, text->x);
        EXPECT_EQ(word.box.top, Book::boxOf(*text).top);
    }
    // A page without words has none.
    auto empty = makeReaderState();
    EXPECT_EQ(wordAtPoint(*empty, empty->columnWidth, 10, 10), -1);
    EXPECT_FALSE(selectWords(*empty, 0, 0, 10, 10));
}

TEST(PageText, TextOfASelection) {
    struct Case {
        const char* name;
        std::string book;
        std::string from, to;
        std::string text;
        Typesetting typesetting = Typesetting::Classic;
    };
    const std::string utf8Book =
        html("<p>caf\xC3\xA9 &eacute;t&eacute; \xE2\x80\x9Cquoted\xE2\x80\x9D</p>");
    const Case cases[] = {
        {"plain words, in either order", equalWords(30), "w012", "w004",
         "w004 w005 w006 w007 w008 w009 w010 w011 w012"},
        {"plain text: joined lines", "one two\nthree four", "two", "three", "two three"},
        {"plain text: a line end kept", "one two.\n\nthree four", "two.", "three", "two.\nthree"},
        {"an entity", html("<p>Fish &amp; chips</p><p>Tea</p>"), "Fish", "Tea",
         "Fish & chips\nTea"},
        {"Windows-1252 entity", html("<p>caf&eacute; ol&eacute;</p>"), "caf\xE9", "ol\xE9",
         "caf\xE9 ol\xE9"},
        // Classic reads a typographic quotation mark as the plain one it
        // draws; Refined keeps it.
        {"UTF-8 book", utf8Book, "caf\xC3\xA9", "'quoted'",
         "caf\xC3\xA9 \xC3\xA9t\xC3\xA9 'quoted'"},
        {"UTF-8 book, refined", utf8Book, "caf\xC3\xA9", "\xE2\x80\x9Cquoted\xE2\x80\x9D",
         "caf\xC3\xA9 \xC3\xA9t\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D", Typesetting::Refined},
        {"words written touching", html("<p>foo<b>bar</b> baz</p>"), "foo", "baz", "foobar baz"},
        {"breaks and headings", html("<h1>Title</h1>first<br>second<li>item</li>"), "Title", "item",
         "Title\nfirst\nsecond\nitem"},
        {"a script is not drawn", html("<p>before <script>hidden words</script>after</p>"),
         "before", "after", "before after"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Book book(c.book, {320, 240}, 1, c.typesetting);
        EXPECT_EQ(book.selectedText(c.from, c.to), c.text);
    }
}

TEST(PageText, DividedWordIsCopiedWholeWithoutItsHyphen) {
    // A long word after a short one in a narrow column is divided.
    const std::string text = html("<p>an extraordinarily incomprehensibilities notwithstanding "
                                  "characteristically unquestionably</p>");
    Book book(text, {160, 240});
    std::string front;
    std::string back;
    const auto drawn = book.drawn();
    for (std::size_t i = 0; i + 1 < drawn.size(); ++i) {
        if (drawn[i].text.size() > 1 && drawn[i].text.back() == '-') {
            front = drawn[i].text;
            back = drawn[i + 1].text;
            break;
        }
    }
    ASSERT_FALSE(front.empty()) << "no word was divided";
    const std::string whole = front.substr(0, front.size() - 1) + back;
    const std::string all = book.selectedText(drawn.front().text, drawn.back().text);
    EXPECT_NE(all.find(" " + whole), std::string::npos) << all;
    EXPECT_EQ(all.find('-'), std::string::npos) << all;
    // Selected from either part, the word is taken whole: both parts are
    // highlighted.
    for (const std::string& part : {front, back}) {
        SCOPED_TRACE(part);
        EXPECT_EQ(book.selectedText(part, part), whole);
        EXPECT_EQ(book.markedWords(), (std::vector<std::string>{front, back}));
    }
}

TEST(PageText, APageOfMoreWordsThanTheListHoldsListsItsFirstOnes) {
    // A view so large that one page shows 6000 words.
    std::string text;
    for (int i = 0; i < 6000; ++i) {
        text += "x" + std::to_string(10000 + i) + " ";
    }
    Book book(text, {4000, 4000});
    const auto drawn = book.drawn();
    ASSERT_GT(drawn.size(), static_cast<std::size_t>(maxDrawnWords));
    ASSERT_EQ(book.s().drawnWords.count(), maxDrawnWords);
    const std::string lastListed = drawn[maxDrawnWords - 1].text;
    EXPECT_EQ(Book::boxOf(drawn[maxDrawnWords - 1]).left,
              book.s().drawnWords[maxDrawnWords - 1].box.left);
    // A drag to the page's last word ends at the last word listed.
    const std::string all = book.selectedText(drawn.front().text, drawn.back().text);
    EXPECT_EQ(all.substr(0, 7), "x10000 ");
    EXPECT_EQ(all.substr(all.size() - lastListed.size()), lastListed);
    EXPECT_EQ(all.size(), static_cast<std::size_t>(maxDrawnWords) * 7 - 1);
}

TEST(PageText, RefinedAndClassicGiveTheSameText) {
    const std::string text = html("<p>The &ldquo;quick&rdquo; brown fox</p><p>jumps over<br>the "
                                  "<i>lazy</i> dog.</p>");
    std::string texts[2];
    int k = 0;
    for (Typesetting typesetting : {Typesetting::Classic, Typesetting::Refined}) {
        Book book(text, {320, 240}, 1, typesetting);
        texts[k++] = book.selectedText("The", "dog.");
    }
    for (const std::string& t : texts) {
        EXPECT_EQ(t.substr(0, 4), "The ") << t;
        EXPECT_NE(t.find("brown fox\njumps over\nthe lazy dog."), std::string::npos) << t;
    }
}

} // namespace
} // namespace palmleaf
