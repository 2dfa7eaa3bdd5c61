// A book that does not open is refused by every command in the same words:
// the engine's reason for it, after the command's name and the path, with
// exit status 1 and nothing on standard output.

#include "book_open.hpp"
#include "bookwriter/mobi_book.hpp"
#include "reader_state.hpp"
#include "support/book_builder.hpp"
#include "support/json_reader.hpp"
#include "support/run_command.hpp"
#include "support/temp_folder.hpp"
#include "support/test_data.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace palmleaf;
using namespace palmleaf::test;

namespace {

// Writes small hand-made books to a temporary folder and compares what the commands print about
// them with fixed text or with the engine's own words. For a book that must be refused, the test
// first opens it in-process with openBook to learn the reason, then expects runCli to report that
// same reason for each command. For a damaged book that still opens, the expected words are
// spelled out, and a sound book with the same prose serves as the control. The helpers here return
// whole file images, ready for TempFolder to write.
std::vector<uint8_t> mobiImage(void (*change)(bookwriter::MobiBook&)) {
    bookwriter::MobiBook book;
    book.text = "<html><body>text</body></html>";
    // The change comes after the default text is set and before the book is serialised, so a row
    // can override one field and keep the rest. A plain function pointer takes only lambdas
    // without captures.
    change(book);
    return bookwriter::writePalmDatabase(bookwriter::mobiDatabase(book));
}

// A PalmDOC book whose record 0 gives encryption type 2 at bytes 12-13.
std::vector<uint8_t> encryptedPalmDoc() {
    std::vector<uint8_t> bytes = BookBuilder().compressed().text("Ciphertext, really.").build();
    // The finished image is patched in place: record 0 is found through its offset in the built
    // bytes, and overwriting two bytes moves no other record.
    putBigEndian16(bytes, recordOffset(bytes, 0) + 12, 2);
    return bytes;
}

} // namespace

TEST(CliRefusals, EveryCommandGivesTheEnginesReason) {
    TempFolder folder;
    const std::string png = folder.file("page.png");
    struct Row {
        std::string book;
        const char* words; // what the reason must say
    };
    // The 200 bytes of 'x' are longer than the 78-byte Palm database header, so the type and
    // creator can be read, and both are "xxxx".
    const std::vector<Row> rows = {
        {folder.write("notes.pdb", std::vector<uint8_t>(200, 'x')), "type and creator"},
        {folder.write("plain.mobi", BookBuilder().type("BOOK").creator("MOBI").text("x").build()),
         "record 0 holds no MOBI header"},
        {dataPath("mobi/python_policy_kf8.azw3"), "the newer Kindle format"},
        {folder.write("drm.pdb", encryptedPalmDoc()), "protected by DRM"},
        {folder.write("drm.mobi", mobiImage([](bookwriter::MobiBook& b) { b.encryption = 1; })),
         "protected by DRM"},
        {folder.write("audio.azw", mobiImage([](bookwriter::MobiBook& b) { b.mobiType = 4; })),
         "MOBI type 4"},
        {folder.write("z.mobi", mobiImage([](bookwriter::MobiBook& b) { b.compression = 5; })),
         "compression 5"},
        {folder.write("none.prc", BookBuilder().textRecordCountField(0).text("x").build()),
         "no text records"},
    };
    for (const Row& row : rows) {
        const std::string& book = row.book;
        // Each row gets its own reader state, so nothing left by one refused book can affect the
        // next.
        auto state = makeReaderState();
        const OpenResult result = openBook(*state, book);
        // This has to stop the test: if the book opened, there would be no refusal text to compare
        // the commands with.
        ASSERT_FALSE(result) << book;
        const std::string reason(openResultText(result).view());
        // Only a fragment is pinned here, to show that the book is refused for the intended cause;
        // the full wording is compared with each command's output below.
        EXPECT_NE(reason.find(row.words), std::string::npos) << reason;
        std::vector<std::vector<std::string>> commands = {
            {"info", book},   {"info", "--json", book},  {"text", book},
            {"tokens", book}, {"pages", "--json", book}, {"search", book, "word"},
        };
#ifdef PALMLEAF_WITH_QT
        // The output file must be named, since render without -o is a usage error with exit status
        // 2, not the status 1 expected below.
        commands.push_back({"render", book, "-o", png});
#endif
        for (const std::vector<std::string>& command : commands) {
            SCOPED_TRACE(command.front() + " " + book);
            const CommandResult refused = runCli(command);
            EXPECT_EQ(refused.exitCode, 1);
            EXPECT_EQ(refused.out, "");
            // Equality, not a search, so a second line or any extra warning on standard error also
            // fails. The command's name is the first argument alone: "info --json" still reports
            // as "palmleaf-cli info: ".
            EXPECT_EQ(refused.err,
                      "palmleaf-cli " + command.front() + ": " + book + ": " + reason + "\n");
        }
    }
}

