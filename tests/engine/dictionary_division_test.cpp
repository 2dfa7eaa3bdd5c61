/*
 * Checks how words are divided with a hyphenation dictionary, from choosing the language to
 * placing breaks in a book's bytes. divideByDictionary filters the dictionary's raw cuts by the
 * letters left on each side, handles dashes and soft hyphens itself and refuses addresses and
 * numbers. The language asked for comes from the book's tag, its charset or the reader's choice,
 * and dictionaryBreakPoints turns character cuts into byte offsets. A cut is the zero-based index
 * of the last character before the break, so pa-per is cut at 1.
 */
#include "markup/dictionary_break_points.hpp"
#include "markup/dictionary_division.hpp"
#include "markup/hyphenation_language.hpp"
#include "support/table_dictionary.hpp"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

using namespace palmleaf;

namespace {

using palmleaf::test::TableDictionary;

// The tests rely on TableDictionary having patterns for "xx" but none for "yy" or an empty
// language. A wrong outcome is reported without stopping, so the caller still gets the cuts to
// compare.
std::vector<int> cutsOf(HyphenationDictionary& dictionary, std::u32string_view word,
                        DictionaryDivision expected = DictionaryDivision::Divided,
                        std::string_view language = "xx") {
    WordCuts cuts;
    // Each character is narrowed to a char for the message, so letters beyond ASCII print garbled
    // on a failure; the comparison is not affected.
    EXPECT_EQ(divideByDictionary(dictionary, language, word, cuts), expected)
        << std::string(word.begin(), word.end());
    return {cuts.begin(), cuts.end()};
}

} // namespace

TEST(DictionaryDivision, CutsWhereThePatternsSayWithinTheMinimums) {
    // The table gives more than the rules keep: one letter before a cut, or
    // fewer than three after it, are refused whatever the patterns say.
    TableDictionary dictionary({U"cir=cum=ven=tion", U"copy=right", U"e=lec=tro=nic=al", U"pa=per",
                                U"ca=f\u00e9=s", U"w=or=ks", U"example", U"l\u2019=or=di=na=teur"});
    // Cuts index the word as written, punctuation included: the parts of cir=cum=ven=tion end at
    // 2, 5 and 8, and an opening bracket moves the cut after copy from 3 to 4.
    struct Case {
        std::u32string word;
        std::vector<int> cuts;
    };
    const Case cases[] = {
        {U"circumvention", {2, 5, 8}},
        {U"Copyright", {}}, // passed as written: lower case is the dictionary's business
        {U"copyright.", {3}},
        {U"(copyright),", {4}},
        {U"electronical", {3, 6}}, // e- and -al refused: one letter, two letters
        {U"paper", {1}},
        {U"caf\u00e9s", {1}}, // ca-f\u00e9-s: "s" alone after the last cut
        {U"works", {}},       // w-or-ks: one letter before, two after
        {U"example", {}},
        {U"l\u2019ordinateur", {3, 5, 7}}, // l\u2019-: the apostrophe is no letter
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cutsOf(dictionary, c.word), c.cuts) << std::string(c.word.begin(), c.word.end());
    }
}

TEST(DictionaryDivision, DashesSeparateRunsAndAreCutsThemselves) {
    TableDictionary dictionary({U"know=ledge", U"con=tained", U"con=tent"});
    struct Case {
        std::u32string word;
        std::vector<int> cuts;
    };
    // Each run is looked up alone, but its cuts are given as indexes into the whole word. In
    // "self-contained" the hyphen is at 4 and con ends at 5 + 2 = 7. "--content" has no letters
    // before its hyphens, so only the cut after con, at 4, remains.
    const Case cases[] = {
        {U"well-known", {4}},                    // after the hyphen only
        {U"self-contained", {4, 7}},             // self- and self-con-tained
        {U"x-ray", {}},                          // one letter before the hyphen
        {U"co-op", {}},                          // two letters after it
        {U"knowledge\u2014content", {3, 9, 12}}, // an em dash is a place too
        {U"non\u2011content", {6}},              // a non-breaking hyphen is not
        {U"content-", {2}},                      // nothing after the last hyphen
        {U"--content", {4}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cutsOf(dictionary, c.word), c.cuts) << std::string(c.word.begin(), c.word.end());
    }
    // Runs shorter than five letters are never asked about.
    dictionary.asked.clear();
    (void)cutsOf(dictionary, U"well-known");
    // The loop above has already filled this list, hence the clearing. The four letters of "well"
    // are skipped, while "known" is asked about; finding no cut in it does not remove the one
    // after the hyphen.
    EXPECT_EQ(dictionary.asked, std::vector<std::u32string>{U"known"});
}

