/*
 * Lays out short texts line by line through LineFixture, forward and backward, and checks the
 * tokens, gaps, heights and alignment of each line, then where drawing puts its words. Characters
 * of the normal font are 6 pixels wide, so the expected numbers can be worked out by hand. A test
 * usually calls layOut, reads the state or draws, and only then calls advance for the next line. A
 * false result ends the column or the text, and clearing columnWords starts a new column.
 * Alignment, pending tables and column counts pass from line to line in the reader state, so cases
 * start from a fresh one.
 */
#include "layout/line_layout.hpp"
#include "markup/tag.hpp"
#include "store/text_cursor.hpp"
#include "support/line_fixture.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace palmleaf {
namespace {

using test::LineFixture;
using Tokens = std::vector<std::string>;

// A copy of what one line left in the reader state, since laying out the next line overwrites it.
struct LaidOutLine {
    Tokens tokens;
    bool more = false;
    int16_t gapWidth = 0;
    int16_t lineHeight = 0;
    int16_t alignment = 0;
};

// Lays out the whole text forward, starting a new column after each false
// result, until a line finds no token.
std::vector<LaidOutLine> layOutAll(LineFixture& f) {
    std::vector<LaidOutLine> lines;
    for (int guard = 0; guard < 1000; ++guard) {
        const bool more = f.layOut();
        // False alone is not the end, since a line that closes a column or the text can hold
        // tokens. For "aaa bbb" the first call returns false with two tokens, which are kept, and
        // a second call finds none and stops the loop.
        if (!more && f.state->lineCount == 0) {
            break;
        }
        lines.push_back(
            {f.tokens(), more, f.state->gapWidth, f.state->lineHeight, f.state->lineAlignment});
        f.advance();
        if (!more) {
            f.state->columnWords = 0;
        }
    }
    return lines;
}

Tokens tokensOf(const std::vector<LaidOutLine>& lines) {
    Tokens all;
    for (const LaidOutLine& line : lines) {
        // The bar marks where a line begins, so comparing the flat list also compares the line
        // breaks.
        all.push_back("|");
        all.insert(all.end(), line.tokens.begin(), line.tokens.end());
    }
    return all;
}

const std::string w96(16, 'a');  // 96 pixels, no break point
const std::string w120(20, 'b'); // 120 pixels
const std::string w90(15, 'a');  // 90 pixels, no break point
const std::string w10a(10, 'a'); // 60 pixels, no break point

TEST(LineLayout, WorkedExamples) {
    struct Case {
        const char* what;
        std::string text;
        int32_t column;
        // Tokens as the layout gives them, not as written: a cut word shows its hyphen, and an
        // open list item is closed by an LI end tag that the text does not hold.
        std::vector<Tokens> lines;
        // One entry for each line: true when the next line may follow in the same column, false
        // when an object or the end of the text closes it.
        std::vector<bool> more;
        std::vector<int16_t> gaps;
    };
    // The gap shares out what the words leave. In the first case 296 - 96 - 120 = 80 goes to one
    // gap. In the second the part of 60 pixels leaves 20 for two gaps, 10 each. Five words of 60
    // in 317 leave 17 for four gaps: 4 each and 1 over. A lone part of 36 in 62 gives 26. Lines
    // that are not stretched keep a gap of 3.
    const Case cases[] = {
        {"a third word without a fitting break point goes to the next line; the gap stays 80",
         w96 + " " + w120 + " " + w90 + " ",
         296,
         {{w96, w120}, {w90}},
         {true, false},
         {80, 3}},
        {"a third word is divided where prefix and hyphen leave 3 pixels a gap",
         w96 + " " + w120 + " aaaaaaaaa-aaaaa ",
         296,
         {{w96, w120, "aaaaaaaaa-"}, {"aaaaa"}},
         {true, false},
         {10, 3}},
        {"five words with 17 pixels to spare: gap 4, the sixth word is not divided",
         "aaaaaaaaaa bbbbbbbbbb cccccccccc dddddddddd ffffffffff gggggggggg ",
         317,
         {{"aaaaaaaaaa", "bbbbbbbbbb", "cccccccccc", "dddddddddd", "ffffffffff"}, {"gggggggggg"}},
         {true, false},
         {4, 3}},
        {"a word leaving 2 pixels on an empty line is divided",
         "aaaaa-aaaa next ",
         62,
         {{"aaaaa-"}, {"aaaa", "next"}},
         {true, false},
         {26, 3}},
        {"the room left is a signed 16-bit value: a column 65536 pixels wider lays out alike",
         "aaaaa-aaaa next ",
         65536 + 62,
         {{"aaaaa-"}, {"aaaa", "next"}},
         {true, false},
         {26, 3}},
        {"a word leaving 2 pixels with no break point stays whole",
         w10a + " next ",
         62,
         {{w10a}, {"next"}},
         {true, false},
         {8, 3}},
        {"a single word wider than the column is cut at any character",
         "abcdefghijklmnopqrstuvwxyz ",
         100,
         {{"abcdefghijklmno-"}, {"pqrstuvwxyz"}},
         {true, false},
         {4, 3}},
        {"a markup token wider than the column stays alone on its line",
         "<SPAN width=150%> aaa ",
         100,
         {{"<SPAN width=150%>"}, {"aaa"}},
         {true, false},
         {3, 3}},
        {"the last line of a paragraph is not stretched",
         "<P>aaa bbb ccc</P>ddd ",
         300,
         {{"<P>", "aaa", "bbb", "ccc", "</P>"}, {"ddd"}},
         {true, false},
         {3, 3}},
        {"a list item in mid-line ends the line and begins the next",
         "<UL><LI>one two<LI>three</UL>",
         300,
         {{"<UL>"}, {"<LI>", "one", "two", "</LI>"}, {"<LI>", "three", "</LI>"}, {"</UL>"}},
         {true, true, true, true},
         {3, 3, 3, 3}},
        {"an HR after a word ends the column",
         "one <HR> two ",
         300,
         {{"one", "<HR>"}, {"two"}},
         {false, false},
         {3, 3}},
        {"an HR first in the column only ends the line",
         "<HR> two ",
         300,
         {{"<HR>"}, {"two"}},
         {true, false},
         {3, 3}},
        {"an H1 after a word ends the column, its closing tag the line",
         "one <H1>two</H1>",
         300,
         {{"one", "<H1>"}, {"two", "</H1>"}},
         {false, true},
         {3, 3}},
        {"the last word of the text is placed without a word end after it",
         "aaa bbb",
         300,
         {{"aaa", "bbb"}},
         {false},
         {3}},
        {"a skipped script is not read again when the next word goes back",
         "aaa <SCRIPT>x y z</SCRIPT> aaaaaaaaaaaa ",
         80,
         {{"aaa", "<SCRIPT>"}, {"aaaaaaaaaaaa"}},
         {true, false},
         {62, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LineFixture f;
        ASSERT_TRUE(f.open(c.text, c.column));
        const std::vector<LaidOutLine> lines = layOutAll(f);
        std::vector<Tokens> tokens;
        std::vector<bool> more;
        std::vector<int16_t> gaps;
        for (const LaidOutLine& line : lines) {
            tokens.push_back(line.tokens);
            more.push_back(line.more);
            gaps.push_back(line.gapWidth);
        }
        EXPECT_EQ(tokens, c.lines);
        EXPECT_EQ(more, c.more);
        EXPECT_EQ(gaps, c.gaps);
    }
}

TEST(LineLayout, PlainTextWordsAreDividedAsWritten) {
    // In PalmDOC text "<" begins no tag and "&amp;" is no entity, in the
    // division's second reading of a word too: the parts give the word back.
    LineFixture f;
    ASSERT_TRUE(f.open("aa <https://example.org/> bbbbbbbbbbbbbbbbbbbbbbbbbbbbb ", 100,
                       DocumentKind::PalmDoc));
    // The first line holds 12 pixels, a gap of 3 and a part of 14 characters, 84 pixels: 99 of
    // 100. The long word is cut twice, 6, 15 and 8 letters, and each added hyphen takes its 6
    // pixels from the column too.
    EXPECT_EQ(tokensOf(layOutAll(f)),
              (Tokens{"|", "aa", "<https://exam-", "|", "ple.org/>", "bbbbbb-", "|",
                      "bbbbbbbbbbbbbbb-", "|", "bbbbbbbb"}));
    LineFixture g;
    ASSERT_TRUE(g.open("aa bbbbb&amp;ccccccccccc ", 80, DocumentKind::PalmDoc));
    // The cut falls inside the ampersand sequence, which is possible only because its five
    // characters are placed one by one.
    EXPECT_EQ(tokensOf(layOutAll(g)),
              (Tokens{"|", "aa", "bbbbb&am-", "|", "p;cccccccc-", "|", "ccc"}));
}

TEST(LineLayout, AWordWhosePartWouldNotBeItsFrontIsCarriedWhole) {
    // Division never cuts where the part would be other than the word's
    // front. A run stores its 147th and later characters over each other,
    // so a cut there would end in whatever was stored last (the blank after
    // the word, a character an entity replaced), and a PalmDOC word keeps
    // 150 characters where its plain reading keeps 146; a cut after a
    // leading hyphen would keep nothing of the word. Such a word is not
    // divided: it goes whole to the next line, or stays whole on its own.
    std::string ab146;
    // 73 pairs make 146 characters, so the hyphen that follows in the second case is the 147th,
    // the first to be stored over.
    for (int k = 0; k < 73; ++k) {
        ab146 += "ab";
    }
    struct Case {
        const char* what;
        std::string text;
        int32_t columnWidth;
        DocumentKind kind;
        Tokens tokens;
    };
    // The widths put the possible cut at the critical character: 885 pixels have room for 147
    // characters (882), and 9 pixels for just one, the leading hyphen.
    const Case cases[] = {
        {"plain: the part would end in the blank after the word",
         "aa " + std::string(200, 'm') + " next ",
         905,
         DocumentKind::PalmDoc,
         {"|", "aa", "|", std::string(150, 'm'), "|", std::string(49, 'm'), "next"}},
        {"html: the hyphen the part would end in was replaced by the next character",
         ab146 + "-y&hellip;zz next ",
         885,
         DocumentKind::Html,
         {"|", ab146 + "...", "|", "z", "next"}},
        {"the only part that fits is the leading hyphen",
         "-abcdefgh next ",
         9,
         DocumentKind::Html,
         {"|", "-abcdefgh", "|", "next"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LineFixture f;
        ASSERT_TRUE(f.open(c.text, c.columnWidth, c.kind));
        EXPECT_EQ(tokensOf(layOutAll(f)), c.tokens);
    }
}

TEST(LineLayout, JustifiedLinesAreDrawnWithTheLastWordFlushRight) {
    struct Case {
        const char* what;
        std::string text;
        int32_t column;
        std::vector<int32_t> xs; // of the first line's words, column left 20
        std::vector<int32_t> gapXs;
    };
    // The last word ends at 20 plus the column width, as in the first case 196 + 120 = 316. In the
    // third case words of 60 with gaps of 4 start at 20, 84, 148 and 212; the fifth would start at
    // 276 but takes the odd pixel, so it starts at 277 and ends at 337. Its blanks are drawn one
    // gap width before it, at 273, not where the fourth word ends.
    const Case cases[] = {
        {"two words: the second ends at the right edge",
         w96 + " " + w120 + " " + w90 + " ",
         296,
         {20, 196},
         {116}},
        {"a divided word ends the line at the right edge",
         w96 + " " + w120 + " aaaaaaaaa-aaaaa ",
         296,
         {20, 126, 256},
         {116, 246}},
        {"the remainder of the gaps goes before the last word",
         "aaaaaaaaaa bbbbbbbbbb cccccccccc dddddddddd ffffffffff gggggggggg ",
         317,
         {20, 84, 148, 212, 277},
         {80, 144, 208, 273}},
        {"a paragraph's last line keeps its gaps of 3",
         "<P>aaa bbb ccc</P>ddd ",
         300,
         {32, 53, 74},
         {50, 71}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool underlined : {false, true}) {
            // Underlined, the blanks of each gap are drawn too, in the style
            // of the word after them; plain, they would paint nothing.
            LineFixture f;
            // The U tag takes no room on the line, so the same word positions are expected with
            // and without it.
            ASSERT_TRUE(f.open((underlined ? "<U>" : "") + c.text, c.column));
            ASSERT_TRUE(f.layOut());
            f.draw(10, 20);
            std::vector<int32_t> xs;
            std::vector<int32_t> gapXs;
            for (const auto& drawn : f.surface.texts()) {
                (drawn.text == "     " ? gapXs : xs).push_back(drawn.x);
            }
            EXPECT_EQ(xs, c.xs);
            EXPECT_EQ(gapXs, underlined ? c.gapXs : std::vector<int32_t>{});
        }
    }
}

TEST(LineLayout, WordsOfALineShareTheirBottomEdge) {
    LineFixture f;
    ASSERT_TRUE(f.open("<P>aaa <BIG>bbb</BIG> ccc ", 300));
    EXPECT_FALSE(f.layOut());
    EXPECT_EQ(f.state->lineHeight, 20); // a line that begins with <P> is at least 20 high
    f.draw(10, 20);
    const auto drawn = f.drawnWords();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[1].fontHeight, 14);
    for (const auto& word : drawn) {
        // The line is drawn from 10 down and is 20 high, so its bottom is 30. The big word's box
        // of 16 has its top at 14, the others' boxes of 14 at 16.
        const int32_t height = word.fontHeight == 14 ? 16 : 14;
        EXPECT_EQ(LineFixture::boxTop(word) + height, 30) << word.text;
    }
}

TEST(LineLayout, AlignmentFollowsTheTagsUntilAClosingRowResetsIt) {
    LineFixture f;
    ASSERT_TRUE(f.open("<P ALIGN=RIGHT>aaa bbb ccc ddd</P>eee fff ", 60));
    const std::vector<LaidOutLine> lines = layOutAll(f);
    EXPECT_EQ(tokensOf(lines), (Tokens{"|", "<P ALIGN=RIGHT>", "aaa", "bbb", "|", "ccc", "ddd",
                                       "</P>", "|", "eee", "fff"}));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].alignment, alignRight);
    EXPECT_EQ(lines[1].alignment, alignRight);
    // The closing tag stands on the second line but only sets the alignment of the line after it,
    // so the second is still right-aligned.
    EXPECT_EQ(lines[2].alignment, alignJustified);

    // Drawn right-aligned: placed by the line's extent, the last token at
    // the right edge.
    LineFixture g;
    ASSERT_TRUE(g.open("<P ALIGN=RIGHT>aaa bbb ccc ddd</P>", 60));
    ASSERT_TRUE(g.layOut());
    g.draw(0, 0);
    const auto drawn = g.drawnWords();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].x, 15);
    // The word is 18 pixels wide, so from 42 it ends at 60, the width of the column.
    EXPECT_EQ(drawn[1].x, 42);
}