// A book that opens but holds text records that cannot be read: info gives
// the count, and every command that reads the book says it on standard
// error, then goes on with the rest of the book. A sound book says nothing.
TEST(CliRefusals, EveryCommandSaysHowMuchOfABookIsDamaged) {
    TempFolder folder;
    const std::string png = folder.file("page.png");
    std::string prose;
    // The sentence is 38 characters long, so the loop stops after 216 copies, at 8208 characters.
    while (prose.size() < 2 * 4096) {
        prose += "A word and a word and the word again. ";
    }
    // Cut to exactly 8192, the prose splits into two halves of 4096, the size of one full PalmDOC
    // text record. Each half thus fills one record, and the raw records between and after them
    // become numbers 2 and 4.
    prose.resize(2 * 4096);
    // Records 2 and 4 of four: a copy from before the start, a cut-off run.
    const std::string damaged = folder.write("damaged.pdb", BookBuilder()
                                                                .compressed()
                                                                .text(prose.substr(0, 4096))
                                                                .rawTextRecord({'a', 0x80, 0x40})
                                                                .text(prose.substr(4096))
                                                                .rawTextRecord({6, 'b'})
                                                                .build());
    const std::string sound =
        folder.write("sound.pdb", BookBuilder().compressed().text(prose).build());
    // Both raw records break the PalmDOC coding. The pair 0x80 0x40 asks for 3 bytes from 8 back,
    // when only 'a' has been written; the byte 6 announces six literal bytes, and only 'b'
    // follows.
    const std::string words = "some of this book is damaged: 2 of 4 records could not be read";

    const CommandResult info = runCli({"info", damaged});
    EXPECT_EQ(info.exitCode, 0);
    EXPECT_NE(info.out.find("damagedRecords:  2 of 4 (" + words + ")\n"), std::string::npos)
        << info.out;
    JsonValue json;
    ASSERT_TRUE(parseJson(runCli({"info", "--json", damaged}).out, json));
    EXPECT_EQ(json["damagedRecords"]["damaged"].integer(), 2);
    EXPECT_EQ(json["damagedRecords"]["records"].integer(), 4);

    // The book's path is left out here and inserted after the command's name in the loop, so the
    // same list serves both books.
    std::vector<std::vector<std::string>> commands = {
        {"text"}, {"tokens"}, {"pages", "--typesetting", "classic"}, {"search", "word"}};
#ifdef PALMLEAF_WITH_QT
    commands.push_back({"render", "--typesetting", "refined", "-o", png});
#endif
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command.front());
        for (const std::string& book : {damaged, sound}) {
            std::vector<std::string> arguments = {command.front(), book};
            // For example, {"search", "word"} becomes search, book, word, which keeps the book
            // ahead of the word to find.
            arguments.insert(arguments.end(), command.begin() + 1, command.end());
            const CommandResult result = runCli(arguments);
            EXPECT_EQ(result.exitCode, 0);
            EXPECT_NE(result.out, "");
            // The notice must appear once and alone for the damaged book. The sound one must leave
            // standard error empty, which shows that the notice comes from the damage and not from
            // the prose.
            EXPECT_EQ(result.err, book == damaged ? "palmleaf-cli " + command.front() + ": " +
                                                        book + ": " + words + "\n"
                                                  : "");
        }
    }
    EXPECT_EQ(runCli({"info", sound}).out.find("damagedRecords"), std::string::npos);
    ASSERT_TRUE(parseJson(runCli({"info", "--json", sound}).out, json));
    EXPECT_TRUE(json["damagedRecords"].isNull());
}
