// ICU's code pages and charset detection as the engine asks them, and the
// charset books of tests/data read as the reader reads them: with
// Automatic, Refined reads each in its own code page, Classic as designed.

#include "book_open.hpp"
#include "icu/icu_code_pages.hpp"
#include "markup/scanner.hpp"
#include "reader_setup.hpp"
#include "reader_state.hpp"
#include "store/text_cursor.hpp"
#include "support/book_builder.hpp"
#include "support/temp_folder.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace palmleaf;
using namespace palmleaf::test;

namespace {

// The scratch array is refilled for each code point, and just the bytes that encodeUtf8 reports
// are appended, so a code point of any length leaves no padding. U+FFFD comes out as EF BF BD,
// which lets the tests below compare undecodable bytes as plain text.
std::string utf8Of(std::span<const char32_t> codePoints) {
    std::string text;
    for (char32_t c : codePoints) {
        std::array<uint8_t, longestUtf8Sequence> bytes{};
        const int length = encodeUtf8(c, bytes);
        text.append(reinterpret_cast<const char*>(bytes.data()), static_cast<std::size_t>(length));
    }
    return text;
}

// The span borrows the text's memory, so the string behind the view has to outlive the use of the
// span.
std::span<const uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// A character takes at least one byte, so one slot for each byte is enough and the extra slot
// keeps the buffer from being empty. The returned count then cuts the unused tail: the seven
// Shift-JIS bytes tested below get eight slots and keep four.
std::string decoded(IcuCodePages& pages, TextEncoding encoding, std::string_view bytes) {
    std::vector<char32_t> out(bytes.size() + 1);
    out.resize(pages.decodeCharacters(encoding, bytesOf(bytes), out));
    return utf8Of(out);
}

// open() hands the address of pages to the state, so an Opened has to stay where it is once it has
// been opened.
struct Opened {
    std::unique_ptr<ReaderState> state = makeReaderState();
    IcuCodePages pages;
    // Stays false until open() succeeds; the tests assert it before they look at the state.
    bool ok = false;
};

// Starts from the state's own settings and changes just the typesetting. Both the settings and the
// code pages are in place before openBook, because the encoding that Automatic settles on depends
// on them.
void open(Opened& opened, const std::string& path, Typesetting typesetting) {
    ReaderSettings settings = readerSettings(*opened.state);
    settings.typesetting = flagsFor(typesetting);
    (void)applySettings(*opened.state, settings);
    attachCodePages(*opened.state, &opened.pages);
    opened.ok = static_cast<bool>(openBook(*opened.state, path));
}

// The first words of the page, as UTF-8 through the book's encoding.
std::string firstWords(Opened& opened, int count) {
    // Moves the state's cursor to the start of the page and leaves it after the last token
    // scanned.
    ReaderState& state = *opened.state;
    setCursor(state, state.pageStart);
    // Words are gathered in the book's own bytes and decoded once at the end. The ASCII space
    // between them reads as a space in all the encodings used here, so a double-byte text comes
    // out with a space after each character.
    std::string bytes;
    Token token;
    // n advances on text alone, so tags do not use up the count; a page with fewer words ends the
    // loop when the scan returns false.
    for (int n = 0; n < count && scanForward(state, token);) {
        if (token.isText) {
            bytes += std::string(token.view()) + " ";
            ++n;
        }
    }
    return decoded(opened.pages, state.bookEncoding.encoding, bytes);
}

std::string dataPath(std::string_view name) {
    return std::string(PALMLEAF_TEST_DATA) + "/" + std::string(name);
}

// The table pins the choice from both sides. A match of 24 alone is too weak, while 26 in the
// book's language can still beat 30. A gap of 10 is close enough at 40 to 30 but not at 30 to 20,
// so the gap alone does not decide.
TEST(DetectorMatch, OursAboveTheFloorWinsUnlessTheBooksLanguageComesClose) {
    struct Case {
        std::vector<DetectorMatch> matches;
        std::string_view language;
        // No value means that no match was both readable and strong enough, so the caller has to
        // fall back on something else.
        std::optional<TextEncoding> expected;
    };
    // The ISO names are expected to give the Windows page that extends them: ISO-8859-1 gives
    // Windows1252 and ISO-8859-9 gives Windows1254. Language tags compare without regard to case,
    // as "PL" against "pl" shows.
    const std::vector<Case> cases = {
        {{{"windows-1251", "ru", 50}, {"KOI8-R", "ru", 3}}, "", TextEncoding::Windows1251},
        // Charsets we do not read are passed over.
        {{{"UTF-16BE", "", 60}, {"ISO-8859-9", "tr", 56}}, "", TextEncoding::Windows1254},
        {{{"ISO-8859-6", "ar", 70}, {"IBM420_ltr", "ar", 40}}, "", std::nullopt},
        // Below the floor: unsure.
        {{{"windows-1250", "cs", 24}}, "", std::nullopt},
        // The book's language settles a close call, by its primary part.
        {{{"ISO-8859-1", "da", 40}, {"ISO-8859-9", "tr", 30}}, "tr-TR", TextEncoding::Windows1254},
        {{{"ISO-8859-1", "da", 40}, {"ISO-8859-9", "tr", 30}}, "", TextEncoding::Windows1252},
        // ... but not a far one.
        {{{"ISO-8859-1", "es", 85}, {"ISO-8859-9", "tr", 23}}, "tr", TextEncoding::Windows1252},
        {{{"windows-1252", "pt", 30}, {"windows-1250", "PL", 26}}, "pl", TextEncoding::Windows1250},
        {{{"windows-1252", "pt", 30}, {"windows-1250", "pl", 20}}, "pl", TextEncoding::Windows1252},
        {{}, "pl", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chooseDetectorMatch(c.matches, c.language), c.expected)
            << c.matches.size() << " matches, language " << c.language;
    }
}

// The same byte is asked for in two ways, through the table of 256 characters and through the
// decoder, and both have to agree.
TEST(IcuCodePages, GivesEachCodePagesLettersAndDecodesTextByCharacter) {
    IcuCodePages pages;
    struct Case {
        TextEncoding encoding;
        uint8_t byte;
        char32_t character;
    };
    // Byte 0xC1 appears under two pages, as Greek capital alpha in Windows1253 and as a Cyrillic
    // letter in Koi8R, so a mixed-up page shows. Several expected letters look Latin but are Greek
    // or Cyrillic; retyping them on a Latin keyboard breaks the comparison.
    const Case cases[] = {
        {TextEncoding::Windows1250, 0xB9, U'ą'}, {TextEncoding::Windows1250, 0x9C, U'ś'},
        {TextEncoding::Windows1251, 0xC0, U'А'}, {TextEncoding::Windows1251, 0xFF, U'я'},
        {TextEncoding::Windows1253, 0xC1, U'Α'}, {TextEncoding::Windows1253, 0xF9, U'ω'},
        {TextEncoding::Windows1254, 0xFD, U'ı'}, {TextEncoding::Windows1257, 0xE8, U'č'},
        {TextEncoding::Koi8R, 0xC1, U'а'},       {TextEncoding::Windows1252, 0x80, U'€'},
    };
    for (const Case& c : cases) {
        std::array<char32_t, 256> table{};
        // Without a filled table the checks below would compare zeros, so a refusal ends the test
        // here.
        ASSERT_TRUE(pages.codePageCharacters(c.encoding, table));
        EXPECT_EQ(table[c.byte], c.character) << describeEncoding(c.encoding).name;
        // The ASCII half has to be filled in too, not just the letters from 0x80 up.
        EXPECT_EQ(table['A'], U'A');
        const std::string one(1, static_cast<char>(c.byte));
        std::array<char32_t, 1> single{};
        EXPECT_EQ(pages.decodeCharacters(c.encoding, bytesOf(one), single), 1u);
        EXPECT_EQ(single[0], c.character) << describeEncoding(c.encoding).name;
    }
    EXPECT_EQ(decoded(pages, TextEncoding::Windows1251, "\xCF\xEE\xE8\xF1\xEA!"), "Поиск!");
    // The double-byte pages: one code point for each character the engine
    // steps over, U+FFFD for a lead byte that nothing completes.
    const std::pair<TextEncoding, std::string_view> doubleByte[] = {
        {TextEncoding::ShiftJis, "a\x93\xFA\x96\x7B\x95\x5C"},
        {TextEncoding::Gb18030, "a\xC8\xD5\xB1\xBE\xB1\xED"},
        {TextEncoding::Big5, "a\xA4\xE9\xA5\xBB\xAA\xED"},
    };
    // Seven bytes, one for "a" and two for each ideograph, become four code points, and the three
    // encodings have to give the same string.
    for (const auto& [encoding, bytes] : doubleByte) {
        EXPECT_EQ(decoded(pages, encoding, bytes), "a日本表") << describeEncoding(encoding).name;
    }
    // B0 A1 and B3 AA are whole characters. The last B0 is followed by a space, which cannot
    // complete it, so it becomes U+FFFD and the space survives as a character of its own.
    EXPECT_EQ(decoded(pages, TextEncoding::EucKr, "\xB0\xA1\xB3\xAA\xB0 "), "가나\uFFFD ");
    // GB 18030 also has characters of four bytes: 81 30 81 30 is the single code point U+0080, and
    // the x after it must not be swallowed.
    EXPECT_EQ(decoded(pages, TextEncoding::Gb18030, "\x81\x30\x81\x30x"), "\u0080x");
    // FF cannot occur in UTF-8, so it alone is replaced and the "a" after it is kept. The literals
    // are split because "a" is a hex digit and would otherwise be read as part of the escape
    // before it.
    EXPECT_EQ(decoded(pages, TextEncoding::Utf8,
                      "\xC3\xBC\xFF"
                      "a"),
              "ü\xEF\xBF\xBD"
              "a");
    // Never more than out holds.
    std::array<char32_t, 2> two{};
    // Three bytes meet room for two: the count stops at 2 and the second slot holds the letter for
    // EE.
    EXPECT_EQ(pages.decodeCharacters(TextEncoding::Windows1251, bytesOf("\xCF\xEE\xE8"), two), 2u);
    EXPECT_EQ(two[1], U'о');
}

struct CharsetBook {
    std::string_view file;
    TextEncoding refined;   // Automatic in Refined
    // Empty braces mean a default BookEncoding, whose encoding is Windows1252, as the test that
    // switches typesetting confirms for the Russian book.
    BookEncoding classic;   // Automatic in Classic, as designed
    // Has to be written as firstWords joins its words, with one space between them whatever the
    // book itself has there.
    std::string_view words; // among the first words, read in the refined encoding
};

const CharsetBook charsetBooks[] = {
    {"charset/apropos_es_cp1252.pdb", TextEncoding::Windows1252, {}, "páginas de manual"},
    {"charset/apropos_it_cp1252.pdb", TextEncoding::Windows1252, {}, "è"},
    {"charset/apropos_tr_cp1254.pdb", TextEncoding::Windows1254, {}, "kılavuz sayfası"},
    {"charset/apropos_pl_cp1250.pdb", TextEncoding::Windows1250, {}, "przeszukiwanie"},
    {"charset/apropos_ru_cp1251.pdb",
     TextEncoding::Windows1251,
     {},
     "Утилиты просмотра справочных страниц"},
    {"charset/apropos_el_cp1253.pdb",
     TextEncoding::Windows1253,
     {},
     "Βοηθήματα σελίδων εγχειριδίου"},
    // Each character of two bytes is a word of its own.
    {"charset/apropos_ja_shift_jis.pdb", TextEncoding::ShiftJis, {}, "マ ニ ュ ア ル"},
    {"charset/apropos_ko_euc_kr.pdb", TextEncoding::EucKr, {}, "설 명 서"},
    {"charset/apropos_zh_cn_gb18030.pdb", TextEncoding::Gb18030, {}, "手 册 分 页"},
    {"charset/man_zh_tw_big5.pdb", TextEncoding::Big5, {}, "名 稱"},
    {"charset/apropos_es_utf8.pdb",
     TextEncoding::Utf8,
     {TextEncoding::Utf8, EncodingSource::Detected},
     "páginas de manual"},
    {"charset/apropos_zh_cn_utf8.pdb",
     TextEncoding::Utf8,
     {TextEncoding::Utf8, EncodingSource::Detected},
     "手 册 分 页"},
};

TEST(CharsetBooks, ReadInTheirOwnCodePageWithAutomaticInRefined) {
    for (const CharsetBook& book : charsetBooks) {
        Opened refined;
        open(refined, dataPath(book.file), Typesetting::Refined);
        ASSERT_TRUE(refined.ok) << book.file;
        EXPECT_EQ(refined.state->bookEncoding.encoding, book.refined) << book.file;
        // Shows that the encoding came from Automatic and not from a setting; which automatic
        // source it was is left open.
        EXPECT_NE(refined.state->bookEncoding.source, EncodingSource::Chosen) << book.file;
        const std::string words = firstWords(refined, 120);
        EXPECT_NE(words.find(book.words), std::string::npos) << book.file << ": " << words;
        closeBookWithoutSaving(*refined.state);

        Opened classic;
        open(classic, dataPath(book.file), Typesetting::Classic);
        ASSERT_TRUE(classic.ok) << book.file;
        // Compares the source along with the encoding, which is stricter than the check for
        // Refined above.
        EXPECT_EQ(classic.state->bookEncoding, book.classic) << book.file;
        closeBookWithoutSaving(*classic.state);
    }
}

// The choice is made while the book is open and its bytes are really Windows-1251, so it has to
// override a good detection without the book being reopened.
TEST(CharsetBooks, AChoiceStillWins) {
    Opened opened;
    open(opened, dataPath("charset/apropos_ru_cp1251.pdb"), Typesetting::Refined);
    ASSERT_TRUE(opened.ok);
    ReaderSettings settings = readerSettings(*opened.state);
    settings.charsetCode = charsetCodeFor(TextEncoding::Koi8R);
    (void)applySettings(*opened.state, settings);
    EXPECT_EQ(opened.state->bookEncoding,
              (BookEncoding{TextEncoding::Koi8R, EncodingSource::Chosen}));
}

TEST(CharsetBooks, SwitchingTypesettingDecidesTheEncodingAgain) {
    Opened opened;
    open(opened, dataPath("charset/apropos_ru_cp1251.pdb"), Typesetting::Classic);
    ASSERT_TRUE(opened.ok);
    EXPECT_EQ(opened.state->bookEncoding.encoding, TextEncoding::Windows1252);
    ReaderSettings settings = readerSettings(*opened.state);
    settings.typesetting = flagsFor(Typesetting::Refined);
    (void)applySettings(*opened.state, settings);
    // The same open book now reads as Cyrillic: applySettings alone has to decide the encoding
    // anew, and firstWords then decodes with the new one.
    EXPECT_EQ(opened.state->bookEncoding.encoding, TextEncoding::Windows1251);
    EXPECT_NE(firstWords(opened, 8).find("Утилиты"), std::string::npos);
}

// Declarations: one that the bytes bear out wins in both typesettings; a
// declaration of UTF-8 over bytes that are not UTF-8 wins only in Classic.
TEST(CharsetBooks, ADeclarationTheBytesContradictGivesWayToDetection) {
    // Russian prose in Windows-1251, long enough for the statistics.
    std::string russian;
    for (int i = 0; i < 12; ++i) {
        russian += "\xC2\xED\xF3\xF2\xF0\xE8 \xEA\xE0\xE6\xE4\xEE\xE9 \xF1\xEF\xF0\xE0\xE2\xEE"
                   "\xF7\xED\xEE\xE9 \xF1\xF2\xF0\xE0\xED\xE8\xF6\xFB \xE5\xF1\xF2\xFC "
                   "\xEA\xF0\xE0\xF2\xEA\xEE\xE5 \xEE\xEF\xE8\xF1\xE0\xED\xE8\xE5. ";
    }
    struct Case {
        std::string_view head;
        Typesetting typesetting;
        BookEncoding expected;
    };
    // The text starts with C2 ED, and in UTF-8 a C2 needs a byte from 80 to BF after it, so the
    // bytes contradict that declaration. Nothing in them contradicts KOI8-R, a single-byte page,
    // so that declaration stands even though the prose is Windows-1251. A lang attribute declares
    // no charset and leaves the choice to detection.
    const Case cases[] = {
        {"<meta charset=utf-8>",
         Typesetting::Refined,
         {TextEncoding::Windows1251, EncodingSource::Detected}},
        {"<meta charset=utf-8>",
         Typesetting::Classic,
         {TextEncoding::Utf8, EncodingSource::Declared}},
        {"<meta charset=koi8-r>",
         Typesetting::Refined,
         {TextEncoding::Koi8R, EncodingSource::Declared}},
        {"<html lang=ru>",
         Typesetting::Refined,
         {TextEncoding::Windows1251, EncodingSource::Detected}},
        {"<html>", Typesetting::Classic, {}},
    };
    const TempFolder folder;
    for (const Case& c : cases) {
        BookBuilder builder;
        builder.text(std::string(c.head) + "<body><p>" + russian + "</p></body></html>");
        // Each case writes over the same file name, so the book of the round before is closed at
        // the end of its round.
        const std::string path = folder.write("declared.pdb", builder.build());
        Opened opened;
        open(opened, path, c.typesetting);
        ASSERT_TRUE(opened.ok);
        EXPECT_EQ(opened.state->bookEncoding, c.expected)
            << c.head << " " << typesettingName(c.typesetting);
        closeBookWithoutSaving(*opened.state);
    }
}

// Every charset book, the double-byte ones above all (whose characters a
// step backward finds by reading forward from a byte that stands alone),
// reads as the same words at the same places forward and backward, in
// Refined with Automatic.
TEST(CharsetBooks, ReadAsTheSameWordsForwardAndBackward) {
    for (const CharsetBook& book : charsetBooks) {
        SCOPED_TRACE(book.file);
        Opened opened;
        open(opened, dataPath(book.file), Typesetting::Refined);
        ASSERT_TRUE(opened.ok);
        ReaderState& state = *opened.state;
        ASSERT_EQ(state.bookEncoding.encoding, book.refined);
        using Word = std::pair<BookPosition, std::string>;
        std::vector<Word> forward;
        setCursor(state, state.lowerBound);
        Token token;
        // The token is looked at before more is tested, because the scan that returns false may
        // still have delivered the last word.
        for (bool more = true; more;) {
            more = scanForward(state, token);
            if (token.isText && token.length > 0) {
                forward.emplace_back(state.tokenStart, std::string(token.view()));
            }
        }
        // The backward walk starts exactly where the forward one stopped, so both cover the same
        // stretch of text.
        const BookPosition end = getCursor(state);
        std::vector<Word> backward;
        setCursor(state, end);
        while (scanBackward(state, token)) {
            if (token.isText && token.length > 0) {
                // The backward scan meets the last word first; inserting at the front restores
                // reading order, so that index k means the same word in both lists.
                backward.emplace(backward.begin(), state.tokenStart, std::string(token.view()));
            }
        }
        // Two empty lists would compare equal, so a real amount of text is required first. This
        // also makes front() below valid.
        ASSERT_GT(forward.size(), 100u);
        // The byte at the lower bound is never read backward.
        if (forward.front().first == state.lowerBound) {
            forward.erase(forward.begin());
        }
        EXPECT_EQ(backward.size(), forward.size());
        // Runs to the shorter length, so a difference in size, already reported above, cannot lead
        // past the end of either list.
        for (std::size_t k = 0; k < std::min(backward.size(), forward.size()); ++k) {
            if (backward[k] != forward[k]) {
                ADD_FAILURE() << "word " << k << " forward " << forward[k].second << " at "
                              << forward[k].first.record << ":" << forward[k].first.offset
                              << ", backward " << backward[k].second << " at "
                              << backward[k].first.record << ":" << backward[k].first.offset;
                // One word missing or split shifts all those after it, so just the first mismatch
                // is worth reporting.
                break;
            }
        }
    }
}

} // namespace
