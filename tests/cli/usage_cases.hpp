#pragma once
// A table of command lines with the exit status each must give: 0 for help
// (the usage on standard output), 2 for bad usage, 1 for a file that cannot
// be used (one line on standard error naming the file and the reason).

#include "support/run_command.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace palmleaf::test {

struct UsageCase {
    std::vector<std::string> arguments;
    int exitCode;
};

inline void expectUsageAndErrors(const std::vector<UsageCase>& cases) {
    for (const UsageCase& c : cases) {
        std::string line;
        for (const auto& a : c.arguments) {
            line += a + " ";
        }
        SCOPED_TRACE(line);
        const CommandResult result = runCli(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        if (c.exitCode == 0) {
            EXPECT_NE(result.out.find("Usage: palmleaf-cli"), std::string::npos);
        } else {
            EXPECT_FALSE(result.err.empty());
            if (c.exitCode == 1) { // one line naming the file and the reason
                EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
                EXPECT_NE(result.err.find(c.arguments[1]), std::string::npos);
                EXPECT_NE(result.err.find(": "), std::string::npos);
            }
        }
    }
}

} // namespace palmleaf::test
