// Over thousands of generated texts on narrow columns, the words drawn by
// consecutive forward lines, joined where a line divided them, are exactly
// the words of the text, in order; and every line makes progress.

#include "layout/line_layout.hpp"
#include "markup/scanner.hpp"
#include "store/text_cursor.hpp"
#include "support/line_fixture.hpp"
#include "support/word_spelling.hpp"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace palmleaf {
namespace {

using test::LineFixture;

struct GeneratedText {
    std::string text;
    std::vector<std::string> words;
};

// Tags are picked without regard to nesting, so closing tags come unopened and lists stay open. A
// tag added here must not take words out of the lines: a script, whose content the layout skips,
// or an inline table would make the expected list wrong.
constexpr std::string_view htmlTags[] = {
    "<P>",
    "</P>",
    "<BR>",
    "<BR/>",
    "<H1>",
    "</H1>",
    "<H2>",
    "</H2>",
    "<H3>",
    "</H3>",
    "<HR>",
    "<LI>",
    "<UL>",
    "</UL>",
    "<OL>",
    "</OL>",
    "<DL>",
    "<DT>",
    "<DD>",
    "</DL>",
    "<CENTER>",
    "</CENTER>",
    "<P ALIGN=RIGHT>",
    "<P ALIGN=CENTER>",
    "<DIV ALIGN=LEFT>",
    "</DIV>",
    "<BLOCKQUOTE>",
    "</BLOCKQUOTE>",
    "<B>",
    "</B>",
    "<I>",
    "</I>",
    "<U>",
    "</U>",
    "<SMALL>",
    "</SMALL>",
    "<BIG>",
    "</BIG>",
    "<PRE>",
    "</PRE>",
    "<TR>",
    "</TR>",
    "<HR width=150%>",
    "<SPAN width=200%>",
    "<!-- a comment -->",
    "<A FILEPOS=0000000001>",
    "</A>",
    "<SPAN TITLE=note>",
    "</SPAN>",
};

// Builds a text and its expected words side by side: what word() returns goes into both, while
// tags and separators go into the text alone. The tests draw their column widths from the same
// engine, so one draw more or less shifts the rounds after it.
class TextGenerator {
  public:
    explicit TextGenerator(uint32_t seed) : rng_(seed) {}

    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
    bool chance(int percent) { return between(1, 100) <= percent; }

    // A word of 1 to 40 characters, mostly short: letters, now and then a
    // hyphen inside and a closing punctuation mark at the end. In plain
    // text a word may also begin with "<" or hold an "&", which the HTML
    // rules would read otherwise.
    std::string word(bool plain = false) {
        static constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyzAEIOUaeiouy";
        const int length = chance(10) ? between(12, 40) : between(1, 11);
        std::string w;
        for (int i = 0; i < length; ++i) {
            w.push_back(letters[static_cast<std::size_t>(
                between(0, static_cast<int>(letters.size()) - 1))]);
        }
        // The index runs from 1 to length - 2, so the hyphen has a character on both sides; a word
        // of 4 takes it at 1 or 2.
        if (length > 3 && chance(15)) {
            w[static_cast<std::size_t>(between(1, length - 2))] = '-';
        }
        if (chance(10)) {
            w.push_back(".,;:!?"[between(0, 5)]);
        }
        if (plain && chance(3)) {
            w.insert(0, "<");
        }
        // In PalmDOC text these five characters are no entity, so the expected word holds them as
        // written. The longest word possible is 40 letters, a closing mark, the angle bracket and
        // these five: 47 characters.
        if (plain && chance(3)) {
            w.insert(static_cast<std::size_t>(between(0, static_cast<int>(w.size()))), "&amp;");
        }
        return w;
    }

    GeneratedText html() {
        GeneratedText g;
        const int count = between(20, 250);
        for (int i = 0; i < count; ++i) {
            g.words.push_back(word());
            g.text += g.words.back();
            while (chance(25)) {
                if (chance(50)) {
                    g.text += ' ';
                }
                g.text += htmlTags[static_cast<std::size_t>(between(0, std::size(htmlTags) - 1))];
            }
            // White space follows in all three cases, so two generated words never run together,
            // even where tags were added without a blank.
            g.text += chance(85) ? " " : (chance(50) ? "\n" : "  ");
        }
        if (chance(50)) {
            g.text.pop_back(); // the last word may end the text
        }
        return g;
    }

    GeneratedText palmDoc() {
        GeneratedText g;
        const int count = between(20, 250);
        for (int i = 0; i < count; ++i) {
            g.words.push_back(word(true));
            g.text += g.words.back();
            const int separator = between(1, 100);
            g.text += separator <= 75   ? " "
                      : separator <= 88 ? "\n"
                      : separator <= 94 ? "\r\n"
                                        : "  \n\n";
        }
        if (chance(50)) {
            g.text.pop_back();
        }
        return g;
    }

