#include "base/layout_snapshot.hpp"
#include "markup/hyphenation.hpp"
#include "markup/scanner.hpp"
#include "reader_state.hpp"
#include "store/text_cursor.hpp"
#include "support/book_builder.hpp"
#include "support/fake_surface.hpp"
#include "surface/drawing_surface.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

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

int64_t linear(BookPosition p) {
    return int64_t{p.record} * maxRecordText + p.offset;
}

std::vector<int32_t> breakPointsOf(ReaderState& state, std::string_view word,
                                   bool allPositions = false) {
    computeBreakPoints(state, state.bookEncoding.encoding, wordToken(word), allPositions);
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
        {"paper", {1}},             // pa-per
        {"letter", {2}},            // let-ter; e before a doubled t is refused
        {"teacher", {}},            // c h stays together
        {"banana", {}},             // never before n
        {"well-known", {2, 4, 5}},  // wel-l-known, well-known, well-k-nown
        {"example", {2, 3}},        // exa-mple, exam-ple
        {"hyphenation", {1, 2, 6}}, // hy-phenation, hyp-henation, hyphena-tion
        {"paper.", {1}},            // the full stop does not count
        {"papers.", {1}},           // the last three letters never split
        {"papers", {1}},
        {"letter,", {2}},
        {"l'amour", {}},  // no vowel cut right after an apostrophe
        {"lxamour", {2}}, // the same word without it
        {"Paper", {1}},   // case does not matter for the classes
        {"PAPER", {1}},
        {"", {}},
        {"a", {}},
        {"ab.", {}},
        {"abcd", {}},
        {"ordinary", {1}},     // or-dinary
        {"switching", {2, 3}}, // swi-tching, swit-ching; never c-h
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

// The prefix search on the fixed metrics: a 10-point font has bytes of 5
// pixels, so a prefix of n characters and its hyphen is 5 n + 5 wide.

namespace {

struct HyphenBook {
    explicit HyphenBook(std::string_view text) : file(palmleaf::test::BookBuilder().text(text)) {
        state = makeReaderState();
        opened = palmleaf::test::openContainerAt(*state, file.path());
        state->documentKind = DocumentKind::Html;
        state->fontSize = 10;
        selectStyleFont(*state, surface, LayoutSnapshot{});
    }
    ~HyphenBook() { releaseStyleFont(*state, surface); }

    struct Cut {
        bool ok = false;
        std::string prefix;
        int32_t quotient = 0;
        std::string rest; // the next token scanned after the cut
    };
    // Cuts the first word of the text, after break points of `word`.
    Cut cut(std::string_view word, int32_t words, int32_t usedWidth, int32_t columnWidth,
            bool allPositions = false) {
        computeBreakPoints(*state, state->bookEncoding.encoding, wordToken(word), allPositions);
        rewindToLowerBound(*state);
        Cut result;
        Token token;
        result.ok = scanHtmlHyphenated(*state, surface, token, words, usedWidth, columnWidth,
                                       result.quotient);
        if (result.ok) {
            result.prefix = std::string(token.view());
            Token next;
            (void)scanForward(*state, next);
            result.rest = std::string(next.view());
        }
        return result;
    }

    palmleaf::test::TempBook file;
    std::unique_ptr<ReaderState> state;
    palmleaf::test::FakeSurface surface;
    bool opened = false;
};

} // namespace

TEST(HyphenatedScan, KeepsTheLongestPrefixThatLeavesThreePixelsPerWord) {
    HyphenBook book(" hyphenation and more");
    ASSERT_TRUE(book.opened);
    struct Case {
        int32_t words, usedWidth, columnWidth;
        bool ok;
        std::string_view prefix;
        int32_t quotient;
        std::string_view rest;
    };
    // Break points 1, 2 and 6: widths 15, 20 and 40 with the hyphen.
    const Case cases[] = {
        {2, 50, 100, true, "hyphena-", 5, "tion"},  // (100 - 40 - 50) / 2 = 5
        {2, 54, 100, true, "hyphena-", 3, "tion"},  // exactly 3 still fits
        {2, 55, 100, true, "hyp-", 12, "henation"}, // 6 leaves 2; back to 2
        {2, 76, 100, true, "hy-", 4, "phenation"},  // (100 - 15 - 76) / 2 = 4
        {2, 80, 100, false, "", -1, ""},            // not even hy- fits
        {0, 50, 100, true, "hyphena-", 10, "tion"}, // 0 words count as 1
        {1, 50, 100, true, "hyphena-", 10, "tion"},
        {3, 0, 200, true, "hyphena-", 53, "tion"},
    };
    for (const Case& c : cases) {
        HyphenBook::Cut got = book.cut("hyphenation", c.words, c.usedWidth, c.columnWidth);
        EXPECT_EQ(got.ok, c.ok) << c.usedWidth;
        if (c.ok) {
            EXPECT_EQ(got.prefix, c.prefix) << c.usedWidth;
            EXPECT_EQ(got.quotient, c.quotient) << c.usedWidth;
            EXPECT_EQ(got.rest, c.rest) << c.usedWidth;
        }
    }
}

TEST(HyphenatedScan, ACutAtTheWordsOwnHyphenAddsNoSecond) {
    HyphenBook book("well-known words");
    ASSERT_TRUE(book.opened);
    // Break points 2, 4 and 5: "wel-" 20, "well-" 25 (its own hyphen),
    // "well-k-" 35 wide.
    HyphenBook::Cut cut = book.cut("well-known", 1, 0, 55);
    ASSERT_TRUE(cut.ok);
    EXPECT_EQ(cut.prefix, "well-k-");
    cut = book.cut("well-known", 1, 0, 30);
    ASSERT_TRUE(cut.ok);
    EXPECT_EQ(cut.prefix, "well-");
    EXPECT_EQ(cut.quotient, 5);
    EXPECT_EQ(cut.rest, "known");
}

TEST(HyphenatedScan, AWordAloneAndTooWideIsCutWhereverItStillFits) {
    HyphenBook book("abcdefghijklmnopqrstuvwxyz next");
    ASSERT_TRUE(book.opened);
    // Every index may be cut: ten letters and the hyphen are 55 wide.
    HyphenBook::Cut cut = book.cut("abcdefghijklmnopqrstuvwxyz", 1, 0, 60, true);
    ASSERT_TRUE(cut.ok);
    EXPECT_EQ(cut.prefix, "abcdefghij-");
    EXPECT_EQ(cut.quotient, 2 + 3);
    EXPECT_EQ(cut.rest, "klmnopqrstuvwxyz");
}

TEST(HyphenatedScan, FailsWithoutABreakPointAtTheEndOfTheTextOrOnAHighByte) {
    {
        HyphenBook book("teacher and more");
        ASSERT_TRUE(book.opened);
        EXPECT_FALSE(book.cut("teacher", 1, 0, 30).ok); // no break point at all
    }
    {
        HyphenBook book("hyphenation"); // the word runs to the end of the text
        ASSERT_TRUE(book.opened);
        EXPECT_FALSE(book.cut("hyphenation", 1, 0, 100).ok);
    }
    {
        HyphenBook book("hyphen\xe9tion more");
        ASSERT_TRUE(book.opened);
        book.state->charsetCode = 100;
        EXPECT_FALSE(book.cut("hyphenation", 1, 0, 100).ok);
        book.state->charsetCode = 0;
        HyphenBook::Cut cut = book.cut("hyphenation", 1, 0, 100);
        ASSERT_TRUE(cut.ok);
        EXPECT_EQ(cut.prefix, "hyphen\xe9-");
    }
}

TEST(HyphenatedScan, EntitiesAreDecodedAndTheWordEndsAtATag) {
    HyphenBook book("hyph&amp;nation<b>bold");
    ASSERT_TRUE(book.opened);
    // Decoded, the word is "hyph&nation": the cut is measured on the
    // decoded characters.
    HyphenBook::Cut cut = book.cut("hyphenation", 1, 0, 100);
    ASSERT_TRUE(cut.ok);
    EXPECT_EQ(cut.prefix, "hyph&na-");
    EXPECT_EQ(cut.rest, "tion");

    // A DEL after an entity's character is dropped without testing that
    // character again, as the forward scanner does: "&" is not read as the
    // start of another entity, so the prefix is the word's own start.
    HyphenBook dropped("hyph&amp;\x7fna;tion more");
    ASSERT_TRUE(dropped.opened);
    Token word;
    rewindToLowerBound(*dropped.state);
    ASSERT_TRUE(scanForward(*dropped.state, word));
    EXPECT_EQ(word.view(), "hyph&na;tion");
    cut = dropped.cut("hyphenation", 1, 0, 100);
    ASSERT_TRUE(cut.ok);
    EXPECT_EQ(cut.prefix, "hyph&na-");
    EXPECT_EQ(cut.rest, ";tion");
}

TEST(HyphenatedScan, LongWordsAreCutOnlyBeforeTheOverflowSlot) {
    // A word of 200 letters, every index a break point. A run stores its
    // 147th and later letters over each other, so a part never reaches the
    // 147th: when the longest prefix that fits would, the word is not
    // divided at all, and no shorter part is taken instead.
    const std::string word(200, 'm');
    HyphenBook book(word + " end");
    ASSERT_TRUE(book.opened);
    const auto widthOf = [&](const std::string& text) {
        int16_t height = 0;
        int16_t width = 0;
        measureText(*book.state, book.surface, text, height, width);
        return int32_t{width};
    };
    const int32_t fits146 = widthOf(std::string(146, 'm') + "-") + 3;
    const int32_t fits147 = widthOf(std::string(147, 'm') + "-") + 3;
    ASSERT_LT(fits146, fits147);
    HyphenBook::Cut cut = book.cut(std::string(150, 'm'), 1, 0, fits146, true);
    ASSERT_TRUE(cut.ok);
    EXPECT_EQ(cut.prefix, std::string(146, 'm') + "-");
    EXPECT_EQ(cut.rest, std::string(54, 'm'));
    for (const int32_t column : {fits147, fits147 + 40, int32_t{30000}}) {
        SCOPED_TRACE(column);
        EXPECT_FALSE(book.cut(std::string(150, 'm'), 1, 0, column, true).ok);
    }
}

// Division runs the forward scanner itself and only watches it at the break
// points, so its part is the front of the word that scanner reads. Shown on
// texts where a second reading went wrong or could: entities (one giving
// "<", one giving a blank, one "&" giving another "&"), DEL after an
// entity's character and at a word's start, bytes that normalise (146 and
// the 156 that becomes two letters), tags and comments inside words, words
// around 146 and 149 characters with entities at their end, two
// characters from one at the overflow slot, high bytes in both character
// set modes, the plain reading of PalmDOC books (whose words keep their
// 147th and later characters), and the kept fuzz input. Every word is divided
// in columns from too narrow for any part to wider than the word, after its
// own break points and after every position.
TEST(HyphenatedScan, ThePartIsTheFrontOfTheWordTheForwardScannerReads) {
    using namespace std::string_literals;
    std::string long146;
    for (int k = 0; k < 73; ++k) {
        long146 += "ab";
    }
    const std::string texts[] = {
        "hyph&amp;nation hyph&amp;\x7fna;tion more",
        "x&lt;\x7f"
        "b>c la&#38;\x7f"
        "amp;ter pa&nbsp;per&nbsp;\x7f"
        "back",
        "\x7f"
        "abcdef bl\x9c"
        "ckade don\x92t\x7f\x7f"
        "bother \x93quoted\x94 more",
        "word<b>bold</b>end pre<!-- c -->post a<br>b <i>it</i>alic",
        "-abcdefgh --abcdef well-known -",
        "ab\xc4\xe3"
        "cdefgh hyphen\xe9tion next",
        long146 + " " + long146.substr(0, 145) + "xyz " + long146 + "xy&hellip;zz " + long146 +
            "&mdash;&hellip;abc " + long146.substr(0, 143) + "&mdash;&hellip;&mdash;" + long146 +
            " end",
        // Two characters from one byte or entity at the overflow slot, and
        // a hyphen stored there and then overwritten.
        long146 +
            "\x9c"
            "xyz " +
            long146 +
            "o\x9c"
            "xyz " +
            long146 + "&oelig;xy " + long146 + "-y&hellip;zz " + long146.substr(0, 145) + "-xy",
        // The kept fuzz input (fuzz/regressions/html), less its first byte.
        "\0c<ris<-VAR>"s + std::string(4, '\x7f') + "&amp;" + std::string(14, '\x7f') + "bb&#228;" +
            std::string(66, 'b') + std::string(7, '\x7f') + "|" + std::string(5, '\x7f') +
            "<FONT \xff" + std::string(3, '\x7f') + "#" + std::string(6, '\x7f') + "</TABLE>" +
            std::string(10, '\x7f') + "j\x7f\x7f\xa0\xc9\0"s + std::string(4, '\x7f') + "\0\0"s +
            std::string(17, '\xff') + "oA>",
    };
    int divided = 0;
    const std::pair<DocumentKind, int16_t> readings[] = {
        {DocumentKind::Html, 0}, {DocumentKind::Html, 100}, {DocumentKind::PalmDoc, 0}};
    for (const std::string& text : texts) {
        HyphenBook book(text);
        ASSERT_TRUE(book.opened);
        ReaderState& state = *book.state;
        for (const auto& [kind, charset] : readings) {
            state.documentKind = kind;
            state.charsetCode = charset;
            rewindToLowerBound(state);
            for (int n = 0; n < 1000; ++n) {
                const BookPosition before = getCursor(state);
                Token word;
                const bool more = scanForward(state, word);
                const BookPosition after = getCursor(state);
                if (!more) {
                    break;
                }
                if (!word.isText) {
                    continue;
                }
                measureText(state, book.surface, word.view(), word.height, word.width);
                for (const bool allPositions : {false, true}) {
                    computeBreakPoints(state, state.bookEncoding.encoding, word, allPositions);
                    for (int32_t column = 0; column <= word.width + 12; column += 3) {
                        setCursor(state, before);
                        Token part;
                        int32_t quotient = 0;
                        if (!scanHtmlHyphenated(state, book.surface, part, 1, 0, column,
                                                quotient)) {
                            continue;
                        }
                        ++divided;
                        const std::string_view kept = part.view().substr(0, part.view().size() - 1);
                        SCOPED_TRACE(std::string(word.view()) + " / " + std::string(part.view()));
                        ASSERT_EQ(part.isText, 1);
                        ASSERT_EQ(part.view().back(), '-');
                        ASSERT_GE(quotient, 3);
                        // Every part, wherever the cut: the front of the
                        // word, and more of it than a leading hyphen.
                        EXPECT_FALSE(kept.empty());
                        EXPECT_TRUE(word.view().starts_with(kept));
                        const int64_t cut = linear(getCursor(state));
                        EXPECT_TRUE(cut > linear(before) && cut <= linear(after));
                    }
                }
                setCursor(state, after);
            }
        }
    }
    EXPECT_GT(divided, 1000);
}
