#include "base/encoding_detection.hpp"
#include "support/json_reader.hpp"
#include "support/scan_book.hpp"

#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

using namespace palmleaf;

namespace {

std::span<const uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

Utf8SampleCheck checkPieces(const std::vector<std::string>& pieces) {
    Utf8SampleCheck check;
    for (const std::string& piece : pieces) {
        check.feed(bytesOf(piece));
    }
    return check;
}

// The sample an open takes: the first records of the text, each fed as it
// is loaded, up to the sample's record limit or until the check settles.
Utf8SampleCheck checkLikeAnOpen(std::string_view text) {
    Utf8SampleCheck check;
    for (int record = 0; record < detectionSampleRecords && !check.settled(); ++record) {
        const std::size_t start = static_cast<std::size_t>(record) * 4096;
        if (start >= text.size()) {
            break;
        }
        check.feed(bytesOf(text.substr(start, 4096)));
    }
    return check;
}

std::string dataFile(const std::string& relative) {
    return test::readWholeFile(std::string(PALMLEAF_TEST_DATA) + "/" + relative);
}

} // namespace

// Pieces of one sample, fed in order: UTF-8 only when no sequence is bad
// and at least one is longer than a byte, wherever the pieces cut it.
TEST(Utf8SampleCheck, TakesValidMultiByteTextAndRefusesAnyBadSequence) {
    struct Case {
        std::vector<std::string> pieces;
        bool utf8;
        bool faulty;
        int multiByte;
    };
    const std::vector<Case> cases = {
        {{"plain ASCII text, nothing else"}, false, false, 0},
        {{""}, false, false, 0},
        {{"caf\xC3\xA9"}, true, false, 1},
        {{"caf\xE9 au lait"}, false, true, 0},
        {{"\x93quoted\x94"}, false, true, 0},
        // Sequences cut between pieces are checked whole.
        {{"caf\xC3", "\xA9 au lait"}, true, false, 1},
        {{"a\xF0", "\x9F", "\x98\x80", "b"}, true, false, 1},
        {{"a\xE2\x80", "", "\x99"}, true, false, 1},
        {{"caf\xC3", "A"}, false, true, 0},
        {{"caf\xE2\x80", "\xC3\xA9"}, false, true, 0},
        // A sequence cut by the sample's end is no fault, but proves nothing.
        {{"d\xC3\xA9j\xC3\xA0 vu \xE2\x80"}, true, false, 2},
        {{"ascii then a cut \xE2\x80"}, false, false, 0},
        {{"\xF0\x9F"}, false, false, 0},
        // Each invalid form, once inside valid text.
        {{"\xC3\xA9 \x80"}, false, true, 1},
        {{"\xC3\xA9 \xC0\xAF"}, false, true, 1},
        {{"\xC3\xA9 \xE0\x80\xAF"}, false, true, 1},
        {{"\xC3\xA9 \xED\xA0\x80"}, false, true, 1},
        {{"\xC3\xA9 \xF4\x90\x80\x80"}, false, true, 1},
        {{"\xC3\xA9 \xFE"}, false, true, 1},
        // Sequences on either side of the eight-byte steps over ASCII.
        {{"1234567\xC3\xA9"}, true, false, 1},
        {{"12345678\xC3\xA9"}, true, false, 1},
        {{"123456789\xC3\xA9"}, true, false, 1},
        {{"12345678abcdefgh\xE9xyz"}, false, true, 0},
        {{"12345678abcdefgh\xE9"}, false, false, 0},
        // ... and around the 32-byte ones.
        {{std::string(31, 'a') + "\xC3\xA9"}, true, false, 1},
        {{std::string(32, 'a') + "\xC3\xA9"}, true, false, 1},
        {{std::string(33, 'a') + "\xC3\xA9"}, true, false, 1},
        {{std::string(40, 'a') + "\xE9xyz"}, false, true, 0},
        {{std::string(64, 'a') + "\xE9" + std::string(64, 'b')}, false, true, 0},
        {{std::string(4095, 'a') + "\xE2", "\x80\x94" + std::string(100, 'b')}, true, false, 1},
    };
    for (const Case& c : cases) {
        std::string all;
        for (const std::string& piece : c.pieces) {
            all += test::escapeBytes(piece.substr(0, 40)) + " | ";
        }
        SCOPED_TRACE(all);
        const Utf8SampleCheck check = checkPieces(c.pieces);
        EXPECT_EQ(check.readsAsUtf8(), c.utf8);
        EXPECT_EQ(check.faulty(), c.faulty);
        EXPECT_EQ(check.multiByteCount(), c.multiByte);
    }
}

