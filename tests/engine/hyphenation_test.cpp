#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "markup/hyphenation.hpp"
#include "store/reader_state.hpp"

using namespace palmleaf;

namespace {

Token wordToken(std::string_view text) {
    Token token;
    token.isText = 1;
    token.length = static_cast<int16_t>(std::min<std::size_t>(text.size(), tokenCapacity));
    for (int16_t i = 0; i < token.length; ++i) {
        token.text[i] = text[static_cast<std::size_t>(i)];
    }
    return token;
}

std::vector<int32_t> breakPointsOf(ReaderState& state, std::string_view word,
                                   bool allPositions = false) {
    computeBreakPoints(state, wordToken(word), allPositions);
    return {state.breakPoints.begin(), state.breakPoints.end()};
}

} // namespace

TEST(Hyphenation, CharacterClasses) {
    for (char c : std::string_view("AEIOUYaeiouy")) {
        EXPECT_TRUE(isVowel(c)) << c;
        EXPECT_FALSE(isConsonant(c)) << c;
    }
    for (char c : std::string_view("BCDFGHJKLMNPQRSTVWXZbcdfghjklmnpqrstvwxz")) {
        EXPECT_TRUE(isConsonant(c)) << c;
        EXPECT_FALSE(isVowel(c)) << c;
    }
    // Bytes outside a to z and A to Z are neither, even accented letters.
    for (char c : std::string_view("-' 09@[`{\xe9\xc9\x80")) {
        EXPECT_FALSE(isVowel(c)) << int(c);
        EXPECT_FALSE(isConsonant(c)) << int(c);
    }
}

TEST(Hyphenation, ClosingPunctuation) {
    for (std::string_view word : {"a!", "a\"", "a)", "a,", "a.", "a:", "a;", "a?", "a]", "a}"}) {
        EXPECT_TRUE(endsWithClosingPunctuation(word)) << word;
    }
    for (std::string_view word : {"", "a", "(a", "a-", "a'", "a>", "a["}) {
        EXPECT_FALSE(endsWithClosingPunctuation(word)) << word;
    }
}

TEST(Hyphenation, WordListGivesTheRulesBreakPoints) {
    struct Case {
        std::string_view word;
        std::vector<int32_t> points;
    };
    const Case cases[] = {
        {"paper", {1}},                 // pa-per
        {"letter", {2}},                // let-ter; e before a doubled t is refused
        {"teacher", {}},                // c h stays together
        {"banana", {}},                 // never before n
        {"well-known", {2, 4, 5}},      // wel-l-known, well-known, well-k-nown
        {"example", {2, 3}},            // exa-mple, exam-ple
        {"hyphenation", {1, 2, 6}},     // hy-phenation, hyp-henation, hyphena-tion
        {"paper.", {1}},                // the full stop does not count
        {"papers.", {1}},               // the last three letters never split
        {"papers", {1}},
        {"letter,", {2}},
        {"l'amour", {}},                // no vowel cut right after an apostrophe
        {"lxamour", {2}},               // the same word without it
        {"Paper", {1}},                 // case does not matter for the classes
        {"PAPER", {1}},
        {"", {}},
        {"a", {}},
        {"ab.", {}},
        {"abcd", {}},
        {"ordinary", {1}},              // or-dinary
        {"switching", {2, 3}},          // swi-tching, swit-ching; never c-h
    };
    auto state = makeReaderState();
    for (const Case& c : cases) {
        EXPECT_EQ(breakPointsOf(*state, c.word), c.points) << c.word;
    }
}

TEST(Hyphenation, AllPositionsListsTheFirst200Indexes) {
    auto state = makeReaderState();
    std::vector<int32_t> points = breakPointsOf(*state, "ab", true);
    ASSERT_EQ(points.size(), 200u);
    for (int32_t i = 0; i < 200; ++i) {
        EXPECT_EQ(points[static_cast<std::size_t>(i)], i);
    }
    EXPECT_TRUE(isBreakPoint(*state, 0));
    EXPECT_TRUE(isBreakPoint(*state, 199));
    EXPECT_FALSE(isBreakPoint(*state, 200));
    EXPECT_FALSE(isBreakPoint(*state, -1));
    // A later word replaces the list.
    breakPointsOf(*state, "paper");
    EXPECT_TRUE(isBreakPoint(*state, 1));
    EXPECT_FALSE(isBreakPoint(*state, 2));
}

TEST(Hyphenation, WordsOfEveryLengthStayInsideTheWord) {
    // Runs under the sanitizer build too: the rules must never look past
    // the word's length, with or without a closing punctuation mark.
    auto state = makeReaderState();
    const std::string pattern = "strengthening-";
    for (std::size_t length = 0; length <= tokenCapacity; ++length) {
        for (bool stop : {false, true}) {
            std::string word;
            for (std::size_t i = 0; i < length; ++i) {
                word.push_back(pattern[i % pattern.size()]);
            }
            if (stop && length > 0) {
                word.back() = '.';
            }
            std::vector<int32_t> points = breakPointsOf(*state, word);
            int32_t last = static_cast<int32_t>(length) - (stop && length > 0 ? 1 : 0);
            for (int32_t point : points) {
                EXPECT_GE(point, 1) << word;
                EXPECT_LT(point, last - 3) << word;
            }
        }
    }
}
