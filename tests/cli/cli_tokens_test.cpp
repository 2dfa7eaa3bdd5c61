// palmleaf-cli tokens, and the guide facts of palmleaf-cli info.

#include "book_open.hpp"
#include "reader_state.hpp"
#include "support/book_builder.hpp"
#include "support/json_reader.hpp"
#include "support/run_command.hpp"
#include "support/test_data.hpp"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

using namespace palmleaf::test;

namespace {

// Splits output at each newline. A final newline adds no empty entry, a last line without one is
// still kept, and empty text gives an empty list.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        out.push_back(line);
    }
    return out;
}

// The offsets expected below come from this text: the two opening tags take bytes 0 to 11, the
// first word starts at 12, <b> at 17, x at 20, </b> at 21, the comment at 26, and the byte 0x01 at
// 36.
const std::string sample = "<html><body>Caf\xe9 <b>x</b> <!-- c -->\x01y";

} // namespace

TEST(CliTokens, ForwardFromTheBodyStartAndBackwardFromTheEnd) {
    // Positions print as record:offset, and this short text lies wholly in record 0. With no
    // --from, the scan starts after the body tag, so neither <html> nor <body> is listed.
    TempBook book(BookBuilder().text(sample));
    CommandResult result = runCli({"tokens", book.path()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(
        lines(result.out),
        std::vector<std::string>({"word 0:12 Caf\\xE9", "markup 0:17 <b>", "word 0:20 x",
                                  "markup 0:21 </b>", "comment 0:26 <!->", "word 0:36 \\x01y"}));
    // Backward stops at the body start, whose byte is never read backward.
    result = runCli({"tokens", "--backward", book.path()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(lines(result.out),
              std::vector<std::string>({"word 0:36 \\x01y", "comment 0:26 <!->", "markup 0:21 </b>",
                                        "word 0:20 x", "markup 0:17 <b>"}));
    // Forward, the token that starts at the given position is the first one listed.
    result = runCli({"tokens", "--from", "0:20", "--count", "2", book.path()});
    EXPECT_EQ(lines(result.out), std::vector<std::string>({"word 0:20 x", "markup 0:21 </b>"}));
    // Backward, the position is exclusive: from 0:21 the first token is the word that ends just
    // before it, and the </b> starting there is left out.
    result = runCli({"tokens", "--backward", "--from", "0:21", book.path()});
    EXPECT_EQ(lines(result.out), std::vector<std::string>({"word 0:20 x", "markup 0:17 <b>"}));
    // A count of zero means no tokens, not no limit.
    result = runCli({"tokens", "--count", "0", book.path()});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "");
}

// Uses the same sample in a compressed book. The positions must not change, since they count bytes
// of the unpacked text.
TEST(CliTokens, JsonGivesOneObjectALine) {
    TempBook book(BookBuilder().compressed().text(sample));
    const CommandResult result = runCli({"tokens", "--json", book.path()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> got = lines(result.out);
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got[0], "{\"kind\": \"word\", \"start\": [0, 12], \"text\": \"Caf\\u00e9\"}");
    JsonValue token;
    ASSERT_TRUE(parseJson(got[4], token));
    EXPECT_EQ(token["kind"].text, "comment");
    EXPECT_EQ(token["start"][1].integer(), 26);
    ASSERT_TRUE(parseJson(got[5], token));
    EXPECT_EQ(token["text"].text, "\x01y");
}

TEST(CliTokens, PlainTextBreaksLinesAsTheReaderDoes) {
    // The newline at 3 follows a word without a full stop and gives no token, so the two lines are
    // joined. After "two." the bytes at 8 and 9, a carriage return and a newline, give one <BR>
    // each.
    TempBook book(BookBuilder().text("one\ntwo.\r\nthree"));
    const CommandResult result = runCli({"tokens", book.path()});
    EXPECT_EQ(lines(result.out),
              std::vector<std::string>({"word 0:0 one", "word 0:4 two.", "markup 0:8 <BR>",
                                        "markup 0:9 <BR>", "word 0:10 three"}));
}

// Runs the command twice on one book, with a state file that turns line joining off and then
// without the file, so the difference between the listings can only come from the stored setting.
TEST(CliTokens, ScansWithTheSettingsOfTheReadingStateFile) {
    TempBook book(BookBuilder().text("one\ntwo"));
    // A state file is read only when it is newer than the book.
    std::filesystem::last_write_time(book.path(), std::filesystem::last_write_time(book.path()) -
                                                      std::chrono::hours(1));
    std::string statePath;
    {
        // The state lives only in this block, which ends before the CLI runs.
        auto state = palmleaf::makeReaderState();
        ASSERT_TRUE(palmleaf::openBook(*state, book.path()));
        state->joinLines = 0;
        // Copied into a string of its own, because the path is needed after the state is gone.
        statePath = std::string(state->statePath.view());
        // Closing the book is what puts the changed joinLines into the state file, so it has to
        // come after the change and before the run below.
        palmleaf::closeBook(*state);
    }
    const CommandResult result = runCli({"tokens", book.path()});
    // Removed after the first run and before the second, which must find no state file and fall
    // back to joining lines.
    std::filesystem::remove(statePath);
    EXPECT_EQ(lines(result.out),
              std::vector<std::string>({"word 0:0 one", "markup 0:3 <BR>", "word 0:4 two"}));
    EXPECT_EQ(lines(runCli({"tokens", book.path()}).out),
              std::vector<std::string>({"word 0:0 one", "word 0:4 two"}));
}

TEST(CliTokens, ErrorsAndUsage) {
    const std::vector<uint8_t> notABook(100, 'x');
    TempBook bad(notABook);
    CommandResult result = runCli({"tokens", bad.path()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(bad.path()), std::string::npos);
    // The first newline is also the last character, so the error is one line. For an empty text
    // both sides would be npos and equal; the check above, which needs the path in the text, rules
    // that out.
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;

    const std::string words(200, 'w');
    TempBook textFile(std::vector<uint8_t>(words.begin(), words.end()), ".txt");
    result = runCli({"tokens", textFile.path()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(textFile.path()), std::string::npos);
    EXPECT_NE(result.err.find("it is a text file"), std::string::npos) << result.err;

    const CommandResult help = runCli({"tokens", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    // Searching backward from position 0 can match only at 0, so this tests that the help begins
    // with the usage line.
    EXPECT_EQ(help.out.rfind("Usage: palmleaf-cli tokens", 0), 0u);
    // A sound book, so that in the table below only the arguments can cause exit code 2.
    TempBook book(BookBuilder().text("x"));
    // Among the refused forms are a count that is not a number or is negative, a position without
    // its colon or with a negative offset, an option missing its value, and two books.
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"tokens"},
                                               {"tokens", "--count", "x", book.path()},
                                               {"tokens", "--count", "-1", book.path()},
                                               {"tokens", "--from", "3", book.path()},
                                               {"tokens", "--from", "1:-2", book.path()},
                                               {"tokens", book.path(), "--count"},
                                               {"tokens", "--sideways", book.path()},
                                               {"tokens", book.path(), book.path()}}) {
        EXPECT_EQ(runCli(arguments).exitCode, 2) << arguments[1];
    }
    // Positions past the end of the text are refused with a word saying so.
    for (const char* from : {"0:4095", "7:0", "2147483647:2147483647"}) {
        // --json stands here for the forward direction, which has no option of its own.
        for (const char* direction : {"--json", "--backward"}) {
            result = runCli({"tokens", direction, "--from", from, book.path()});
            EXPECT_EQ(result.exitCode, 1) << from;
            EXPECT_NE(result.err.find("lies past the end of the text"), std::string::npos)
                << result.err;
        }
    }
}

// Every fixture book: tokens both ways and info with its guide facts.
TEST(CliTokens, EveryFixtureBook) {
    for (const JsonValue& book : manifestBooks().items) {
        const std::string path = dataPath(book["file"].text);
        SCOPED_TRACE(path);
        const CommandResult info = runCli({"info", "--json", path});
        ASSERT_EQ(info.exitCode, 0) << info.err;
        JsonValue facts;
        ASSERT_TRUE(parseJson(info.out, facts));
        const JsonValue& html = book["html"];
        // A plain-text book has no html entry in the manifest; its body starts at 0 and it has no
        // guide references.
        const long long bodyStart = html.isNull() ? 0 : html["body_start_offset"].integer();
        EXPECT_EQ(facts["documentKind"].integer(), html.isNull() ? 0 : 2);
        // The manifest gives flat offsets and the command gives record and offset, with 4096 bytes
        // to a record: [1, 100] is 4196.
        EXPECT_EQ(facts["bodyStart"][0].integer() * 4096 + facts["bodyStart"][1].integer(),
                  bodyStart);
        EXPECT_EQ(facts["metadataPosition"][0].integer(), -1);
        const std::size_t references = html.isNull() ? 0 : html["guide_references"].size();
        // Stops here if the counts differ, since the loop indexes both lists by the same number.
        ASSERT_EQ(facts["guideReferences"].size(), references);
        for (std::size_t k = 0; k < references; ++k) {
            const JsonValue& expected = html["guide_references"][k];
            const JsonValue& got = facts["guideReferences"][k];
            EXPECT_EQ(got["type"].text, expected["type"].text);
            EXPECT_EQ(got["title"].text, expected["title"].text);
            EXPECT_EQ(got["position"][0].integer() * 4096 + got["position"][1].integer(),
                      expected["filepos"].integer());
        }

        const CommandResult forward = runCli({"tokens", "--json", path});
        ASSERT_EQ(forward.exitCode, 0) << forward.err;
        const std::vector<std::string> tokens = lines(forward.out);
        // Also makes sure that front() and back() below have something to return.
        ASSERT_GT(tokens.size(), 10u);
        JsonValue first;
        ASSERT_TRUE(parseJson(tokens.front(), first));
        // At or after the body start, not exactly on it, because text that gives no token, such as
        // a space, may come first.
        EXPECT_GE(first["start"][0].integer() * 4096 + first["start"][1].integer(), bodyStart);
        JsonValue last;
        ASSERT_TRUE(parseJson(tokens.back(), last));
        const CommandResult backward = runCli({"tokens", "--json", "--backward", path});
        ASSERT_EQ(backward.exitCode, 0) << backward.err;
        ASSERT_FALSE(backward.out.empty());
        // Whole JSON lines are compared, so the scan from the end must give its first token the
        // same kind, start and text as the forward scan gives its last.
        EXPECT_EQ(lines(backward.out).front(), tokens.back());
    }
}