// Settled, a check reads no further: a fault after enough sequences, or
// anything after a fault, changes nothing.
TEST(Utf8SampleCheck, SettlesOnAFaultOrEnoughSequences) {
    Utf8SampleCheck check;
    std::string text;
    for (int i = 0; i < Utf8SampleCheck::settledMultiByteCount - 1; ++i) {
        text += "\xC3\xA9";
    }
    check.feed(bytesOf(text));
    EXPECT_FALSE(check.settled());
    check.feed(bytesOf("\xC3\xA9 caf\xE9 "));
    EXPECT_TRUE(check.settled());
    EXPECT_TRUE(check.readsAsUtf8());
    check.feed(bytesOf("\xE9 "));
    EXPECT_TRUE(check.readsAsUtf8());

    Utf8SampleCheck faulty;
    faulty.feed(bytesOf("caf\xE9 "));
    EXPECT_TRUE(faulty.settled());
    faulty.feed(bytesOf(text + text));
    EXPECT_FALSE(faulty.readsAsUtf8()); // a fault stays
    EXPECT_EQ(faulty.multiByteCount(), 0);
}

// The start of a later record: a cut left by the piece before is no fault,
// and the continuation bytes that begin the piece are passed over, up to
// what one character can have.
TEST(Utf8SampleCheck, DetachedPiecesStartAfresh) {
    struct Case {
        std::string before;
        std::string detached;
        bool utf8;
        bool faulty;
    };
    const std::vector<Case> cases = {
        {"abc \xE2\x80", "caf\xC3\xA9", true, false},
        {"abc \xE2\x80", "\x99\x99 caf\xC3\xA9", true, false},
        {"abc",
         "\x80\x80\x80"
         "caf\xC3\xA9",
         true, false},
        {"abc",
         "\x80\x80\x80\x80"
         "caf\xC3\xA9",
         false, true},
        {"abc \xE2\x80", "A caf\xE9 ", false, true},
        {"\xC3\xA9", "", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(test::escapeBytes(c.before) + " | " + test::escapeBytes(c.detached));
        Utf8SampleCheck check;
        check.feed(bytesOf(c.before));
        check.feedDetached(bytesOf(c.detached));
        EXPECT_EQ(check.readsAsUtf8(), c.utf8);
        EXPECT_EQ(check.faulty(), c.faulty);
    }
}

// Where the first multi-byte sequence falls decides how far the sample
// must reach: the third record is within it, a cut at a record's end is
// checked whole, and a sequence past the sample is not seen.
TEST(Utf8SampleCheck, SampleOfTheFirstRecords) {
    const std::string ascii(4096, 'x');
    EXPECT_TRUE(checkLikeAnOpen(ascii + ascii + "caf\xC3\xA9" + ascii).readsAsUtf8());
    EXPECT_TRUE(checkLikeAnOpen(ascii + ascii.substr(1) + "\xC3" + "\xA9" + ascii).readsAsUtf8());
    EXPECT_FALSE(checkLikeAnOpen(ascii + ascii + "caf\xE9" + ascii).readsAsUtf8());
    EXPECT_FALSE(checkLikeAnOpen(ascii + ascii + ascii + ascii + "caf\xC3\xA9").readsAsUtf8());
    EXPECT_FALSE(checkLikeAnOpen(ascii + ascii).readsAsUtf8());
    // A fault after the sample has settled is not looked for.
    std::string settled;
    for (int i = 0; i < 2048; ++i) {
        settled += "\xC3\xA9";
    }
    EXPECT_TRUE(checkLikeAnOpen(settled + "caf\xE9").readsAsUtf8());
}

// The texts of the real books: the two made by a converter from UTF-8
// HTML and the UTF-8 twins read as UTF-8; every 8-bit one does not.
TEST(Utf8SampleCheck, RealBooksReadAsTheyWereWritten) {
    const std::vector<std::pair<std::string, bool>> books = {
        {"plain/bsd_t2p.txt", false},
        {"plain/BSD_T2P_STORED.txt", false},
        {"plain/gpl3_t2p.txt", false},
        {"plain/gpl3_t2p_stored.txt", false},
        {"plain/grep_sed_t2p.txt", false},
        {"plain/grep_sed_t2p_stored.txt", false},
        {"plain/gpl3_crlf_t2p.txt", false},
        {"plain/gpl3_crlf_t2p_keep.txt", false},
        {"plain/sed_intro_conv.txt", false},
        {"plain/grep_conv.txt", false},
        {"plain/grep_sed_conv.txt", false},
        {"plain/libxcrypt_readme_t2p.txt", false},
        {"plain/uids_gids_conv.txt", false},
        {"images/nettle_pictures.txt", false},
        {"html/gzip_conv.txt", true},
        {"html/ed_conv_stored.txt", true},
        {"charset/apropos_es_cp1252.txt", false},
        {"charset/apropos_it_cp1252.txt", false},
        {"charset/apropos_tr_cp1254.txt", false},
        {"charset/apropos_es_utf8.txt", true},
        {"charset/apropos_it_utf8.txt", true},
        {"charset/apropos_tr_utf8.txt", true},
        {"charset/apropos_zh_cn_utf8.txt", true},
    };
    for (const auto& [file, utf8] : books) {
        const std::string text = dataFile(file);
        ASSERT_FALSE(text.empty()) << file;
        EXPECT_EQ(checkLikeAnOpen(text).readsAsUtf8(), utf8) << file;
    }
}

TEST(DeclaredEncoding, FindsTheHeadsDeclarations) {
    const std::vector<std::pair<std::string, std::optional<TextEncoding>>> cases = {
        {"<html><head><meta charset=\"utf-8\"></head><body>", TextEncoding::Utf8},
        {"<HTML><HEAD><META CHARSET=UTF-8></HEAD>", TextEncoding::Utf8},
        {"<meta charset='windows-1251'/>", TextEncoding::Windows1251},
        {"<meta charset = koi8-r >", TextEncoding::Koi8R},
        {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1250\">",
         TextEncoding::Windows1250},
        {"<meta content=\"text/html;charset=UTF-8\" http-equiv=content-type>", TextEncoding::Utf8},
        {"<meta http-equiv='content-type' content='text/html; charset = \"iso-8859-9\"'>",
         TextEncoding::Windows1254},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><html>", TextEncoding::Windows1252},
        {"<?xml version='1.0' encoding='utf-8'?>", TextEncoding::Utf8},
        {"<html><head><title>x</title><meta name=a content=b><meta charset=utf-8>",
         TextEncoding::Utf8},
        // An unknown label is passed over for a later declaration.
        {"<meta charset=euc-jp><meta charset=utf-8>", TextEncoding::Utf8},
        // Not declarations.
        {"<html><head></head><body><meta charset=utf-8>", std::nullopt},
        {"<!-- <meta charset=utf-8> --><html>", std::nullopt},
        {"<meta name=\"charset\" content=\"text/html; charset=utf-8\">", std::nullopt},
        {"<meta content=\"text/html; charset=utf-8\">", std::nullopt},
        {"<metadata charset=utf-8>", std::nullopt},
        {"<p charset=utf-8>", std::nullopt},
        {"<?xml version=\"1.0\"?>", std::nullopt},
        {"<meta charset=\"utf-", std::nullopt},
        {"<meta http-equiv=content-type content=\"text/html; charset\">", std::nullopt},
        {"<!-- unclosed <meta charset=utf-8>", std::nullopt},
        {"<", std::nullopt},
        {"", std::nullopt},
        {"plain text, meta charset=utf-8", std::nullopt},
    };
    for (const auto& [head, expected] : cases) {
        EXPECT_EQ(declaredEncoding(head), expected) << head;
    }
    // The real HTML books declare nothing.
    for (const char* file :
         {"html/gzip_conv.txt", "html/ed_conv_stored.txt", "images/nettle_pictures.txt"}) {
        EXPECT_FALSE(declaredEncoding(dataFile(file).substr(0, 4096))) << file;
    }
}

TEST(DeclaredLanguage, FindsTheHeadsLanguage) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"<html lang=\"pl\"><head>", "pl"},
        {"<HTML XML:LANG='tr-TR'>", "tr-TR"},
        {"<html><head><meta http-equiv=\"Content-Language\" content=\"ru\"></head>", "ru"},
        {"<html><body lang=el><p>", "el"},
        // After the body's start, or in a comment: not the book's.
        {"<html><body><p lang=de>", ""},
        {"<!-- <html lang=de> --><html>", ""},
        {"<meta name=language content=fr>", ""},
        {"plain text, lang=de", ""},
        {"", ""},
    };
    for (const auto& [head, expected] : cases) {
        EXPECT_EQ(declaredLanguage(head).view(), expected) << head;
    }
}

