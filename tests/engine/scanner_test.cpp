// Token scanning, forward and backward over the same texts. Texts that are
// meant to be read whole backward begin with a blank: the byte at the lower
// bound is never read by a backward scan.

#include "markup/palmdoc_scanner.hpp"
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

struct ScanCase {
    std::string text;
    Tokens forward;
    Tokens backward; // from the end of the text, in the order met
};

std::string repeat(char c, int n) {
    return std::string(static_cast<std::size_t>(n), c);
}

void expectCases(const std::vector<ScanCase>& cases, DocumentKind kind, uint8_t joinLines = 1,
                 int16_t charsetCode = 0) {
    for (const ScanCase& c : cases) {
        ScanBook book(c.text, kind);
        ASSERT_TRUE(book.opened());
        book.state().joinLines = joinLines;
        book.state().charsetCode = charsetCode;
        EXPECT_EQ(book.forward(), c.forward)
            << "forward over \"" << test::escapeBytes(c.text) << '"';
        EXPECT_EQ(book.backward(), c.backward)
            << "backward over \"" << test::escapeBytes(c.text) << '"';
    }
}

} // namespace

TEST(HtmlScanner, WordsTagsCommentsAndEntities) {
    const std::vector<ScanCase> cases = {
        {" Hello  <B>world</B>",
         {"w:Hello", "m:<B>", "w:world", "m:</B>", "end"},
         {"m:</B>", "w:world", "m:<B>", "end w:Hello"}},
        {" <!-- note -->x", {"c:<!->", "end w:x"}, {"w:x", "c:<!->", "end"}},
        // A comment ends at the first "->"; an empty one closes at once.
        {" <!-- a -> b -->c", {"c:<!->", "w:b", "end w:-->c"}, {}},
        {" <!->x", {"c:<!->", "end w:x"}, {"w:x", "c:<!->", "end"}},
        {" <!DOCTYPE html>x",
         {"m:<!DOCTYPE html>", "end w:x"},
         {"w:x", "m:<!DOCTYPE html>", "end"}},
        // Backward, any tag ending in "->" is a comment back to the nearest "<!".
        {" <!-- c --> <b x=-> w", {"c:<!->", "m:<b x=->", "end w:w"}, {"w:w", "c:<!->", "end"}},
        {" a\r\n\tb", {"w:a", "end w:b"}, {"w:b", "end w:a"}},
        {" caf&eacute; &lt;tag&gt;", {"w:caf\\xE9", "end w:<tag>"}, {"w:<tag>", "end w:caf\\xE9"}},
        {" a&nbsp;b c", {"w:a b", "end w:c"}, {"w:c", "end w:a b"}},
        {" x&#8230;y", {"end w:x...y"}, {"end w:x...y"}},
        {" &oelig;uvre", {"end w:oeuvre"}, {"end w:oeuvre"}},
        {" <p title=&quot;x&quot;>", {"m:<p title=\"x\">", "end"}, {"m:<p title=\"x\">", "end"}},
        // DEL is dropped after the first position, kept at it.
        {" ab\x7f"
         "c <p\x7f align=x>",
         {"w:abc", "m:<p align=x>", "end"},
         {"m:<p align=x>", "end w:abc"}},
        {" \x7f"
         "ab",
         {"end w:\\x7Fab"},
         {"end w:ab"}},
        // A DEL after an entity leaves the entity's character as stored:
        // it neither ends the word, nor starts a tag, nor is decoded again.
        {" a&gt;\x7f"
         "b c&lt;\x7f"
         "d",
         {"w:a>b", "end w:c<d"},
         {"w:c<d", "end w:a>b"}},
        {" &lt;\x7f"
         "b",
         {"end w:<b"},
         {"end w:<b"}},
        {" &amp;\x7f"
         "lt;",
         {"end w:&lt;"},
         {}},
        // A tag cut off by the end of the text is delivered without ">".
        {" x <b", {"w:x", "end m:<b"}, {"w:<b", "end w:x"}},
        {" a & b", {"w:a", "w:&", "end w:b"}, {"w:b", "w:&", "end w:a"}},
        {" ab&", {"end w:ab&"}, {"end w:ab&"}},
        // Typographic bytes are normalised in every token.
        {" \x93q\x94 \x85", {"w:'q'", "end w:."}, {"w:.", "end w:'q'"}},
    };
    // The third case is checked forward only (its backward reading merges
    // across the comment, covered by the "->" case).
    std::vector<ScanCase> both;
    for (const ScanCase& c : cases) {
        if (c.backward.empty()) {
            ScanBook book(c.text);
            EXPECT_EQ(book.forward(), c.forward) << test::escapeBytes(c.text);
        } else {
            both.push_back(c);
        }
    }
    expectCases(both, DocumentKind::Html);
}

