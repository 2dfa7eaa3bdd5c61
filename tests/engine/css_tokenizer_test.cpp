/*
 * Turns CSS text into tokens and compares them with what is expected. A helper writes the tokens
 * as one line of short codes, so that a table of texts can cover token kinds, escapes and faulty
 * input. The tests after the table also read tokens one by one, for what that line leaves out: the
 * bytes a token covers, the cut of long text, the bounds of numbers and the progress to the end.
 */
#include "markup/css_tokenizer.hpp"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

using namespace palmleaf;

namespace {

std::string number(double n) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", n);
    return buffer;
}

// The tokens of text, apart by blanks: a kind and its text or number.
std::string tokens(std::string_view text) {
    CssTokenizer tokenizer(text);
    std::string out;
    // At least one byte goes into each token, so text of n bytes needs at most n + 1 calls, the
    // last for End. A tokenizer that stands still then fails on " (no end)" instead of hanging the
    // test.
    for (int guard = 0; guard <= static_cast<int>(text.size()); ++guard) {
        const CssToken t = tokenizer.next();
        std::string one;
        const std::string value(t.text.view());
        switch (t.type) {
        case CssTokenType::End:
            return out;
        case CssTokenType::Ident:
            one = "id:" + value;
            break;
        case CssTokenType::Function:
            one = "fn:" + value;
            break;
        case CssTokenType::AtKeyword:
            one = "@:" + value;
            break;
        case CssTokenType::Hash:
            one = (t.hashIsId ? "#id:" : "#:") + value;
            break;
        case CssTokenType::String:
            one = "str:" + value;
            break;
        case CssTokenType::BadString:
            one = "badstr";
            break;
        case CssTokenType::Url:
            one = "url:" + value;
            break;
        case CssTokenType::BadUrl:
            one = "badurl";
            break;
        case CssTokenType::Delim:
            one = "d:" + value;
            break;
        case CssTokenType::Number:
            // How the number is written decides, not its value: "1e3" is whole but has an
            // exponent, so it reads num:1000.
            one = (t.integer ? "int:" : "num:") + number(t.number);
            break;
        case CssTokenType::Percentage:
            one = "pc:" + number(t.number);
            break;
        case CssTokenType::Dimension:
            one = "dim:" + number(t.number) + ":" + value;
            break;
        case CssTokenType::Whitespace:
            one = "_";
            break;
        case CssTokenType::Cdo:
            one = "<!--";
            break;
        case CssTokenType::Cdc:
            one = "-->";
            break;
        case CssTokenType::Colon:
            one = ":";
            break;
        case CssTokenType::Semicolon:
            one = ";";
            break;
        case CssTokenType::Comma:
            one = ",";
            break;
        case CssTokenType::OpenSquare:
            one = "[";
            break;
        case CssTokenType::CloseSquare:
            one = "]";
            break;
        case CssTokenType::OpenParen:
            one = "(";
            break;
        case CssTokenType::CloseParen:
            one = ")";
            break;
        case CssTokenType::OpenCurly:
            one = "{";
            break;
        case CssTokenType::CloseCurly:
            one = "}";
            break;
        }
        out += out.empty() ? one : " " + one;
    }
    return out + " (no end)";
}

struct TokenCase {
    const char* text;
    const char* expected;
};

} // namespace

TEST(CssTokenizer, TokensAsCssSyntaxGivesThem) {
    // "1.e3" splits because a dot counts only with a digit after it: int:1, then the dot, then the
    // name e3. "3e2px" has a digit after the e, so it is 300 with the unit px, while in "1em2"
    // none follows and em2 is the unit. In "\41 B" the blank goes with the escape, giving AB. A
    // line break ends an open string as badstr but stays unread, so it comes next as a blank, and
    // the last quote there opens a new, empty string.
    const TokenCase cases[] = {
        {"", ""},
        {"p{color:red}", "id:p { id:color : id:red }"},
        {"  \t\n\r\f ", "_"},
        {"a /* note */ b", "id:a _ _ id:b"},
        {"a/**/b", "id:a id:b"},
        {"/* never closed", ""},
        {"-moz-box --custom _x", "id:-moz-box _ id:--custom _ id:_x"},
        {"rgb(1,2) url( a/b.png ) url(\"c.css\")",
         "fn:rgb int:1 , int:2 ) _ url:a/b.png _ fn:url str:c.css )"},
        {"URL(x)", "url:x"},
        {"url(a b)", "badurl"},
        {"url(a\"b) c", "badurl _ id:c"},
        {"url(kindle:flow:0001?mime=text/css)", "url:kindle:flow:0001?mime=text/css"},
        {"@media @page @-x @ 1", "@:media _ @:page _ @:-x _ d:@ _ int:1"},
        {"#id #1a #-x #", "#id:id _ #:1a _ #id:-x _ d:#"},
        {"\"a'b\" 'c\"d'", "str:a'b _ str:c\"d"},
        {"\"cut\nx\"", "badstr _ id:x str:"},
        {"\"open", "str:open"},
        {"\"a\\\nb\"", "str:ab"},
        {"12 +3 -4 .5 1.5 1e3 2E-2 1.e3",
         "int:12 _ int:3 _ int:-4 _ num:0.5 _ num:1.5 _ num:1000 _ num:0.02 _ int:1 d:. id:e3"},
        {"50% 1.5em 10px -2pt 3e2px 1em2",
         "pc:50 _ dim:1.5:em _ dim:10:px _ dim:-2:pt _ dim:300:px _ dim:1:em2"},
        {"1\\65 m", "dim:1:em"},
        {"+ - . +.5 -.5", "d:+ _ d:- _ d:. _ num:0.5 _ num:-0.5"},
        {"<!-- a -->", "<!-- _ id:a _ -->"},
        {"a>b+c~d*e|f", "id:a d:> id:b d:+ id:c d:~ id:d d:* id:e d:| id:f"},
        {"[a] (b) {c} ; , :", "[ id:a ] _ ( id:b ) _ { id:c } _ ; _ , _ :"},
        {"!important", "d:! id:important"},
        // Escapes: hexadecimal (the one blank after it belongs to it), a
        // character, and a zero, a surrogate and one past Unicode's range
        // as U+FFFD.
        {"\\41 B \\.x \\0 \\D800 \\110000",
         "id:AB _ id:.x _ id:\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\\E9t\\E9", "id:\xC3\xA9t\xC3\xA9"},
        {"\\\n", "d:\\ _"},
        {"\\", "id:\xEF\xBF\xBD"},
        {"caf\xC3\xA9 \xE2\x80\x9C", "id:caf\xC3\xA9 _ id:\xE2\x80\x9C"},
    };
    for (const TokenCase& c : cases) {
        EXPECT_EQ(tokens(c.text), c.expected) << "text: " << c.text;
    }
}

