/*
 * Checks how entities turn into text: first the table and its lookup, then the scanner that puts
 * the replacements into words, then the normalisation of single bytes. The scanning tests wrap a
 * string in a ScanBook and compare the tokens of a forward and a backward pass, which must give
 * the same words in opposite order. A token is "w:" and the word's escaped bytes, and the last one
 * of a pass has "end " in front, which is cut off before the directions are compared. The
 * normalisation test needs no book and works directly on the state's scan buffer.
 */
#include "markup/entities.hpp"
#include "reader_state.hpp"
#include "support/scan_book.hpp"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

using namespace palmleaf;
using palmleaf::test::ScanBook;
using Tokens = std::vector<std::string>;

namespace {

std::string replacementText(std::string_view entity) {
    std::array<uint8_t, 3> out{};
    // The returned length, not the zero fill, says where the replacement ends. An entity the
    // lookup does not know yields a single blank, as "&#8220;" shows below.
    const int length = lookUpEntity(entity, out);
    return std::string(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(length));
}

} // namespace

TEST(Entities, TableHoldsItsRowsInOrder) {
    std::set<std::string_view> names;
    for (const EntityRow& row : entityTable) {
        EXPECT_TRUE(names.insert(row.name).second) << row.name << " twice";
        // The limit counts the "&" and the ";", so "&iquest;" with its eight characters just fits.
        EXPECT_LE(row.name.size(), 8u);
        EXPECT_EQ(row.name.front(), '&');
        EXPECT_EQ(row.name.back(), ';');
        EXPECT_LT(row.character, 256u);
    }
    EXPECT_EQ(names.size(), 108u);
    EXPECT_EQ(entityTable.front().name, "&quot;");
    EXPECT_EQ(entityTable.back().name, "&iquest;");
    // The rows that do not give the standard code, and one that is absent.
    EXPECT_EQ(replacementText("&#171;"), "\"");
    EXPECT_EQ(replacementText("&#8217;"), "\xB4");
    EXPECT_EQ(replacementText("&iexcl;"), "\xAD");
    EXPECT_EQ(replacementText("&iquest;"), "\xA8");
    EXPECT_EQ(replacementText("&lsquo;"), "`");
    EXPECT_EQ(replacementText("&#8220;"), " ");
}

// Every row, scanned in a word both ways: the entity becomes its byte in
// the word (a blank or "<" among them never ends the word), and the
// character normalisation applies after it.
TEST(Entities, EveryRowDecodesToItsByteInBothDirections) {
    std::string text;
    Tokens expected;
    for (const EntityRow& row : entityTable) {
        // The blank in front separates the words, and the letters on both sides show that the
        // entity does not split its word: "a&eacute;b" has to come out as one token, a\xE9b.
        text += " a" + std::string(row.name) + "b";
        const auto byte = static_cast<char>(row.character);
        // Byte 0x9c is the one row value that normalisation spells with two letters; the other
        // rows are expected to keep their byte.
        const std::string middle = byte == '\x9c' ? std::string("oe") : std::string(1, byte);
        expected.push_back("w:" + test::escapeBytes("a" + middle + "b"));
    }
    ScanBook book(text);
    Tokens forward = book.forward();
    // The sizes are asserted first because back() on an empty list would be undefined.
    ASSERT_EQ(forward.size(), expected.size());
    forward.back() = forward.back().substr(4); // the last word meets the end
    EXPECT_EQ(forward, expected);
    Tokens backward = book.backward();
    ASSERT_EQ(backward.size(), expected.size());
    // The backward pass ends at the start of the text, so here the mark is on the first word.
    backward.back() = backward.back().substr(4);
    EXPECT_EQ(Tokens(backward.rbegin(), backward.rend()), expected);
}

