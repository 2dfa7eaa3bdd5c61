/*
 * Checks how one markup token is split into a tag name, an opening or closing flag and a short
 * list of attributes. Tokens are built in memory, so no book or scanner is involved; parseTag
 * fills a record from a token, and describe turns that record into one line to compare. The reader
 * state matters for its book encoding, which decides where an overlong name or value is cut.
 * Attribute lookup and whole-token comparison are tested on the same kind of token.
 */
#include "markup/tag.hpp"
#include "reader_state.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace palmleaf;

namespace {

// Longer text is cut at 150 characters, and `length` counts what was stored. By default the token
// is markup; passing 1 makes it ordinary text.
Token makeToken(std::string_view text, uint8_t isText = 0) {
    Token token;
    const std::size_t n = text.size() < 150 ? text.size() : 150;
    for (std::size_t k = 0; k < n; ++k) {
        token.text[static_cast<std::ptrdiff_t>(k)] = text[k];
    }
    token.length = static_cast<int16_t>(n);
    token.isText = isText;
    return token;
}

// "NAME" or "/NAME", then " KEY=value" for each stored attribute.
std::string describe(const TagRecord& tag) {
    // A cleared record counts as opening and has no name, so it is described as an empty string.
    std::string out = tag.isOpening ? "" : "/";
    out += std::string(tag.name.view());
    for (int k = 0; k < tag.attributeCount; ++k) {
        out += " " + std::string(tag.attributes[k].name.view()) + "=" +
               std::string(tag.attributes[k].value.view());
    }
    return out;
}

std::string s(char c, int n) {
    return std::string(static_cast<std::size_t>(n), c);
}

} // namespace

TEST(TagParser, Cases) {
    struct Case {
        std::string token;
        std::string parsed;
    };
    // Names come out in upper case, while values keep their case. A tag name keeps 15 characters,
    // an attribute name 10, an unquoted value 50 and a quoted one 49. A word that never reaches an
    // "=" is dropped, so "<BR />" loses its slash, while in "<BR/>" the slash is part of the name.
    // The first ">" ends the tag even inside quotes.
    const std::vector<Case> cases = {
        {"<img src='a.bmp' alt='Two words'>", "IMG SRC=a.bmp ALT=Two words"},
        {"</Table>", "/TABLE"},
        {"<BR/>", "BR/"},
        {"<BR />", "BR"},
        {"<P ALIGN = center>", "P ALIGN="},
        {"<img alt=Two words>", "IMG ALT=Two"},
        {"<IMG ISMAP SRC=x>", "IMG ISMAP=x"},
        {"<a href=\"#x\" name=y>", "A HREF=#x NAME=y"},
        {"<font color=\"#FF0000\"size=2>", "FONT COLOR=#FF0000 SIZE=2"},
        {"<p title=\"it's\" alt='say \"hi\"'>", "P TITLE=it's ALT=say \"hi\""},
        {"<reference type=\"toc\" title=\"Table of Contents\" filepos=0000027611 />",
         "REFERENCE TYPE=toc TITLE=Table of Contents FILEPOS=0000027611"},
        {"<a b=1 c=2 d=3 e=4 f=5 g=6 h=7 i=8>", "A B=1 C=2 D=3 E=4 F=5 G=6"},
        // Bad markup: cut at the token's end, unclosed quotes, no "=".
        {"<b", "B"},
        {"<a href=x", "A HREF=x"},
        {"<a href=", "A HREF="},
        {"<a href", "A"},
        {"<a title=\"open>rest\">", "A TITLE=open"},
        {"<a title=\"open", "A TITLE=open"},
        {"<a title='x>", "A TITLE=x"},
        {"<", ""},
        {"</", "/"},
        {"<>", ""},
        {"< p>", ""},
        {"<p >", "P"},
        {"<p  x=1>", "P X=1"},
        {"<" + s('n', 30) + " x=1>", s('N', 15) + " X=1"},
        {"<p " + s('k', 20) + "=v>", "P " + s('K', 10) + "=v"},
        {"<p k=" + s('v', 60) + ">", "P K=" + s('v', 50)},
        {"<p k=\"" + s('v', 60) + "\">", "P K=" + s('v', 49)},
    };
    // One state serves all the cases. They are plain ASCII, so no limit can fall inside a
    // character.
    auto state = makeReaderState();
    for (const Case& c : cases) {
        TagRecord tag;
        parseTag(*state, makeToken(c.token), tag);
        EXPECT_EQ(describe(tag), c.parsed) << c.token;
    }
}

