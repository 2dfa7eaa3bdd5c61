// A book that does not open is refused by every command in the same words:
// the engine's reason for it, after the command's name and the path, with
// exit status 1 and nothing on standard output.

#include "book_open.hpp"
#include "reader_state.hpp"
#include "support/book_builder.hpp"
#include "support/run_command.hpp"
#include "support/temp_folder.hpp"
#include "support/test_data.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace palmleaf;
using namespace palmleaf::test;

TEST(CliRefusals, EveryCommandGivesTheEnginesReason) {
    TempFolder folder;
    const std::string png = folder.file("page.png");
    const std::vector<std::string> books = {
        folder.write("notes.pdb", std::vector<uint8_t>(200, 'x')),
        folder.write("plain.mobi", BookBuilder().type("BOOK").creator("MOBI").text("x").build()),
        dataPath("mobi/python_policy_kf8.azw3"),
    };
    for (const std::string& book : books) {
        auto state = makeReaderState();
        const OpenResult result = openBook(*state, book);
        ASSERT_FALSE(result) << book;
        const std::string reason(openResultText(result).view());
        std::vector<std::vector<std::string>> commands = {
            {"info", book},   {"info", "--json", book},  {"text", book},
            {"tokens", book}, {"pages", "--json", book}, {"search", book, "word"},
        };
#ifdef PALMLEAF_WITH_QT
        commands.push_back({"render", book, "-o", png});
#endif
        for (const std::vector<std::string>& command : commands) {
            SCOPED_TRACE(command.front() + " " + book);
            const CommandResult refused = runCli(command);
            EXPECT_EQ(refused.exitCode, 1);
            EXPECT_EQ(refused.out, "");
            EXPECT_EQ(refused.err,
                      "palmleaf-cli " + command.front() + ": " + book + ": " + reason + "\n");
        }
    }
}