TEST(LineLayout, CentredLinesArePlacedByHalfTheirSpareWidth) {
    LineFixture f;
    ASSERT_TRUE(f.open("<CENTER>aaa bbb</CENTER> ", 300));
    ASSERT_TRUE(f.layOut()); // the opening tag ends its own line
    EXPECT_EQ(f.state->lineAlignment, alignCentre);
    f.advance();
    EXPECT_FALSE(f.layOut());
    EXPECT_EQ(f.tokens(), (Tokens{"aaa", "bbb", "</CENTER>"}));
    // The closing tag is already on this line, yet the line stays centred; only nextAlignment has
    // gone back to justified.
    EXPECT_EQ(f.state->lineAlignment, alignCentre);
    EXPECT_EQ(f.state->nextAlignment, alignJustified);
    f.draw(0, 20);
    const auto drawn = f.drawnWords();
    ASSERT_EQ(drawn.size(), 2u);
    // (300 - 45) / 2 is 127 in whole pixels, so the first word starts at 147 and the second 21
    // further on, after 18 pixels of letters and a gap of 3.
    EXPECT_EQ(drawn[0].x, 20 + (300 - 45) / 2);
    EXPECT_EQ(drawn[1].x, 20 + (300 - 45) / 2 + 21);

    // A word divided on a centred line is placed by the part drawn.
    LineFixture g;
    ASSERT_TRUE(g.open("<CENTER>abcdefghijklmnopqrstuvwxyz</CENTER>", 100));
    ASSERT_TRUE(g.layOut());
    g.advance();
    ASSERT_TRUE(g.layOut());
    EXPECT_EQ(g.tokens(), (Tokens{"abcdefghijklmno-"}));
    // 15 letters and the hyphen take 96 pixels, and a gap of 3 is counted with them. Half of the
    // one pixel left is 0, so the part starts at the column's left edge. The whole word, 156
    // pixels, would have given a negative spare width.
    EXPECT_EQ(g.state->lineExtent, 99);
    g.draw(0, 20);
    ASSERT_EQ(g.drawnWords().size(), 1u);
    EXPECT_EQ(g.drawnWords()[0].x, 20);
}