TEST(HtmlScanner, HighBytesCloseTokensWithCharsetCode100) {
    const std::vector<ScanCase> cases = {
        {" ab\xC4\xE3"
         "cd",
         {"w:ab\\xC4", "w:\\xE3", "end w:cd"},
         {"w:\\xE3"
          "cd",
          "w:\\xC4", "end w:ab"}},
    };
    expectCases(cases, DocumentKind::Html, 1, 100);
    ScanBook plain(" ab\xC4\xE3"
                   "cd");
    EXPECT_EQ(plain.forward(), Tokens({"end w:ab\\xC4\\xE3"
                                       "cd"}));
}

TEST(HtmlScanner, LongRunsKeepTheirFirst146Characters) {
    const std::string word = repeat('a', 200);
    const std::string tag = "<p " + repeat('x', 200) + ">";
    const std::vector<ScanCase> cases = {
        {" x " + word + " b",
         {"w:x", "w:" + repeat('a', 146), "end w:b"},
         {"w:b", "w:" + repeat('a', 146), "end w:x"}},
        {" " + tag + "y",
         {"m:<p " + repeat('x', 143) + ">", "end w:y"},
         {"w:y", "m:<" + repeat('x', 145) + ">", "end"}},
    };
    expectCases(cases, DocumentKind::Html);

    // The scan after an over-long word starts at the blank that ended it.
    ScanBook book(word + " b");
    Token token;
    ASSERT_TRUE(scanForward(book.state(), token));
    EXPECT_EQ(token.length, 146);
    EXPECT_EQ(getCursor(book.state()), (BookPosition{0, 200}));
}

TEST(HtmlScanner, EntityReplacementsAtTheLimits) {
    const std::string a146 = repeat('a', 146);
    const std::vector<ScanCase> cases = {
        // A replacement that begins at the run limit runs on to 149.
        {" " + a146 + "&hellip; b", {"w:" + a146 + "...", "end w:b"}, {}},
        {" a" + a146 + "&hellip; b", {"w:" + a146 + "...", "end w:b"}, {}},
        // A second one at 149 would pass the capacity: the token keeps 150.
        {" " + a146 + "&hellip;&hellip; b", {"w:" + a146 + "....", "end w:b"}, {}},
        // Backward, the run limit applies as forward (the last 146 are kept)...
        {" &hellip;" + repeat('a', 145), {}, {"end w:..." + repeat('a', 145)}},
        {" &hellip;" + repeat('a', 148), {}, {"end w:..." + a146}},
        // ...and a replacement that reaches 150 ends the token at 150.
        {" &hellip;&hellip;" + a146, {}, {"w:...." + a146, "end"}},
    };
    for (const ScanCase& c : cases) {
        ScanBook book(c.text);
        if (!c.forward.empty()) {
            EXPECT_EQ(book.forward(), c.forward) << c.text;
        }
        if (!c.backward.empty()) {
            EXPECT_EQ(book.backward(), c.backward) << c.text;
        }
    }
}

