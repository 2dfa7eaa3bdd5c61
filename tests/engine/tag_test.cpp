#include "markup/tag.hpp"
#include "reader_state.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace palmleaf;

namespace {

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
    auto state = makeReaderState();
    for (const Case& c : cases) {
        TagRecord tag;
        parseTag(*state, makeToken(c.token), tag);
        EXPECT_EQ(describe(tag), c.parsed) << c.token;
    }
}

TEST(TagParser, TextTokensAndNonTagsLeaveTheRecordCleared) {
    auto state = makeReaderState();
    TagRecord& tag = state->currentTag;
    for (const Token& token : {makeToken("<b x=1>", 1), makeToken("word"), makeToken("")}) {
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
    EXPECT_EQ(describe(tag), "T A0=0 A1=1 A2=2 A3=3 A4=4 A5=5");
}

TEST(TagParser, ParsingStopsAtTheTokenLength) {
    // Characters past `length` are never looked at.
    auto state = makeReaderState();
    Token token = makeToken("<a href=xyz>");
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
        value.assign("stale");
        EXPECT_TRUE(findAttribute(*state, tag, name, value));
        EXPECT_EQ(value, "red");
    }
    EXPECT_FALSE(findAttribute(*state, tag, "face", value));
    EXPECT_TRUE(value.empty());
    FixedText<3> shortValue;
    EXPECT_TRUE(findAttribute(*state, tag, "SIZE", shortValue));
    EXPECT_EQ(shortValue, "3");
}

TEST(TagParser, TokenEquals) {
    auto state = makeReaderState();
    EXPECT_FALSE(tokenEquals(*state, makeToken("BR", 1), "<BR>"));
    EXPECT_FALSE(tokenEquals(*state, makeToken("<BR>", 1), "<BR>"));
    EXPECT_TRUE(tokenEquals(*state, makeToken("<br>"), "<BR>"));
    EXPECT_FALSE(tokenEquals(*state, makeToken("<BR CLEAR=all>"), "<BR>"));
    EXPECT_FALSE(tokenEquals(*state, makeToken("<BR"), "<BR>"));
    Token longer = makeToken("<p>xyz");
    longer.length = 3;
    EXPECT_TRUE(tokenEquals(*state, longer, "<P>"));
}