TEST(LineLayout, SetAlignmentFromTag) {
    struct Case {
        const char* tag;
        int16_t line, next;
    };
    const Case cases[] = {
        {"<CENTER>", alignCentre, alignCentre},
        {"<P ALIGN=center>", alignCentre, alignCentre},
        {"<p align=\"Left\">", alignLeft, alignLeft},
        {"<DIV ALIGN=RIGHT>", alignRight, alignRight},
        {"<P ALIGN=justify>", alignJustified, alignJustified},
        {"<H2>", alignJustified, alignJustified},
        {"</P>", alignRight, alignJustified}, // a closing tag leaves the current line alone
        {"<CENTER ALIGN=RIGHT>", alignCentre, alignCentre},
    };
    for (const Case& c : cases) {
        auto state = makeReaderState();
        // Both values start as right, which is not the default, so a value the tag leaves alone
        // can be told from one it resets. The H2 without an ALIGN turns both to justified, while
        // the closing P leaves the first at right.
        state->lineAlignment = alignRight;
        state->nextAlignment = alignRight;
        Token token;
        const std::string_view text = c.tag;
        for (std::size_t i = 0; i < text.size(); ++i) {
            token.text[static_cast<std::ptrdiff_t>(i)] = text[i];
        }
        token.length = static_cast<int16_t>(text.size());
        parseTag(*state, token, state->currentTag);
        setAlignmentFromTag(*state, state->currentTag);
        EXPECT_EQ(state->lineAlignment, c.line) << c.tag;
        EXPECT_EQ(state->nextAlignment, c.next) << c.tag;
    }
}

