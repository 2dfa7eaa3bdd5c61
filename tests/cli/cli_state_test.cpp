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

// Writes a state filled from the reference values, runs the CLI on the file and compares what it
// prints with the same reference, so a field lost or shifted by either the writer or the printer
// shows up here. The first bookmark's name is replaced before writing, so it is compared with a
// literal and not with the reference.
TEST(CliState, JsonGivesEveryFieldOfAFileTheEngineWrote) {
    BookAndState files;
    const StateFileReference r;
    r.install(*files.state);
    // One byte above ASCII and a pair of quotation marks, both of which JSON output has to escape.
    // The space after \xe9 also ends the hex escape, which would otherwise take in any hex digit
    // that followed.
    files.state->bookmarks[0].name.assign("Caf\xe9 \"one\"...");
    ASSERT_TRUE(writeStateFile(*files.state, files.statePath));
    const CommandResult result = runCli({"state", "--json", files.statePath});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Looked for in the raw output because parsing undoes the escapes: the name read from the
    // parsed JSON below holds the single byte 0xe9 again.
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
    // Pairs each JSON key with the snapshot it must match; the pointers lead into r, which
    // outlives the loop.
    const std::pair<const char*, const LayoutSnapshot*> snapshots[] = {
        {"previousPageStartState", &r.previousState},
        {"pageStartState", &r.startState},
        {"pageEndState", &r.endState}};
    for (const auto& [key, expected] : snapshots) {
        const JsonValue& s = json[key];
        // The count also covers members that are not read by name below, so one added or dropped
        // is noticed.
        ASSERT_EQ(s.size(), 10u) << key;
        EXPECT_EQ(s["weight"].integer(), expected->weight) << key;
        EXPECT_EQ(s["sizeChange"].integer(), expected->sizeChange);
        EXPECT_EQ(s["spareFlag"].integer(), expected->spareFlag);
        EXPECT_EQ(s["strikethrough"].integer(), expected->strikethrough);
        EXPECT_EQ(s["indent"].integer(), expected->indent);
        EXPECT_EQ(s["spareValue"].integer(), expected->spareValue);
        EXPECT_EQ(s["colour"].integer(), expected->colour);
        ASSERT_EQ(s["spareWords"].size(), 10u);
        // The last of the ten words has to equal fontPoints[3] of the snapshot's stacks; a run
        // that was shifted or cut short would fail at this index.
        EXPECT_EQ(s["spareWords"][9].integer(), expected->stacks.fontPoints[3]);
    }
    ASSERT_EQ(json["bookmarks"].size(), 2u);
    EXPECT_EQ(json["bookmarks"][0]["name"].text, "Caf\xe9 \"one\"...");
    // A bookmark with an empty name is still listed, with its position and its state.
    EXPECT_EQ(json["bookmarks"][1]["name"].text, "");
    EXPECT_EQ(json["bookmarks"][1]["position"][0].integer(), 3);
    EXPECT_EQ(json["bookmarks"][1]["state"]["weight"].integer(), r.bookmarks[1].state.weight);
    EXPECT_EQ(json["fontName"].text, "Courier New");
    EXPECT_EQ(json["joinLines"].integer(), 0);
    // Colours are printed as plain numbers: 0x102030 appears in the JSON as 1056816.
    EXPECT_EQ(json["backgroundColour"].integer(), 0x102030);
    EXPECT_EQ(json["textColour"].integer(), 0x405060);
    EXPECT_EQ(json["columnCount"].integer(), 3);
    EXPECT_EQ(json["charsetCode"].integer(), 258);
    EXPECT_TRUE(json["complete"].boolean);
    // Tells a JSON true from the number 1; joinLines, by contrast, is read as a number above.
    EXPECT_EQ(json["complete"].kind, JsonValue::Kind::Bool);
}

