#include "base/text_encoding.hpp"
#include "store/book_container.hpp"
#include "support/scan_book.hpp"
#include "support/twin_text.hpp"

#include <gtest/gtest.h>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace palmleaf;

namespace {

// The span only points into the text, so the string has to outlive it.
std::span<const uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The boundaries of text found stepping forward from 0 (0 and the end
// included).
std::vector<std::size_t> forwardBoundaries(std::span<const uint8_t> text) {
    // An empty text gives the single boundary 0. The loop has no step of its own and ends only
    // because nextUtf8Boundary moves forward on each call.
    std::vector<std::size_t> out{0};
    for (std::size_t i = 0; i < text.size();) {
        i = nextUtf8Boundary(text, i);
        out.push_back(i);
    }
    return out;
}

std::vector<std::size_t> backwardBoundaries(std::span<const uint8_t> text) {
    std::vector<std::size_t> out{text.size()};
    for (std::size_t i = text.size(); i > 0;) {
        i = previousUtf8Boundary(text, i);
        // Inserting at the front keeps the list ascending, so it can be compared directly with the
        // one from forwardBoundaries.
        out.insert(out.begin(), i);
    }
    return out;
}

} // namespace

// One character at the start of a text: its code point and length, and
// for bad bytes how many of them make one replacement character.
TEST(Utf8, DecodesOneCharacterAndReplacesBadBytes) {
    // The field cut is true only where the text ends inside a sequence that was good so far, as in
    // E2 82. With an x after the same two bytes the length is still 2, but cut is false, since
    // more input could not complete the character.
    struct Case {
        std::string bytes;
        char32_t codePoint;
        int length;
        bool valid;
        bool cut;
    };
    // When the second byte is out of range for its lead, the lead alone is replaced: E0 80 AF has
    // length 1, because E0 needs A0 to BF next. E2 82 is a good beginning, so both bytes go into
    // one replacement.
    const std::vector<Case> cases = {
        {"A", 'A', 1, true, false},
        {"\xC3\xA9x", 0xE9, 2, true, false},
        {"\xC2\x80", 0x80, 2, true, false},
        {"\xDF\xBF", 0x7FF, 2, true, false},
        {"\xE0\xA0\x80", 0x800, 3, true, false},
        {"\xE2\x82\xAC", 0x20AC, 3, true, false},
        {"\xED\x9F\xBF", 0xD7FF, 3, true, false},
        {"\xEF\xBF\xBF", 0xFFFF, 3, true, false},
        {"\xF0\x90\x80\x80", 0x10000, 4, true, false},
        {"\xF0\x9F\x98\x80", 0x1F600, 4, true, false},
        {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4, true, false},
        // A sequence cut by the end of the text: its bytes make one character.
        {"\xE2\x82", replacementCharacter, 2, false, true},
        {"\xF0\x9F\x98", replacementCharacter, 3, false, true},
        {"\xC3", replacementCharacter, 1, false, true},
        // Cut by a byte that cannot go on: the bytes before it are one character.
        {"\xE2\x82x", replacementCharacter, 2, false, false},
        {"\xC3(", replacementCharacter, 1, false, false},
        {"\xE2\xC3\xA9", replacementCharacter, 1, false, false},
        // A stray continuation byte.
        {"\x80", replacementCharacter, 1, false, false},
        {"\xBF\xBF", replacementCharacter, 1, false, false},
        // Overlong forms: the lead byte alone.
        {"\xC0\xAF", replacementCharacter, 1, false, false},
        {"\xC1\xBF", replacementCharacter, 1, false, false},
        {"\xE0\x80\xAF", replacementCharacter, 1, false, false},
        {"\xF0\x8F\xBF\xBF", replacementCharacter, 1, false, false},
        // Surrogates.
        {"\xED\xA0\x80", replacementCharacter, 1, false, false},
        {"\xED\xBF\xBF", replacementCharacter, 1, false, false},
        // Above U+10FFFF, and bytes that begin nothing.
        {"\xF4\x90\x80\x80", replacementCharacter, 1, false, false},
        {"\xF5\x80\x80\x80", replacementCharacter, 1, false, false},
        {"\xFF", replacementCharacter, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(test::escapeBytes(c.bytes));
        const DecodedCharacter d = decodeUtf8(bytesOf(c.bytes));
        EXPECT_EQ(d.codePoint, c.codePoint);
        EXPECT_EQ(d.length, c.length);
        EXPECT_EQ(d.valid, c.valid);
        EXPECT_EQ(d.cut, c.cut);
    }
    // Empty input is the one case here with length 0, so a loop that advances by the length has to
    // test for the end itself.
    EXPECT_EQ(decodeUtf8({}).length, 0);
}

// Whole texts read character by character: bad bytes give U+FFFD and the
// reading goes on with the next byte that can begin a character.
TEST(Utf8, ReadsOnAfterBadBytes) {
    struct Case {
        std::string bytes;
        std::u32string characters;
    };
    const char32_t r = replacementCharacter;
    // The number of replacements follows from how far each sequence was good. F4 90 80 80 gives
    // four, the refused lead and three stray continuation bytes, while E2 82 before a z gives one.
    // In new rows, the character after a hex escape must not be a hex digit, or the compiler takes
    // it into the escape.
    const std::vector<Case> cases = {
        {"caf\xC3\xA9", U"caf\u00E9"},
        {"a\x80z", {'a', r, 'z'}},
        {"a\xE2\x82z", {'a', r, 'z'}},
        {"\xC0\xAF!", {r, r, '!'}},
        {"\xED\xA0\x80.", {r, r, r, '.'}},
        {"\xF4\x90\x80\x80x", {r, r, r, r, 'x'}},
        {"\xE2\x82\xAC\x80\x80", {0x20AC, r, r}},
        {"x\xF0\x9F\x98", {'x', r}},
        {"\xE4\xB8\xAD\xE6\x96\x87", U"\u4E2D\u6587"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(test::escapeBytes(c.bytes));
        EXPECT_EQ(test::decodeText(TextEncoding::Utf8, c.bytes), c.characters);
        // Counting has to agree with decoding on bad bytes too: C0 AF and an exclamation mark
        // count as 3.
        EXPECT_EQ(countUtf8Characters(bytesOf(c.bytes)), c.characters.size());
    }
}

TEST(Utf8, EncodesEveryLengthAndReplacesWhatIsNoCharacter) {
    // The code points sit on both sides of each change of length: 7F and 80, 7FF and 800, FFFF and
    // 10000. Surrogates and values above 10FFFF are written as EF BF BD, which is U+FFFD. The zero
    // byte needs the counted constructor, since a literal would end at it and give an empty
    // string.
    const std::vector<std::pair<char32_t, std::string>> cases = {
        {0, std::string(1, '\0')},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0xD800, "\xEF\xBF\xBD"},
        {0xDFFF, "\xEF\xBF\xBD"},
        {0x110000, "\xEF\xBF\xBD"},
    };
    for (const auto& [codePoint, bytes] : cases) {
        SCOPED_TRACE(static_cast<uint32_t>(codePoint));
        std::array<uint8_t, longestUtf8Sequence> out{};
        const int length = encodeUtf8(codePoint, out);
        // Only the first length bytes are compared; the rest of the array is still zero from its
        // initialisation.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data()),
                              static_cast<std::size_t>(length)),
                  bytes);
    }
    // Every scalar value round-trips through encoding and decoding.
    for (char32_t c = 0; c <= 0x10FFFF; c += (c < 0x3000 ? 1 : 97)) {
        // Surrogates are encoded as U+FFFD and so cannot come back as themselves. The loop takes
        // each code point below U+3000 and one in 97 from there on, which keeps the run short.
        if (c >= 0xD800 && c <= 0xDFFF) {
            continue;
        }
        std::array<uint8_t, longestUtf8Sequence> out{};
        const int length = encodeUtf8(c, out);
        const DecodedCharacter d = decodeUtf8({out.data(), static_cast<std::size_t>(length)});
        ASSERT_TRUE(d.valid) << static_cast<uint32_t>(c);
        ASSERT_EQ(d.codePoint, c);
        ASSERT_EQ(d.length, length);
    }
}