TEST(LineLayout, ColumnBreaksCountObjectsOnThePageForward) {
    LineFixture f;
    ASSERT_TRUE(f.open("<HR> two ", 300));
    // With no object on the page, an HR first in its column returns true, as in the worked
    // examples. The flag alone turns it into a column break here, though the column has no words
    // yet.
    f.state->pageHasObject = 1;
    EXPECT_FALSE(f.layOut());
    EXPECT_EQ(f.tokens(), (Tokens{"<HR>"}));
}

TEST(LineLayout, AFullBufferSendsItsLastTwoTokensBack) {
    std::string text;
    // By width all 60 words would fit, 60 x 6 and 59 gaps of 3 making 537 pixels of 1000, so only
    // the full buffer can end the first line.
    for (int i = 0; i < 60; ++i) {
        text += "a ";
    }
    LineFixture f;
    ASSERT_TRUE(f.open(text, 1000));
    ASSERT_TRUE(f.layOut());
    EXPECT_EQ(f.state->lineCount, 48);
    EXPECT_EQ(f.state->lineWords, 48);
    EXPECT_EQ(f.state->gapWidth, (1000 - 48 * 6) / 47);
    // Word n, counted from 0, starts at offset 2n, so the 49th starts at 96 and the blank before
    // it is at 95. The cursor has to go back there, or the words sent back would be missing from
    // the next line.
    EXPECT_EQ(f.cursorOffset(),
              95); // on the blank before the 49th word, which begins the next line
    f.advance();
    EXPECT_FALSE(f.layOut());
    EXPECT_EQ(f.state->lineCount, 12);
}