TEST(CliState, NamesTheFirstReasonTheReaderRefusesAFile) {
    // The reader's own rule: a file it would not use is not shown, and the
    // first reason is named; where it was cut says where it ends.
    TempFolder folder;
    // Declared before the table because the lambdas in it capture r by reference; they are called
    // on the spot, while the table is being built.
    const StateFileReference r;
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string reason;
    } cases[] = {
        {"cut.qvn",
         [&r] {
             // The cut leaves 228 + 76 + 14 + 40 = 358 bytes, but the message must say 326: the
             // number reported is not the file's length, it lies 32 bytes before the cut.
             std::vector<uint8_t> bytes = r.file();
             bytes.resize(228 + 76 + 14 + 40); // inside the second bookmark's state
             return bytes;
         }(),
         "it ends early (inside bookmark 1: state, after 326 bytes)"},
        {"cut-earlier.qvn",
         [&r] {
             // This file has two faults, the earlier format and a cut at 359 bytes. Only the
             // format may be named, which shows that it is checked before the length.
             std::vector<uint8_t> bytes = r.file(true);
             bytes.resize(229 + 76 + 14 + 40);
             return bytes;
         }(),
         "its format number is not one palmleaf reads (format 2)"},
        {"columns.qvn",
         [] {
             // Starts from a sound reference and changes one field, so the column count is the
             // only possible reason.
             StateFileReference bad;
             bad.columns = 7;
             return bad.file();
         }(),
         "it holds a value palmleaf never writes (columnCount 7)"},
        {"colours.qvn",
         [] {
             // Neither colour is wrong alone, as 0x405060 is the text colour of the accepted file
             // in the first test; it is the equal pair that is refused.
             StateFileReference bad;
             bad.background = bad.textColour = 0x405060;
             return bad.file();
         }(),
         "its text and background colours are too close to be read (0x405060 on 0x405060)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.write(c.name, c.bytes);
        // The empty string stands for a run without the option; its first character is the
        // terminating zero, so the insertion below is skipped.
        for (const char* json : {"--json", ""}) {
            std::vector<std::string> arguments = {"state", path};
            if (*json) {
                // Goes between the command and the path, giving state --json path.
                arguments.insert(arguments.begin() + 1, json);
            }
            const CommandResult result = runCli(arguments);
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(result.err, "palmleaf-cli state: " + path +
                                      ": not used by the reader: " + c.reason + "\n");
        }
    }
}

TEST(CliState, WithItsBookThePlacesAreCheckedAsTheReaderChecksThem) {
    // A place in the fifth record: inside what any book may hold, past the
    // end of a two-record book.
    BookFile book;
    StateFileReference r;
    r.pageStart = {5, 10};
    const std::string path = book.folder.write("story.qvn", r.file());
    // With no book to compare against, the place is accepted. This shows the file is otherwise
    // sound, so the refusal below comes from the place alone.
    EXPECT_EQ(runCli({"state", path}).exitCode, 0);
    const CommandResult checked = runCli({"state", "--book", book.path, path});
    EXPECT_EQ(checked.exitCode, 1);
    EXPECT_EQ(checked.err, "palmleaf-cli state: " + path +
                               ": not used by the reader: it holds a place outside the book "
                               "(pageStart [5, 10])\n");
    // info uses a state file only when it is newer than the book, so the time is set before that
    // run; the state command is given the path directly.
    setModificationTime(path, 10);
    const CommandResult info = runCli({"info", "--typesetting", "classic", book.path});
    EXPECT_NE(info.err.find("it holds a place outside the book (pageStart [5, 10])"),
              std::string::npos)
        << info.err;
    // When the book itself cannot be opened, the error names the book and not the state file.
    const CommandResult noBook = runCli({"state", "--book", book.folder.file("none.pdb"), path});
    EXPECT_EQ(noBook.exitCode, 1);
    EXPECT_NE(noBook.err.find("none.pdb: the file does not exist"), std::string::npos)
        << noBook.err;
}

// Exit code 1 means that the file could not be used, 2 that the command line was wrong.
TEST(CliState, ErrorsAndUsage) {
    const CommandResult missing = runCli({"state", "/nonexistent/story.qvn"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("/nonexistent/story.qvn"), std::string::npos);
    // Exactly one newline: the error is a single line, with no usage text after it.
    EXPECT_EQ(std::count(missing.err.begin(), missing.err.end(), '\n'), 1);
    EXPECT_EQ(runCli({"state"}).exitCode, 2);
    // x.qvn is never created here, yet the code is 2 and not 1: the unknown option is reported
    // ahead of any trouble with the file.
    EXPECT_EQ(runCli({"state", "--bogus", "x.qvn"}).exitCode, 2);
    const CommandResult help = runCli({"state", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("Usage: palmleaf-cli state"), std::string::npos);
}