// Stepping forward, stepping backward and the boundary test agree on every
// text, good or bad, and never leave it; a cut at a capacity ends at a
// boundary no later than the capacity.
TEST(Utf8, BoundariesAgreeInBothDirectionsOnAnyBytes) {
    // Bytes drawn mostly from the ones that make or break sequences.
    const std::vector<uint8_t> pool = {'a',  ' ',  0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC2,
                                       0xC3, 0xDF, 0xE0, 0xE2, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 random(17);
    for (int round = 0; round < 4000; ++round) {
        // Lengths run from 0 to 11, so the empty text is tried as well.
        std::vector<uint8_t> text(random() % 12);
        for (uint8_t& b : text) {
            b = pool[random() % pool.size()];
        }
        const std::span<const uint8_t> span(text);
        const std::vector<std::size_t> forward = forwardBoundaries(span);
        ASSERT_EQ(backwardBoundaries(span), forward)
            << test::escapeBytes({reinterpret_cast<const char*>(text.data()), text.size()});
        const std::set<std::size_t> starts(forward.begin(), forward.end());
        for (std::size_t p = 0; p <= text.size(); ++p) {
            ASSERT_EQ(isUtf8Boundary(span, p), starts.count(p) == 1) << p;
            // The cut has to be the last boundary at or before p: not past p, itself a boundary,
            // and with no other boundary between the two. For E2 82 AC, a p of 2 is cut to 0.
            const std::size_t cut = utf8CutLength(span, p);
            ASSERT_LE(cut, p);
            ASSERT_EQ(starts.count(cut), 1u);
            // No boundary lies between the cut and the capacity.
            ASSERT_EQ(std::distance(starts.upper_bound(cut), starts.upper_bound(p)), 0);
        }
        // Each character ends at one boundary, and the extra one is the start, 0. This holds for
        // the empty text too, with one boundary and no characters.
        ASSERT_EQ(countUtf8Characters(span), forward.size() - 1);
        // Positions past the end are held at the end.
        ASSERT_EQ(nextUtf8Boundary(span, text.size() + 3), text.size());
        // From beyond the end, the step back gives the start of the last character, the second
        // last boundary. The empty text has just one boundary, so the size is tested before 2 is
        // taken from it.
        ASSERT_EQ(previousUtf8Boundary(span, text.size() + 3),
                  forward.size() > 1 ? forward[forward.size() - 2] : 0);
    }
}

TEST(Utf8, CutsFixedTextsBetweenCharacters) {
    const std::string text = "ab\xC3\xA9\xE2\x80\x99\xF0\x9F\x98\x80";
    // capacity: 0..11 -> cut
    const std::vector<std::size_t> cuts = {0, 1, 2, 2, 4, 4, 4, 7, 7, 7, 7, 11, 11};
    for (std::size_t capacity = 0; capacity < cuts.size(); ++capacity) {
        EXPECT_EQ(utf8CutLength(bytesOf(text), capacity), cuts[capacity]) << capacity;
        EXPECT_EQ(cutLength(TextEncoding::Utf8, bytesOf(text), capacity), cuts[capacity]);
        EXPECT_EQ(cutLength(TextEncoding::Windows1252, bytesOf(text), capacity),
                  std::min(capacity, text.size()));
    }
}

TEST(EightBit, EveryByteIsOneCharacter) {
    // The same four bytes are three characters in UTF-8: the a, the pair C3 A9, and the stray 80.
    // That is why the step from 1 goes to 2 in the 8-bit encodings but to 3 in UTF-8.
    const std::string text = "a\xC3\xA9\x80";
    for (TextEncoding encoding :
         {TextEncoding::Windows1252, TextEncoding::Windows1251, TextEncoding::Koi8R}) {
        EXPECT_EQ(countCharacters(encoding, bytesOf(text)), 4u);
        EXPECT_EQ(nextBoundary(encoding, bytesOf(text), 1), 2u);
        EXPECT_EQ(previousBoundary(encoding, bytesOf(text), 3), 2u);
        // At either end of the text a step stays where it is, so callers get no position outside
        // it.
        EXPECT_EQ(previousBoundary(encoding, bytesOf(text), 0), 0u);
        EXPECT_EQ(nextBoundary(encoding, bytesOf(text), 4), 4u);
    }
    EXPECT_EQ(countCharacters(TextEncoding::Utf8, bytesOf(text)), 3u);
    EXPECT_EQ(nextBoundary(TextEncoding::Utf8, bytesOf(text), 1), 3u);
    EXPECT_EQ(previousBoundary(TextEncoding::Utf8, bytesOf(text), 3), 1u);
}

TEST(Windows1252, BytesAndCodePointsMapBothWays) {
    // Byte 81, which has no character in the code page, maps to the code point of the same value,
    // so that no byte is lost on the way there and back.
    const std::vector<std::pair<uint8_t, char32_t>> cases = {
        {'A', 'A'},     {0x80, 0x20AC}, {0x81, 0x81},   {0x85, 0x2026}, {0x8A, 0x0160},
        {0x8C, 0x0152}, {0x91, 0x2018}, {0x92, 0x2019}, {0x93, 0x201C}, {0x94, 0x201D},
        {0x96, 0x2013}, {0x97, 0x2014}, {0x9C, 0x0153}, {0x9F, 0x0178}, {0xA0, 0xA0},
        {0xB4, 0xB4},   {0xE9, 0xE9},   {0xFF, 0xFF},
    };
    for (const auto& [byte, codePoint] : cases) {
        EXPECT_EQ(windows1252CodePoint(byte), codePoint) << int(byte);
    }
    std::set<char32_t> seen;
    for (int b = 0; b < 256; ++b) {
        const char32_t c = windows1252CodePoint(static_cast<uint8_t>(b));
        // No two bytes may share a code point, or windows1252Byte could not lead back to both of
        // them.
        EXPECT_TRUE(seen.insert(c).second) << b;
        EXPECT_EQ(windows1252Byte(c), static_cast<uint8_t>(b)) << b;
    }
    EXPECT_FALSE(windows1252Byte(0x0100));
    EXPECT_FALSE(windows1252Byte(0x0410)); // Cyrillic A
    EXPECT_FALSE(windows1252Byte(0x4E2D));
    EXPECT_FALSE(windows1252Byte(replacementCharacter));
}

// The code-point form of the normalisation does to every character what
// the byte rules do to its Windows-1252 byte, and nothing to any other.
TEST(Normalisation, ByCodePointMatchesTheByteRules) {
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<uint8_t>(b);
        std::string expected;
        // Byte 156 is the oe ligature. It becomes two letters, which mapNameCharacter cannot
        // return, so it is set apart here. An empty replacement means that the character stays as
        // it is.
        if (byte == 156) {
            expected = "oe";
        } else if (mapNameCharacter(byte) != byte) {
            expected = std::string(1, static_cast<char>(mapNameCharacter(byte)));
        }
        EXPECT_EQ(normalisedReplacement(windows1252CodePoint(byte)), expected) << b;
    }
    int changed = 0;
    for (char32_t c = 0; c < 0x30000; ++c) {
        changed += normalisedReplacement(c).empty() ? 0 : 1;
    }
    // The count covers all code points below 0x30000, so a replacement added for a character
    // outside Windows-1252 shows up here, although the loop above would miss it.
    EXPECT_EQ(changed, 8);
    EXPECT_TRUE(normalisedReplacement(0x9C).empty()); // the C1 control, not the oe ligature
}

