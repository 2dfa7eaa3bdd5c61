// Refined plain text read by paragraphs: which line ends break the line,
// which fold the paragraph, which join a divided word, and that reading
// backward meets the same tokens, at the same places, as reading forward.
// Texts begin with a blank: the byte at the lower bound is never read by a
// backward scan.

#include "markup/scanner.hpp"
#include "reader_state.hpp"
#include "store/text_cursor.hpp"
#include "support/scan_book.hpp"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

using namespace palmleaf;
using palmleaf::test::ScanBook;
using Tokens = std::vector<std::string>;

namespace {

TypesettingFlags paragraphsOnly() {
    TypesettingFlags flags;
    flags.plainParagraphs = true;
    return flags;
}

void readParagraphs(ScanBook& book, TextEncoding encoding) {
    book.state().typesetting = paragraphsOnly();
    book.state().bookEncoding.encoding = encoding;
}

// Both directions' tokens, with where each begins; the backward ones put in
// text order, and each direction's last (the scan that met the end) written
// as the others are.
struct BothWays {
    Tokens forward;
    Tokens backward;
};

BothWays readBothWays(ScanBook& book) {
    BothWays both{book.forward(), book.backward()};
    for (Tokens* tokens : {&both.forward, &both.backward}) {
        if (!tokens->empty() && tokens->back() == "end") {
            tokens->pop_back();
        } else if (!tokens->empty()) {
            tokens->back() = tokens->back().substr(4);
        }
    }
    both.backward = Tokens(both.backward.rbegin(), both.backward.rend());
    return both;
}

// "w:" words in text order, with the bytes above 126 written as the scan
// book writes them; "<BR>" for a line break.
Tokens expected(const std::vector<std::string>& words) {
    Tokens tokens;
    for (const std::string& word : words) {
        tokens.push_back(word == "<BR>" ? "m:<BR>" : "w:" + test::escapeBytes(word));
    }
    return tokens;
}

struct ParagraphCase {
    std::string text;
    std::vector<std::string> tokens; // in text order
};

void expectParagraphCases(const std::vector<ParagraphCase>& cases, TextEncoding encoding) {
    for (const ParagraphCase& c : cases) {
        ScanBook book(c.text, DocumentKind::PalmDoc);
        ASSERT_TRUE(book.opened());
        readParagraphs(book, encoding);
        const BothWays both = readBothWays(book);
        EXPECT_EQ(both.forward, expected(c.tokens))
            << "forward over \"" << test::escapeBytes(c.text) << '"';
        EXPECT_EQ(both.backward, both.forward)
            << "backward over \"" << test::escapeBytes(c.text) << '"';
    }
}

} // namespace

