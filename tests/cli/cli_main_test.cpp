// palmleaf-cli itself, the GNU way: --help and --version on standard
// output with status 0; no command, an unknown command or an unknown
// option answered on standard error with one line and a pointer to --help,
// status 2.

#include "support/run_command.hpp"

#include <gtest/gtest.h>

using namespace palmleaf::test;

TEST(CliMain, HelpAndVersionGoToStandardOutput) {
    for (const char* help : {"--help", "-h", "help"}) {
        const CommandResult result = runCli({help});
        EXPECT_EQ(result.exitCode, 0) << help;
        EXPECT_EQ(result.out.rfind("Usage: palmleaf-cli COMMAND", 0), 0u) << result.out;
        for (const char* command : {"info", "text", "tokens", "pack"}) {
            EXPECT_NE(result.out.find(std::string("  ") + command + " "), std::string::npos)
                << command;
        }
        EXPECT_EQ(result.err, "");
    }
    const CommandResult version = runCli({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.rfind("palmleaf-cli ", 0), 0u) << version.out;
    EXPECT_EQ(version.out.find('\n'), version.out.size() - 1) << version.out;
    EXPECT_EQ(version.err, "");
}

TEST(CliMain, BadUsageIsOneLineAndAPointerToHelpOnStandardError) {
    const struct {
        std::vector<std::string> arguments;
        std::string firstLine;
    } cases[] = {
        {{}, "palmleaf-cli: missing command"},
        {{"frobnicate"}, "palmleaf-cli: unknown command 'frobnicate'"},
        {{"--bogus", "x.prc"}, "palmleaf-cli: unrecognized option '--bogus'"},
    };
    for (const auto& c : cases) {
        const CommandResult result = runCli(c.arguments);
        EXPECT_EQ(result.exitCode, 2) << c.firstLine;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, c.firstLine + "\nTry 'palmleaf-cli --help' for more information.\n");
    }
}