TEST(LineLayout, BackwardRunsMeasureTheSameLines) {
    const std::string text = "  aaa bbb<BR>ccc ddd eee<BR>fff<BR>";
    LineFixture f;
    ASSERT_TRUE(f.open(text, 300));
    const std::vector<LaidOutLine> forward = layOutAll(f);
    ASSERT_EQ(tokensOf(forward), (Tokens{"|", "aaa", "bbb", "<BR>", "|", "ccc", "ddd", "eee",
                                         "<BR>", "|", "fff", "<BR>"}));

    LineFixture b;
    ASSERT_TRUE(b.open(text, 300));
    setCursor(*b.state, BookPosition{0, static_cast<int32_t>(text.size())});
    std::vector<Tokens> backward;
    std::vector<int16_t> heights;
    std::vector<int32_t> widths;
    bool more = true;
    while (more) {
        // The line is recorded even when the result is false, since the run's last line, the one
        // at the start of the text, returns false and still holds words.
        more = b.layOut(false);
        backward.push_back(b.tokens());
        heights.push_back(b.state->lineHeight);
        widths.push_back(b.state->lineWidth);
        b.advance();
    }
    // Backward the line-break tag comes first, so each line's break belongs
    // to the line before; the words and their measures are the same.
    EXPECT_EQ(backward,
              (std::vector<Tokens>{
                  {"<BR>"}, {"fff", "<BR>"}, {"eee", "ddd", "ccc", "<BR>"}, {"bbb", "aaa"}}));
    EXPECT_EQ(heights, (std::vector<int16_t>{10, 14, 14, 14}));
    // lineWidth counts the words without gaps or tags: three words of 18 pixels give 54.
    EXPECT_EQ(widths, (std::vector<int32_t>{0, 18, 54, 36}));
}

