/*
 * Runs the built command-line program through a shell and checks the exit status and printed text
 * of its hyphenate command.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

struct Result {
    // Stays -1 when the pipe cannot be opened or the program does not exit normally, so no
    // expected status matches.
    int status = -1;
    std::string output;
};

Result runCli(const std::string& arguments) {
    Result result;
    // The shell splits the arguments and removes quotes; error text is dropped, so output holds
    // standard output only.
    std::string command = std::string(PALMLEAF_CLI) + " " + arguments + " 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return result;
    }
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        result.output.append(buffer, n);
    }
    int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace

TEST(CliHyphenate, MarksTheBreakPointsOfEachWord) {
    Result result = runCli("hyphenate paper letter teacher well-known hyphenation 'paper.'");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "pa-per\nlet-ter\nteacher\nwel-l-k-nown\nhy-p-hena-tion\npa-per.\n");
}

TEST(CliHyphenate, JsonGivesTheIndexes) {
    Result result = runCli("hyphenate --json well-known");
    EXPECT_EQ(result.status, 0);
    // Indexes count from 0 and name the character before each break. Index 4 is the word's own
    // hyphen, which the marked form does not double.
    EXPECT_EQ(result.output,
              "{\"word\": \"well-known\", \"breakPoints\": [2, 4, 5], \"marked\": \"wel-l-k-nown\"}\n");
}

TEST(CliHyphenate, UsageAndErrors) {
    Result help = runCli("hyphenate --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("Usage: palmleaf-cli hyphenate"), std::string::npos);
    EXPECT_EQ(runCli("hyphenate").status, 2);
    EXPECT_EQ(runCli("hyphenate --bogus word").status, 2);
    EXPECT_EQ(runCli("hyphenate " + std::string(151, 'a')).status, 1);
    EXPECT_EQ(runCli("hyphenate " + std::string(150, 'a')).status, 0);
}