TEST(HtmlScanner, CursorRestsWhereTheNextScanStarts) {
    ScanBook book("Hello  <B>world</B>");
    ReaderState& state = book.state();
    Token token;
    ASSERT_TRUE(scanForward(state, token));
    EXPECT_EQ(getCursor(state), (BookPosition{0, 5})) << "on the first blank after Hello";
    ASSERT_TRUE(scanForward(state, token));
    EXPECT_EQ(token.view(), "<B>");
    EXPECT_EQ(getCursor(state), (BookPosition{0, 10})) << "just after the tag";
    ASSERT_TRUE(scanForward(state, token));
    EXPECT_EQ(getCursor(state), (BookPosition{0, 15})) << "on the \"<\" that ended the word";

    setCursor(state, book.endOfText());
    ASSERT_TRUE(scanBackward(state, token));
    EXPECT_EQ(getCursor(state), (BookPosition{0, 15})) << "on the tag's \"<\"";
    ASSERT_TRUE(scanBackward(state, token));
    EXPECT_EQ(token.view(), "world");
    EXPECT_EQ(getCursor(state), (BookPosition{0, 10})) << "on the word's first character";
}

TEST(HtmlScanner, ForwardTerminatesTheTokenBackwardDoesNot) {
    ScanBook book(" ab cd");
    Token token;
    token.text.fill('#');
    setCursor(book.state(), {0, 0});
    ASSERT_TRUE(scanForward(book.state(), token));
    EXPECT_EQ(token.text[2], '\0');
    token.text.fill('#');
    setCursor(book.state(), book.endOfText());
    ASSERT_TRUE(scanBackward(book.state(), token));
    EXPECT_EQ(token.view(), "cd");
    EXPECT_EQ(token.text[2], '#');
}

TEST(PalmDocScanner, LineEndsWithJoinedLines) {
    const std::vector<ScanCase> cases = {
        {" one\ntwo", {"w:one", "end w:two"}, {"w:two", "end w:one"}},
        // The forward scan judges a line end by what precedes it, the
        // backward scan by what follows.
        {" one.\ntwo", {"w:one.", "m:<BR>", "end w:two"}, {"w:two", "end w:one."}},
        {" one\r\ntwo",
         {"w:one", "m:<BR>", "m:<BR>", "end w:two"},
         {"w:two", "m:<BR>", "end w:one"}},
        {" a,\nb", {"w:a,", "end w:b"}, {"w:b", "end w:a,"}},
        {" a;\nb \"c\"\nd",
         {"w:a;", "w:b", "w:\"c\"", "end w:d"},
         {"w:d", "w:\"c\"", "w:b", "end w:a;"}},
        {" 1\n2", {"w:1", "m:<BR>", "end w:2"}, {"w:2", "m:<BR>", "end w:1"}},
        {" a:\n.b", {"w:a:", "m:<BR>", "end w:.b"}, {"w:.b", "m:<BR>", "end w:a:"}},
        {" one \n  two", {"w:one", "end w:two"}, {"w:two", "end w:one"}},
        {" a\n\nb", {"w:a", "end w:b"}, {"w:b", "end w:a"}},
        {" a\tb", {"end w:a\\x09b"}, {"end w:a\\x09b"}},
        {" ab\x7f"
         "c d",
         {"w:abc", "end w:d"},
         {"w:d", "end w:abc"}},
        {" \x7f"
         "ab c",
         {"w:\\x7Fab", "end w:c"},
         {"w:c", "end w:ab"}},
        // Entities are HTML only; normalisation applies everywhere.
        {" &amp; \x9c \x93", {"w:&amp;", "w:oe", "end w:'"}, {"w:'", "w:oe", "end w:&amp;"}},
    };
    expectCases(cases, DocumentKind::PalmDoc, 1);
}

TEST(PalmDocScanner, EveryLineEndBreaksWithoutJoinedLines) {
    const std::vector<ScanCase> cases = {
        {" one\ntwo", {"w:one", "m:<BR>", "end w:two"}, {"w:two", "m:<BR>", "end w:one"}},
        {" one  two", {"w:one", "end w:two"}, {"w:two", "end w:one"}},
        {" a\r\n\r\nb",
         {"w:a", "m:<BR>", "m:<BR>", "m:<BR>", "m:<BR>", "end w:b"},
         {"w:b", "m:<BR>", "m:<BR>", "m:<BR>", "m:<BR>", "end w:a"}},
    };
    expectCases(cases, DocumentKind::PalmDoc, 0);
}