TEST(LineLayout, BackwardRunsKeepAnOverflowingWordWhole) {
    const std::string text = "  xx aaaaaaaaa-aaaaa yy";
    LineFixture f;
    ASSERT_TRUE(f.open(text + " ", 100));
    EXPECT_EQ(tokensOf(layOutAll(f)), (Tokens{"|", "xx", "aaaaaaaaa-", "|", "aaaaa", "yy"}));

    LineFixture b;
    ASSERT_TRUE(b.open(text, 100));
    setCursor(*b.state, BookPosition{0, static_cast<int32_t>(text.size())});
    EXPECT_TRUE(b.layOut(false));
    // 12 and 90 pixels make 102, more than the column's 100, and both words still stay on the
    // line. Backward lines can therefore break at other places than the forward ones, where the
    // same word is cut after its hyphen.
    EXPECT_EQ(b.tokens(), (Tokens{"yy", "aaaaaaaaa-aaaaa"}));
    EXPECT_EQ(b.state->lineWords, 2);
    b.advance();
    EXPECT_FALSE(b.layOut(false));
    EXPECT_EQ(b.tokens(), (Tokens{"xx"}));
}

TEST(LineLayout, AnInlineTableIsReadByTheLineAfterTheOneThatMetIt) {
    const std::string text =
        "aaa <TABLE inline=\"true\"><TR><TD>x</TD><TD>y</TD></TR></TABLE> bbb ";
    LineFixture f;
    ASSERT_TRUE(f.open(text, 300));
    ASSERT_TRUE(f.layOut());
    EXPECT_EQ(f.tokens(), (Tokens{"aaa", "<TABLE inline=\"true\">"}));
    EXPECT_EQ(f.state->tablePending, 1);
    f.advance();
    EXPECT_FALSE(f.layOut());
    // This call places no words: it reads the whole table, sets tableReady and returns false with
    // a height of 0. The text after the table comes with the call after it.
    EXPECT_EQ(f.state->tableReady, 1);
    EXPECT_EQ(f.state->lineHeight, 0);
    EXPECT_EQ(f.state->tableRowCount, 1);
    // The column is the first index and the row the second, so this is the second cell of the only
    // row.
    EXPECT_EQ(f.state->tableCells[1][0].text, "y ");
    EXPECT_FALSE(f.layOut());
    EXPECT_EQ(f.tokens(), (Tokens{"bbb"}));

    // A table without inline="true" is laid out as text.
    LineFixture g;
    ASSERT_TRUE(g.open("aaa <TABLE><TR><TD>x ", 300));
    ASSERT_TRUE(g.layOut());
    EXPECT_EQ(g.state->tablePending, 0);
}