  private:
    std::mt19937 rng_;
};

// Lays out and draws the whole text forward; a false result starts a new
// column. Returns the words drawn, and fails the test when a line makes no
// progress.
std::vector<std::string> drawAllLines(LineFixture& f, std::size_t tokenBound) {
    std::vector<std::string> drawn;
    int32_t offset = f.cursorOffset();
    // Each line counted has moved the cursor forward by at least one, so a text of n bytes gives
    // at most n lines; the extra turn is for the call that finds no token.
    for (std::size_t lines = 0; lines <= tokenBound; ++lines) {
        const bool more = f.layOut();
        if (f.state->lineCount == 0) {
            EXPECT_FALSE(more) << "a line that goes on holds no token";
            return drawn;
        }
        const int32_t next = f.cursorOffset();
        EXPECT_GT(next, offset) << "a line did not move the cursor";
        if (next <= offset) {
            return drawn;
        }
        offset = next;
        f.surface.clearLog();
        f.draw(5, 20);
        for (const auto& text : f.drawnWords()) {
            drawn.push_back(text.text);
        }
        f.advance();
        // A new column starts with no words and no object. With the old values kept, an HR tag at
        // its top would count as following something and end the column at once.
        if (!more) {
            f.state->columnWords = 0;
            f.state->pageHasObject = 0;
        }
    }
    ADD_FAILURE() << "more lines than tokens";
    return drawn;
}

// Normal characters are 6 pixels wide, so the usual columns hold 6 to 26 of them and a word of 40,
// 240 pixels, fits in none; 3 columns in 100 hold only 1 to 3 characters.
int32_t columnWidth(TextGenerator& generator) {
    return generator.chance(3) ? generator.between(6, 20) : generator.between(40, 160);
}

TEST(LineLayoutProperty, ForwardLinesDrawEveryWordOfAnHtmlTextOnce) {
    TextGenerator generator(20240611);
    for (int round = 0; round < 2000; ++round) {
        const GeneratedText g = generator.html();
        LineFixture f;
        ASSERT_TRUE(f.open(g.text, columnWidth(generator)));
        const std::vector<std::string> drawn = drawAllLines(f, g.text.size());
        // A divided word is drawn in parts, the front one ending in a hyphen of its own or an
        // added one, so the two lists may differ in length and cannot be compared entry by entry.
        ASSERT_TRUE(test::spellsWords(drawn, g.words))
            << "round " << round << ", column " << f.state->columnWidth << "\ntext:  " << g.text
            << "\nwords: " << test::joinedWords(g.words) << "\ndrawn: " << test::joinedWords(drawn);
    }
}

TEST(LineLayoutProperty, ForwardLinesDrawEveryWordOfAPalmDocTextOnce) {
    TextGenerator generator(77);
    for (int round = 0; round < 1000; ++round) {
        const GeneratedText g = generator.palmDoc();
        LineFixture f;
        ASSERT_TRUE(f.open(g.text, columnWidth(generator), DocumentKind::PalmDoc));
        f.state->joinLines = generator.chance(70) ? 1 : 0;
        const std::vector<std::string> drawn = drawAllLines(f, g.text.size());
        ASSERT_TRUE(test::spellsWords(drawn, g.words))
            << "round " << round << ", column " << f.state->columnWidth << ", joinLines "
            << int(f.state->joinLines) << "\nwords: " << test::joinedWords(g.words)
            << "\ndrawn: " << test::joinedWords(drawn);
    }
}

// The words of the text as the scanner reads them, the last one (ended by
// the end of the text) included.
std::vector<std::string> scannedWords(LineFixture& f) {
    std::vector<std::string> words;
    const BookPosition start = getCursor(*f.state);
    Token token;
    for (bool more = true; more;) {
        token.length = 0;
        // The call that returns false may still have filled the token with the word that the end
        // of the text closed, so the token is looked at before the loop ends.
        more = scanForward(*f.state, token);
        if (token.isText && token.length > 0) {
            words.emplace_back(token.view());
        }
    }
    setCursor(*f.state, start);
    return words;
}

// The expected words come from the scanner's reading of the same book, so this holds the layout to
// the scanner and does not judge the scanner itself.
TEST(LineLayoutProperty, FixtureBooksAreDrawnWordForWordAndLaidOutBackToTheirStart) {
    struct Book {
        const char* path;
        DocumentKind kind;
        int32_t column;
    };
    const Book books[] = {
        {"plain/gpl3_t2p.pdb", DocumentKind::PalmDoc, 300},
        {"plain/gpl3_crlf_t2p_keep.pdb", DocumentKind::PalmDoc, 160},
        {"plain/grep_sed_conv.pdb", DocumentKind::PalmDoc, 250},
        {"html/ed_conv_stored.prc", DocumentKind::Html, 300},
        {"html/gzip_conv.prc", DocumentKind::Html, 120},
        {"images/nettle_pictures.prc", DocumentKind::Html, 200},
    };
    for (const Book& book : books) {
        SCOPED_TRACE(book.path);
        LineFixture f;
        ASSERT_TRUE(
            f.openFile(std::string(PALMLEAF_TEST_DATA) + "/" + book.path, book.column, book.kind));
        const std::vector<std::string> words = scannedWords(f);
        // A book that gave no words would pass the comparison below with two empty lists.
        ASSERT_GT(words.size(), 100u);
        const std::vector<std::string> drawn = drawAllLines(f, 1'000'000);
        EXPECT_TRUE(test::spellsWords(drawn, words))
            << drawn.size() << " words drawn of " << words.size();

        // Backward from the end, every line moves toward the start, which
        // the run reaches.
        const int32_t end = f.cursorOffset();
        int32_t offset = end;
        bool more = true;
        while (more) {
            more = f.layOut(false);
            f.advance();
            const int32_t next = f.cursorOffset();
            if (more) {
                ASSERT_LT(next, offset) << "a backward line did not move the cursor";
            } else {
                // False means that the column or the text ended, and the cursor tells which: if it
                // moved, the run goes on in a new column; if it stood still, the loop stops.
                f.state->columnWords = 0;
                more = next < offset; // a column break: go on from there
            }
            offset = next;
        }
        // A run that stalls in the middle of the text also leaves the loop quietly, so this is the
        // check that catches it.
        EXPECT_LT(offset, 8) << "the backward run stopped at " << offset << " of " << end;
    }
}

} // namespace
} // namespace palmleaf