TEST(PalmDocScanner, WordsAreCutAt150Characters) {
    const std::vector<ScanCase> cases = {
        // The 151st character belongs to no token.
        {" q " + repeat('a', 150) + "XY",
         {"w:q", "w:" + repeat('a', 150), "end w:Y"},
         {"w:" + repeat('a', 148) + "XY", "w:a", "end w:q"}},
        // A word end as the 151st character still ends the word.
        {" " + repeat('a', 150) + " b", {"w:" + repeat('a', 150), "end w:b"}, {}},
        {" " + repeat('a', 300), {"w:" + repeat('a', 150), "end w:" + repeat('a', 149)}, {}},
    };
    for (const ScanCase& c : cases) {
        ScanBook book(c.text, DocumentKind::PalmDoc);
        EXPECT_EQ(book.forward(), c.forward);
        if (!c.backward.empty()) {
            EXPECT_EQ(book.backward(), c.backward);
        }
    }
}

TEST(PalmDocScanner, CursorAfterSoftBreaks) {
    ScanBook book("one \n two\nthree", DocumentKind::PalmDoc);
    ReaderState& state = book.state();
    Token token;
    ASSERT_TRUE(scanForward(state, token));
    EXPECT_EQ(getCursor(state), (BookPosition{0, 6})) << "after the skipped white space";
    ASSERT_TRUE(scanForward(state, token));
    EXPECT_EQ(token.view(), "two");
    EXPECT_EQ(getCursor(state), (BookPosition{0, 10}));

    setCursor(state, book.endOfText());
    ASSERT_TRUE(scanBackward(state, token));
    EXPECT_EQ(token.view(), "three");
    EXPECT_EQ(getCursor(state), (BookPosition{0, 9})) << "on the line end after two";
    ASSERT_TRUE(scanBackward(state, token));
    EXPECT_EQ(token.view(), "two");
    EXPECT_EQ(getCursor(state), (BookPosition{0, 3})) << "on the blank after one";
    EXPECT_FALSE(scanBackward(state, token)) << "one begins at the lower bound";
}

TEST(Scanner, BackwardNeverReadsTheByteAtTheLowerBound) {
    for (DocumentKind kind : {DocumentKind::PalmDoc, DocumentKind::Html}) {
        ScanBook book("abcdef", kind);
        ReaderState& state = book.state();
        setLowerBound(state, {0, 2});
        Token token;
        token.length = 3;
        token.isText = 0;
        token.text[0] = 'z';
        setCursor(state, {0, 3});
        EXPECT_FALSE(scanBackward(state, token));
        EXPECT_EQ(token.length, 3) << "the token is left untouched";
        EXPECT_EQ(token.isText, 0);
        EXPECT_EQ(token.text[0], 'z');

        EXPECT_EQ(book.backward(), Tokens({"end w:def"})) << "c, at the lower bound, is not read";
    }
}

TEST(Scanner, BackwardEntityMeetingTheLowerBoundStaysUndecoded) {
    ScanBook book("&amp;");
    EXPECT_EQ(book.backward(), Tokens({"end w:amp;"}));
    ScanBook spaced(" &amp;");
    EXPECT_EQ(spaced.backward(), Tokens({"end w:&"}));
}

TEST(Scanner, OtherKindsScanNothing) {
    ScanBook book("abc def", DocumentKind::PlainText);
    ReaderState& state = book.state();
    Token token;
    token.length = 2;
    setCursor(state, {0, 4});
    EXPECT_FALSE(scanForward(state, token));
    EXPECT_FALSE(scanBackward(state, token));
    EXPECT_EQ(token.length, 2);
    EXPECT_EQ(getCursor(state), (BookPosition{0, 4}));
    state.documentKind = static_cast<DocumentKind>(7);
    EXPECT_FALSE(scanForward(state, token));
    EXPECT_EQ(getCursor(state), (BookPosition{0, 4}));
}