TEST(LineLayout, ATablePendingFromALineThatWasNotPlacedIsReadAgainWithThatLine) {
    const std::string text = "aaa <TABLE inline=\"true\"><TR><TD>x</TD></TR></TABLE> bbb ";
    LineFixture f;
    ASSERT_TRUE(f.open(text, 300));
    const BookPosition lineStart = getCursor(*f.state);
    ASSERT_TRUE(f.layOut());
    ASSERT_EQ(f.state->tablePending, 1);

    // The column ended before this line: the next column starts at the
    // line's start again, and the line's words come first.
    setCursor(*f.state, lineStart);
    // Only the cursor went back; tablePending is still 1 from the first call. If that flag alone
    // decided, this call would look for a table at "aaa" and the line's words would be lost.
    ASSERT_TRUE(f.layOut());
    EXPECT_EQ(f.tokens(), (Tokens{"aaa", "<TABLE inline=\"true\">"}));
    EXPECT_EQ(f.state->tablePending, 1);
    EXPECT_EQ(f.state->tableReady, 0);

    // A backward run never reads a table.
    setCursor(*f.state, lineStart);
    EXPECT_FALSE(f.layOut(false));
    EXPECT_EQ(f.state->tableReady, 0);
    // The backward call also clears the flag, so a later forward line does not take over a table
    // from before it.
    EXPECT_EQ(f.state->tablePending, 0);
}

TEST(LineLayout, StyleChangesSelectFontsForDrawingFromTheLineStart) {
    LineFixture f;
    ASSERT_TRUE(f.open("a <B>b</B> <U>c d</U> e ", 300));
    EXPECT_FALSE(f.layOut());
    // Measuring has gone through the styles up to the end of the line, while drawing starts with
    // the style of its first word, so a font must be selected again.
    EXPECT_EQ(f.state->fontDirty, 1);
    f.surface.clearLog();
    f.draw(0, 0);
    const auto& texts = f.surface.texts();
    // Five words and one gap. Only the gap between the two underlined words is drawn; the others
    // would paint nothing, and none is drawn before "c", the first word after the U tag.
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[0].text, "a");
    EXPECT_FALSE(texts[0].bold);
    EXPECT_EQ(texts[1].text, "b");
    EXPECT_TRUE(texts[1].bold);
    EXPECT_EQ(texts[2].text, "c");
    EXPECT_TRUE(texts[2].underline);
    // The gap before an underlined word is underlined too.
    EXPECT_EQ(texts[3].text, "     ");
    EXPECT_TRUE(texts[3].underline);
    EXPECT_EQ(texts[3].x, texts[4].x - f.state->gapWidth);
    EXPECT_EQ(texts[4].text, "d");
    EXPECT_EQ(texts[5].text, "e");
    EXPECT_FALSE(texts[5].underline);
    EXPECT_FALSE(texts[5].bold);
}

} // namespace
} // namespace palmleaf