TEST(CodePoints, ScriptsWithoutBlanksBreakAnywhere) {
    // Han characters, kana and their punctuation break anywhere. Hangul, as U+AC00, does not,
    // because Korean puts blanks between words. U+2E7F lies just below the block of CJK radicals
    // and checks the lower edge.
    const std::vector<std::pair<char32_t, bool>> cases = {
        {0x4E2D, true},  {0x6587, true}, {0x3002, true},  {0xFF0C, true},  {0xFF1B, true},
        {0x3001, true},  {0x3042, true}, {0x30AB, true},  {0x3400, true},  {0x20000, true},
        {'a', false},    {0xE9, false},  {0x0416, false}, {0x03B1, false}, {0xAC00, false},
        {0x201C, false}, {0xA0, false},  {0x2E7F, false}, {0xFFA0, false}, {0x40000, false},
    };
    for (const auto& [codePoint, expected] : cases) {
        EXPECT_EQ(breaksAnywhere(codePoint), expected)
            << std::hex << static_cast<uint32_t>(codePoint);
    }
}

// charsetCode: 0 and every unknown value are automatic; the small codes
// are the menu's choices in order; 100 and more are the high-byte rule.
TEST(CharsetCode, NamesTheChoicesAndKeepsTheHighByteRule) {
    EXPECT_FALSE(chosenEncoding(automaticCharsetCode));
    std::set<int16_t> codes;
    std::set<std::string_view> labels;
    for (std::size_t i = 0; i < encodingTable.size(); ++i) {
        const EncodingDescription& row = encodingTable[i];
        EXPECT_EQ(row.charsetCode, static_cast<int16_t>(i + 1));
        EXPECT_TRUE(codes.insert(row.charsetCode).second);
        EXPECT_TRUE(labels.insert(row.menuLabel).second);
        EXPECT_LT(row.charsetCode, highByteCharsetCode);
        EXPECT_EQ(chosenEncoding(row.charsetCode), row.encoding);
        EXPECT_EQ(charsetCodeFor(row.encoding), row.charsetCode);
        EXPECT_EQ(&describeEncoding(row.encoding), &row);
        EXPECT_EQ(encodingForLabel(row.codecName), row.encoding) << row.codecName;
        EXPECT_EQ(encodingForLabel(row.name), row.encoding) << row.name;
        EXPECT_FALSE(usesHighByteRule(row.charsetCode));
    }
    EXPECT_EQ(codes.size(), static_cast<std::size_t>(textEncodingCount));
    EXPECT_EQ(encodingTable[0].encoding, TextEncoding::Utf8);
    EXPECT_EQ(encodingTable[1].encoding, TextEncoding::Windows1252);
    for (int16_t code :
         {int16_t{-1}, int16_t{13}, int16_t{99}, int16_t{100}, int16_t{101}, int16_t{-32768}}) {
        EXPECT_FALSE(chosenEncoding(code)) << code;
    }
    EXPECT_TRUE(usesHighByteRule(100));
    EXPECT_TRUE(usesHighByteRule(32767));
    EXPECT_FALSE(usesHighByteRule(99));
    EXPECT_FALSE(usesHighByteRule(-100));
}

