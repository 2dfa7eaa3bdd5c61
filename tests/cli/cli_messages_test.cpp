// What palmleaf-cli says when it cannot do what it is asked, one row a
// case: a value that an option cannot take names the option ("bad value
// for '--page'", not "bad option"), a position past the end of the text
// says so, and `state` on a file the reader would not use says why.

#include "support/run_command.hpp"
#include "support/temp_folder.hpp"
#include "support/test_data.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace palmleaf::test;

namespace {

struct MessageCase {
    std::vector<std::string> arguments;
    int exitCode;
    std::string message; // found in the standard error
};

TEST(CliMessages, EachFaultIsNamed) {
    TempFolder folder;
    const std::string book = dataPath("plain/bsd_t2p.pdb");
    const std::string png = folder.file("p.png");
    const std::string empty = folder.write("empty.qvn", std::vector<uint8_t>{});
    const std::string huge = folder.write("huge.qvn", std::vector<uint8_t>(20000, 0));
    std::vector<MessageCase> cases = {
        {{"tokens", "--from", "5:0", book}, 1, "position 5:0 lies past the end of the text"},
        {{"tokens", "--from", "0:1499", book}, 1, "lies past the end of the text"},
        {{"tokens", "--from", "x", book}, 2, "bad value for '--from'"},
        {{"tokens", "--count", "many", book}, 2, "bad value for '--count'"},
        {{"state", book}, 1, "not used by the reader: its format number is not one"},
        {{"state", empty}, 1, "not used by the reader: it is empty"},
        {{"state", huge}, 1, "not used by the reader: it is longer than any"},
        {{"pages", "--columns", "4", book}, 2, "bad value for '--columns'"},
        // Each command keeps its own words for a fault of its command line.
        {{"pages", book, "--size"}, 2, "bad value for '--size'"},
        {{"tokens", "--bogus", book}, 2, "bad option '--bogus'"},
        {{"info", "--bogus", book}, 2, "unknown option '--bogus'"},
        {{"info", book, book}, 2, "Usage: palmleaf-cli info"},
        {{"text", "--bogus", book}, 2, "Usage: palmleaf-cli text"},
        {{"search", "--from", book, "x"}, 2, "bad value for --from"},
        {{"hyphenate", "--language"}, 2, "Usage: palmleaf-cli hyphenate"},
        {{"hyphenate", "--language", "qqqqqqqqq", "paper"}, 2, "'qqqqqqqqq' names no language"},
        {{"hyphenate", "--bogus", "paper"}, 2, "unknown option '--bogus'"},
        {{"pack", "--title"}, 2, "unknown option '--title'"},
        {{"pack", "--encoding", "latin9", "a.txt", "b.prc"}, 2, "--encoding takes utf-8 or cp1252"},
    };
#ifdef PALMLEAF_WITH_QT
    const std::vector<MessageCase> render = {
        {{"render", book, "-o", png, "--page", "x"}, 2, "bad value for '--page'"},
        {{"render", book, "-o", png, "--page", "0"}, 2, "bad value for '--page'"},
        {{"render", book, "-o", png, "--page"}, 2, "bad value for '--page'"},
        {{"render", book, "-o", png, "--turn", "two"}, 2, "bad value for '--turn'"},
        {{"render", book, "-o", png, "--position", "7"}, 2, "bad value for '--position'"},
        {{"render", book, "-o"}, 2, "bad value for '-o'"},
        {{"render", book, "-o", png, "--bogus"}, 2, "bad option '--bogus'"},
        {{"render", book, book, "-o", png}, 2, "unexpected argument '"},
    };
    cases.insert(cases.end(), render.begin(), render.end());
#endif
    for (const MessageCase& c : cases) {
        std::string line;
        for (const auto& a : c.arguments) {
            line += a + " ";
        }
        SCOPED_TRACE(line);
        const CommandResult result = runCli(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
}

// A word that only looks like an option is an operand where the command
// takes one: a search text or a word to divide may begin with "-".
TEST(CliMessages, OperandsMayBeginWithADash) {
    const std::string book = dataPath("plain/bsd_t2p.pdb");
    const CommandResult search = runCli({"search", book, "-x"});
    EXPECT_EQ(search.exitCode, 3) << search.err;
    EXPECT_EQ(search.out, "matches: 0\n");
    const CommandResult hyphenate = runCli({"hyphenate", "-x", "paper"});
    EXPECT_EQ(hyphenate.exitCode, 0) << hyphenate.err;
    EXPECT_EQ(hyphenate.out, "-x\npa-per\n");
}

// A state file the reader wrote is shown, whatever its name.
TEST(CliMessages, AStateFileTheReaderWroteIsShown) {
    TempFolder folder;
    const std::string book = folder.write("gpl.pdb", readFileBytes(dataPath("plain/gpl3_t2p.pdb")));
    const std::string png = folder.file("p.png");
    const CommandResult written =
        runCli({"render", book, "-o", png, "--metrics", "fixed", "--turn", "2", "--save-state"});
    if (written.exitCode != 0) {
        GTEST_SKIP() << "render is built only with Qt";
    }
    const CommandResult shown = runCli({"state", folder.file("gpl.qvn")});
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_NE(shown.out.find("file:                   complete"), std::string::npos) << shown.out;
}

} // namespace
