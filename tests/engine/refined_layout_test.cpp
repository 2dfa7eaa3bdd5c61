// The Refined typesetting in line layout, one flag at a time, on the fixed
// metrics of LineFixture (6 pixels a byte, 12 points). Classic is every
// flag off, and stays the design.

#include "base/typesetting.hpp"
#include "book_open.hpp"
#include "markup/typesetting_state.hpp"
#include "reader_state.hpp"
#include "support/bmp_builder.hpp"
#include "support/line_fixture.hpp"
#include "support/table_dictionary.hpp"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

using namespace palmleaf;
using palmleaf::test::LineFixture;
using palmleaf::test::TableDictionary;

namespace {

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

namespace {

// The x of each word of the first line, drawn at column left 0.
std::vector<int32_t> drawnXs(std::string_view text, int32_t width, const TypesettingFlags& flags,
                             std::vector<std::string>* words = nullptr) {
    LineFixture line;
    setTypesetting(*line.state, flags);
    EXPECT_TRUE(line.open(text, width));
    // The first line that holds words (a block tag may end one before).
    for (int n = 0; n < 3; ++n) {
        line.surface.clearLog();
        (void)line.layOut();
        line.draw(0, 0);
        if (!line.words().empty()) {
            break;
        }
        line.advance();
    }
    std::vector<int32_t> xs;
    for (const auto& drawn : line.drawnWords()) {
        xs.push_back(drawn.x);
        if (words) {
            words->push_back(drawn.text);
        }
    }
    return xs;
}

} // namespace

TEST(RefinedLayout, EvenJustificationSpreadsTheRemainderOverTheGaps) {
    const auto flags = only(&TypesettingFlags::evenJustification);
    struct Case {
        std::string text;
        int32_t width;
        std::vector<int32_t> classic;
        std::vector<int32_t> refined;
    };
    const Case cases[] = {
        // Five words of 24 pixels and 17 to spare over four gaps: the gap is
        // 4, and the remaining pixel goes before the last word, or (Refined)
        // into the first gap.
        {"aaaa aaaa aaaa aaaa aaaa bbbbbbbbbb", 137, {0, 28, 56, 84, 113}, {0, 29, 57, 85, 113}},
        // 23 to spare: gap 5, three pixels more.
        {"aaaa aaaa aaaa aaaa aaaa bbbbbbbbbb", 143, {0, 29, 58, 87, 119}, {0, 30, 60, 90, 119}},
        // Nothing left over: both the same.
        {"aaaa aaaa aaaa aaaa aaaa bbbbbbbbbb", 136, {0, 28, 56, 84, 112}, {0, 28, 56, 84, 112}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(drawnXs(c.text, c.width, TypesettingFlags{}), c.classic) << c.width;
        EXPECT_EQ(drawnXs(c.text, c.width, flags), c.refined) << c.width;
    }
}

TEST(RefinedLayout, LinesNotStretchedUseTheFontsSpace) {
    const auto flags = only(&TypesettingFlags::fontSpaces);
    // A space of the fixed metrics is 6 pixels at 12 points.
    struct Case {
        std::string text;
        int32_t width;
        std::vector<int32_t> classic;
        std::vector<int32_t> refined;
    };
    const Case cases[] = {
        // The last line of a paragraph.
        {"ab cd ef</p>", 200, {0, 15, 30}, {0, 18, 36}},
        // A centred line, placed by its extent: Classic counts 3 pixels
        // after each of its four tokens (the closing tag too), Refined a
        // space between words; both 48 in 200.
        {"<center>ab cd ef</center>", 200, {76, 91, 106}, {76, 94, 112}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(drawnXs(c.text, c.width, TypesettingFlags{}), c.classic) << c.text;
        EXPECT_EQ(drawnXs(c.text, c.width, flags), c.refined) << c.text;
    }
    // A left-aligned line keeps a whole space per gap: four words of 12
    // pixels fit 60 with 4-pixel gaps, not with 6-pixel spaces.
    std::vector<std::string> classicWords;
    std::vector<std::string> refinedWords;
    (void)drawnXs("<p align=left>ab cd ef gh ij</p>", 60, TypesettingFlags{}, &classicWords);
    (void)drawnXs("<p align=left>ab cd ef gh ij</p>", 60, flags, &refinedWords);
    EXPECT_EQ(classicWords, (std::vector<std::string>{"ab", "cd", "ef", "gh"}));
    EXPECT_EQ(refinedWords, (std::vector<std::string>{"ab", "cd", "ef"}));
}

TEST(RefinedLayout, WordSpacesAreThoseOfTheWordsFonts) {
    // A bold byte, and a bold space, is 7 pixels, a plain one 6; the font
    // the line begins in is plain.
    TypesettingFlags flags = only(&TypesettingFlags::fontSpaces);
    struct Case {
        std::string text;
        int32_t width;
        std::vector<int32_t> lineFont; // spaces of the font the line begins in
        std::vector<int32_t> wordFonts;
    };
    const Case cases[] = {
        {"<b>ab cd</b> ef</p>", 200, {0, 20, 40}, {0, 21, 42}},
        {"ab <b>cd ef</b></p>", 200, {0, 18, 38}, {0, 18, 39}},
        // Centred by the extent those spaces give: 14 + 7 + 14 in 200.
        {"<center><b>ab cd</b></center>", 200, {83, 103}, {82, 103}},
        // Too wide with whole spaces: the room the column leaves, as before.
        {"<b>abcdef ghijkl</b></p>", 88, {0, 46}, {0, 46}},
    };
    for (const auto& c : cases) {
        const int32_t width = c.width;
        EXPECT_EQ(drawnXs(c.text, width, flags), c.lineFont) << c.text;
        flags.spacesInWordFonts = true;
        EXPECT_EQ(drawnXs(c.text, width, flags), c.wordFonts) << c.text;
        flags.spacesInWordFonts = false;
    }
}

TEST(RefinedLayout, TablesTheGridHoldsAreReadAsGrids) {
    const auto flags = only(&TypesettingFlags::tablesAsGrids);
    const std::string converterTable = "<p>Before</p><table border=\"1\" valign=\"top\"><tr><th><b>"
                                       "Section</b></th><th><b>Words</b></th></tr><tr><td>"
                                       "Overview</td><td>844</td></tr></table>after";
    const std::string wideTable =
        "<p>Before</p><table><tr><td>a<td>b<td>c<td>d<td>e<td>f<td>g</table>after";
    struct Case {
        const std::string* text;
        TypesettingFlags flags;
        bool grid;
    };
    const Case cases[] = {
        {&converterTable, TypesettingFlags{}, false},
        {&converterTable, flags, true},
        {&wideTable, flags, false}, // seven cells: stays text, as designed
    };
    for (const auto& c : cases) {
        LineFixture line;
        setTypesetting(*line.state, c.flags);
        ASSERT_TRUE(line.open(*c.text, 300));
        std::vector<std::string> words;
        bool grid = false;
        for (int n = 0; n < 12; ++n) {
            const bool more = line.layOut();
            if (line.state->tableReady) {
                grid = true;
                break;
            }
            for (const auto& word : line.words()) {
                words.push_back(word);
            }
            line.advance();
            if (!more && !line.state->tablePending) {
                break;
            }
        }
        EXPECT_EQ(grid, c.grid) << *c.text;
        if (grid) {
            const ReaderState& s = *line.state;
            EXPECT_EQ(s.tableColumnCount, 2);
            EXPECT_EQ(s.tableRowCount, 2);
            EXPECT_EQ(s.tableCells[0][0].text.view(), "Section");
            EXPECT_EQ(s.tableCells[1][0].text.view(), "Words");
            EXPECT_EQ(s.tableCells[0][1].text.view(), "Overview");
            EXPECT_EQ(s.tableCells[1][1].text.view(), "844");
            EXPECT_EQ(words, std::vector<std::string>{"Before"});
        } else {
            EXPECT_GT(words.size(), 3u) << "the cells are laid out as text";
        }
    }
}

namespace {

// Every text drawn for the first lines of text, line by line.
std::vector<std::vector<test::FakeSurface::DrawnText>>
drawnLines(std::string_view text, const TypesettingFlags& flags, int lines) {
    LineFixture line;
    setTypesetting(*line.state, flags);
    EXPECT_TRUE(line.open(text, 300));
    std::vector<std::vector<test::FakeSurface::DrawnText>> out;
    for (int n = 0; n < lines; ++n) {
        line.surface.clearLog();
        const bool more = line.layOut();
        line.draw(0, 0);
        if (!line.words().empty()) {
            out.push_back(line.drawnWords());
        }
        line.advance();
        if (!more) {
            break;
        }
    }
    return out;
}

std::vector<std::string> textsOf(const std::vector<test::FakeSurface::DrawnText>& drawn) {
    std::vector<std::string> texts;
    for (const auto& d : drawn) {
        texts.push_back(d.text);
    }
    return texts;
}

} // namespace

TEST(RefinedLayout, OrderedListsAreNumberedAndEachItemBeginsALine) {
    const auto flags = only(&TypesettingFlags::numberedLists);
    const std::string list = "<ol><li value=\"1\" height=\"0pt\">Overview</li><li value=\"2\">"
                             "Sample</li></ol><ol start=\"7\"><li>Seven</li><li>Eight</li></ol>"
                             "<ul><li>Bullet</li></ul>";
    const auto classic = drawnLines(list, TypesettingFlags{}, 12);
    ASSERT_FALSE(classic.empty());
    // As designed, an item with attributes shows no mark (its closing tag
    // ends the line).
    EXPECT_EQ(textsOf(classic[0]), std::vector<std::string>{"Overview"});
    const auto refined = drawnLines(list, flags, 12);
    std::vector<std::vector<std::string>> lines;
    for (const auto& drawn : refined) {
        lines.push_back(textsOf(drawn));
    }
    EXPECT_EQ(
        lines,
        (std::vector<std::vector<std::string>>{
            {"1.", "Overview"}, {"2.", "Sample"}, {"7.", "Seven"}, {"8.", "Eight"}, {"Bullet"}}));
    // The number ends 4 pixels before the item's text.
    ASSERT_EQ(refined[0].size(), 2u);
    EXPECT_EQ(refined[0][0].x + 2 * LineFixture::byteWidth + 4, refined[0][1].x);
}

TEST(RefinedLayout, CodeIsDrawnInTheMonospaceTypeface) {
    const std::string text = "plain <tt>tt</tt> <code>code</code> <i>it <kbd>kbd</kbd></i> "
                             "<pre>pre</pre> end";
    const auto faces = [](const std::vector<std::vector<test::FakeSurface::DrawnText>>& lines) {
        std::vector<std::string> out;
        for (const auto& line : lines) {
            for (const auto& drawn : line) {
                out.push_back(drawn.text + (drawn.monospace ? " mono" : "") +
                              (drawn.italic ? " italic" : ""));
            }
        }
        return out;
    };
    EXPECT_EQ(faces(drawnLines(text, TypesettingFlags{}, 4)),
              (std::vector<std::string>{"plain", "tt", "code italic", "it italic", "kbd italic",
                                        "pre", "end"}));
    EXPECT_EQ(faces(drawnLines(text, only(&TypesettingFlags::monospaceCode), 4)),
              (std::vector<std::string>{"plain", "tt mono", "code mono", "it italic", "kbd mono",
                                        "pre mono", "end"}));
}

TEST(RefinedLayout, FontSizesAsADesktopBrowserGivesThem) {
    const auto flags = only(&TypesettingFlags::browserFontSizes);
    const std::string text = "<font size=\"7\">Big</font> <font size=\"2\">small <b>bold</b> "
                             "still</font> plain";
    const auto heights = [](const std::vector<std::vector<test::FakeSurface::DrawnText>>& lines) {
        std::vector<int> out;
        for (const auto& line : lines) {
            for (const auto& drawn : line) {
                out.push_back(drawn.fontHeight);
            }
        }
        return out;
    };
    const auto classic = heights(drawnLines(text, TypesettingFlags{}, 4));
    const auto refined = heights(drawnLines(text, flags, 4));
    // Base 12 points: size 7 is 36, size 2 is 10; the closing B inside the
    // small text keeps it small (the design's clamp goes back to the FONT's
    // size, not to the base).
    EXPECT_EQ(classic, (std::vector<int>{12, 12, 12, 12, 12}));
    EXPECT_EQ(refined, (std::vector<int>{36, 10, 10, 10, 12}));
}

TEST(RefinedLayout, PicturesOfEveryDepthAndTheWideOneScaledToTheColumn) {
    const auto encoded = only(&TypesettingFlags::encodedPictures);
    const auto framed = only(&TypesettingFlags::framedAltText);
    TypesettingFlags both = encoded;
    both.framedAltText = true;
    test::BookBuilder builder;
    // Converter-made books name their pictures by recindex alone.
    builder.text("<p><img recindex=\"1\"> <img recindex=\"2\"> <img recindex=\"3\"></p>"
                 "<p><img recindex=\"4\"></p><p><img recindex=\"9\" alt=\"Figure one\"></p>"
                 "<p><img src=\"x.png\" alt=\"Lost\"></p>");
    builder.extraRecord(test::makeBmp(test::bmpSpec(40, 30, 24)));
    builder.extraRecord(test::makeBmp(test::bmpSpec(20, 10, 4)));
    builder.extraRecord(test::makeBmp(test::bmpSpec(30, 20, 8)));
    builder.extraRecord(test::makeBmp(test::bmpSpec(580, 100, 24))); // twice the column
    const auto drawn = [&](const TypesettingFlags& typesetting) {
        LineFixture line;
        setTypesetting(*line.state, typesetting);
        EXPECT_TRUE(line.open(builder, 300));
        line.state->columnBottom = 400;
        for (int n = 0; n < 12; ++n) {
            const bool more = line.layOut();
            line.draw(0, 0);
            line.advance();
            if (!more) {
                break;
            }
        }
        std::vector<std::string> out = line.surface.logOf("drawEncodedPicture");
        for (const auto& entry : line.surface.logOf("drawGreyBitmap")) {
            out.push_back(entry);
        }
        for (const auto& entry : line.surface.logOf("drawText")) {
            if (entry.find("Figure") != std::string::npos ||
                entry.find("Lost") != std::string::npos) {
                out.push_back(entry.substr(0, entry.find(' ')) + " alt");
            }
        }
        return out;
    };
    // As designed, pictures without a BMP source are not shown at all.
    EXPECT_EQ(drawn(TypesettingFlags{}), std::vector<std::string>{});
    // Every depth through the surface's picture call, at its size (left,
    // top, right, bottom, after the paragraph's 12-pixel indent); the wide
    // one scaled to the column less 10 (290), keeping its shape.
    const std::vector<std::string> pictures{
        "drawEncodedPicture 12 0 52 30 3654 bytes",  // 24 bits
        "drawEncodedPicture 52 0 72 10 174 bytes",   // 4 bits
        "drawEncodedPicture 72 0 102 20 1718 bytes", // 8 bits
        "drawEncodedPicture 0 0 290 50 174054 bytes",
    };
    EXPECT_EQ(drawn(encoded), pictures);
    // With the framed ALT text too, the missing and the unreadable picture
    // show theirs.
    std::vector<std::string> withAlt = pictures;
    withAlt.insert(withAlt.end(), {"drawText alt", "drawText alt"});
    EXPECT_EQ(drawn(both), withAlt);
    // Framed ALT text alone: the IMG without a record shows its text; the
    // ones with a record but no BMP source stay unshown, as designed.
    EXPECT_EQ(drawn(framed), std::vector<std::string>{"drawText alt"});
}

TEST(RefinedLayout, TypographicCharactersAreKept) {
    const auto flags = only(&TypesettingFlags::typographicCharacters);
    struct Case {
        std::string text;
        std::string classic;
        std::string refined;
    };
    const Case cases[] = {
        {"&ldquo;Quoted&rdquo;", "\"Quoted\"", "\x93Quoted\x94"},
        {"\x93Quoted\x94", "'Quoted'", "\x93Quoted\x94"},
        {"it&#8217;s", "it\xb4s", "it\x92s"},
        {"it&rsquo;s", "it's", "it\x92s"},
        {"and&hellip;", "and...", "and\x85"},
        {"and\x85", "and.", "and\x85"},
        {"man&oelig;uvre", "manoeuvre", "man\x9cuvre"},
        {"man\x9cuvre", "manoeuvre", "man\x9cuvre"},
        {"a&mdash;b", "a--b",
         "a\x97"
         "b"},
        {"a&#x2014;b", "a b",
         "a\x97"
         "b"},
        {"a&ndash;b", "a-b",
         "a\x96"
         "b"},
        {"&#8364;5", " 5",
         "\x80"
         "5"},
        {"&#151;", "-", "\x97"},
        {"&iexcl;Hola!", "\xadHola!", "\xa1Hola!"},
        {"\x8a"
         "koda",
         "." // the design maps byte 138 to a full stop
         "koda",
         "\x8a"
         "koda"},
        // Not in Windows-1252: the design's blank.
        {"x&#x4e00;y", "x y", "x y"},
        {"caf&eacute;", "caf\xe9", "caf\xe9"},
    };
    for (const auto& c : cases) {
        for (bool refined : {false, true}) {
            LineFixture line;
            setTypesetting(*line.state, refined ? flags : TypesettingFlags{});
            ASSERT_TRUE(line.open(c.text, 300));
            (void)line.layOut();
            std::string joined;
            for (const auto& word : line.words()) {
                joined += (joined.empty() ? "" : " ") + word;
            }
            EXPECT_EQ(joined, refined ? c.refined : c.classic) << c.text;
        }
    }
}

TEST(RefinedLayout, WordsWrittenTouchingAreDrawnTouchingAndKeptTogether) {
    const auto flags = only(&TypesettingFlags::noInventedSpaces);
    // Drawn positions of the first line: "Bold" (bold bytes 7 wide) and its
    // comma touch; so do "(", "x" and ")".
    {
        std::vector<std::string> words;
        const auto xs =
            drawnXs("<p align=left>A <b>Bold</b>, (<i>x</i>) z</p>", 300, flags, &words);
        EXPECT_EQ(words, (std::vector<std::string>{"A", "Bold", ",", "(", "x", ")", "z"}));
        ASSERT_EQ(xs.size(), 7u);
        EXPECT_EQ(xs[2], xs[1] + 4 * 7); // the comma right after "Bold"
        EXPECT_EQ(xs[4], xs[3] + 6);     // "x" right after "("
        EXPECT_EQ(xs[5], xs[4] + 6);     // ")" right after "x"
        EXPECT_EQ(xs[3], xs[2] + 6 + 3); // a gap where the book has white space
        const auto classic =
            drawnXs("<p align=left>A <b>Bold</b>, (<i>x</i>) z</p>", 300, TypesettingFlags{});
        EXPECT_EQ(classic[2], classic[1] + 4 * 7 + 3); // the design's invented gap
    }
    // The line never breaks between touching words: "Bold," goes to the
    // next line whole. "aaaa " is 24 pixels and a gap; "Bold" 28, "," 6.
    const auto lines = [](const TypesettingFlags& typesetting) {
        LineFixture line;
        setTypesetting(*line.state, typesetting);
        EXPECT_TRUE(line.open("aaaa aaaa <b>Bold</b>, end", 85));
        std::vector<std::vector<std::string>> out;
        for (int n = 0; n < 4; ++n) {
            const bool more = line.layOut();
            out.push_back(line.words());
            line.advance();
            if (!more) {
                break;
            }
        }
        return out;
    };
    EXPECT_EQ(lines(TypesettingFlags{})[0], (std::vector<std::string>{"aaaa", "aaaa", "Bold"}));
    const auto refined = lines(flags);
    ASSERT_GE(refined.size(), 2u);
    EXPECT_EQ(refined[0], (std::vector<std::string>{"aaaa", "aaaa"}));
    EXPECT_EQ(refined[1], (std::vector<std::string>{"Bold", ",", "end"}));
}

TEST(RefinedLayout, TheBooksLanguageChoosesThePatterns) {
    struct Case {
        const char* book;
        std::string_view declared; // what the book says
    };
    const Case cases[] = {
        {"/mobi/pictures_kf7.mobi", "en"}, // the EXTH language of a MOBI book
        {"/html/gzip_conv.prc", ""},       // says nothing
    };
    for (const auto& c : cases) {
        auto state = makeReaderState();
        state->chosenLanguage.assign("de");
        setTypesetting(*state, only(&TypesettingFlags::dictionaryHyphenation));
        ASSERT_TRUE(openBook(*state, std::string(PALMLEAF_TEST_DATA) + c.book)) << c.book;
        EXPECT_EQ(state->bookLanguage.view(), c.declared) << c.book;
        // Without a declaration the chosen language divides.
        EXPECT_EQ(state->hyphenation.language.view(), c.declared.empty() ? "de" : c.declared);
        // Classic reads no language at all.
        auto classic = makeReaderState();
        ASSERT_TRUE(openBook(*classic, std::string(PALMLEAF_TEST_DATA) + c.book));
        EXPECT_TRUE(classic->bookLanguage.empty());
        // Not closed: closing would write a state file into the test data.
    }
}