TEST(BookEncodingText, SaysTheEncodingAndHowItWasDecided) {
    EXPECT_EQ(describeBookEncoding({TextEncoding::Utf8, EncodingSource::Detected}),
              "UTF-8 (detected)");
    // A default-made value stands for a book about which nothing was decided: Windows-1252, with
    // the source given as default.
    EXPECT_EQ(describeBookEncoding({}), "Windows-1252 (default)");
    EXPECT_EQ(describeBookEncoding({TextEncoding::Windows1254, EncodingSource::Chosen}),
              "Windows-1254 (chosen)");
    EXPECT_EQ(describeBookEncoding({TextEncoding::Koi8R, EncodingSource::Declared}),
              "KOI8-R (declared)");
}

TEST(EncodingLabels, AcceptTheUsualSpellings) {
    const std::vector<std::pair<std::string, std::optional<TextEncoding>>> cases = {
        {"utf-8", TextEncoding::Utf8},
        {"UTF8", TextEncoding::Utf8},
        {" \"Utf-8\" ", TextEncoding::Utf8},
        {"cp1252", TextEncoding::Windows1252},
        {"ISO-8859-1", TextEncoding::Windows1252},
        {"us-ascii", TextEncoding::Windows1252},
        {"windows-1250", TextEncoding::Windows1250},
        {"CP1251", TextEncoding::Windows1251},
        {"windows_1253", TextEncoding::Windows1253},
        {"iso-8859-9", TextEncoding::Windows1254},
        {"windows-1257", TextEncoding::Windows1257},
        {"koi8-r", TextEncoding::Koi8R},
        {"KOI8R", TextEncoding::Koi8R},
        {"", std::nullopt},
        {"utf-", std::nullopt},
        {"utf-16", std::nullopt},
        {"shift_jis", TextEncoding::ShiftJis},
        {"x-sjis", TextEncoding::ShiftJis},
        {"Windows-31J", TextEncoding::ShiftJis},
        {"gb2312", TextEncoding::Gb18030},
        {"GBK", TextEncoding::Gb18030},
        {"big5", TextEncoding::Big5},
        {"euc-kr", TextEncoding::EucKr},
        {"ks_c_5601-1987", TextEncoding::EucKr},
        {"euc-jp", std::nullopt},
        {"koi8-u", std::nullopt},
        {std::string(60, 'x') + "utf8", std::nullopt},
    };
    for (const auto& [label, expected] : cases) {
        EXPECT_EQ(encodingForLabel(label), expected) << label;
    }
}

