// palmleaf-cli search: the fast search finds, one after another, the same
// words as the design's search that tests every token from the page shown;
// phrases, backward searches and the usage; letters beyond ASCII, in
// UTF-8 books and 8-bit ones, in both typesettings.

#include "support/run_command.hpp"
#include "support/test_data.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace palmleaf::test;

namespace {

// Runs the search command on the test books and checks its lines: one "match" with a position for
// each hit, then a "matches: N" total. Some expectations come from the program itself: the fast
// search is held against the page-by-page one, and a backward or resumed search against the
// forward list. Others are fixed counts and positions for books in several encodings. This helper
// splits output at newlines and drops text after the last one, so a final newline adds no empty
// line.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        out.push_back(text.substr(start, end - start));
    }
    return out;
}

TEST(CliSearch, FindsWhatTheDesignsSearchFindsWordByWord) {
    const std::vector<std::vector<std::string>> options = {{}, {"--whole-word"}, {"--match-case"}};
    for (const char* book :
         {"plain/gpl3_t2p.pdb", "html/gzip_conv.prc", "images/nettle_pictures.prc"}) {
        // "zzqxj" is there for the search that finds nothing, and "ion" can match inside longer
        // words, which --whole-word must leave out.
        for (const char* word : {"software", "The", "gzip", "zzqxj", "ion"}) {
            for (const auto& option : options) {
                SCOPED_TRACE(std::string(book) + " " + word +
                             (option.empty() ? "" : " " + option[0]));
                std::vector<std::string> fast{"search", "--all"};
                fast.insert(fast.end(), option.begin(), option.end());
                fast.push_back(dataPath(book));
                fast.push_back(word);
                std::vector<std::string> design = fast;
                // The flag goes right after "search", and all other arguments stay the same, so
                // any difference in output comes from the way of searching.
                design.insert(design.begin() + 1, "--page-by-page");
                const CommandResult a = runCli(fast);
                const CommandResult b = runCli(design);
                EXPECT_EQ(a.exitCode, b.exitCode);
                EXPECT_EQ(a.out, b.out);
                // Two runs that failed alike would pass the comparisons above. Only 0 (found) and
                // 3 (no match) count as a search that really ran.
                EXPECT_TRUE(a.exitCode == 0 || a.exitCode == 3) << a.err;
            }
        }
    }
}

TEST(CliSearch, PhrasesAndBackward) {
    const std::string book = dataPath("plain/gpl3_t2p.pdb");
    const CommandResult forward = runCli({"search", "--all", book, "free software"});
    ASSERT_EQ(forward.exitCode, 0) << forward.err;
    std::vector<std::string> found = lines(forward.out);
    // Two matches and the total line are the least that the checks below need, as they read
    // found[1] as a match.
    ASSERT_GE(found.size(), 3u);
    EXPECT_EQ(found.back(), "matches: " + std::to_string(found.size() - 1));
    // The phrase is in capitals here, so equal results also show that case is ignored by default.
    const CommandResult backward = runCli({"search", "--all", "--backward", book, "FREE SOFTWARE"});
    ASSERT_EQ(backward.exitCode, 0) << backward.err;
    std::vector<std::string> back = lines(backward.out);
    ASSERT_EQ(back.size(), found.size());
    // The last line is the total and is left out. With three matches found.size() is 4, so back[0]
    // is compared with found[2], back[1] with found[1] and back[2] with found[0].
    for (std::size_t i = 0; i + 1 < found.size(); ++i) {
        EXPECT_EQ(back[i], found[found.size() - 2 - i]);
    }
    // From the first match on, the second is the first found.
    const std::string first = found[0].substr(6);
    // "match " is six characters, so "match 0:156" leaves "0:156" as the value for --from. The
    // match at that very place is not reported again.
    const CommandResult next = runCli({"search", "--from", first, book, "free software"});
    EXPECT_EQ(lines(next.out)[0], found[1]);
}

