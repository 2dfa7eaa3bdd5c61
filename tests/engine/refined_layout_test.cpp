// The Refined typesetting in line layout, one flag at a time, on the fixed
// metrics of LineFixture (6 pixels a byte, 12 points). Classic is every
// flag off, and stays the design.

#include "base/typesetting.hpp"
#include "markup/typesetting_state.hpp"
#include "reader_state.hpp"
#include "support/line_fixture.hpp"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

using namespace palmleaf;
using palmleaf::test::LineFixture;

namespace {

// Patterns for "xx" given as cut words ("cir=cum=ven=tion").
class TableDictionary final : public HyphenationDictionary {
  public:
    explicit TableDictionary(std::vector<std::u32string> divided) {
        for (const auto& marked : divided) {
            std::u32string word;
            std::vector<int16_t> cuts;
            for (char32_t c : marked) {
                if (c == '=') {
                    cuts.push_back(static_cast<int16_t>(word.size() - 1));
                } else {
                    word.push_back(c);
                }
            }
            table_[word] = cuts;
        }
    }
    bool hasPatterns(std::string_view language) override { return language == "xx"; }
    bool findCuts(std::string_view language, std::u32string_view word, WordCuts& cuts) override {
        cuts.clear();
        if (!hasPatterns(language)) {
            return false;
        }
        auto found = table_.find(std::u32string(word));
        if (found != table_.end()) {
            for (int16_t cut : found->second) {
                cuts.push(cut);
            }
        }
        return true;
    }

  private:
    std::map<std::u32string, std::vector<int16_t>> table_;
};

TypesettingFlags only(bool TypesettingFlags::*flag) {
    TypesettingFlags flags;
    flags.*flag = true;
    return flags;
}

// The first line of text in a column width pixels wide.
std::vector<std::string> firstLine(std::string_view text, int32_t width,
                                   const TypesettingFlags& flags,
                                   HyphenationDictionary* dictionary = nullptr,
                                   std::string_view language = "xx") {
    LineFixture line;
    line.state->hyphenation.dictionary = dictionary;
    line.state->hyphenationMode = HyphenationMode::Chosen;
    line.state->chosenLanguage.assign(language);
    setTypesetting(*line.state, flags);
    EXPECT_TRUE(line.open(text, width));
    EXPECT_TRUE(line.layOut());
    return line.words();
}

} // namespace

TEST(RefinedLayout, TypesettingNamesAndFlags) {
    EXPECT_EQ(typesettingOf(TypesettingFlags{}), Typesetting::Classic);
    EXPECT_EQ(typesettingOf(flagsFor(Typesetting::Refined)), Typesetting::Refined);
    EXPECT_EQ(typesettingOf(only(&TypesettingFlags::tablesAsGrids)), std::nullopt);
    EXPECT_EQ(typesettingForName("refined"), Typesetting::Refined);
    EXPECT_EQ(typesettingForName("classic"), Typesetting::Classic);
    EXPECT_EQ(typesettingForName("Refined"), std::nullopt);
    EXPECT_EQ(typesettingName(Typesetting::Refined), "refined");
    // A fresh engine state sets books as designed.
    auto state = makeReaderState();
    EXPECT_EQ(state->typesetting, TypesettingFlags{});
}

TEST(RefinedLayout, DictionaryDivisionCutsWhereThePatternsSay) {
    TableDictionary dictionary({U"cir=cum=ven=tion", U"copy=right", U"terms"});
    const auto flags = only(&TypesettingFlags::dictionaryHyphenation);
    struct Case {
        std::string text;
        int32_t width;
        std::vector<std::string> classic;
        std::vector<std::string> refined;
    };
    const Case cases[] = {
        // "the" is 18 pixels; in 60 "circu-" (36) leaves 6, "circum-" 0.
        {"the circumvention of it", 60, {"the", "circu-"}, {"the", "cir-"}},
        {"the copyright owner", 66, {"the", "copyri-"}, {"the", "copy-"}},
        {"of terms here", 40, {"of", "te-"}, {"of"}},
        // Addresses are never cut; the letter rules would.
        {"see www.gutenberg.org/license now", 110, {"see", "www.gutenber-"}, {"see"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(firstLine(c.text, c.width, TypesettingFlags{}, &dictionary), c.classic) << c.text;
        EXPECT_EQ(firstLine(c.text, c.width, flags, &dictionary), c.refined) << c.text;
    }
    // Without patterns for the language (or without a dictionary, or with
    // division off) the design's rules divide.
    EXPECT_EQ(firstLine("the circumvention of it", 60, flags, &dictionary, "yy"),
              (std::vector<std::string>{"the", "circu-"}));
    EXPECT_EQ(firstLine("the circumvention of it", 60, flags, nullptr),
              (std::vector<std::string>{"the", "circu-"}));
}