TEST(Entities, NamesMatchExactlyAndUnknownNamesBecomeABlank) {
    struct Case {
        std::string text;
        Tokens forward;
    };
    // Case counts: "&EACUTE;" is unknown though "&Eacute;" is not. The blank put in for an unknown
    // name belongs to the word, so "a&abcde;b" stays one token. The reach includes "&" and ";":
    // nine digits between them make eleven characters, ten make twelve, and that text stays as
    // written.
    const std::vector<Case> cases = {
        {" &eacute; &Eacute; &EACUTE;", {"w:\\xE9", "w:\\xC9", "end w: "}},
        {" &aacute; &oacute;", {"w:\\xE1", "end w:\\xF3"}},
        {" x&#8230;y &mdash; &#339;", {"w:x...y", "w:--", "end w:oe"}},
        {" x&hellip;y &#8212; &oelig;", {"w:x...y", "w:--", "end w:oe"}},
        {" &#156;", {"end w:oe"}},
        {" a&abcde;b a&#8220;b", {"w:a b", "end w:a b"}},
        // Eleven characters are in reach, twelve are not.
        {" a&012345678;b", {"end w:a b"}},
        {" a&0123456789;b", {"end w:a&0123456789;b"}},
        // A lone "&" stays, and the characters after it scan normally.
        {" a& bcdefghijk", {"w:a&", "end w:bcdefghijk"}},
        {" x&", {"end w:x&"}},
        // An entity reaches over blanks and tags to its ";".
        {" a&b <i>;c d", {"w:a c", "end w:d"}},
    };
    for (const Case& c : cases) {
        ScanBook book(c.text);
        EXPECT_EQ(book.forward(), c.forward) << c.text;
        Tokens backward = book.backward();
        EXPECT_EQ(Tokens(backward.rbegin(), backward.rend()).size(), c.forward.size()) << c.text;
        // Backward the same words, in reverse order.
        Tokens forwardWords = c.forward;
        // The end mark sits on the text's last word going forward and on its first going backward,
        // so it is removed from both lists before they are compared.
        forwardWords.back() = forwardWords.back().substr(4);
        backward.back() = backward.back().substr(4);
        EXPECT_EQ(Tokens(backward.rbegin(), backward.rend()), forwardWords) << c.text;
    }
}

TEST(Entities, BackwardMultiCharacterReplacementsReadInTextOrder) {
    ScanBook book(" x&oelig;y z&#156;w &mdash;");
    EXPECT_EQ(book.backward(), Tokens({"w:--", "w:zoew", "end w:xoey"}));
}

TEST(Entities, NormalisationOfTypographicBytes) {
    auto state = makeReaderState();
    struct Case {
        uint8_t byte;
        std::string result;
    };
    // Bytes 147 and 148 become the same single "'" as 145 and 146. Bytes 149, 151 and 160 stay as
    // they are, and 156 is the row that grows to two characters.
    const std::vector<Case> cases = {
        {133, "."}, {138, "."},    {145, "'"},    {146, "'"},    {147, "'"},  {148, "'"},
        {150, "-"}, {151, "\x97"}, {149, "\x95"}, {160, "\xA0"}, {156, "oe"}, {'a', "a"},
    };
    for (const Case& c : cases) {
        for (ScanDirection direction : {ScanDirection::Forward, ScanDirection::Backward}) {
            state->scanBuffer[4] = c.byte;
            int index = 4;
            normaliseCharacter(*state, index, direction, state->typesetting);
            // The index is moved to the last character written: it stays at 4 for one character
            // and becomes 5 for "oe". The loop below relies on it as its upper end.
            ASSERT_EQ(index, 4 + static_cast<int>(c.result.size()) - 1);
            std::string collected;
            for (int k = 4; k <= index; ++k) {
                collected.push_back(static_cast<char>(state->scanBuffer[k]));
            }
            // Going backward the buffer holds a replacement last character first, "eo" for "oe",
            // so it is turned round before comparing.
            if (direction == ScanDirection::Backward) {
                collected = std::string(collected.rbegin(), collected.rend());
            }
            EXPECT_EQ(collected, c.result) << int{c.byte};
        }
    }
}