// The limits count bytes. In a UTF-8 book a character that the limit
// would split is left out whole; an 8-bit book keeps every byte up to the
// limit, as it always has. Bytes that are no character's (a stray
// continuation, a lead byte without its continuations) are each a
// character of their own and are kept like one.
TEST(TagParser, LimitsCutBetweenCharactersInAUtf8Book) {
    // Each token has two expected results, one for a UTF-8 book and one shared by both 8-bit
    // encodings.
    struct Case {
        const char* what;
        std::string token;
        std::string utf8;
        std::string eightBit;
    };
    const std::string e = "\xC3\xA9";             // U+00E9, two bytes
    const std::string euro = "\xE2\x82\xAC";      // U+20AC, three bytes
    const std::string emoji = "\xF0\x9F\x98\x80"; // U+1F600, four bytes
    // In the first case 49 letters and a two-byte character make 51 bytes against a limit of 50.
    // The UTF-8 book keeps the 49 letters, and the 8-bit book also keeps the first byte of the
    // pair. The last two cases do the same at the limits of 10 and 15 bytes for names.
    const std::vector<Case> cases = {
        {"two bytes across the limit", "<p k=" + s('v', 49) + e + ">", "P K=" + s('v', 49),
         "P K=" + s('v', 49) + "\xC3"},
        {"two bytes just inside", "<p k=" + s('v', 48) + e + "w>", "P K=" + s('v', 48) + e,
         "P K=" + s('v', 48) + e},
        {"three bytes, two inside", "<p k=" + s('v', 48) + euro + ">", "P K=" + s('v', 48),
         "P K=" + s('v', 48) + "\xE2\x82"},
        {"three bytes, one inside", "<p k=" + s('v', 49) + euro + ">", "P K=" + s('v', 49),
         "P K=" + s('v', 49) + "\xE2"},
        {"three bytes, ending at the limit", "<p k=" + s('v', 47) + euro + euro + ">",
         "P K=" + s('v', 47) + euro, "P K=" + s('v', 47) + euro},
        {"four bytes, three inside", "<p k=" + s('v', 47) + emoji + ">", "P K=" + s('v', 47),
         "P K=" + s('v', 47) + "\xF0\x9F\x98"},
        {"quoted, across its limit of 49", "<p k=\"" + s('v', 48) + e + "\">", "P K=" + s('v', 48),
         "P K=" + s('v', 48) + "\xC3"},
        {"quoted, four bytes", "<p k='" + s('v', 46) + emoji + "'>", "P K=" + s('v', 46),
         "P K=" + s('v', 46) + "\xF0\x9F\x98"},
        {"a stray continuation at the limit", "<p k=" + s('v', 49) + "\x80\x80>",
         "P K=" + s('v', 49) + "\x80", "P K=" + s('v', 49) + "\x80"},
        {"a lead byte without its continuation", "<p k=" + s('v', 49) + "\xC3x>",
         "P K=" + s('v', 49) + "\xC3", "P K=" + s('v', 49) + "\xC3"},
        {"an overlong form is one bad character per byte", "<p k=" + s('v', 49) + "\xC0\xAF>",
         "P K=" + s('v', 49) + "\xC0", "P K=" + s('v', 49) + "\xC0"},
        {"a value that ends in a cut sequence keeps it", "<p k=" + s('v', 10) + "\xE2\x82>",
         "P K=" + s('v', 10) + "\xE2\x82", "P K=" + s('v', 10) + "\xE2\x82"},
        {"an attribute name", "<p " + s('k', 9) + e + "=v>", "P " + s('K', 9) + "=v",
         "P " + s('K', 9) + "\xC3=v"},
        {"a tag name", "<" + s('n', 14) + e + " x=1>", s('N', 14) + " X=1",
         s('N', 14) + "\xC3 X=1"},
    };
    auto state = makeReaderState();
    for (const Case& c : cases) {
        for (const TextEncoding encoding :
             {TextEncoding::Utf8, TextEncoding::Windows1252, TextEncoding::Windows1251}) {
            // The encoding is the only thing that changes between the three runs of a token.
            state->bookEncoding.encoding = encoding;
            TagRecord tag;
            parseTag(*state, makeToken(c.token), tag);
            EXPECT_EQ(describe(tag), encoding == TextEncoding::Utf8 ? c.utf8 : c.eightBit)
                << c.what << " in " << describeEncoding(encoding).name;
        }
    }
}