// A NUL inside a name reads as U+FFFD.
TEST(CssTokenizer, NulInsideNameReadsAsReplacement) {
    // The length is given because the NUL would otherwise end the text after one byte. The
    // expected text is split in two because a b right after \xBD would be read as another
    // hexadecimal digit of that escape.
    EXPECT_EQ(tokens(std::string_view("a\0b", 3)), "id:a\xEF\xBF\xBD"
                                                   "b");
}

TEST(CssTokenizer, TokensKnowTheirBytes) {
    // Ranges run from the first byte to one past the last: ab is 0 to 2, the two blanks 2 to 4,
    // the brace 4 to 5, one blank 5 to 6, and 'x' with its quotes 6 to 9.
    CssTokenizer tokenizer("ab  { 'x' }");
    const CssToken name = tokenizer.next();
    EXPECT_EQ(name.start, 0u);
    EXPECT_EQ(name.end, 2u);
    const CssToken blank = tokenizer.next();
    EXPECT_EQ(blank.start, 2u);
    EXPECT_EQ(blank.end, 4u);
    (void)tokenizer.next();
    (void)tokenizer.next();
    const CssToken string = tokenizer.next();
    EXPECT_EQ(string.type, CssTokenType::String);
    EXPECT_EQ(string.start, 6u);
    EXPECT_EQ(string.end, 9u);
}

// Long names and strings are cut at the limit, and never in the middle of
// a character; huge numbers are held finite; the token still ends where
// the text says.
TEST(CssTokenizer, LimitsHold) {
    const std::string longName(500, 'n');
    const std::string named = longName + " x";
    CssTokenizer names(named);
    const CssToken name = names.next();
    EXPECT_EQ(name.type, CssTokenType::Ident);
    EXPECT_EQ(name.text.size(), cssTokenTextLimit);
    EXPECT_EQ(name.end, 500u);
    // The 3 skips "id:". The blank and x must follow directly, so the rest of the long name is
    // used up and does not come back as a second name.
    EXPECT_EQ(tokens(longName + " x").substr(cssTokenTextLimit + 3), " _ id:x");

    std::string accents;
    for (int i = 0; i < 100; ++i) {
        accents += "\xC3\xA9";
    }
    const std::string accented = "a" + accents;
    CssTokenizer cut(accented);
    const CssToken cutName = cut.next();
    EXPECT_EQ(cutName.text.size(), cssTokenTextLimit); // "a" and 63 whole characters
    // 0xA9 is the second byte of the accented letter: 1 + 63 * 2 = 127 bytes fill the limit and
    // end on a whole letter. The cast is needed where char is signed.
    EXPECT_EQ(static_cast<unsigned char>(cutName.text[cssTokenTextLimit - 1]), 0xA9u);

    for (const std::string& huge :
         {std::string(400, '9'), std::string("1e999999"), std::string("-1e400")}) {
        CssTokenizer numbers(huge);
        const CssToken n = numbers.next();
        EXPECT_EQ(n.type, CssTokenType::Number) << huge;
        // 1e400 is past the largest double, about 1.8e308, so without the bound the value would be
        // infinite. abs leaves the sign out of the comparison, for the sake of -1e400.
        EXPECT_EQ(std::abs(n.number), cssNumberLimit) << huge;
        EXPECT_EQ(numbers.next().type, CssTokenType::End);
    }
    CssTokenizer tiny("1e-999999");
    EXPECT_EQ(tiny.next().number, 0.0);
}

// Every call consumes text until the end, so a loop over any text ends.
TEST(CssTokenizer, EveryTokenConsumesText) {
    const std::string awkward = "\\\n\\\"'\n\"\\ url(\\\n url( @ # - -- -> <!- </ 1e 1e+ .e /*";
    // Cutting after each byte in turn puts the end of the text inside the escapes, strings, urls,
    // numbers and the comment.
    for (std::size_t cut = 0; cut <= awkward.size(); ++cut) {
        const std::string text = awkward.substr(0, cut);
        CssTokenizer tokenizer(text);
        std::size_t calls = 0;
        while (tokenizer.next().type != CssTokenType::End) {
            // End is not counted, so the empty text allows no other token. The assert leaves the
            // test at once, which also ends the loop if the tokenizer stops moving.
            ASSERT_LE(++calls, text.size()) << text;
        }
        EXPECT_EQ(tokenizer.offset(), text.size());
    }
}
