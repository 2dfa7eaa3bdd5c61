// Refined line breaking: where two words of a line may part by the
// platform's Unicode rules (here a small table of them), where an address
// is cut, and how a justified line with ideographs spreads its spare width.
// Lines run on the fixed metrics of LineFixture (6 pixels a character, an
// ideograph as a letter).

#include "base/typesetting.hpp"
#include "markup/line_breaking.hpp"
#include "markup/typesetting_state.hpp"
#include "reader_setup.hpp"
#include "support/line_fixture.hpp"
#include "support/table_dictionary.hpp"
#include "support/table_line_breaks.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace palmleaf;
using palmleaf::test::LineFixture;
using palmleaf::test::TableLineBreaks;

namespace {

TypesettingFlags only(bool TypesettingFlags::*flag) {
    TypesettingFlags flags;
    flags.*flag = true;
    return flags;
}

TextEncodingState encodingOf(TextEncoding encoding) {
    TextEncodingState state;
    state.bookEncoding.encoding = encoding;
    return state;
}

// "一二三四五、六七", the ideographic comma before the sixth ideograph.
const std::string ideographs = "\xE4\xB8\x80\xE4\xBA\x8C\xE4\xB8\x89\xE5\x9B\x9B\xE4\xBA\x94"
                               "\xE3\x80\x81\xE5\x85\xAD\xE4\xB8\x83";

// The words of the first lines of text, one list a line.
std::vector<std::vector<std::string>> firstLines(std::string_view text, int32_t width,
                                                 const TypesettingFlags& flags,
                                                 LineBreakRules* rules, DocumentKind kind,
                                                 int lines = 2,
                                                 HyphenationDictionary* dictionary = nullptr) {
    LineFixture line;
    line.state->hyphenation.dictionary = dictionary;
    line.state->hyphenationMode = HyphenationMode::Chosen;
    line.state->chosenLanguage.assign("xx");
    setTypesetting(*line.state, flags);
    attachLineBreakRules(*line.state, rules);
    EXPECT_TRUE(line.open(text, width, kind));
    line.state->bookEncoding.encoding = TextEncoding::Utf8;
    std::vector<std::vector<std::string>> result;
    for (int n = 0; n < lines; ++n) {
        const bool more = line.layOut();
        result.push_back(line.words());
        line.advance();
        if (!more) {
            break;
        }
    }
    return result;
}

} // namespace

TEST(LineBreaking, WordJoinsAreJudgedByTheRules) {
    struct Case {
        const char* before;
        bool blank;
        const char* after;
        bool fallback;
        bool allowed;
        bool betweenCharacters;
        bool asked; // whether the rules were asked at all
    };
    const Case cases[] = {
        // Between ideographs, and never before the ideographic comma.
        {"\xE4\xB8\x80", false, "\xE4\xBA\x8C", true, true, true, true},
        {"\xE4\xBA\x94", false, "\xE3\x80\x81", true, false, true, true},
        // Nor before "!" after a blank.
        {"mot", true, "!", true, false, false, true},
        // Letters and digits are judged without asking: a blank parts them.
        {"word", true, "next", false, true, false, false},
        {"ab", false, "cd", true, false, false, false},
    };
    for (const auto& c : cases) {
        TableLineBreaks rules;
        const WordJoin join = judgeWordJoin(&rules, encodingOf(TextEncoding::Utf8), c.before,
                                            c.blank, c.after, c.fallback);
        EXPECT_EQ(join.breakAllowed, c.allowed) << c.before << "|" << c.after;
        EXPECT_EQ(join.betweenCharacters, c.betweenCharacters) << c.before << "|" << c.after;
        EXPECT_EQ(rules.asked.empty(), !c.asked) << c.before << "|" << c.after;
        // Without rules, or with rules that fail, the caller's answer stands.
        for (const bool fallback : {false, true}) {
            if (!c.asked) {
                break;
            }
            EXPECT_EQ(judgeWordJoin(nullptr, encodingOf(TextEncoding::Utf8), c.before, c.blank,
                                    c.after, fallback)
                          .breakAllowed,
                      fallback);
            rules.failing = true;
            EXPECT_EQ(judgeWordJoin(&rules, encodingOf(TextEncoding::Utf8), c.before, c.blank,
                                    c.after, fallback)
                          .breakAllowed,
                      fallback);
            rules.failing = false;
        }
    }
    // The rules see the words' characters, whatever the book's encoding,
    // the blank as one space, and no more of a long word than its end.
    TableLineBreaks rules;
    (void)judgeWordJoin(&rules, encodingOf(TextEncoding::Windows1252), "na\xEFve", true,
                        "\x93quoted\x94", true);
    ASSERT_EQ(rules.asked.size(), 1u);
    EXPECT_EQ(rules.asked[0], U"na\u00EFve \u201Cquoted\u201D");
    rules.asked.clear();
    (void)judgeWordJoin(&rules, encodingOf(TextEncoding::Utf8), std::string(100, 'x') + ",", true,
                        std::string(100, 'y'), true);
    ASSERT_EQ(rules.asked.size(), 1u);
    EXPECT_LE(rules.asked[0].size(), static_cast<std::size_t>(maxLineBreakText));
    EXPECT_EQ(rules.asked[0].substr(rules.asked[0].find(U',') - 2, 4), U"xx, ");
}