TEST(TwinText, WritesWindows1252WhereItHoldsTheText) {
    EXPECT_EQ(test::windows1252Twin("caf\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D \xC5\x93 \xE2\x80\xA6"),
              "caf\xE9 \x93q\x94 \x9C \x85");
    // There is no twin when a character has no Windows-1252 byte or when the UTF-8 itself is
    // broken, so the result has to be tested before it is used, as the dereference below relies on
    // one being there.
    EXPECT_FALSE(test::windows1252Twin("\xD0\x96")); // Cyrillic
    EXPECT_FALSE(test::windows1252Twin("a\xC3"));    // cut
    const std::string twin = *test::windows1252Twin("\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(test::decodeText(TextEncoding::Windows1252, twin),
              test::decodeText(TextEncoding::Utf8, "\xC3\xA9t\xC3\xA9"));
    EXPECT_EQ(test::utf8Text(test::decodeText(TextEncoding::Windows1252, "\x80\x9C")),
              "\xE2\x82\xAC\xC5\x93");
    // The UTF-8 book is made even where the text has no Windows-1252 form; only the other book is
    // then absent.
    const test::TwinBooks books = test::twinBooks("\xD0\x96\xD0\xB8");
    EXPECT_FALSE(books.windows1252);
    EXPECT_EQ(books.utf8.decodedText(), "\xD0\x96\xD0\xB8");
}