TEST(CliSearch, FindsLettersOfEveryScriptInEitherTypesetting) {
    struct Case {
        std::string book;
        std::vector<std::string> options;
        std::string text;
        // Compared with the end of the output, so a row may give the positions too or just the
        // total. The newline pins the number: "matches: 1" does not pass for 10.
        std::string matches;
        bool classicToo = true; // Classic reads a double-byte book as Windows-1252
    };
    // The twins hold the same characters in UTF-8 and Windows-1252: TEXT
    // is UTF-8 for both, and for a double-byte book too.
    const std::vector<Case> cases = {
        {"charset/whatis_de_utf8.pdb", {}, "übersicht", "match 0:156\nmatches: 1\n"},
        {"charset/whatis_ru_utf8.pdb", {}, "Поиск", "matches: 10\n"},
        {"charset/whatis_ru_utf8.pdb", {"--match-case"}, "ПОИСК", "matches: 1\n"},
        {"charset/whatis_ja_utf8.pdb", {}, "正規表現", "match 0:600\nmatch 0:1939\nmatches: 2\n"},
        {"charset/whatis_ja_utf8.pdb", {"--whole-word"}, "正規表現", "matches: 2\n"},
        {"charset/apropos_zh_cn_utf8.pdb", {}, "关键词", "matches: 14\n"},
        {"charset/apropos_ja_shift_jis.pdb", {}, "検索", "matches: 9\n", false},
        {"charset/apropos_zh_cn_gb18030.pdb", {}, "关键词", "matches: 14\n", false},
        {"charset/apropos_es_utf8.pdb", {}, "PÁGINAS", "matches: 9\n"},
        {"charset/apropos_es_cp1252.pdb", {}, "PÁGINAS", "matches: 9\n"},
        {"charset/apropos_es_utf8.pdb", {"--ignore-diacritics"}, "paginas", "matches: 10\n"},
        {"charset/apropos_es_cp1252.pdb", {"--ignore-diacritics"}, "paginas", "matches: 10\n"},
        {"charset/apropos_es_cp1252.pdb", {}, "paginas", "matches: 1\n"},
    };
    // The Spanish Windows-1252 rows add up: "PÁGINAS" finds 9, plain "paginas" finds 1, and
    // --ignore-diacritics finds all 10.
    for (const Case& c : cases) {
        // Each name becomes a std::string, so the comparison below is by text and not by pointer.
        for (const std::string typesetting : {"classic", "refined"}) {
            if (typesetting == "classic" && !c.classicToo) {
                continue;
            }
            SCOPED_TRACE(c.book + " " + c.text + " " + typesetting);
            std::vector<std::string> arguments{"search", "--all", "--typesetting", typesetting};
            arguments.insert(arguments.end(), c.options.begin(), c.options.end());
            arguments.push_back(dataPath(c.book));
            arguments.push_back(c.text);
            const CommandResult result = runCli(arguments);
            EXPECT_EQ(result.exitCode, 0) << result.err;
            EXPECT_TRUE(result.out.ends_with(c.matches)) << result.out;
        }
    }
}

TEST(CliSearch, UsageAndErrors) {
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string message;
    };
    const std::string book = dataPath("plain/bsd_t2p.pdb");
    // The exit statuses are distinct: 0 for help, 2 for bad usage, 1 for a book that cannot be
    // opened and 3 for no match. The 150 letters are one more than the longest text accepted.
    const std::vector<Case> cases = {
        {{"search", "--help"}, 0, "Usage: palmleaf-cli search"},
        {{"search", book}, 2, "Usage"},
        {{"search", "--bogus", book, "x"}, 2, "unknown option"},
        {{"search", "--from", "x", book, "x"}, 2, "bad value for --from"},
        {{"search", "--typesetting", "fancy", book, "x"}, 2, "bad value for --typesetting"},
        {{"search", book, std::string(150, 'x')}, 2, "longer than 149"},
        {{"search", dataPath("missing.pdb"), "x"}, 1, "missing.pdb"},
        {{"search", book, "zzqxj"}, 3, "matches: 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        const CommandResult result = runCli(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode);
        // Both streams are joined, so a row checks the words but not which stream carries them.
        EXPECT_NE((result.out + result.err).find(c.message), std::string::npos)
            << result.out << result.err;
    }
}

} // namespace
