// A book that does not open is refused by every command in the same words:
// the engine's reason for it, after the command's name and the path, with
// exit status 1 and nothing on standard output.

#include "book_open.hpp"
#include "bookwriter/mobi_book.hpp"
#include "reader_state.hpp"
#include "support/book_builder.hpp"
#include "support/run_command.hpp"
#include "support/temp_folder.hpp"
#include "support/test_data.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace palmleaf;
using namespace palmleaf::test;

namespace {

std::vector<uint8_t> mobiImage(void (*change)(bookwriter::MobiBook&)) {
    bookwriter::MobiBook book;
    book.text = "<html><body>text</body></html>";
    change(book);
    return bookwriter::writePalmDatabase(bookwriter::mobiDatabase(book));
}

// A PalmDOC book whose record 0 gives encryption type 2 at bytes 12-13.
std::vector<uint8_t> encryptedPalmDoc() {
    std::vector<uint8_t> bytes = BookBuilder().compressed().text("Ciphertext, really.").build();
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
        auto state = makeReaderState();
        const OpenResult result = openBook(*state, book);
        ASSERT_FALSE(result) << book;
        const std::string reason(openResultText(result).view());
        EXPECT_NE(reason.find(row.words), std::string::npos) << reason;
        std::vector<std::vector<std::string>> commands = {
            {"info", book},   {"info", "--json", book},  {"text", book},
            {"tokens", book}, {"pages", "--json", book}, {"search", book, "word"},
        };
#ifdef PALMLEAF_WITH_QT
        commands.push_back({"render", book, "-o", png});
#endif
        for (const std::vector<std::string>& command : commands) {
            SCOPED_TRACE(command.front() + " " + book);
            const CommandResult refused = runCli(command);
            EXPECT_EQ(refused.exitCode, 1);
            EXPECT_EQ(refused.out, "");
            EXPECT_EQ(refused.err,
                      "palmleaf-cli " + command.front() + ": " + book + ": " + reason + "\n");
        }
    }
}
