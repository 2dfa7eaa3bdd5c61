// palmleaf-cli on MobiPocket books: text equal to what libmobi dumps (the
// sidecars), the MOBI facts of info, refusals with their words, and books
// that pack --mobi writes read back through text.

#include "bookwriter/mobi_book.hpp"
#include "support/json_reader.hpp"
#include "support/run_command.hpp"
#include "support/temp_folder.hpp"
#include "support/test_data.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace palmleaf;
using namespace palmleaf::test;

// The hybrid book carries the newer format as well, yet its sidecar holds just the older text, so
// text must stop at that part and add nothing from the other.
TEST(CliMobi, TextIsTheKF7TextByteForByte) {
    for (const char* name : {"optipng_guide_kf7", "pictures_kf7", "zlib_how_hybrid"}) {
        SCOPED_TRACE(name);
        const CommandResult result =
            runCli({"text", dataPath(std::string("mobi/") + name + ".mobi")});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_TRUE(result.out == readWholeFile(dataPath(std::string("mobi/") + name + ".txt")));
    }
}

TEST(CliMobi, InfoPrintsTheMobiFacts) {
    const CommandResult plain = runCli({"info", dataPath("mobi/zlib_how_hybrid.mobi")});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    // The strings include the padding after each label: values start in column 17, counted from 0,
    // and a label too long for that is followed by one space. A change to the column width breaks
    // these rows even if the facts are right.
    for (const char* line :
         {"type:            BOOK", "creator:         MOBI", "format:          MOBI 6",
          "encoding:        UTF-8 (declared)", "textEncoding:    65001",
          "compression:     2 (PalmDOC)", "firstImageRecord: 42", "extraRecordDataFlags: 1",
          "author:          Mark Adler", "language:        en", "kf8Boundary:     15"}) {
        EXPECT_NE(plain.out.find(line), std::string::npos) << line << "\n" << plain.out;
    }
    // JSON splits what the plain form joins: "2 (PalmDOC)" above has its name in a field of its
    // own here. The book has a single text record, and its first picture is record 3.
    const CommandResult json = runCli({"info", "--json", dataPath("mobi/pictures_kf7.mobi")});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    JsonValue info;
    ASSERT_TRUE(parseJson(json.out, info)) << json.out;
    EXPECT_EQ(info["type"].text, "BOOK");
    EXPECT_EQ(info["creator"].text, "MOBI");
    EXPECT_EQ(info["format"].text, "MOBI 6");
    EXPECT_EQ(info["encoding"].text, "UTF-8 (declared)");
    EXPECT_EQ(info["compressionName"].text, "PalmDOC");
    EXPECT_EQ(info["firstImageRecord"].integer(), 3);
    EXPECT_EQ(info["extraRecordDataFlags"].integer(), 1);
    EXPECT_EQ(info["title"].text, "Pictures and text");
    EXPECT_EQ(info["author"].text, "palmleaf tests");
    EXPECT_EQ(info["language"].text, "en");
    EXPECT_EQ(info["textRecordCount"].integer(), 1);
}

// Both commands must refuse both books, so info prints no partial facts for them either.
TEST(CliMobi, RefusalsSayWhyWithStatusOne) {
    TempFolder folder;
    bookwriter::MobiBook drm;
    drm.text = "<html><body>secret</body></html>";
    // The encryption field marks the book as protected. The book is built here in two steps, the
    // records from the MobiBook and then the bytes of the database file.
    drm.encryption = 2;
    const std::string drmPath =
        folder.write("drm.mobi", bookwriter::writePalmDatabase(bookwriter::mobiDatabase(drm)));
    struct Row {
        std::string path;
        const char* words;
    };
    // The words are looked for anywhere in the message, so the rest of its wording may change.
    const Row rows[] = {{dataPath("mobi/python_policy_kf8.azw3"), "the newer Kindle format"},
                        {drmPath, "protected by DRM: palmleaf cannot read it"}};
    for (const Row& row : rows) {
        for (const char* command : {"text", "info"}) {
            SCOPED_TRACE(std::string(command) + " " + row.path);
            const CommandResult result = runCli({command, row.path});
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_EQ(result.out, "");
            EXPECT_NE(result.err.find(row.words), std::string::npos) << result.err;
        }
    }
}

// One HTML text is packed with each kind of compression, and each book must give back the same
// bytes. The options change only the compression name and the number of the first picture record.
TEST(CliMobi, PackedBooksReadBack) {
    TempFolder folder;
    std::string text = "<html><head></head><body><p>Caf\xc3\xa9 \xe2\x80\x94 ";
    // Each turn adds 36 bytes, so the text ends a little past 9000: more than two records of 4096
    // (8192) and less than three (12288). That gives the three text records which the picture
    // numbers below depend on.
    while (text.size() < 9000) {
        text += "words and more words, \xe2\x80\x9cquoted\xe2\x80\x9d; ";
    }
    // MobiPocket counts pictures from 1, so recindex 00001 means the one file passed with
    // --picture. The tag has to come back unchanged with the rest of the text.
    text += "</p><img recindex=\"00001\"></body></html>";
    const std::string html =
        folder.write("in.html", std::vector<uint8_t>(text.begin(), text.end()));
    const std::string picture = dataPath("mobi/pic3.png");
    // firstImage follows from the record layout. Record 0 is the header and the text takes 1 to 3,
    // so the picture is record 4; the three HUFF/CDIC records move it to 7. A longer text or
    // another picture order changes these numbers.
    struct Row {
        const char* name;
        std::vector<std::string> options;
        const char* compression;
        const char* firstImage;
    };
    // Three text records, then (HUFF/CDIC) a HUFF and two CDIC records,
    // then the picture.
    const Row rows[] = {
        {"palmdoc.mobi", {}, "compression:     2 (PalmDOC)", "firstImageRecord: 4"},
        {"stored.mobi", {"--store"}, "compression:     1 (none)", "firstImageRecord: 4"},
        {"huff.mobi",
         {"--huff-cdic"},
         "compression:     17480 (HUFF/CDIC)",
         "firstImageRecord: 7"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> arguments = {
            "pack",    "--mobi",      html,        folder.file(row.name),
            "--title", "Packed book", "--picture", picture};
        // The options come after the two paths, so pack has to accept them there as well as before
        // the paths, where --mobi stands.
        arguments.insert(arguments.end(), row.options.begin(), row.options.end());
        const CommandResult packed = runCli(arguments);
        // ASSERT ends the test here if packing fails, as the steps below read the file it should
        // have written.
        ASSERT_EQ(packed.exitCode, 0) << packed.err;
        const CommandResult read = runCli({"text", folder.file(row.name)});
        EXPECT_EQ(read.exitCode, 0) << read.err;
        EXPECT_TRUE(read.out == text);
        const CommandResult info = runCli({"info", folder.file(row.name)});
        EXPECT_NE(info.out.find(row.compression), std::string::npos) << info.out;
        EXPECT_NE(info.out.find("title:           Packed book"), std::string::npos) << info.out;
        EXPECT_NE(info.out.find(row.firstImage), std::string::npos) << info.out;
    }
    EXPECT_EQ(runCli({"pack", html, folder.file("x.prc"), "--huff-cdic"}).exitCode,
              2); // only with --mobi
}