TEST(LineBreaking, AddressesAreCutAtTheirSeparators) {
    struct Case {
        std::string word;
        std::vector<std::string> fronts; // the parts a cut leaves on the line
    };
    const Case cases[] = {
        {"http://www.example.com/path/to-file.html",
         {"http://", "http://www.", "http://www.example.", "http://www.example.com/",
          "http://www.example.com/path/", "http://www.example.com/path/to-",
          "http://www.example.com/path/to-file."}},
        {"www.gnu.org", {"www.", "www.gnu."}},
        {"/usr/share/doc", {"/usr/", "/usr/share/"}},
        // The full stop that ends the sentence is not the address's.
        {"user@mail.example.org.", {"user@mail.", "user@mail.example."}},
        // Words that are no addresses.
        {"e.g.", {}},
        {"well-known", {}},
        {"3.14", {}},
        // UTF-8 cuts fall after whole characters: "http://例え.jp/パス".
        {"http://\xE4\xBE\x8B\xE3\x81\x88.jp/\xE3\x83\x91\xE3\x82\xB9",
         {"http://", "http://\xE4\xBE\x8B\xE3\x81\x88.", "http://\xE4\xBE\x8B\xE3\x81\x88.jp/"}},
    };
    for (const auto& c : cases) {
        FixedList<int32_t, maxBreakPoints> points;
        addressBreakPoints(encodingOf(TextEncoding::Utf8), c.word, points);
        std::vector<std::string> fronts;
        for (int32_t point : points) {
            fronts.push_back(c.word.substr(0, static_cast<std::size_t>(point) + 1));
        }
        EXPECT_EQ(fronts, c.fronts) << c.word;
    }
}

TEST(LineBreaking, NoLineBeginsWithAClosingMark) {
    TableLineBreaks rules;
    const auto refined = flagsFor(Typesetting::Refined);
    using Lines = std::vector<std::vector<std::string>>;
    const std::vector<std::string> fourFirst = {"\xE4\xB8\x80", "\xE4\xBA\x8C", "\xE4\xB8\x89",
                                                "\xE5\x9B\x9B"};
    std::vector<std::string> fiveFirst = fourFirst;
    fiveFirst.push_back("\xE4\xBA\x94");
    struct Case {
        DocumentKind kind;
        TypesettingFlags flags;
        LineBreakRules* rules;
        std::vector<std::string> first;
        std::string secondBegins;
    };
    // 36 pixels hold five ideographs, not the comma after them.
    const Case cases[] = {
        // The comma takes the ideograph before it to the next line.
        {DocumentKind::PalmDoc, refined, &rules, fourFirst, "\xE4\xBA\x94"},
        {DocumentKind::Html, refined, &rules, fourFirst, "\xE4\xBA\x94"},
        {DocumentKind::PalmDoc, only(&TypesettingFlags::unicodeLineBreaks), &rules, fourFirst,
         "\xE4\xBA\x94"},
        // Without rules, and in Classic, the words are cut after each ideograph.
        {DocumentKind::PalmDoc, refined, nullptr, fiveFirst, "\xE3\x80\x81"},
        {DocumentKind::PalmDoc, TypesettingFlags{}, &rules, fiveFirst, "\xE3\x80\x81"},
    };
    for (const auto& c : cases) {
        const Lines lines = firstLines(ideographs, 36, c.flags, c.rules, c.kind);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], c.first);
        ASSERT_FALSE(lines[1].empty());
        EXPECT_EQ(lines[1][0], c.secondBegins);
    }
    // In Latin text too: "!" after a blank stays with its word.
    EXPECT_EQ(firstLines("aaaa bbbb !", 56, refined, &rules, DocumentKind::Html)[0],
              (std::vector<std::string>{"aaaa"}));
    EXPECT_EQ(firstLines("aaaa bbbb !", 56, refined, nullptr, DocumentKind::Html)[0],
              (std::vector<std::string>{"aaaa", "bbbb"}));
}