TEST(PlainParagraphs, LineEndsBreakFoldOrJoin) {
    const std::vector<ParagraphCase> cases = {
        // A blank line ends a paragraph; a run of them is one gap.
        {" one\ntwo\n\nthree", {"one", "two", "<BR>", "<BR>", "three"}},
        {" a\n\n\n\n  \nb\n", {"a", "<BR>", "<BR>", "b", "<BR>"}},
        {" one\r\ntwo\r\n\r\nthree", {"one", "two", "<BR>", "<BR>", "three"}},
        {" one\rtwo\r\rthree", {"one", "two", "<BR>", "<BR>", "three"}},
        // Every other line end is a blank, whatever ends the line.
        {" section 10\nmakes (it)\nso; \"q\"\nend.",
         {"section", "10", "makes", "(it)", "so;", "\"q\"", "end."}},
        {" a\tb \t\nc", {"a", "b", "c"}},
        // Headings in capitals stand on their own line; a paragraph in
        // capitals, or capitals ending a sentence, is reflowed.
        {" NAME\n       apropos - search", {"NAME", "<BR>", "apropos", "-", "search"}},
        {" text here\nNO WARRANTY\nmore text",
         {"text", "here", "<BR>", "NO", "WARRANTY", "<BR>", "more", "text"}},
        {" under the\nGNU GPL.\nnext", {"under", "the", "GNU", "GPL.", "next"}},
        {" THIS SOFTWARE IS\nPROVIDED AS IS\nAND",
         {"THIS", "SOFTWARE", "IS", "PROVIDED", "AS", "IS", "AND"}},
        // A rule stands alone; other marks are text.
        {" Title\n-----\nText", {"Title", "<BR>", "-----", "<BR>", "Text"}},
        {" One\n* * *\nTwo", {"One", "<BR>", "*", "*", "*", "<BR>", "Two"}},
        {" is \"! # $\n] ^ _\"\nok", {"is", "\"!", "#", "$", "]", "^", "_\"", "ok"}},
        // List items start a line; an item's own lines are reflowed.
        {" so:\n- one\n* two\n1. three\n(a) four\nb) five",
         {"so:", "<BR>", "-", "one", "<BR>", "*", "two", "<BR>", "1.", "three", "<BR>", "(a)",
          "four", "<BR>", "b)", "five"}},
        {" 1. first item\n    goes on\n 2. next",
         {"1.", "first", "item", "goes", "on", "<BR>", "2.", "next"}},
        {" -x\n3 items", {"-x", "3", "items"}},
        // A line indented more starts a line, unless the text above
        // resumes at its column (a tagged paragraph); one indentation
        // throughout is reflowed.
        {" -d, --debug\n        Print debugging\n        information.",
         {"-d,", "--debug", "<BR>", "Print", "debugging", "information."}},
        {" -d     Print debugging\n        information.",
         {"-d", "Print", "debugging", "information."}},
        {"   The first\nline, then\n   indented",
         {"The", "first", "line,", "then", "<BR>", "indented"}},
        // A hyphen between letters at a line end joins the word; before a
        // capital it stays.
        {" Ze-\nichenkette", {"Zeichenkette"}},
        {"       Ze-\r\n       ichenkette und", {"Zeichenkette", "und"}},
        {" Handbuch-\nSeiten", {"Handbuch-Seiten"}},
        // Before a small letter it joins at any indentation (the first
        // line of a tagged paragraph goes on under its tag's text).
        {" -m TAG   sys belir-\n       tilmis", {"-m", "TAG", "sys", "belirtilmis"}},
        {" Handbuch-\n       Seiten", {"Handbuch-", "<BR>", "Seiten"}},
        {" a -\nb x--\ny z-\n'w' 3-\n4", {"a", "-", "b", "x--", "y", "z-", "'w'", "3-", "4"}},
        {" Ze- \nichen", {"Ze-", "ichen"}},
        {" Ze-\n\nichen", {"Ze-", "<BR>", "<BR>", "ichen"}},
    };
    expectParagraphCases(cases, TextEncoding::Windows1252);
}

TEST(PlainParagraphs, EveryScriptIsReflowed) {
    const std::vector<ParagraphCase> utf8 = {
        {" Поиск по\nстраницам\n\nОПИСАНИЕ\n       стро-\n       ка",
         {"Поиск", "по", "страницам", "<BR>", "<BR>", "ОПИСАНИЕ", "<BR>", "строка"}},
        {" ÜBERSICHT\n  übersicht über-\nsetzt", {"ÜBERSICHT", "<BR>", "übersicht", "übersetzt"}},
        {" Ελληνικά\nκείμενο", {"Ελληνικά", "κείμενο"}},
        // Ideographs are words of their own, the line end between two of
        // them none at all (see below); between a word and one, a blank.
        {" 中文\n字 mandb\n程序", {"中", "文", "字", "mandb", "程", "序"}},
    };
    expectParagraphCases(utf8, TextEncoding::Utf8);
    // Windows-1251 (read as its bytes here: its capitals lie where
    // Windows-1252's do).
    const std::vector<ParagraphCase> eightBit = {
        {" \xCF\xEE\xE8\xF1\xEA\n\xF1\xF2\xF0\xEE-\n\xEA\xE0\n\xCE\xCF\xC8\xD1\n\xF2",
         {"\xCF\xEE\xE8\xF1\xEA", "\xF1\xF2\xF0\xEE\xEA\xE0", "<BR>", "\xCE\xCF\xC8\xD1", "<BR>",
          "\xF2"}},
    };
    expectParagraphCases(eightBit, TextEncoding::Windows1251);
}

