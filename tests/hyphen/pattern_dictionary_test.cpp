// Word division by the system's pattern files: the engine's rules over
// PatternDictionary, with the hyphen-* packages that the bootstrap installs.

#include "hyphen/pattern_dictionary.hpp"
#include "markup/dictionary_division.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace palmleaf;

namespace {

// The word with "-" at each cut: "cir-cum-ven-tion".
std::string marked(std::u32string_view word, const WordCuts& cuts) {
    std::string out;
    int next = 0;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char32_t c = word[i];
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
        if (next < cuts.count() && cuts[next] == static_cast<int16_t>(i)) {
            if (!isCuttingDash(c)) {
                out.push_back('-');
            }
            out.push_back('|');
            ++next;
        }
    }
    return out;
}

struct Case {
    std::u32string word;
    std::string divided; // "|" at each cut, "-" where a hyphen is added
};

void expectDivisions(PatternDictionary& dictionary, std::string_view language,
                     const std::vector<Case>& cases) {
    ASSERT_TRUE(dictionary.hasPatterns(language)) << language << " patterns are not installed";
    for (const auto& c : cases) {
        WordCuts cuts;
        DictionaryDivision division = divideByDictionary(dictionary, language, c.word, cuts);
        EXPECT_NE(division, DictionaryDivision::NoPatterns);
        EXPECT_EQ(marked(c.word, cuts), c.divided) << language;
    }
}

// One dictionary of the system's patterns for the whole program: a large
// file (German) takes seconds to load.
PatternDictionary& systemPatterns() {
    static PatternDictionary dictionary;
    return dictionary;
}

} // namespace

TEST(PatternDictionary, EnglishWordsComeOutRight) {
    PatternDictionary& dictionary = systemPatterns();
    expectDivisions(dictionary, "en-US",
                    {
                        // Words the design's letter rules divide wrongly.
                        {U"terms", "terms"},
                        {U"works", "works"},
                        {U"copyright", "copy-|right"},
                        {U"circumvention", "cir-|cum-|ven-|tion"},
                        {U"Copyright,", "Copy-|right,"},
                        {U"CIRCUMVENTION", "CIR-|CUM-|VEN-|TION"},
                        {U"Gutenberg", "Guten-|berg"},
                        {U"electronic", "elec-|tronic"},
                        {U"distributed", "dis-|trib-|uted"},
                        // The design's own examples, by the dictionary.
                        {U"paper", "pa-|per"},
                        {U"letter", "let-|ter"},
                        {U"teacher", "teacher"},
                        {U"banana", "ba-|nana"},
                        {U"paper.", "pa-|per."},
                        {U"well-known", "well-|known"},
                        {U"example", "ex-|am-|ple"},
                        {U"hyphenation", "hy-|phen-|ation"},
                        // Never divided.
                        {U"http://www.gutenberg.org/license", "http://www.gutenberg.org/license"},
                        {U"www.gutenberg.org", "www.gutenberg.org"},
                        {U"help@gutenberg.org", "help@gutenberg.org"},
                        {U"/robots.txt", "/robots.txt"},
                        {U"1234567890", "1234567890"},
                        {U"MP3-compatible", "MP3-compatible"},
                    });
}

TEST(PatternDictionary, OtherLanguagesInTheirOwnCharacterSets) {
    PatternDictionary& dictionary = systemPatterns();
    // German patterns are written in ISO 8859-1, French ones in UTF-8.
    expectDivisions(dictionary, "de-DE",
                    {{U"Silbentrennung", "Sil-|ben-|tren-|nung"},
                     {U"Stra\u00dfenbahn", "Stra-|\u00dfen-|bahn"},
                     {U"GR\u00d6\u00dfENORDNUNG", "GR\u00d6-|\u00dfEN-|ORD-|NUNG"},
                     // A letter ISO 8859-1 cannot spell: no cut, no failure.
                     {U"Man\u0153uvre", "Man\u0153uvre"}});
    expectDivisions(dictionary, "fr",
                    {{U"ordinateur", "or-|di-|na-|teur"},
                     {U"pr\u00e9sident", "pr\u00e9-|sident"},
                     {U"l\u2019ordinateur", "l\u2019or-|di-|na-|teur"}});
}