TEST(TagParser, TextTokensAndNonTagsLeaveTheRecordCleared) {
    auto state = makeReaderState();
    // Uses the record inside the state, so parseTag is given a state and a record that is part of
    // it.
    TagRecord& tag = state->currentTag;
    // Three ways of not being a tag: text that merely looks like one, markup that does not start
    // with "<", and an empty token.
    for (const Token& token : {makeToken("<b x=1>", 1), makeToken("word"), makeToken("")}) {
        // Fills the record with a closing tag and one attribute, so that a name, flag or count
        // left unchanged by the second parse would show.
        parseTag(*state, makeToken("</i y=2>"), tag);
        ASSERT_EQ(tag.attributeCount, 1);
        parseTag(*state, token, tag);
        EXPECT_TRUE(tag.name.empty());
        EXPECT_EQ(tag.isOpening, 1);
        EXPECT_EQ(tag.attributeCount, 0);
    }
}

TEST(TagParser, FiftyAttributesKeepTheFirstSix) {
    std::string text = "<t";
    for (int k = 0; k < 50; ++k) {
        text += " a" + std::to_string(k) + "=" + std::to_string(k);
    }
    text += ">"; // cut at 150 characters, well past the sixth attribute
    auto state = makeReaderState();
    TagRecord tag;
    parseTag(*state, makeToken(text), tag);
    // The sixth attribute ends at character 32 (2 + 6 x 5). The cut at 150 falls just behind
    // a23=23, so 18 further complete attributes are read past without replacing the first six.
    EXPECT_EQ(describe(tag), "T A0=0 A1=1 A2=2 A3=3 A4=4 A5=5");
}

TEST(TagParser, ParsingStopsAtTheTokenLength) {
    // Characters past `length` are never looked at.
    auto state = makeReaderState();
    Token token = makeToken("<a href=xyz>");
    // Nine characters reach just past the "x", so "yz>" stays in the buffer but outside the token.
    token.length = 9;
    TagRecord tag;
    parseTag(*state, token, tag);
    EXPECT_EQ(describe(tag), "A HREF=x");
}

TEST(TagParser, FindAttributeIgnoresCase) {
    auto state = makeReaderState();
    TagRecord tag;
    parseTag(*state, makeToken("<font Color=red size=3>"), tag);
    FixedText<50> value;
    for (std::string_view name : {"color", "COLOR", "Color"}) {
        // Old text in the output shows that a match replaces it.
        value.assign("stale");
        EXPECT_TRUE(findAttribute(tag, name, value));
        EXPECT_EQ(value, "red");
    }
    EXPECT_FALSE(findAttribute(tag, "face", value));
    // The value still held "red" from the loop, so a failed lookup clears the output as well as
    // returning false.
    EXPECT_TRUE(value.empty());
    // The output may have another capacity than the stored value, as long as the text fits.
    FixedText<3> shortValue;
    EXPECT_TRUE(findAttribute(tag, "SIZE", shortValue));
    EXPECT_EQ(shortValue, "3");
}

// Only markup tokens can match, letter case is ignored, and the whole token is compared: an added
// attribute or a missing ">" makes it unequal.
TEST(TagParser, TokenEquals) {
    auto state = makeReaderState();
    EXPECT_FALSE(tokenEquals(makeToken("BR", 1), "<BR>"));
    EXPECT_FALSE(tokenEquals(makeToken("<BR>", 1), "<BR>"));
    EXPECT_TRUE(tokenEquals(makeToken("<br>"), "<BR>"));
    EXPECT_FALSE(tokenEquals(makeToken("<BR CLEAR=all>"), "<BR>"));
    EXPECT_FALSE(tokenEquals(makeToken("<BR"), "<BR>"));
    Token longer = makeToken("<p>xyz");
    // Shortens the token to "<p>", so the letters left behind it in the buffer must not count.
    longer.length = 3;
    EXPECT_TRUE(tokenEquals(longer, "<P>"));
}
