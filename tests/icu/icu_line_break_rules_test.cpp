// ICU's line-breaking rules as the engine asks them, and what Refined makes
// of them on whole books: Chinese and Japanese text, where no line may
// begin with a closing mark, a small kana or a prolonged sound mark.

#include "base/typesetting.hpp"
#include "book_open.hpp"
#include "icu/icu_line_break_rules.hpp"
#include "layout/page_composition.hpp"
#include "layout/page_text.hpp"
#include "layout/paging.hpp"
#include "reader_setup.hpp"
#include "reader_state.hpp"
#include "saved_reading.hpp"
#include "support/book_builder.hpp"
#include "surface/fixed_metrics_surface.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace palmleaf;

namespace {

// The text cut at each place the rules give.
std::vector<std::u32string> pieces(LineBreakRules& rules, std::u32string_view text) {
    BreakOpportunities breaks;
    EXPECT_TRUE(rules.findBreaks(text, breaks));
    std::vector<std::u32string> out;
    std::size_t from = 0;
    for (int16_t at : breaks) {
        EXPECT_GT(static_cast<std::size_t>(at), from);
        out.emplace_back(text.substr(from, static_cast<std::size_t>(at) - from));
        from = static_cast<std::size_t>(at);
    }
    out.emplace_back(text.substr(from));
    return out;
}

std::u32string decoded(std::string_view utf8) {
    std::u32string out;
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(utf8.data()),
                                         utf8.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const DecodedCharacter c = decodeUtf8(bytes.subspan(i));
        out.push_back(c.codePoint);
        i += c.length;
    }
    return out;
}

} // namespace

TEST(IcuLineBreakRules, BreaksWhereTheUnicodeRulesAllow) {
    IcuLineBreakRules rules;
    struct Case {
        std::u32string text;
        std::vector<std::u32string> pieces;
    };
    const std::vector<Case> cases = {
        {U"two words", {U"two ", U"words"}},
        {U"mot !", {U"mot !"}},
        {U"(a) b", {U"(a) ", U"b"}},
        {U"x-ray either/or", {U"x-", U"ray ", U"either/", U"or"}},
        // Ideographs part anywhere, but a closing mark stays with the one
        // before it and an opening one with the one after.
        {U"中文、测试。（括号）「引」",
         {U"中", U"文、", U"测", U"试。", U"（括", U"号）", U"「引」"}},
        // Small kana and the prolonged sound mark begin no line.
        {U"キャッシュー", {U"キャッ", U"シュー"}},
        // A character beyond the 16-bit range counts as one.
        {U"\U00020000\U00020001、", {U"\U00020000", U"\U00020001、"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pieces(rules, c.text), c.pieces);
    }
    // Text too long for the question, and code points that are no
    // characters, are answered without reading past the text.
    BreakOpportunities breaks;
    EXPECT_FALSE(rules.findBreaks(std::u32string(maxLineBreakText + 1, U'a'), breaks));
    EXPECT_TRUE(breaks.empty());
    EXPECT_TRUE(rules.findBreaks(
        std::u32string{U'a', char32_t{0xD800}, char32_t{0x110000}, U' ', U'b'}, breaks));
    EXPECT_TRUE(rules.findBreaks(U"", breaks));
    EXPECT_TRUE(breaks.empty());
}

namespace {

// Whether a line may not begin with c: closing marks, small kana and the
// prolonged sound mark.
bool beginsNoLine(char32_t c) {
    constexpr std::u32string_view marks =
        U"、。，．：；！？）」』】〉》〕］｝”’ぁぃぅぇぉっゃゅょァィゥェォッャュョー";
    return marks.find(c) != std::u32string_view::npos;
}

// Every page of the book at path laid out in Refined with ICU's rules on
// the fixed metrics, in a view width wide: the first character of each
// line that continues a paragraph, with the page it is on.
struct FirstOfLine {
    int page = 0;
    char32_t first = 0;
};

std::vector<FirstOfLine> lineStarts(const std::string& path, int32_t width) {
    IcuLineBreakRules rules;
    auto state = makeReaderState();
    attachLineBreakRules(*state, &rules);
    ReaderSettings settings = readerSettings(*state);
    settings.view = {width, 400};
    settings.typesetting = flagsFor(Typesetting::Refined);
    (void)applySettings(*state, settings);
    EXPECT_TRUE(openBook(*state, path));
    EXPECT_EQ(state->bookEncoding.encoding, TextEncoding::Utf8);
    readFromBodyStart(*state);
    FixedMetricsSurface surface({width, 400});
    std::vector<FirstOfLine> starts;
    composePage(*state, surface);
    for (int page = 1; page < 500; ++page) {
        const auto& words = state->drawnWords;
        for (int w = 1; w < words.count(); ++w) {
            if (words[w].lineTop == words[w - 1].lineTop) {
                continue;
            }
            FixedText<pageTextLimit> text;
            textOfRange(*state, words[w].start, words[w].end, text);
            const std::u32string characters = decoded(text.view());
            if (!characters.empty()) {
                starts.push_back({page, characters[0]});
            }
        }
        if (!nextPage(*state, surface)) {
            break;
        }
        composePage(*state, surface);
    }
    return starts;
}

} // namespace

TEST(IcuLineBreakRules, NoRefinedLineOfCjkTextBeginsWithAClosingMark) {
    // A Japanese text of our own: punctuation, brackets, small kana and
    // long vowels throughout, in one paragraph so that every line of it is
    // broken by the rules.
    std::string japanese;
    for (int n = 0; n < 12; ++n) {
        japanese += "この文書は、行の折り返しを確かめるための短い説明です。日本語の文章では、"
                    "句読点（「、」や「。」）が行の先頭に来てはいけません。小さな「ッ」や"
                    "「ャ」、長音記号「ー」の前でも改行しません。キャッシュ、コンピューター、"
                    "データベース。";
    }
    test::TempBook book(test::BookBuilder().text(japanese));
    const std::string chinese = std::string(PALMLEAF_TEST_DATA) + "/charset/apropos_zh_cn_utf8.pdb";
    for (const std::string& path : {book.path(), chinese}) {
        for (const int32_t width : {300, 347, 421, 560}) {
            const std::vector<FirstOfLine> starts = lineStarts(path, width);
            EXPECT_GT(starts.size(), 20u) << path;
            for (const FirstOfLine& start : starts) {
                EXPECT_FALSE(beginsNoLine(start.first))
                    << path << " at " << width << " pixels, page " << start.page << ": U+"
                    << std::hex << static_cast<uint32_t>(start.first);
            }
        }
    }
}
