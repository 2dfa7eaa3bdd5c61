// MOBI books on the page, with FakeSurface's fixed metrics (at size 10 a
// byte is 5 pixels wide and a line of words 12 pixels high; the text area
// begins at y = 5): page breaks (and the blank page one may leave at the
// end), paragraph spacing, and pictures measured from their headers,
// scaled to the column and drawn whole or as a box.

#include "book_open.hpp"
#include "bookwriter/mobi_book.hpp"
#include "layout/page_composition.hpp"
#include "layout/paging.hpp"
#include "markup/typesetting_state.hpp"
#include "reader_state.hpp"
#include "store/text_cursor.hpp"
#include "support/bmp_builder.hpp"
#include "support/book_builder.hpp"
#include "support/fake_surface.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace palmleaf {
namespace {

using test::FakeSurface;

constexpr int32_t lineHeight = 12;
constexpr int wordsPerLine = 11; // of "wNNN " in a 280-pixel column

std::string words(int count, int first = 0) {
    std::string text;
    for (int i = first; i < first + count; ++i) {
        const int n = i % 1000;
        text += "w" + std::string(n < 10 ? "00" : (n < 100 ? "0" : "")) + std::to_string(n) + " ";
    }
    return text;
}

const std::string head = "<html><head></head><body>";

struct Book {
    test::TempFolder folder;
    std::unique_ptr<ReaderState> state = makeReaderState();
    FakeSurface surface;
    Book(const std::string& body, Size view, bool mobi = true,
         std::vector<std::vector<uint8_t>> pictures = {})
        : surface(view) {
        std::string path;
        if (mobi) {
            bookwriter::MobiBook book;
            book.text = head + body;
            book.pictures = std::move(pictures);
            path = folder.write("book.mobi",
                                bookwriter::writePalmDatabase(bookwriter::mobiDatabase(book)));
        } else {
            path = folder.write("book.pdb", test::BookBuilder().text(head + body).build());
        }
        EXPECT_TRUE(openBook(*state, path));
        state->fontSize = 10;
    }
    ReaderState& s() { return *state; }
    void compose() {
        surface.clearLog();
        composePage(*state, surface);
    }
    std::vector<std::string> drawnWords() const {
        std::vector<std::string> out;
        for (const auto& text : surface.texts()) {
            if (!text.inBox && text.text.find_first_not_of(' ') != std::string::npos) {
                out.push_back(text.text);
            }
        }
        return out;
    }
};

// A view of `lines` lines of 12 pixels in columns of 280 pixels.
Size viewFor(int lines, int columns = 1) {
    return {20 + columns * 300, 5 + lines * lineHeight + 5};
}

constexpr std::string_view pageBreak = "<mbp:pagebreak/>";

TEST(MobiLayout, APageBreakEndsThePageEvenWithColumnsLeft) {
    const std::string body = words(2 * wordsPerLine) + std::string(pageBreak) + words(40, 100);
    Book book(body, viewFor(10, 2));
    book.s().columnCount = 2;
    book.compose();
    EXPECT_EQ(book.drawnWords().size(), 2u * wordsPerLine);
    const int32_t after =
        static_cast<int32_t>(head.size() + body.find(pageBreak) + pageBreak.size());
    EXPECT_EQ(book.s().pageEnd, (BookPosition{0, after}));
    ASSERT_TRUE(nextPage(book.s(), book.surface));
    book.compose();
    EXPECT_EQ(book.drawnWords().front(), "w100");
    EXPECT_EQ(book.drawnWords().size(), 40u);
}

TEST(MobiLayout, APageBreakWhereAPageBeginsMakesNoEmptyPage) {
    // Ten full lines fill the first page exactly; the break after them is
    // where the second page begins, and that page shows the words after it.
    for (const std::string_view tag :
         {std::string_view("<mbp:pagebreak/>"), std::string_view("<mbp:pagebreak>")}) {
        SCOPED_TRACE(std::string(tag));
        const std::string body =
            std::string(tag) + words(10 * wordsPerLine) + std::string(tag) + words(5, 500);
        Book book(body, viewFor(10));
        book.compose();
        EXPECT_EQ(book.drawnWords().size(),
                  10u * wordsPerLine); // the break at the start ended nothing
        ASSERT_TRUE(nextPage(book.s(), book.surface));
        book.compose();
        ASSERT_FALSE(book.drawnWords().empty());
        EXPECT_EQ(book.drawnWords().front(), "w500");
        EXPECT_FALSE(nextPage(book.s(), book.surface) &&
                     (book.compose(), !book.drawnWords().empty()));
    }
}

TEST(MobiLayout, BackwardAPageNeverSpansAPageBreak) {
    // 25 lines, a break, 3 lines, a break, 5 lines; pages of 10 lines.
    const std::string body = words(25 * wordsPerLine) + std::string(pageBreak) +
                             words(3 * wordsPerLine, 300) + std::string(pageBreak) +
                             words(5 * wordsPerLine, 600);
    Book book(body, viewFor(10));
    const std::size_t second = head.size() + body.rfind(pageBreak);
    ASSERT_TRUE(goToPosition(book.s(), book.surface,
                             BookPosition{static_cast<int32_t>((second + pageBreak.size()) / 4096),
                                          static_cast<int32_t>((second + pageBreak.size()) % 4096)},
                             LayoutSnapshot{}));
    book.compose();
    EXPECT_EQ(book.drawnWords().front(), "w600");
    ASSERT_TRUE(previousPage(book.s(), book.surface));
    book.compose();
    // The page before holds the three lines between the breaks, no more.
    EXPECT_EQ(book.drawnWords().size(), 3u * wordsPerLine);
    EXPECT_EQ(book.drawnWords().front(), "w300");
    ASSERT_TRUE(previousPage(book.s(), book.surface));
    book.compose();
    EXPECT_EQ(book.drawnWords().back(), words(1, 25 * wordsPerLine - 1).substr(0, 4));
}

TEST(MobiLayout, APageBreakInATextBookChangesNothing) {
    const std::string body = words(2 * wordsPerLine) + std::string(pageBreak) + words(40, 100);
    Book book(body, viewFor(10), false);
    book.compose();
    EXPECT_EQ(book.drawnWords().size(), 2u * wordsPerLine + 40u);
}

TEST(MobiLayout, ParagraphHeightGivesParagraphSpacing) {
    // A line that begins with a spaced paragraph is as high as one that
    // begins with <P>; "0pt" gives no spacing.
    // The words sit on the line's bottom, so the first word's baseline
    // shows the first line's height.
    auto firstWordBaseline = [](const std::string& paragraph) {
        Book book(paragraph + words(2 * wordsPerLine), viewFor(10));
        book.compose();
        const auto& texts = book.surface.texts();
        return texts.empty() ? -1 : texts.front().baselineY;
    };
    const int32_t spaced = firstWordBaseline("<p>");
    const int32_t plain = firstWordBaseline("<span>");
    ASSERT_GT(spaced, plain);
    EXPECT_EQ(firstWordBaseline("<p height=\"1em\" width=\"0pt\">"), spaced);
    EXPECT_EQ(firstWordBaseline("<p height=\"2pt\">"), spaced);
    EXPECT_EQ(firstWordBaseline("<p height=\"0pt\" width=\"-14pt\">"), plain);
    EXPECT_EQ(firstWordBaseline("<p width=\"20pt\">"), plain);
}

TEST(MobiLayout, ParagraphWidthGivesAFirstLineIndentWhereSound) {
    // The first word's x shows the first line's indent: the column begins
    // at x = 20, is 280 wide, and an em is the line height of 12.
    struct Row {
        const char* paragraph;
        bool mobi;
        int32_t indent;
    };
    const Row rows[] = {
        {"<p>", true, 12}, // no width: the indent of <P>
        {"<p width=\"20pt\">", true, 20},
        {"<p width=\"1em\">", true, 12},
        {"<p width=\"1.5em\">", true, 18},
        {"<p width=\"30\">", true, 30},
        {"<p width=\"25px\" height=\"1em\">", true, 25},
        {"<p width=\"0pt\">", true, 0},
        {"<p width=\"-14pt\">", true, 0}, // a hanging first line: none
        {"<p width=\"-1em\">", true, 0},
        {"<p width=\"200pt\">", true, 93}, // kept to a third of the column
        {"<p width=\"281pt\">", true, 0},  // wider than the column
        {"<p width=\"99999999999999999999999em\">", true, 0},
        {"<p width=\"2in\">", true, 0},
        {"<p width=\"\">", true, 0},
        {"<p width=\"em\">", true, 0},
        // Text books keep their own reading of the attribute.
        {"<p width=\"20pt\">", false, 20},
        {"<p width=\"1em\">", false, 0},
        {"<p width=\"-14pt\">", false, -14},
        {"<p>", false, 12},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.paragraph) + (row.mobi ? " mobi" : " text"));
        Book book(std::string(row.paragraph) + words(2 * wordsPerLine), viewFor(10), row.mobi);
        book.compose();
        const auto& texts = book.surface.texts();
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.front().x, 20 + row.indent);
    }
}