TEST(DictionaryDivision, AddressesNumbersAndWordsWithDigitsAreNeverCut) {
    TableDictionary dictionary({U"ex=am=ple", U"in=for=ma=tion", U"gu=ten=berg"});
    // One digit or address sign rules out the whole word, not just the run it stands in:
    // "B2B-information" is cut neither after its hyphen nor inside "information", which the table
    // could divide.
    for (std::u32string_view word :
         {U"http://www.example.com/information", U"www.gutenberg.org", U"gutenberg.org",
          U"someone@example.com", U"<someone@example.com>", U"/robots.txt", U"robots.txt",
          U"mailto:information", U"C:\\information", U"information_technology", U"1234567",
          U"3,141,592", U"information2", U"B2B-information", U"1990-1995", U"#information",
          U"user=information", U"information%20"}) {
        WordCuts cuts;
        cuts.push(7); // must be emptied
        EXPECT_EQ(divideByDictionary(dictionary, "xx", word, cuts),
                  DictionaryDivision::NotDivisible)
            << std::string(word.begin(), word.end());
        EXPECT_TRUE(cuts.empty());
        // This check needs no dictionary and has to agree with the outcome above for each of these
        // words.
        EXPECT_TRUE(isNeverDivided(word));
    }
    // Sentence punctuation is not an address.
    for (std::u32string_view word :
         {U"information.", U"information:", U"\u201cinformation,\u201d", U"example;"}) {
        EXPECT_FALSE(isNeverDivided(word)) << std::string(word.begin(), word.end());
    }
    // The full stop ends the word instead of joining two parts, so the lookup goes ahead: in, for
    // and ma end at 1, 4 and 6.
    EXPECT_EQ(cutsOf(dictionary, U"information."), (std::vector<int>{1, 4, 6}));
}

TEST(DictionaryDivision, SoftHyphensAreTheOnlyPlacesWhenAWordHasThem) {
    // With soft hyphens the cut is the index of the soft hyphen itself. In the first word i and n
    // are 0 and 1, so the cuts fall at 2 and, after the three letters of "for", at 6.
    TableDictionary dictionary({U"in=for=ma=tion"});
    // in\xadfor\xadmation: the dictionary's ma-tion is not used.
    EXPECT_EQ(cutsOf(dictionary, U"in\u00adfor\u00admation"), (std::vector<int>{2, 6}));
    // Too near an end: one letter before, two after.
    EXPECT_EQ(cutsOf(dictionary, U"a\u00adbout"), std::vector<int>{});
    EXPECT_EQ(cutsOf(dictionary, U"abo\u00adut"), std::vector<int>{});
    // Soft hyphens settle the matter even when they are all refused as too near an end; a fallback
    // to the table would have left a word in this list.
    EXPECT_TRUE(dictionary.asked.empty());
}

TEST(DictionaryDivision, WithoutPatternsTheCallerFallsBack) {
    TableDictionary dictionary({U"pa=per"});
    // NoPatterns differs from Divided with an empty list: in the latter case the dictionary has
    // answered, and its answer is that the word has no place to cut.
    EXPECT_EQ(cutsOf(dictionary, U"paper", DictionaryDivision::NoPatterns, "yy"),
              std::vector<int>{});
    EXPECT_EQ(cutsOf(dictionary, U"paper", DictionaryDivision::NoPatterns, ""), std::vector<int>{});
    // A number stays whole in any language.
    EXPECT_EQ(cutsOf(dictionary, U"12345678", DictionaryDivision::NotDivisible, "yy"),
              std::vector<int>{});
}