TEST(Scanner, TokensCrossRecordBoundaries) {
    // A word and an entity astride the first record boundary, a tag astride
    // the second; stored and compressed.
    std::string text =
        " " + repeat('x', 4090) + " ab&eacute;cd <b>" + repeat('y', 4080) + " <i\nclass=q>z";
    for (bool compressed : {false, true}) {
        ScanBook book(text, DocumentKind::Html, compressed);
        ASSERT_TRUE(book.opened());
        ASSERT_EQ(book.state().textRecordCount, 3);
        const Tokens forward = book.forward();
        const Tokens expected = {"w:" + repeat('x', 146),
                                 "w:ab\\xE9"
                                 "cd",
                                 "m:<b>",
                                 "w:" + repeat('y', 146),
                                 "m:<i\\x0Aclass=q>",
                                 "end w:z"};
        EXPECT_EQ(forward, expected);
        const Tokens backward = book.backward();
        ASSERT_EQ(backward.size(), 6u);
        EXPECT_EQ(backward[1], "m:<i\\x0Aclass=q>");
        EXPECT_EQ(backward[3], "m:<b>");
        EXPECT_EQ(backward[4], "w:ab\\xE9"
                               "cd");
    }
}

// On texts of words separated by single blanks, the backward tokens are the
// forward tokens reversed, in both kinds and across record boundaries, and
// each begins at the same place.
TEST(Scanner, BackwardTokensAreForwardTokensReversed) {
    std::mt19937 random(20240611);
    const std::string pieces[] = {"&eacute;", "&hellip;", "&oelig;", "<b>", "</p>",
                                  "\x93",     "\x9c",     ".",       ","};
    for (int round = 0; round < 6; ++round) {
        std::string text;
        while (text.size() < 9000) {
            text.push_back(' ');
            const int length = 1 + static_cast<int>(random() % 12);
            for (int k = 0; k < length; ++k) {
                if (random() % 8 == 0) {
                    text += pieces[random() % std::size(pieces)];
                } else {
                    text.push_back(static_cast<char>('a' + random() % 26));
                }
            }
        }
        for (DocumentKind kind : {DocumentKind::PalmDoc, DocumentKind::Html}) {
            ScanBook book(text, kind, round % 2 == 1);
            book.showStarts();
            Tokens forward = book.forward();
            Tokens backward = book.backward();
            ASSERT_GE(forward.size(), 2u);
            // Each direction's last scan is the one that meets the end.
            for (Tokens* tokens : {&forward, &backward}) {
                if (tokens->back() == "end") {
                    tokens->pop_back();
                } else {
                    tokens->back() = tokens->back().substr(4);
                }
            }
            EXPECT_EQ(forward, Tokens(backward.rbegin(), backward.rend()))
                << "round " << round << " kind " << static_cast<int>(kind);
        }
    }
}

TEST(Scanner, TokenStartIsWhereTheTokenBegins) {
    struct Case {
        std::string text;
        DocumentKind kind;
        Tokens forward, backward;
    };
    const std::vector<Case> cases = {
        {" one \n two.\r\nx",
         DocumentKind::PalmDoc,
         {"w:one@0:1", "w:two.@0:7", "m:<BR>@0:11", "m:<BR>@0:12", "end w:x@0:13"},
         {"w:x@0:13", "m:<BR>@0:11", "w:two.@0:7", "end w:one@0:1"}},
        // Backward, the 151st character is passed over: the next token
        // begins before it.
        {" " + repeat('a', 151) + "b",
         DocumentKind::PalmDoc,
         {"w:" + repeat('a', 150) + "@0:1", "end w:b@0:152"},
         {"w:" + repeat('a', 149) + "b@0:3", "end w:a@0:1"}},
        {" <!-- x --> &eacute;t\xE9 <b>",
         DocumentKind::Html,
         {"c:<!->@0:1", "w:\\xE9t\\xE9@0:12", "m:<b>@0:23", "end"},
         {"m:<b>@0:23", "w:\\xE9t\\xE9@0:12", "c:<!->@0:1", "end"}},
    };
    for (const Case& c : cases) {
        ScanBook book(c.text, c.kind);
        book.showStarts();
        EXPECT_EQ(book.forward(), c.forward) << test::escapeBytes(c.text);
        EXPECT_EQ(book.backward(), c.backward) << test::escapeBytes(c.text);
    }
}

