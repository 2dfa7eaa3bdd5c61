// Choosing the character set of an open book: decided again, the page
// shown laid out anew from where it starts, and kept in the book's state
// file (still 277 bytes, format 21) for the next open; a state file written
// before there was a choice reads as automatic. A chosen code page is read
// by the characters the platform gives for it.

#include "book_open.hpp"
#include "layout/page_composition.hpp"
#include "layout/paging.hpp"
#include "markup/scanner.hpp"
#include "reader_state.hpp"
#include "store/state_file.hpp"
#include "store/text_cursor.hpp"
#include "support/book_builder.hpp"
#include "support/scan_book.hpp"
#include "support/temp_folder.hpp"
#include "surface/fixed_metrics_surface.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

using namespace palmleaf;
using namespace palmleaf::test;

namespace {

std::string book(int paragraphs) {
    std::string text = "<html><body>";
    for (int i = 0; i < paragraphs; ++i) {
        text += "<p>Caf\xC3\xA9 \xE2\x80\x9C"
                "au lait\xE2\x80\x9D, cr\xC3\xA8me br\xC3\xBB"
                "l\xC3\xA9"
                "e et "
                "\xC5\x93"
                "uvres compl\xC3\xA8tes.</p>\n";
    }
    return text + "</body></html>";
}

std::string firstWords(ReaderState& state) {
    setCursor(state, state.pageStart);
    std::string words;
    Token token;
    for (int n = 0; n < 12 && scanForward(state, token);) {
        if (token.isText) {
            words += std::string(token.view()) + " ";
            ++n;
        }
    }
    return escapeBytes(words);
}

// A Cyrillic code page as a platform would give it: 0xC0 to 0xFF the
// letters, 0x9C the letter nje.
class CyrillicCodePages : public CodePageSource {
  public:
    bool codePageCharacters(TextEncoding encoding, std::array<char32_t, 256>& characters) override {
        if (encoding != TextEncoding::Windows1251) {
            return false;
        }
        for (int b = 0; b < 256; ++b) {
            characters[static_cast<std::size_t>(b)] =
                b < 0xC0 ? char32_t(b) : char32_t(0x0410 + b - 0xC0);
        }
        characters[0x9C] = 0x045A;
        characters[0x85] = 0x2026;
        return true;
    }
};

} // namespace

TEST(CharacterSetChoice, RelaysThePageAndIsSavedForTheNextOpen) {
    TempFolder folder;
    const std::string path = folder.write("cafe.pdb", BookBuilder().text(book(300)).build());
    // A state file counts only when it is newer than its book; a book
    // written in the same clock tick as the state would make it stale.
    setModificationTime(path, 0);
    FixedMetricsSurface surface({320, 240});
    auto state = makeReaderState();
    ASSERT_TRUE(openBook(*state, path));
    state->pageWidth = 320;
    state->pageBottom = 235;
    EXPECT_EQ(describeBookEncoding(state->bookEncoding), "UTF-8 (detected)");
    composePage(*state, surface);
    ASSERT_TRUE(nextPage(*state, surface));
    composePage(*state, surface);
    ASSERT_TRUE(nextPage(*state, surface));
    composePage(*state, surface);
    const BookPosition shown = state->pageStart;
    const BookPosition end = state->pageEnd;
    const std::string utf8Words = firstWords(*state);
    EXPECT_NE(utf8Words.find("Caf\\xC3\\xA9"), std::string::npos) << utf8Words;

    chooseCharacterSet(*state, charsetCodeFor(TextEncoding::Windows1252));
    EXPECT_EQ(describeBookEncoding(state->bookEncoding), "Windows-1252 (chosen)");
    EXPECT_EQ(state->pageStart, shown); // the same place, laid out again
    EXPECT_TRUE(isNoPosition(state->pageEnd));
    composePage(*state, surface);
    EXPECT_EQ(state->pageStart, shown);
    EXPECT_NE(state->pageEnd, end); // read byte by byte, the page holds less
    // Read as Windows-1252, the quotes' bytes are normalised one by one.
    EXPECT_NE(firstWords(*state), utf8Words);

    closeBook(*state);
    const std::string statePath = (folder.path() / "cafe.qvn").string();
    EXPECT_EQ(std::filesystem::file_size(statePath), 277u);
    EXPECT_EQ(readFileBytes(statePath)[0], 21);

    auto reopened = makeReaderState();
    ASSERT_TRUE(openBook(*reopened, path));
    EXPECT_EQ(reopened->charsetCode, charsetCodeFor(TextEncoding::Windows1252));
    EXPECT_EQ(describeBookEncoding(reopened->bookEncoding), "Windows-1252 (chosen)");
    EXPECT_EQ(reopened->pageStart, shown);
    // Back to automatic: detected again, the page as it first read.
    chooseCharacterSet(*reopened, automaticCharsetCode);
    EXPECT_EQ(describeBookEncoding(reopened->bookEncoding), "UTF-8 (detected)");
    EXPECT_EQ(firstWords(*reopened), utf8Words);
    closeBook(*reopened);

    // A file from before the choice existed holds 0 there: automatic.
    auto old = makeReaderState();
    ASSERT_TRUE(openBook(*old, path));
    EXPECT_EQ(old->charsetCode, 0);
    EXPECT_EQ(describeBookEncoding(old->bookEncoding), "UTF-8 (detected)");
    old->bookOpen = false;
    closeBookFile(*old);
}