std::vector<uint8_t> png(uint32_t width, uint32_t height) {
    std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                              0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    for (uint32_t v : {width, height}) {
        for (int i = 0; i < 4; ++i) {
            b.push_back(static_cast<uint8_t>(v >> (24 - 8 * i)));
        }
    }
    b.insert(b.end(), {8, 6, 0, 0, 0});
    return b;
}

TEST(MobiLayout, PicturesAreScaledToTheColumnAndDrawnWhole) {
    // The column is 280 wide and 120 high (10 lines): the room is 270 x 110.
    struct Row {
        const char* name;
        std::vector<uint8_t> picture;
        bool decodes;
        const char* logged;
    };
    const Row rows[] = {
        {"fits", png(100, 50), true, "drawEncodedPicture 20 5 120 55"},
        {"wider than the column", png(540, 100), true, "drawEncodedPicture 20 5 290 55"},
        {"taller than the column", png(100, 460), true, "drawEncodedPicture 20 5 45 120"},
        {"cannot be decoded: its box", png(100, 50), false, "fillRectangle 20 5 120 55"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Book book("<img recindex=\"00001\"> after", viewFor(10), true, {row.picture});
        book.surface.decodesPictures = row.decodes;
        book.compose();
        bool found = false;
        for (const std::string& line : book.surface.log()) {
            found = found || line.rfind(row.logged, 0) == 0;
        }
        EXPECT_TRUE(found) << row.logged;
    }
    // A picture whose header gives no size takes no room and draws nothing.
    Book broken("<img recindex=\"00001\"> after", viewFor(10), true,
                {{'G', 'I', 'F', '8', '9', 'a', 0}});
    broken.compose();
    EXPECT_TRUE(broken.surface.logOf("drawEncodedPicture").empty());
}

// A page break near the end of the book followed by markup that draws
// nothing leaves a blank page after it in Classic, as designed; with
// noBlankLastPage the page before the break is the last. Anything that
// draws after the break (a word, an entity, a rule, a picture) still
// makes a page of its own, in both.
TEST(MobiLayout, NoBlankLastPageAfterATrailingPageBreak) {
    struct Case {
        std::string tail; // after the break
        int pages;        // with the flag; Classic: 2
    };
    const Case cases[] = {
        {"</p></body></html>", 1},
        {"<a ></a> <a ></a> <a ></a></body></html>", 1},
        {"<p><b><font size=\"5\"></font></b></p><br><div></div>", 1},
        {"<!-- the end --></body></html>", 1},
        {"<mbp:pagebreak/></body></html>", 1},
        {"<p>w999</p></body></html>", 2},
        {"&amp;</body></html>", 2},
        {"<hr></body></html>", 2},
        {"<img recindex=\"00001\"></body></html>", 2},
    };
    TypesettingFlags flag;
    flag.noBlankLastPage = true;
    for (const Case& c : cases) {
        for (const bool on : {false, true}) {
            SCOPED_TRACE(c.tail + (on ? " with the flag" : " in Classic"));
            Book book("<p>" + words(3) + "</p>" + std::string(pageBreak) + c.tail, viewFor(10),
                      true, {png(20, 10)});
            setTypesetting(book.s(), on ? flag : TypesettingFlags{});
            int pages = 1;
            book.compose();
            while (pages < 10 && nextPage(book.s(), book.surface)) {
                book.compose();
                ++pages;
            }
            EXPECT_EQ(pages, on ? c.pages : 2);
            // Turning back from the last page reaches the first.
            EXPECT_EQ(previousPage(book.s(), book.surface), pages > 1);
        }
    }
}

} // namespace
} // namespace palmleaf