TEST(LineBreaking, AnAddressAtTheLineEndIsCutWithoutAHyphen) {
    // "see" is 18 pixels; "http://example." 90 fits beside it in 120, and
    // "http://example.com/" does not.
    const std::string text = "see http://example.com/some/path now";
    test::TableDictionary dictionary({U"some"});
    using Lines = std::vector<std::vector<std::string>>;
    const Lines cut = {{"see", "http://example."}, {"com/some/path", "now"}};
    EXPECT_EQ(
        firstLines(text, 120, only(&TypesettingFlags::addressBreaks), nullptr, DocumentKind::Html),
        cut);
    EXPECT_EQ(firstLines(text, 120, flagsFor(Typesetting::Refined), nullptr, DocumentKind::Html, 2,
                         &dictionary),
              cut);
    // An address alone and wider than the line is cut at its separators
    // too, where one fits.
    EXPECT_EQ(firstLines("http://example.com/somewhere/else now", 100,
                         only(&TypesettingFlags::addressBreaks), nullptr, DocumentKind::Html, 3),
              (Lines{{"http://example."}, {"com/somewhere/"}, {"else", "now"}}));
    // Division by dictionary alone never cuts an address: the line is left
    // with one word.
    EXPECT_EQ(firstLines(text, 120, only(&TypesettingFlags::dictionaryHyphenation), nullptr,
                         DocumentKind::Html, 1, &dictionary)[0],
              (std::vector<std::string>{"see"}));
}

TEST(LineBreaking, JustifiedIdeographsSpreadTheSpareWidthBetweenThem) {
    // "ab cd", sixteen ideographs and a number too wide to follow them, in
    // a column 151 wide: the first line is justified with 31 pixels to
    // spare over its two blanks and the fifteen joints between ideographs.
    const std::string text = "ab cd " + ideographs + ideographs + " 12345678901234567890";
    for (const bool spread : {false, true}) {
        SCOPED_TRACE(spread ? "spread" : "blanks only");
        LineFixture line;
        TypesettingFlags flags = only(&TypesettingFlags::fontSpaces);
        flags.interCharacterJustification = spread;
        setTypesetting(*line.state, flags);
        ASSERT_TRUE(line.open(text, 151, DocumentKind::PalmDoc));
        line.state->bookEncoding.encoding = TextEncoding::Utf8;
        ASSERT_TRUE(line.layOut());
        line.draw(0, 0);
        const auto drawn = line.drawnWords();
        ASSERT_EQ(drawn.size(), 18u);
        const auto right = [&](std::size_t k) {
            const std::string& t = drawn[k].text;
            return drawn[k].x + 6 * static_cast<int32_t>(countUtf8Characters(
                                        {reinterpret_cast<const uint8_t*>(t.data()), t.size()}));
        };
        std::vector<int32_t> joints;
        for (std::size_t k = 3; k < drawn.size(); ++k) {
            joints.push_back(drawn[k].x - right(k - 1));
        }
        const auto [narrowest, widest] = std::minmax_element(joints.begin(), joints.end());
        const int32_t blank = drawn[1].x - right(0);
        if (spread) {
            // Every joint opens, evenly; the blanks keep their 6-pixel space
            // and take a joint's share besides; the line ends at the edge.
            EXPECT_GT(*narrowest, 0);
            EXPECT_LE(*widest - *narrowest, 1);
            EXPECT_GE(blank, 6 + *narrowest);
            EXPECT_LE(blank, 6 + *narrowest + 1);
            EXPECT_EQ(right(drawn.size() - 1), 151);
        } else {
            EXPECT_EQ(*widest, 0);
            EXPECT_GE(blank, 15);
        }
    }
}

TEST(LineBreaking, ALineEndingAtADashAddsNoHyphen) {
    // "see" (18 pixels) and "before—" (48) fit 90; the word after the dash
    // does not. The dictionary knows no word here: the dash is the cut.
    test::TableDictionary dictionary({U"some"});
    for (const std::string& dash : {std::string("-"), std::string("\xE2\x80\x94")}) {
        const std::string text = "see before" + dash + "afterwards now";
        EXPECT_EQ(firstLines(text, 90, only(&TypesettingFlags::dictionaryHyphenation), nullptr,
                             DocumentKind::Html, 1, &dictionary)[0],
                  (std::vector<std::string>{"see", "before" + dash}))
            << dash;
    }
}