// What opening read in the book's encoding is read again in the new one:
// the guide's titles (an entity gives the encoding's bytes; a curly quote
// read byte by byte has its 0x9C normalised) and the hyphenation language
// that the encoding suggests; the state after the choice is what the next
// open with that choice gives. The Back position stays.
TEST(CharacterSetChoice, TheGuideAndTheHyphenationLanguageAreReadAgain) {
    TempFolder folder;
    std::string text = "<html><head><guide>"
                       "<reference type=\"toc\" title=\"Caf&eacute; \xE2\x80\x9C"
                       "cr\xC3\xA8me\xE2\x80\x9D\" filepos=0000000300 />"
                       "<reference type=\"text\" title=\"Na&iuml;ve &amp; co\" "
                       "filepos=0000000400 /></guide></head><body>";
    text += book(200).substr(std::string_view("<html><body>").size());
    const std::string path = folder.write("guide.pdb", BookBuilder().text(text).build());
    setModificationTime(path, 0);
    struct Reading {
        std::string toc;
        std::string second;
        BookPosition lowerBound;
        std::string hyphenationLanguage;
    };
    auto reading = [](const ReaderState& state) {
        EXPECT_EQ(state.guideReferences.count(), 2);
        return Reading{escapeBytes(state.guideReferences[0].title.view()),
                       escapeBytes(state.guideReferences[1].title.view()), state.lowerBound,
                       std::string(state.hyphenation.language.view())};
    };
    auto state = makeReaderState();
    ASSERT_TRUE(openBook(*state, path));
    const Reading utf8 = reading(*state);
    // Read as UTF-8, the curly quotes are characters that normalisation
    // makes "'".
    EXPECT_EQ(utf8.toc, "Caf\\xC3\\xA9 'cr\\xC3\\xA8me'");
    EXPECT_EQ(utf8.second, "Na\\xC3\\xAFve & co");
    state->backPosition = {1, 17};
    state->backState.weight = 7;

    struct Choice {
        TextEncoding encoding;
        std::string toc;
        std::string second;
        std::string hyphenationLanguage;
    };
    const Choice choices[] = {
        {TextEncoding::Windows1252, "Caf\\xE9 \\xE2\\x80oecr\\xC3\\xA8me\\xE2\\x80\\x9D",
         "Na\\xEFve & co", utf8.hyphenationLanguage},
        // Without the platform's code page the bytes read as Windows-1252;
        // the language still follows the encoding's name.
        {TextEncoding::Windows1251, "Caf\\xE9 \\xE2\\x80oecr\\xC3\\xA8me\\xE2\\x80\\x9D",
         "Na\\xEFve & co", "ru"},
        {TextEncoding::Utf8, utf8.toc, utf8.second, utf8.hyphenationLanguage},
    };
    for (const Choice& choice : choices) {
        const std::string_view name = describeEncoding(choice.encoding).name;
        chooseCharacterSet(*state, charsetCodeFor(choice.encoding));
        const Reading chosen = reading(*state);
        EXPECT_EQ(chosen.toc, choice.toc) << name;
        EXPECT_EQ(chosen.second, choice.second) << name;
        EXPECT_EQ(chosen.hyphenationLanguage, choice.hyphenationLanguage) << name;
        EXPECT_EQ(chosen.lowerBound, utf8.lowerBound) << name;
        EXPECT_EQ(state->backPosition, (BookPosition{1, 17})) << name;
        EXPECT_EQ(state->backState.weight, 7) << name;

        // The next open with this choice reads the same.
        ASSERT_TRUE(closeBook(*state));
        auto reopened = makeReaderState();
        ASSERT_TRUE(openBook(*reopened, path));
        const Reading again = reading(*reopened);
        EXPECT_EQ(again.toc, chosen.toc) << name;
        EXPECT_EQ(again.second, chosen.second) << name;
        EXPECT_EQ(again.hyphenationLanguage, chosen.hyphenationLanguage) << name;
        EXPECT_EQ(again.lowerBound, chosen.lowerBound) << name;
        state = std::move(reopened);
        state->backPosition = {1, 17};
        state->backState.weight = 7;
    }
    chooseCharacterSet(*state, automaticCharsetCode);
    const Reading automatic = reading(*state);
    EXPECT_EQ(automatic.toc, utf8.toc);
    EXPECT_EQ(automatic.hyphenationLanguage, utf8.hyphenationLanguage);
    closeBook(*state);
}

TEST(CharacterSetChoice, AChosenCodePageReadsByItsCharacters) {
    TempFolder folder;
    // Cyrillic bytes with the byte Windows-1252 takes for the oe ligature.
    const std::string path = folder.write(
        "cyr.pdb", BookBuilder().text("<html><body><p>\xDD\xF2\xEE \x9C\xE5\x85 x</p>").build());
    CyrillicCodePages codePages;
    auto state = makeReaderState();
    state->codePages = &codePages;
    ASSERT_TRUE(openBook(*state, path));
    EXPECT_EQ(firstWords(*state), "\\xDD\\xF2\\xEE oe\\xE5. x ");
    chooseCharacterSet(*state, charsetCodeFor(TextEncoding::Windows1251));
    EXPECT_EQ(describeBookEncoding(state->bookEncoding), "Windows-1251 (chosen)");
    // The nje stays a letter; the ellipsis is normalised as a character.
    EXPECT_EQ(firstWords(*state), "\\xDD\\xF2\\xEE \\x9C\\xE5. x ");
    // Without the platform's characters the bytes read as Windows-1252.
    auto bare = makeReaderState();
    ASSERT_TRUE(openBook(*bare, path));
    chooseCharacterSet(*bare, charsetCodeFor(TextEncoding::Windows1251));
    EXPECT_EQ(firstWords(*bare), "\\xDD\\xF2\\xEE oe\\xE5. x ");
    state->bookOpen = false;
    bare->bookOpen = false;
}