TEST(DictionaryDivision, ADictionaryAnsweringOutOfBoundsCannotMoveACutOutside) {
    class WildDictionary final : public HyphenationDictionary {
      public:
        bool hasPatterns(std::string_view) override { return true; }
        bool findCuts(std::string_view, std::u32string_view word, WordCuts& cuts) override {
            cuts.clear();
            // For the eight letters below, -5 and 999 lie outside the word and 7 is its last
            // letter, with nothing after it. 1 and 2 would leave enough letters on both sides but
            // come after 3, and cuts must rise, so only 3 is kept.
            for (int16_t cut : {int16_t(-5), int16_t(3), int16_t(1), int16_t(2),
                                static_cast<int16_t>(word.size() - 1), int16_t(999)}) {
                cuts.push(cut);
            }
            return true;
        }
    } wild;
    EXPECT_EQ(cutsOf(wild, U"abcdefgh", DictionaryDivision::Divided, "any"), (std::vector<int>{3}));
    // A word longer than any token is looked at only up to the limit.
    std::u32string longWord(400, U'a');
    std::vector<int> cuts = cutsOf(wild, longWord, DictionaryDivision::Divided, "any");
    // Index maxDictionaryWord - 1 is the last character looked at, so a cut must lie before it to
    // leave something after the break. The loop also passes when no cut is returned.
    for (int cut : cuts) {
        EXPECT_LT(cut, maxDictionaryWord - 1);
    }
}

TEST(DictionaryDivision, LettersOfThreeAlphabets) {
    for (char32_t c : {U'a', U'Z', U'\u00e9', U'\u00df', U'\u0153', U'\u0142', U'\u03b1', U'\u0416',
                       U'\u044f'}) {
        EXPECT_TRUE(isDivisionLetter(c)) << static_cast<uint32_t>(c);
    }
    // Several of these sit among letters in the code tables: the multiplication and division signs
    // lie between accented Latin letters, and U+0387 is a dot within the Greek block. A check by
    // wide ranges alone would let them in.
    for (char32_t c :
         {U'0', U'-', U'\'', U'\u00d7', U'\u00f7', U'\u00ad', U'\u2019', U'\u4e00', U'\u0387'}) {
        EXPECT_FALSE(isDivisionLetter(c)) << static_cast<uint32_t>(c);
    }
}

