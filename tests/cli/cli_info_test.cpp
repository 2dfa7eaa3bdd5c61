// palmleaf-cli info and text: output, JSON, the state opening a book
// loads, the real books of tests/data, errors and usage.

#include "book_open.hpp"
#include "reader_state.hpp"
#include "support/book_builder.hpp"
#include "support/book_files.hpp"
#include "support/json_reader.hpp"
#include "support/run_command.hpp"
#include "support/temp_folder.hpp"
#include "support/test_data.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace palmleaf;
using namespace palmleaf::test;

// Runs the info and text commands through runCli and compares exit status, standard output and
// standard error with what is known about the book beforehand. That knowledge comes from the
// BookBuilder that made the book, from a reader state saved within the test, or from the manifest
// of the fixture books. Output of info is searched as raw text where the spelling counts and read
// through parseJson where the values count. Status 0 means success, 1 a file that cannot be used
// as a book, and 2 a bad command line.
TEST(CliInfo, JsonNamesEveryFieldEscapesHighBytesAndWritesPositionsAsPairs) {
    BookBuilder builder;
    // 5000 bytes fill one record of 4096 and leave 904 for a second, hence textRecordCount 2
    // below; the book counts 3 records because one more is not text.
    builder.title("Caf\xe9 \"book\"").compressed().text(std::string(5000, 'x'));
    // 4097 is 1 * 4096 + 1 and must come out as [1, 1], while 0 comes out as [-1, -1] and not as
    // [0, 0]. The blank after \xe9 also ends the hex escape, which would otherwise take in the
    // digit 1.
    builder.headerEntry("Ch\xe9 1", 4097, -3).headerEntry("none", 0, 9);
    TempBook book(builder);
    const CommandResult result = runCli({"info", "--json", book.path()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("\"title\": \"Caf\\u00e9 \\\"book\\\"\""), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("{\"name\": \"Ch\\u00e9 1\", \"position\": [1, 1], \"value\": -3}"),
              std::string::npos);
    EXPECT_NE(result.out.find("\"position\": [-1, -1]"), std::string::npos);
    JsonValue info;
    ASSERT_TRUE(parseJson(result.out, info));
    EXPECT_EQ(info["title"].text, "Caf\xe9 \"book\"");
    EXPECT_EQ(info["records"].integer(), 3);
    EXPECT_EQ(info["compression"].integer(), 2);
    EXPECT_TRUE(info["compressed"].boolean);
    EXPECT_EQ(info["textRecordCount"].integer(), 2);
    EXPECT_EQ(info["recordSize"].integer(), 4096);
    ASSERT_EQ(info["headerEntries"].size(), 2u);
    EXPECT_EQ(info["headerEntries"][1]["value"].integer(), 9);

    const CommandResult plain = runCli({"info", book.path()});
    EXPECT_EQ(plain.exitCode, 0);
    EXPECT_NE(plain.out.find("textRecordCount: 2"), std::string::npos) << plain.out;
}

TEST(CliInfoAndText, RefuseWhatIsNotABookWithOneLineNamingTheFile) {
    // Forty bytes are fewer than the 78 of a Palm database header, so the file ends before any
    // record list.
    const std::vector<uint8_t> shortFile(40, 'x');
    TempBook tooShort(shortFile);
    TempBook otherType(BookBuilder().type("BOOK").text("x"));
    TempBook noRecordSize(BookBuilder().recordSizeField(0).text("x"));
    const std::string missing = "/nonexistent/folder/book.pdb";
    for (const char* command : {"info", "text"}) {
        for (const std::string& path :
             {tooShort.path(), otherType.path(), noRecordSize.path(), missing}) {
            const CommandResult result = runCli({command, path});
            EXPECT_EQ(result.exitCode, 1) << command << " " << path;
            EXPECT_EQ(result.out, "");
            EXPECT_NE(result.err.find(path), std::string::npos) << result.err;
            // The first newline must be the last byte, which makes the message exactly one line.
            // An empty message would pass here, since npos equals size() - 1 for size 0, but the
            // search for the path above already fails on it.
            EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
        }
    }
}

TEST(CliInfoAndText, HelpAndBadUsage) {
    for (const char* command : {"info", "text"}) {
        const CommandResult help = runCli({command, "--help"});
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_EQ(help.out.rfind("Usage: palmleaf-cli ", 0), 0u) << help.out;
        EXPECT_EQ(runCli({command}).exitCode, 2);
        // The files named here are not made by the test. A missing file gives status 1, as the
        // test above shows, so status 2 means the arguments are judged before a book is opened.
        EXPECT_EQ(runCli({command, "--frobnicate", "x.pdb"}).exitCode, 2);
        EXPECT_EQ(runCli({command, "a.pdb", "b.pdb"}).exitCode, 2);
    }
}

TEST(CliText, WritesEveryRecordInOrderBytesAsStored) {
    std::string text;
    // 31 is odd, so i * 31 runs through all 256 byte values before it repeats, NUL, CR and LF
    // among them. The 10240 bytes make two full records of 4096 and one of 2048.
    for (int i = 0; i < 256 * 40; ++i) {
        text.push_back(static_cast<char>(i * 31));
    }
    BookBuilder builder;
    // The empty record must not end the text early, and the CR LF of the last text record must
    // come through untranslated.
    builder.compressed()
        .text(text)
        .textRecord("")
        .textRecord("tail\r\n")
        .extraRecord({'B', 'M', 0, 1});
    TempBook book(builder);
    const CommandResult result = runCli({"text", book.path()});
    EXPECT_EQ(result.exitCode, 0);
    // Compared inside EXPECT_TRUE, so that a failure does not print 10 kB of arbitrary bytes.
    EXPECT_TRUE(result.out == builder.decodedText());
}

TEST(CliInfo, ShowsTheStateThatOpeningTheBookLoads) {
    BookFile book;
    const std::vector<std::string> command = {"info", "--json", book.path};
    {
        // No state has been saved for the book yet, so this run shows what the reader starts with:
        // the body start, page 1 and no bookmarks.
        const CommandResult fresh = runCli(command);
        ASSERT_EQ(fresh.exitCode, 0) << fresh.err;
        JsonValue json;
        ASSERT_TRUE(parseJson(fresh.out, json)) << fresh.out;
        const JsonValue& opening = json["openingState"];
        EXPECT_FALSE(opening["stateLoaded"].boolean);
        EXPECT_EQ(opening["firstPage"][1].integer(), storyBodyStart().offset);
        EXPECT_EQ(opening["pageNumber"].integer(), 1);
        EXPECT_EQ(opening["fontSize"].integer(), 10);
        EXPECT_EQ(opening["bookmarks"].size(), 0u);
    }
    auto state = makeReaderState();
    ASSERT_TRUE(openBook(*state, book.path));
    // Set before the bookmark is added, because the bookmark takes the current page start as its
    // position; both are expected back as [1, 100] below.
    state->pageStart = {1, 100};
    addBookmark(*state, "Night");
    closeBook(*state);
    // Read after closeBook and before info runs again, so that the comparison further down would
    // show any change info made to the file.
    const std::vector<uint8_t> written = readFileBytes(book.statePath());

    const CommandResult saved = runCli(command);
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    JsonValue json;
    ASSERT_TRUE(parseJson(saved.out, json)) << saved.out;
    const JsonValue& opening = json["openingState"];
    EXPECT_TRUE(opening["stateLoaded"].boolean);
    EXPECT_EQ(opening["statePath"].text, book.statePath());
    EXPECT_EQ(opening["firstPage"][0].integer(), 1);
    EXPECT_EQ(opening["firstPage"][1].integer(), 100);
    EXPECT_EQ(opening["pageNumber"].integer(), 6); // 4196 bytes in, 650 a page
    ASSERT_EQ(opening["bookmarks"].size(), 1u);
    EXPECT_EQ(opening["bookmarks"][0]["name"].text, "Night...");
    EXPECT_EQ(opening["bookmarks"][0]["position"][1].integer(), 100);
    EXPECT_EQ(readFileBytes(book.statePath()), written); // info writes nothing

    const CommandResult text = runCli({"info", book.path});
    EXPECT_NE(text.out.find("firstPage:       [1, 100]"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("\"Night...\" at [1, 100]"), std::string::npos) << text.out;

    // A book under another kind of file's name: the reader opens it too,
    // since what the file holds decides.
    BookFile renamed("notes.txt");
    const CommandResult other = runCli({"info", "--json", renamed.path});
    ASSERT_EQ(other.exitCode, 0);
    // json now holds the second book's output, so the checks below go through json again and not
    // through opening, which was taken from the first.
    ASSERT_TRUE(parseJson(other.out, json));
    EXPECT_FALSE(json["openingState"].isNull());
    EXPECT_EQ(json["openingState"]["pageNumber"].integer(), 1);
}

TEST(FixtureBooks, CliTextReproducesEachDecodedTextAndInfoItsFacts) {
    for (const JsonValue& book : manifestBooks().items) {
        SCOPED_TRACE(book["file"].text);
        const CommandResult text = runCli({"text", dataPath(book["file"].text)});
        EXPECT_EQ(text.exitCode, 0);
        // The expected text is a file of its own beside the book, named by the manifest, and is
        // compared byte for byte.
        EXPECT_TRUE(text.out == readWholeFile(dataPath(book["decoded_text"]["sidecar"].text)));
        EXPECT_EQ(text.err, "");

        const CommandResult info = runCli({"info", "--json", dataPath(book["file"].text)});
        ASSERT_EQ(info.exitCode, 0);
        JsonValue facts;
        ASSERT_TRUE(parseJson(info.out, facts)) << info.out;
        EXPECT_EQ(facts["title"].text, book["database_name"].text);
        EXPECT_EQ(facts["type"].text, "TEXt");
        EXPECT_EQ(facts["creator"].text, "REAd");
        EXPECT_EQ(facts["records"].integer(), book["database_records"].integer());
        EXPECT_EQ(facts["compression"].integer(),
                  book["description_record"]["compression"].integer());
        EXPECT_EQ(facts["compressed"].boolean,
                  book["description_record"]["compression"].integer() == 2);
        EXPECT_EQ(facts["textRecordCount"].integer(),
                  book["description_record"]["text_record_count"].integer());
        EXPECT_EQ(facts["recordSize"].integer(), 4096);
        EXPECT_EQ(facts["headerEntries"].kind, JsonValue::Kind::Array);
    }
}