// A double-byte code page: a character of two bytes (four in GB18030) ends
// its word, forward and backward alike, even where its trail byte is ASCII
// ("{" "\" "@") or a digit; a lead byte that nothing completes is a byte of
// its own; blanks and markup are found as in every book.
TEST(DoubleByteScanner, EachCharacterOfTwoBytesEndsItsWord) {
    struct Case {
        TextEncoding encoding;
        DocumentKind kind;
        ScanCase scan;
    };
    const std::vector<Case> cases = {
        // Shift-JIS: "abc" + 日 (93 FA) + 本 (96 7B), then "def".
        {TextEncoding::ShiftJis,
         DocumentKind::PalmDoc,
         {" abc\x93\xFA\x96\x7B def",
          {"w:abc\\x93\\xFA", "w:\\x96{", "end w:def"},
          {"w:def", "w:\\x96{", "end w:abc\\x93\\xFA"}}},
        // 表 (95 5C) 示 (8E A6) in HTML, and a lead byte before a blank.
        {TextEncoding::ShiftJis,
         DocumentKind::Html,
         {" <p>\x95\x5C\x8E\xA6</p>\x93 a",
          {"m:<p>", "w:\\x95\\", "w:\\x8E\\xA6", "m:</p>", "w:\\x93", "end w:a"},
          {"w:a", "w:\\x93", "m:</p>", "w:\\x8E\\xA6", "w:\\x95\\", "m:<p>", "end"}}},
        // GB18030: a four-byte character (81 30 81 30) between two letters.
        {TextEncoding::Gb18030,
         DocumentKind::PalmDoc,
         {" x\x81\x30\x81\x30y \xC4\xE3\xBA\xC3",
          {"w:x\\x810\\x810", "w:y", "w:\\xC4\\xE3", "w:\\xBA\\xC3", "end"},
          {"w:\\xBA\\xC3", "w:\\xC4\\xE3", "w:y", "end w:x\\x810\\x810"}}},
        // Big5: 一 (A4 40) 丁 (A4 42).
        {TextEncoding::Big5,
         DocumentKind::PalmDoc,
         {" \xA4\x40\xA4\x42!",
          {"w:\\xA4@", "w:\\xA4B", "end w:!"},
          {"w:!", "w:\\xA4B", "end w:\\xA4@"}}},
        // EUC-KR: 가 (B0 A1) 나 (B3 AA), a word of Hangul, then ASCII.
        {TextEncoding::EucKr,
         DocumentKind::PalmDoc,
         {" \xB0\xA1\xB3\xAA ok",
          {"w:\\xB0\\xA1", "w:\\xB3\\xAA", "end w:ok"},
          {"w:ok", "w:\\xB3\\xAA", "end w:\\xB0\\xA1"}}},
    };
    for (const Case& c : cases) {
        ScanBook book(c.scan.text, c.kind);
        ASSERT_TRUE(book.opened());
        book.state().bookEncoding = {c.encoding, EncodingSource::Chosen};
        EXPECT_EQ(book.forward(), c.scan.forward)
            << describeEncoding(c.encoding).name << " forward over "
            << test::escapeBytes(c.scan.text);
        EXPECT_EQ(book.backward(), c.scan.backward)
            << describeEncoding(c.encoding).name << " backward over "
            << test::escapeBytes(c.scan.text);
    }
}
