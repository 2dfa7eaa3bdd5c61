#include "markup/utf8_scan_steps.hpp"
#include "store/book_container.hpp"
#include "support/scan_book.hpp"
#include "support/twin_text.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace palmleaf;

namespace {

// Collects text byte by byte as a scanner does, normalising the character
// each byte completes: forward in text order, backward from the end in
// reverse; gives the token in text order either way.
std::string collect(std::string_view text, ScanDirection direction) {
    ScanBuffer buffer;
    int i = -1;
    const int n = static_cast<int>(text.size());
    for (int k = 0; k < n; ++k) {
        const char c = direction == ScanDirection::Forward
                           ? text[static_cast<std::size_t>(k)]
                           : text[static_cast<std::size_t>(n - 1 - k)];
        buffer[++i] = static_cast<uint8_t>(c);
        i = normaliseUtf8(buffer, i, direction);
    }
    std::string out;
    for (int k = 0; k <= i; ++k) {
        out.push_back(
            static_cast<char>(direction == ScanDirection::Forward ? buffer[k] : buffer[i - k]));
    }
    return out;
}

// The byte rules of the 8-bit design, on a whole text.
std::string normaliseWindows1252(std::string_view text) {
    std::string out;
    for (char ch : text) {
        const auto c = static_cast<uint8_t>(ch);
        if (c == 156) {
            out += "oe";
        } else {
            out.push_back(static_cast<char>(mapNameCharacter(c)));
        }
    }
    return out;
}

ScanBuffer bufferOf(std::string_view bytes) {
    ScanBuffer buffer;
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        buffer[static_cast<std::ptrdiff_t>(k)] = static_cast<uint8_t>(bytes[k]);
    }
    return buffer;
}

} // namespace

// Normalisation by character, in either direction, does to a UTF-8 text
// what the byte rules do to its Windows-1252 twin; continuation bytes and
// bad sequences are never rewritten.
TEST(Utf8ScanSteps, NormalisesCharactersAsTheByteRulesDoTheirTwins) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"l\xE2\x80\x99\xC3\xA9t\xC3\xA9", "l'\xC3\xA9t\xC3\xA9"},
        {"\xE2\x80\x9Cquoted\xE2\x80\x9D", "'quoted'"},
        {"\xE2\x80\x98single\xE2\x80\x99", "'single'"},
        {"\xC5\x93uvre", "oeuvre"},
        {"c\xC5\x93ur", "coeur"},
        {"etc\xE2\x80\xA6", "etc."},
        {"\xC5\xA0koda", ".koda"},
        {"a\xE2\x80\x93z", "a-z"},
        {"a\xE2\x80\x94z", "a\xE2\x80\x94z"},
        {"\xC2\xA0\xC2\xAB\xC3\xBF", "\xC2\xA0\xC2\xAB\xC3\xBF"},
        {"\xE2\x82\xAC", "\xE2\x82\xAC"},
    };
    for (const auto& [text, normalised] : cases) {
        SCOPED_TRACE(test::escapeBytes(text));
        EXPECT_EQ(collect(text, ScanDirection::Forward), normalised);
        EXPECT_EQ(collect(text, ScanDirection::Backward), normalised);
        const std::optional<std::string> twin = test::windows1252Twin(text);
        ASSERT_TRUE(twin);
        EXPECT_EQ(test::decodeText(TextEncoding::Windows1252, normaliseWindows1252(*twin)),
                  test::decodeText(TextEncoding::Utf8, normalised));
    }
    // Bytes that are no character, or other characters, stay as they are:
    // the byte 0x9C inside these is a continuation byte, not the "oe" byte.
    for (const std::string text :
         {"\xE2\x80", "\x99\x9C\x85", "\xC0\x9C", "\xC2\x9C", "\xE5\x85\x93", "\xD0\x96\xD0\xB8",
          "\xE4\xB8\xAD\xE6\x96\x87"}) {
        SCOPED_TRACE(test::escapeBytes(text));
        EXPECT_EQ(collect(text, ScanDirection::Forward), text);
        EXPECT_EQ(collect(text, ScanDirection::Backward), text);
    }
}

