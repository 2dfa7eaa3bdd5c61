// palmleaf-cli state: every field of a state file, where a short file
// ended, and the errors.

#include "reader_state.hpp"
#include "saved_reading.hpp"
#include "store/state_file.hpp"
#include "support/book_files.hpp"
#include "support/json_reader.hpp"
#include "support/run_command.hpp"
#include "support/state_file_reference.hpp"
#include "support/temp_folder.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace palmleaf;
using namespace palmleaf::test;

TEST(CliState, JsonGivesEveryFieldOfAFileTheEngineWrote) {
    BookAndState files;
    const StateFileReference r;
    r.install(*files.state);
    files.state->bookmarks[0].name.assign("Caf\xe9 \"one\"...");
    ASSERT_TRUE(writeStateFile(*files.state, files.statePath));
    const CommandResult result = runCli({"state", "--json", files.statePath});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("\"name\": \"Caf\\u00e9 \\\"one\\\"...\""), std::string::npos)
        << result.out;
    JsonValue json;
    ASSERT_TRUE(parseJson(result.out, json)) << result.out;
    EXPECT_EQ(json["format"].integer(), 21);
    EXPECT_EQ(json["pageStart"][0].integer(), 2);
    EXPECT_EQ(json["pageStart"][1].integer(), 100);
    EXPECT_EQ(json["pageEnd"][1].integer(), 900);
    EXPECT_EQ(json["previousPageStart"][1].integer(), 3000);
    EXPECT_EQ(json["fontSize"].integer(), 16);
    const std::pair<const char*, const LayoutSnapshot*> snapshots[] = {
        {"previousPageStartState", &r.previousState},
        {"pageStartState", &r.startState},
        {"pageEndState", &r.endState}};
    for (const auto& [key, expected] : snapshots) {
        const JsonValue& s = json[key];
        ASSERT_EQ(s.size(), 10u) << key;
        EXPECT_EQ(s["weight"].integer(), expected->weight) << key;
        EXPECT_EQ(s["sizeChange"].integer(), expected->sizeChange);
        EXPECT_EQ(s["spareFlag"].integer(), expected->spareFlag);
        EXPECT_EQ(s["strikethrough"].integer(), expected->strikethrough);
        EXPECT_EQ(s["indent"].integer(), expected->indent);
        EXPECT_EQ(s["spareValue"].integer(), expected->spareValue);
        EXPECT_EQ(s["colour"].integer(), expected->colour);
        ASSERT_EQ(s["spareWords"].size(), 10u);
        EXPECT_EQ(s["spareWords"][9].integer(), expected->stacks.fontPoints[3]);
    }
    ASSERT_EQ(json["bookmarks"].size(), 2u);
    EXPECT_EQ(json["bookmarks"][0]["name"].text, "Caf\xe9 \"one\"...");
    EXPECT_EQ(json["bookmarks"][1]["name"].text, "");
    EXPECT_EQ(json["bookmarks"][1]["position"][0].integer(), 3);
    EXPECT_EQ(json["bookmarks"][1]["state"]["weight"].integer(), r.bookmarks[1].state.weight);
    EXPECT_EQ(json["fontName"].text, "Courier New");
    EXPECT_EQ(json["joinLines"].integer(), 0);
    EXPECT_EQ(json["backgroundColour"].integer(), 0x102030);
    EXPECT_EQ(json["textColour"].integer(), 0x405060);
    EXPECT_EQ(json["columnCount"].integer(), 3);
    EXPECT_EQ(json["charsetCode"].integer(), 258);
    EXPECT_TRUE(json["complete"].boolean);
    EXPECT_EQ(json["complete"].kind, JsonValue::Kind::Bool);
}

TEST(CliState, SaysWhereAHandMadeFileEndedEarly) {
    TempFolder folder;
    const StateFileReference r;
    std::vector<uint8_t> bytes = r.file(true); // the earlier form
    bytes.resize(229 + 76 + 14 + 40);          // cut inside the second bookmark's state
    const std::string path = folder.write("cut.qvn", bytes);
    const CommandResult json = runCli({"state", "--json", path});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    JsonValue value;
    ASSERT_TRUE(parseJson(json.out, value)) << json.out;
    EXPECT_EQ(value["format"].integer(), 0);
    EXPECT_FALSE(value["complete"].boolean);
    EXPECT_EQ(value["bookmarks"].size(), 1u);
    EXPECT_EQ(value["fontName"].text, "Arial"); // not reached: the default
    const CommandResult text = runCli({"state", path});
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_NE(text.out.find("earlier form"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("ended early, inside bookmark 1: state"), std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("\"Chapter one...\" at [0, 10]"), std::string::npos) << text.out;
}

TEST(CliState, ErrorsAndUsage) {
    const CommandResult missing = runCli({"state", "/nonexistent/story.qvn"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("/nonexistent/story.qvn"), std::string::npos);
    EXPECT_EQ(std::count(missing.err.begin(), missing.err.end(), '\n'), 1);
    EXPECT_EQ(runCli({"state"}).exitCode, 2);
    EXPECT_EQ(runCli({"state", "--bogus", "x.qvn"}).exitCode, 2);
    const CommandResult help = runCli({"state", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("Usage: palmleaf-cli state"), std::string::npos);
}