// A chosen code page's characters come from the platform's table, and only
// while the book is in that code page; otherwise bytes read as Windows-1252.
TEST(EightBit, CharactersOfTheChosenCodePage) {
    TextEncodingState state;
    EXPECT_EQ(eightBitCharacter(state, 0x9C), 0x0153u);
    std::array<char32_t, 256> cyrillic{};
    for (int b = 0; b < 256; ++b) {
        // Bytes below C0 stand for themselves, and those from C0 on run from U+0410 to U+044F.
        cyrillic[static_cast<std::size_t>(b)] =
            b < 0xC0 ? char32_t(b) : char32_t(0x0410 + (b - 0xC0));
    }
    // Windows-1252 reads 9C as U+0153, so this different value shows which of the two tables gave
    // the answer.
    cyrillic[0x9C] = 0x045A;
    setCodePageCharacters(state, TextEncoding::Windows1251, cyrillic);
    EXPECT_EQ(eightBitCharacter(state, 0x9C), 0x0153u); // the book is not in it
    state.bookEncoding = {TextEncoding::Windows1251, EncodingSource::Chosen};
    EXPECT_EQ(eightBitCharacter(state, 0x9C), 0x045Au);
    EXPECT_EQ(eightBitCharacter(state, 0xC0), 0x0410u);
    EXPECT_EQ(eightBitCharacter(state, 'a'), char32_t('a'));
    // The stored table is still the one for Windows-1251. It must not be used for another code
    // page, so C0 falls back to its Windows-1252 meaning.
    state.bookEncoding = {TextEncoding::Windows1250, EncodingSource::Chosen};
    EXPECT_EQ(eightBitCharacter(state, 0xC0), 0xC0u); // a table for another page
    state.bookEncoding = {TextEncoding::Windows1252, EncodingSource::Chosen};
    // Here the table and the book's encoding do match, yet the built-in Windows-1252 characters
    // win over the stored ones.
    setCodePageCharacters(state, TextEncoding::Windows1252, cyrillic);
    EXPECT_EQ(eightBitCharacter(state, 0xC0), 0xC0u); // Windows-1252 keeps its own
}