TEST(StatisticsSample, TheWordsAboveAsciiFromTheBodyOn) {
    const auto sampleOf = [](std::string_view record, std::size_t room) {
        std::vector<uint8_t> out(room);
        const std::size_t length =
            statisticsSample({reinterpret_cast<const uint8_t*>(record.data()), record.size()}, out);
        return std::string(reinterpret_cast<const char*>(out.data()), length);
    };
    const std::vector<std::tuple<std::string, std::size_t, std::string>> cases = {
        {"<html><head><title>\xE9t\xE9</title></head><BODY><p>Un caf\xE9 cr\xE8me,\n"
         "s'il vous pla\xEEt.</p>",
         64, "caf\xE9 cr\xE8me, pla\xEEt.</p>"},
        {"\xCF\xEE\xE8\xF1\xEA w1000 w1001\t\xE2\r\n", 64, "\xCF\xEE\xE8\xF1\xEA \xE2"},
        // Within its bound, cut anywhere.
        {"\xE9\xE9\xE9 \xE8\xE8\xE8", 5, "\xE9\xE9\xE9 \xE8"},
        {"all ascii, no body", 64, ""},
        {"", 64, ""},
    };
    for (const auto& [record, room, expected] : cases) {
        EXPECT_EQ(sampleOf(record, room), expected) << record;
    }
}