// Between two ideographs a line end leaves nothing: the word after it is
// drawn joined to the one before, as within a line.
TEST(PlainParagraphs, NoBlankBetweenIdeographsAcrossALineEnd) {
    ScanBook book(" 中文\n字 x\n程\n\n序", DocumentKind::PalmDoc);
    ASSERT_TRUE(book.opened());
    readParagraphs(book, TextEncoding::Utf8);
    ReaderState& state = book.state();
    setCursor(state, state.lowerBound);
    std::vector<std::pair<std::string, int>> seen;
    Token token;
    bool more = true;
    while (more) {
        more = scanForward(state, token);
        if (token.length == 0) {
            break;
        }
        seen.emplace_back(test::escapeBytes(std::string(token.view())), state.afterCut);
    }
    const std::vector<std::pair<std::string, int>> want = {{test::escapeBytes("中"), 0},
                                                           {test::escapeBytes("文"), 1},
                                                           {test::escapeBytes("字"), 1},
                                                           {"x", 0},
                                                           {test::escapeBytes("程"), 0},
                                                           {"<BR>", 0},
                                                           {"<BR>", 0},
                                                           {test::escapeBytes("序"), 0}};
    EXPECT_EQ(seen, want);
}

// Classic, and Refined with the line ends kept, read plain text as before.
TEST(PlainParagraphs, OnlyWhenOnAndLinesAreJoined) {
    ScanBook book(" Ze-\nichen\n\nNAME\nx", DocumentKind::PalmDoc);
    ASSERT_TRUE(book.opened());
    const Tokens classic = book.forward();
    EXPECT_EQ(classic, Tokens({"w:Ze-", "m:<BR>", "w:ichen", "w:NAME", "end w:x"}));
    book.state().joinLines = 0;
    const Tokens kept = book.forward();
    EXPECT_NE(kept, classic);
    book.state().typesetting = paragraphsOnly();
    EXPECT_EQ(book.forward(), kept);
}

// Generated plain texts of every kind of line end, across record ends and
// in both record formats: backward meets the forward tokens, in reverse,
// each beginning at the same place.
TEST(PlainParagraphs, BackwardTokensAreForwardTokensReversed) {
    std::mt19937 random(20270104);
    const std::vector<std::string> lineStarts = {"",    "  ",   "       ", "- ",   "* ",
                                                 "1. ", "(a) ", "\t",      "NAME", "-----"};
    const std::vector<std::string> words = {"word",
                                            "Ze-",
                                            "sed",
                                            "GNU",
                                            "(10)",
                                            "x--",
                                            "Поиск",
                                            "стро-",
                                            "中文",
                                            "字",
                                            "ÜBER",
                                            "a\x7f"
                                            "b"};
    const std::vector<std::string> lineEnds = {"\n",       "\n",      "\n", "\r\n", "\n\n",
                                               "\r\n\r\n", "\n \n\n", "\r", " \n"};
    for (int round = 0; round < 8; ++round) {
        std::string text = " ";
        while (text.size() < 9000) {
            text += lineStarts[random() % lineStarts.size()];
            const int count = 1 + static_cast<int>(random() % 8);
            for (int k = 0; k < count; ++k) {
                text += words[random() % words.size()];
                if (k + 1 < count) {
                    text += random() % 5 == 0 ? "  " : " ";
                }
            }
            text += lineEnds[random() % lineEnds.size()];
        }
        ScanBook book(text, DocumentKind::PalmDoc, round % 2 == 1);
        ASSERT_TRUE(book.opened());
        readParagraphs(book, round % 4 < 2 ? TextEncoding::Utf8 : TextEncoding::Windows1252);
        book.showStarts();
        const BothWays both = readBothWays(book);
        ASSERT_GE(both.forward.size(), 100u);
        EXPECT_EQ(both.backward, both.forward) << "round " << round;
    }
}