TEST(Utf8ScanSteps, FindsTheCharacterEachByteCompletes) {
    struct Case {
        std::string bytes; // as collected: text order forward, reversed backward
        int index;
        ScanDirection direction;
        char32_t codePoint;
        int first;
        int length;
        bool complete;
    };
    const auto F = ScanDirection::Forward;
    const auto B = ScanDirection::Backward;
    const std::vector<Case> cases = {
        {"a", 0, F, 'a', 0, 1, true},
        {"x\xC3\xA9", 2, F, 0xE9, 1, 2, true},
        {"x\xC3", 1, F, 0, 0, 0, false},
        {"\xF0\x9F\x98\x80", 3, F, 0x1F600, 0, 4, true},
        {"\xF0\x9F\x98", 2, F, 0, 0, 0, false},
        {"\x80\x80\x80\x80", 3, F, 0, 0, 0, false},
        {"a\x80", 1, F, 0, 0, 0, false},
        {"\xA9\xC3", 1, B, 0xE9, 0, 2, true},
        {"z\xA9\xC3", 2, B, 0xE9, 1, 2, true},
        {"\x80\x9F\xF0", 2, B, 0, 0, 0, false},
        {"\x80\x98\x9F\xF0", 3, B, 0x1F600, 0, 4, true},
        {"\xA9", 0, B, 0, 0, 0, false},
        {"a", tokenCapacity, F, 0, 0, 0, false},
        {"a", -1, B, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(test::escapeBytes(c.bytes) + " at " + std::to_string(c.index));
        const CollectedCharacter found =
            completedCharacter(bufferOf(c.bytes), c.index, c.direction);
        EXPECT_EQ(found.complete, c.complete);
        if (c.complete) {
            EXPECT_EQ(static_cast<uint32_t>(found.codePoint), static_cast<uint32_t>(c.codePoint));
            EXPECT_EQ(found.first, c.first);
            EXPECT_EQ(found.length, c.length);
        }
    }
}

// Each entity row gives the UTF-8 form of the character its Windows-1252
// byte stands for.
TEST(Utf8ScanSteps, EntitiesGiveTheUtf8FormOfTheirCharacter) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"&eacute;", "\xC3\xA9"}, {"&#8217;", "\xC2\xB4"}, {"&laquo;", "\xC2\xAB"},
        {"&#156;", "\xC5\x93"},   {"&nbsp;", " "},         {"&hellip;", "..."},
        {"&oelig;", "oe"},        {"&lsquo;", "`"},        {"&unknown;", " "},
    };
    for (const auto& [entity, utf8] : cases) {
        std::array<uint8_t, 3> bytes{};
        const int length = lookUpEntity(entity, bytes);
        std::array<uint8_t, 6> out{};
        const int size = utf8EntityText(bytes, length, out);
        EXPECT_EQ(
            std::string(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(size)),
            utf8)
            << entity;
    }
    for (const EntityRow& row : entityTable) {
        std::array<uint8_t, 3> bytes{static_cast<uint8_t>(row.character), 0, 0};
        std::array<uint8_t, 6> out{};
        const int size = utf8EntityText(bytes, 1, out);
        const std::string utf8(reinterpret_cast<const char*>(out.data()),
                               static_cast<std::size_t>(size));
        EXPECT_EQ(test::decodeText(TextEncoding::Utf8, utf8),
                  test::decodeText(TextEncoding::Windows1252,
                                   std::string(1, static_cast<char>(row.character))))
            << row.name;
    }
}

TEST(Utf8ScanSteps, TokensThatRanOutOfRoomKeepWholeCharacters) {
    struct Case {
        std::string collected;
        ScanDirection direction;
        int kept;
    };
    const auto F = ScanDirection::Forward;
    const auto B = ScanDirection::Backward;
    const std::vector<Case> cases = {
        {"ab\xC3\xA9", F, 4},
        {"ab\xC3", F, 2},
        {"ab\xE2\x80", F, 2},
        {"ab\xF0\x9F\x98", F, 2},
        {"a\x80", F, 2},  // a stray byte is a character of its own
        {"a\xC3(", F, 3}, // so is a lead that something ended
        {"", F, 0},
        {"cb\xA9", B, 2}, // text order: A9 b c
        {"x\x99\x80\xE2", B, 4},
        {"x\x99\x80", B, 1},
        {"x\x80\x80\x80\x80", B, 2}, // no more than a sequence's continuations go
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(test::escapeBytes(c.collected));
        EXPECT_EQ(wholeCharacterLength(bufferOf(c.collected), static_cast<int>(c.collected.size()),
                                       c.direction),
                  c.kept);
    }
}