TEST(PatternDictionary, LanguagesFindTheirFiles) {
    PatternDictionary& dictionary = systemPatterns();
    // Region, then the main language, then any region of it.
    for (std::string_view language : {"en", "en-US", "en-GB", "en-NZ", "de", "de-CH", "fr-BE", "no",
                                      "nb", "pt", "pt-BR", "sv", "da", "es", "it", "nl"}) {
        EXPECT_TRUE(dictionary.hasPatterns(language)) << language;
    }
    for (std::string_view language : {"", "zz", "x", "..", "../hyphen/hyph_en", "en/US", "tlh"}) {
        EXPECT_FALSE(dictionary.hasPatterns(language)) << language;
        WordCuts cuts;
        cuts.push(1);
        EXPECT_FALSE(dictionary.findCuts(language, U"example", cuts)) << language;
        EXPECT_TRUE(cuts.empty());
        EXPECT_EQ(divideByDictionary(dictionary, language, U"example", cuts),
                  DictionaryDivision::NoPatterns);
    }
    auto languages = dictionary.availableLanguages();
    for (std::string_view language : {"en-US", "en-GB", "de-DE", "fr", "nb-NO"}) {
        EXPECT_NE(std::find(languages.begin(), languages.end(), language), languages.end())
            << language;
    }
    // Links (hyph_en.dic to hyph_en_US.dic) are not listed twice.
    EXPECT_EQ(std::find(languages.begin(), languages.end(), "en"), languages.end());
}

TEST(PatternDictionary, AFolderOfItsOwn) {
    test::TempFolder folder;
    // Latin-1 patterns: a cut after every a and after every o with diaeresis.
    std::string latin1 = "ISO8859-1\nLEFTHYPHENMIN 1\nRIGHTHYPHENMIN 1\n\xf6"
                         "1\na1\n";
    folder.write("hyph_xx_YY.dic",
                 std::span(reinterpret_cast<const uint8_t*>(latin1.data()), latin1.size()));
    std::string garbage = "garbage\n\xff\xfe\n1\n1111\n.\n\n";
    folder.write("hyph_qq.dic",
                 std::span(reinterpret_cast<const uint8_t*>(garbage.data()), garbage.size()));
    folder.write("hyph_ww.dic", {});
    PatternDictionary dictionary(folder.path());
    EXPECT_EQ(dictionary.availableLanguages(), (std::vector<std::string>{"qq", "ww", "xx-YY"}));
    ASSERT_TRUE(dictionary.hasPatterns("xx"));
    WordCuts cuts;
    ASSERT_TRUE(dictionary.findCuts("xx", U"K\u00d6nnenkaum", cuts));
    // Lower-cased to match, cut after the o with diaeresis and the a.
    EXPECT_EQ(std::vector<int>(cuts.begin(), cuts.end()), (std::vector<int>{1, 7}));
    // The engine's minimums then keep only the first.
    EXPECT_EQ(divideByDictionary(dictionary, "xx", U"K\u00d6nnenkaum", cuts),
              DictionaryDivision::Divided);
    EXPECT_EQ(std::vector<int>(cuts.begin(), cuts.end()), (std::vector<int>{1}));
    // Damaged or empty files give no patterns or no cuts, never a crash.
    for (std::string_view language : {"qq", "ww"}) {
        if (dictionary.hasPatterns(language)) {
            EXPECT_TRUE(dictionary.findCuts(language, U"abcdefghij", cuts));
        }
    }
    PatternDictionary missing(folder.path() / "nothing-here");
    EXPECT_FALSE(missing.hasPatterns("en-US"));
    EXPECT_TRUE(missing.availableLanguages().empty());
}

TEST(PatternDictionary, LongAndStrangeWordsStayInBounds) {
    PatternDictionary& dictionary = systemPatterns();
    ASSERT_TRUE(dictionary.hasPatterns("en-US"));
    std::u32string longest(maxDictionaryWord, U'a');
    for (std::size_t i = 0; i < longest.size(); i += 3) {
        longest[i] = U'n';
    }
    WordCuts cuts;
    EXPECT_TRUE(dictionary.findCuts("en-US", longest, cuts));
    for (int16_t cut : cuts) {
        EXPECT_GE(cut, 0);
        EXPECT_LT(cut, maxDictionaryWord - 1);
    }
    // Longer than any word: no cuts asked for.
    EXPECT_TRUE(dictionary.findCuts("en-US", std::u32string(maxDictionaryWord + 1, U'a'), cuts));
    EXPECT_TRUE(cuts.empty());
    // Code points no character set spells.
    for (std::u32string word : {std::u32string(U"abc\U0010FFFFdefgh"), std::u32string(U"abcdefgh"),
                                std::u32string{U'a', U'b', 0xD800, U'c', U'd', U'e', U'f'},
                                std::u32string{U'a', U'b', 0x110000, U'c', U'd', U'e', U'f'},
                                std::u32string{U'a', U'b', 0, U'c', U'd', U'e', U'f'}}) {
        EXPECT_TRUE(dictionary.findCuts("en-US", word, cuts));
    }
}
