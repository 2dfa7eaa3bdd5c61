// palmleaf-cli info and text: output, JSON, errors and usage.

#include <gtest/gtest.h>

#include <string>

#include "support/book_builder.hpp"
#include "support/json_reader.hpp"
#include "support/run_command.hpp"

using namespace palmleaf::test;

TEST(CliInfo, JsonNamesEveryFieldEscapesHighBytesAndWritesPositionsAsPairs) {
    BookBuilder builder;
    // 5000 bytes fill one record of 4096 and part of a second, so textRecordCount is 2; the
    // remaining one of the 3 records is not text.
    builder.title("Caf\xe9 \"book\"").compressed().text(std::string(5000, 'x'));
    // 4097 is 1 * 4096 + 1 and comes out as the pair [1, 1], record and offset. A position of 0
    // means none and comes out as [-1, -1].
    builder.headerEntry("Ch\xe9 1", 4097, -3).headerEntry("none", 0, 9);
    TempBook book(builder);
    const CommandResult result = runCli({"info", "--json", book.path()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Searches the raw output, because parsing would hide how the high byte and the quotes were
    // written. The parsed title below shows that the same bytes come back.
    EXPECT_NE(result.out.find("\"title\": \"Caf\\u00e9 \\\"book\\\"\""), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("{\"name\": \"Ch\\u00e9 1\", \"position\": [1, 1], \"value\": -3}"), std::string::npos);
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
    const std::vector<uint8_t> shortFile(40, 'x');
    TempBook tooShort(shortFile);
    TempBook otherType(BookBuilder().type("BOOK").text("x"));
    TempBook noRecordSize(BookBuilder().recordSizeField(0).text("x"));
    const std::string missing = "/nonexistent/folder/book.pdb";
    for (const char* command : {"info", "text"}) {
        for (const std::string& path : {tooShort.path(), otherType.path(), noRecordSize.path(), missing}) {
            const CommandResult result = runCli({command, path});
            EXPECT_EQ(result.exitCode, 1) << command << " " << path;
            EXPECT_EQ(result.out, "");
            EXPECT_NE(result.err.find(path), std::string::npos) << result.err;
            // The first newline is also the last character, so the message is exactly one line.
            EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
        }
    }
}

TEST(CliInfoAndText, HelpAndBadUsage) {
    for (const char* command : {"info", "text"}) {
        const CommandResult help = runCli({command, "--help"});
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_EQ(help.out.rfind("Usage: palmleaf-cli ", 0), 0u) << help.out;
        // Wrong usage gives 2, apart from the 1 for a file that cannot be used. No such files are
        // set up here, so a 2 also shows that the arguments are checked before a file is opened.
        EXPECT_EQ(runCli({command}).exitCode, 2);
        EXPECT_EQ(runCli({command, "--frobnicate", "x.pdb"}).exitCode, 2);
        EXPECT_EQ(runCli({command, "a.pdb", "b.pdb"}).exitCode, 2);
    }
}

TEST(CliText, WritesEveryRecordInOrderBytesAsStored) {
    std::string text;
    for (int i = 0; i < 256 * 40; ++i) {
        // 31 is odd, so i * 31 meets each of the 256 byte values once in every 256 steps, NUL, CR
        // and LF among them. The 10240 bytes need three records of 4096.
        text.push_back(static_cast<char>(i * 31));
    }
    BookBuilder builder;
    builder.compressed().text(text).textRecord("").textRecord("tail\r\n").extraRecord({'B', 'M', 0, 1});
    TempBook book(builder);
    const CommandResult result = runCli({"text", book.path()});
    EXPECT_EQ(result.exitCode, 0);
    // Compared as a bool, so a failure does not print thousands of raw bytes.
    EXPECT_TRUE(result.out == builder.decodedText());
}