// The double-byte code pages: where each character begins, found stepping
// forward, stepping backward (through a byte that can only stand alone),
// cutting and counting alike.
TEST(DoubleByteBoundaries, EveryStepFindsTheSameCharacters) {
    struct Case {
        TextEncoding encoding;
        std::string text;
        std::vector<std::size_t> starts;
    };
    const std::vector<Case> cases = {
        // Shift-JIS: ASCII, 日本 (93 FA 96 7B), a half-width katakana (B1),
        // 表 (95 5C) whose trail is "\", a lead byte at the end.
        {TextEncoding::ShiftJis, "a\x93\xFA\x96\x7B\xB1\x95\x5C\x93", {0, 1, 3, 5, 6, 8}},
        // A run of lead-range bytes only: pairs from the run's start.
        {TextEncoding::ShiftJis, " \x82\xA0\x82\xA2\x82\xA4", {0, 1, 3, 5}},
        // A lead byte before a byte no trail can be.
        {TextEncoding::ShiftJis, "\x93 \x93\xFA", {0, 1, 2}},
        // GB18030: two bytes, four bytes (81 30 81 30), a lead with a digit
        // that nothing completes, ASCII digits.
        {TextEncoding::Gb18030, "\xC4\xE3\x81\x30\x81\x30\x81\x30x12", {0, 2, 6, 7, 8, 9, 10}},
        {TextEncoding::Big5, "\xA4\x40\xA4\x42!\xA4", {0, 2, 4, 5}},
        {TextEncoding::EucKr, "\xB0\xA1 \xB3\xAA\xB3", {0, 2, 3, 5}},
        {TextEncoding::EucKr, "", {}},
    };
    for (const Case& c : cases) {
        const std::span<const uint8_t> text(reinterpret_cast<const uint8_t*>(c.text.data()),
                                            c.text.size());
        const std::string name(describeEncoding(c.encoding).name);
        std::vector<std::size_t> forward;
        for (std::size_t i = 0; i < text.size(); i = nextBoundary(c.encoding, text, i)) {
            forward.push_back(i);
        }
        EXPECT_EQ(forward, c.starts) << name << " forward";
        std::vector<std::size_t> backward;
        for (std::size_t i = text.size(); i > 0;) {
            i = previousBoundary(c.encoding, text, i);
            backward.insert(backward.begin(), i);
        }
        EXPECT_EQ(backward, c.starts) << name << " backward";
        EXPECT_EQ(countCharacters(c.encoding, text), c.starts.size()) << name;
        for (std::size_t capacity = 0; capacity <= text.size(); ++capacity) {
            std::size_t expected = 0;
            for (std::size_t start : c.starts) {
                if (start <= capacity) {
                    expected = start;
                }
            }
            if (capacity == text.size()) {
                expected = text.size();
            }
            EXPECT_EQ(cutLength(c.encoding, text, capacity), expected)
                << name << " cut at " << capacity;
        }
    }
}