TEST(HyphenationLanguage, TagsAsBooksWriteThem) {
    struct Case {
        std::string_view written;
        std::string_view tag;
    };
    // A script or a numeric region is dropped: "fr-Latn-CA" keeps fr and CA, "es-419" only es.
    // Spaces and quotes are trimmed at the ends, but a space inside spoils the whole tag. An empty
    // result means no usable language, which lets hyphenationLanguage go on to its next source.
    const Case cases[] = {
        {"en", "en"},
        {"en-US", "en-US"},
        {"en_us", "en-US"},
        {"EN-gb", "en-GB"},
        {" \"de\" ", "de"},
        {"eng", "en"},
        {"English", "en"},
        {"ger", "de"},
        {"fra", "fr"},
        {"fr-Latn-CA", "fr-CA"},
        {"pt-BR", "pt-BR"},
        {"es-419", "es"},
        {"", ""},
        {"und", ""},
        {"x-klingon", ""},
        {"e", ""},
        {"1234", ""},
        {"en US", ""},
        {"qqqqqqqqqqqqqqqqqqqq", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(normaliseLanguageTag(c.written).view(), c.tag) << c.written;
    }
}

TEST(HyphenationLanguage, CharsetsAndLocalesHint) {
    struct Case {
        std::string_view charset;
        std::string_view tag;
    };
    // A charset gives a hint only when it points to one language; the Western and Unicode ones
    // serve many and give an empty tag. Spellings vary, so a bare number such as "1253" has to be
    // understood too.
    const Case charsets[] = {
        {"windows-1251", "ru"}, {"CP1251", "ru"},    {"koi8-r", "ru"}, {"1253", "el"},
        {"ISO-8859-7", "el"},   {"Shift_JIS", "ja"}, {"big5", "zh"},   {"windows-1252", ""},
        {"iso-8859-1", ""},     {"utf-8", ""},       {"65001", ""},    {"", ""},
    };
    for (const auto& c : charsets) {
        EXPECT_EQ(languageFromCharset(c.charset).view(), c.tag) << c.charset;
    }
    struct LocaleCase {
        uint32_t locale;
        std::string_view tag;
    };
    // The low byte gives the language and the part above it can pick the region: 0x0416 and 0x0816
    // are both Portuguese, for Brazil and Portugal. 0x09 has no upper part and gives plain "en".
    const LocaleCase locales[] = {
        {0x0409, "en-US"}, {0x0809, "en-GB"}, {0x09, "en"},   {0x0407, "de"}, {0x040C, "fr"},
        {0x0416, "pt-BR"}, {0x0816, "pt-PT"}, {0x0419, "ru"}, {0, ""},        {0xFF, ""},
    };
    for (const auto& c : locales) {
        EXPECT_EQ(languageFromLocale(c.locale).view(), c.tag) << c.locale;
    }
}

TEST(HyphenationLanguage, TheBookFirstThenItsCharsetThenTheChoice) {
    // After the mode come the reader's choice, the book's tag and its charset. Chosen ignores the
    // book, while FromBook falls back to the choice last. "und" normalises to nothing, so it
    // counts as absent and "en-US" is reached.
    EXPECT_EQ(hyphenationLanguage(HyphenationMode::Off, "en-US", "de", "").view(), "");
    EXPECT_EQ(hyphenationLanguage(HyphenationMode::Chosen, "fr", "de", "koi8-r").view(), "fr");
    EXPECT_EQ(hyphenationLanguage(HyphenationMode::FromBook, "en-US", "de_AT", "koi8-r").view(),
              "de-AT");
    EXPECT_EQ(hyphenationLanguage(HyphenationMode::FromBook, "en-US", "", "koi8-r").view(), "ru");
    EXPECT_EQ(hyphenationLanguage(HyphenationMode::FromBook, "en-US", "und", "").view(), "en-US");
    EXPECT_EQ(hyphenationLanguage(HyphenationMode::FromBook, "", "", "windows-1252").view(), "");
}

TEST(DictionaryBreakPoints, CutsAreTheLastBytesOfCharactersInTheBooksEncoding) {
    TableDictionary dictionary({U"pr\u00e9=si=dent", U"pa=per"});
    DictionarySettings settings{&dictionary, LanguageTag("xx")};
    struct Case {
        TextEncoding encoding;
        std::string_view word;
        DictionaryBreaks outcome;
        std::vector<int32_t> breakPoints;
    };
    // The accented letter takes one byte in Windows-1252, so the first part of the word ends at
    // offset 2; in UTF-8 it takes two, and the break moves to 3, never between its bytes. Found
    // with an empty list still means that the dictionary path decided, so the letter rules are not
    // called for.
    const Case cases[] = {
        {TextEncoding::Windows1252, "pr\xe9sident", DictionaryBreaks::Found, {2, 4}},
        {TextEncoding::Utf8, "pr\xc3\xa9sident", DictionaryBreaks::Found, {3, 5}},
        // Curly quotes around the word: one byte each in Windows-1252, three in UTF-8.
        {TextEncoding::Windows1252, "\x93paper\x94", DictionaryBreaks::Found, {2}},
        {TextEncoding::Utf8, "\xe2\x80\x9cpaper\xe2\x80\x9d", DictionaryBreaks::Found, {4}},
        {TextEncoding::Utf8, "www.paper.org", DictionaryBreaks::Found, {}},
        // The other code pages' letters are the platform's: the letter rules apply.
        {TextEncoding::Windows1251, "\xef\xf0\xe8\xe2\xe5\xf2", DictionaryBreaks::LetterRules, {}},
        {TextEncoding::Windows1251, "president", DictionaryBreaks::Found, {}},
    };
    for (const auto& c : cases) {
        FixedList<int32_t, maxBreakPoints> breakPoints;
        // The stale entry shows that the list is emptied whatever the outcome, LetterRules
        // included.
        breakPoints.push(99);
        EXPECT_EQ(dictionaryBreakPoints(settings, c.encoding, c.word, breakPoints), c.outcome)
            << c.word;
        EXPECT_EQ(std::vector<int32_t>(breakPoints.begin(), breakPoints.end()), c.breakPoints)
            << c.word;
    }
    FixedList<int32_t, maxBreakPoints> breakPoints;
    // A null dictionary, an empty language and a language without patterns all give the same
    // outcome, so a caller needs only one fallback and no check of its own beforehand.
    EXPECT_EQ(dictionaryBreakPoints({nullptr, LanguageTag("xx")}, TextEncoding::Utf8, "president",
                                    breakPoints),
              DictionaryBreaks::LetterRules);
    EXPECT_EQ(dictionaryBreakPoints({&dictionary, LanguageTag()}, TextEncoding::Utf8, "president",
                                    breakPoints),
              DictionaryBreaks::LetterRules);
    EXPECT_EQ(dictionaryBreakPoints({&dictionary, LanguageTag("yy")}, TextEncoding::Utf8,
                                    "president", breakPoints),
              DictionaryBreaks::LetterRules);
}
