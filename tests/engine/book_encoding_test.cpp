/*
 * Checks how a book's text encoding is decided: a saved choice comes first, then a declaration in
 * the markup, then the evidence of sampled bytes, then a default. The helper builds a book from
 * chosen records, opens it, asks for the decision and then reads the text to its end on the same
 * state, so a sample that disturbed the reading would show. One test drives it through a table of
 * small built books, the other puts the question to real book files.
 */
#include "reader_state.hpp"
#include "store/book_encoding.hpp"
#include "support/book_builder.hpp"
#include "support/scan_book.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace palmleaf;

namespace {

// The charset code goes into the state after opening, so whatever the open left there is replaced;
// 0 leaves the decision to the text. The checks inside are EXPECTs because ASSERT needs a function
// returning void, and a failed one still lets the caller compare the result.
BookEncoding decide(const test::BookBuilder& builder, int16_t charsetCode = 0) {
    test::TempBook book(builder);
    auto state = makeReaderState();
    EXPECT_TRUE(test::openContainerAt(*state, book.path()));
    state->charsetCode = charsetCode;
    const BookEncoding found = decideBookEncoding(*state, state->charsetCode);
    // Whatever the sample loaded, the text reads whole afterwards.
    EXPECT_TRUE(test::readAllForward(*state) == builder.decodedText());
    return found;
}

// Comparing descriptions makes a failure print encoding and source in words. The std::string
// copies the characters before the temporary description is destroyed.
std::string escaped(const BookEncoding& e) {
    return describeBookEncoding(e).c_str();
}

} // namespace

TEST(BookEncoding, SavedChoiceThenDeclarationThenSampleThenDefault) {
    const std::string ascii(4096, 'x');
    // The literal is split after \x9C because the "a" that follows is a hex digit and would be
    // read as part of the escape.
    const std::string utf8 = "<p>caf\xC3\xA9 \xE2\x80\x9C"
                             "au lait\xE2\x80\x9D</p>";
    // \xE9 followed by a blank cannot be UTF-8: that byte opens a three-byte sequence and needs a
    // continuation byte next.
    const std::string cp1252 = "<p>caf\xE9 \x93"
                               "au lait\x94</p>";
    struct Case {
        std::string name;
        std::vector<std::string> records;
        int16_t charsetCode;
        BookEncoding expected;
    };
    const BookEncoding windows1252{};
    const BookEncoding detected{TextEncoding::Utf8, EncodingSource::Detected};
    // The rows fix the sample's limits. A sequence first met in the third record counts, in the
    // fifth it does not; 1100 bytes into a later record is too far. With 1023 fillers, \xC3 is
    // byte 1024 and \xA9 byte 1025, so a sample cut there must not call the sequence invalid. One
    // invalid byte outweighs valid sequences before it.
    const std::vector<Case> cases = {
        {"ASCII only", {ascii, ascii}, 0, windows1252},
        {"UTF-8", {utf8}, 0, detected},
        {"Windows-1252", {cp1252}, 0, windows1252},
        {"first sequence in the third record", {ascii, ascii, utf8, ascii}, 0, detected},
        {"first sequence in the fifth record", {ascii, ascii, ascii, ascii, utf8}, 0, windows1252},
        {"sequence cut by a record",
         {ascii.substr(1) + "\xC3", "\xA9" + ascii.substr(1)},
         0,
         detected},
        {"text ends inside a sequence", {"d\xC3\xA9j\xC3\xA0 \xE2\x80"}, 0, detected},
        {"cut at a record's end, never completed", {utf8 + " \xC3", ascii}, 0, windows1252},
        {"cut at a record's end, completed",
         {utf8 + " \xC3", "\xA9" + ascii.substr(1)},
         0,
         detected},
        {"past the first kilobyte of a later record",
         {ascii, std::string(1100, 'x') + utf8},
         0,
         windows1252},
        {"a later record's start ends inside a sequence",
         {ascii, std::string(1023, 'x') + "\xC3\xA9" + ascii.substr(1025), utf8},
         0,
         detected},
        {"invalid after valid", {utf8 + " \xE9t\xE9"}, 0, windows1252},
        {"invalid in a later record", {utf8, "caf\xE9 "}, 0, windows1252},
        {"stray continuation", {"a\x80 b"}, 0, windows1252},
        {"overlong", {"\xC3\xA9 \xC0\xAF"}, 0, windows1252},
        {"above U+10FFFF", {"\xC3\xA9 \xF4\x90\x80\x80"}, 0, windows1252},
        {"declared",
         {"<html><head><meta charset=\"windows-1251\"></head><body>" + utf8},
         0,
         {TextEncoding::Windows1251, EncodingSource::Declared}},
        {"declared in ASCII",
         {"<?xml version=\"1.0\" encoding=\"utf-8\"?><html>" + ascii.substr(100)},
         0,
         {TextEncoding::Utf8, EncodingSource::Declared}},
        {"declared after the body", {"<html><body><meta charset=koi8-r>" + utf8}, 0, detected},
        {"chosen UTF-8", {cp1252}, 1, {TextEncoding::Utf8, EncodingSource::Chosen}},
        {"chosen Windows-1252", {utf8}, 2, {TextEncoding::Windows1252, EncodingSource::Chosen}},
        {"chosen Turkish",
         {"<meta charset=utf-8>" + utf8},
         6,
         {TextEncoding::Windows1254, EncodingSource::Chosen}},
        {"high-byte rule", {utf8}, 100, windows1252},
        {"unknown code", {utf8}, 50, detected},
    };
    for (bool compressed : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name + (compressed ? " (compressed)" : ""));
            test::BookBuilder builder;
            builder.compressed(compressed);
            for (const std::string& record : c.records) {
                // One call for each string keeps the record boundaries exactly where the row puts
                // them, which the rows with cut sequences depend on.
                builder.textRecord(record);
            }
            EXPECT_EQ(escaped(decide(builder, c.charsetCode)), escaped(c.expected));
        }
    }
}

// None of the 8-bit books is taken for UTF-8, and both books that a
// converter wrote from UTF-8 HTML are.
TEST(BookEncoding, RealBooks) {
    const std::vector<std::pair<std::string, bool>> books = {
        {"plain/bsd_t2p.pdb", false},        {"plain/BSD_T2P_STORED.PDB", false},
        {"plain/gpl3_t2p.pdb", false},       {"plain/gpl3_t2p_stored.pdb", false},
        {"plain/grep_sed_t2p.pdb", false},   {"plain/grep_sed_t2p_stored.pdb", false},
        {"plain/gpl3_crlf_t2p.pdb", false},  {"plain/gpl3_crlf_t2p_keep.pdb", false},
        {"plain/sed_intro_conv.pdb", false}, {"plain/grep_conv.pdb", false},
        {"plain/grep_sed_conv.pdb", false},  {"plain/libxcrypt_readme_t2p.pdb", false},
        {"plain/uids_gids_conv.pdb", false}, {"images/nettle_pictures.prc", false},
        {"html/gzip_conv.prc", true},        {"html/ed_conv_stored.prc", true},
    };
    for (const auto& [file, utf8] : books) {
        auto state = makeReaderState();
        ASSERT_TRUE(test::openContainerAt(*state, std::string(PALMLEAF_TEST_DATA) + "/" + file))
            << file;
        const BookEncoding found = decideBookEncoding(*state, state->charsetCode);
        EXPECT_EQ(escaped(found), utf8 ? "UTF-8 (detected)" : "Windows-1252 (default)") << file;
    }
}
