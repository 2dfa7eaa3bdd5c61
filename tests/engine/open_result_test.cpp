// Why a book does not open: each kind of OpenResult from a file made for
// it, as openBook decides it and as openBookContainer, for the tools, does
// too. What the file holds decides; its name only says what a file that
// is no Palm database is.

#include "book_open.hpp"
#include "bookwriter/mobi_book.hpp"
#include "reader_state.hpp"
#include "support/book_builder.hpp"
#include "support/temp_folder.hpp"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace palmleaf;
using namespace palmleaf::test;

namespace {

// The book starts out as one that should open, and change alters it before it is serialised, so a
// row differs from a good book only in the field it sets. The parameter is a plain function
// pointer: a lambda passed here must capture nothing, or it will not compile.
std::vector<uint8_t> mobiImage(void (*change)(bookwriter::MobiBook&)) {
    bookwriter::MobiBook book;
    book.text = "<html><body>text</body></html>";
    change(book);
    return bookwriter::writePalmDatabase(bookwriter::mobiDatabase(book));
}

// Copies the characters without a terminating zero, so the file is exactly as long as the text.
// The copy also makes it fine to pass a temporary string, as the 100-byte text row does.
std::vector<uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

// The starting point for the patched books below, and the content of the rows that give a book a
// .txt, .htm or .bin name, or none: those open because of these bytes, whatever the name says.
std::vector<uint8_t> goodBook() {
    return BookBuilder().text("A short story.").build();
}

// A good book with its record count, or one record offset, patched.
std::vector<uint8_t> withRecordCount(uint16_t count) {
    // Only the count changes; the list and the records stay as built. With 0 there is nothing to
    // read, and with 30000 the list alone, at 8 bytes an entry, would need 240000 bytes, far more
    // than this small file has.
    std::vector<uint8_t> bytes = goodBook();
    putBigEndian16(bytes, recordCountOffset, count);
    return bytes;
}

std::vector<uint8_t> withOffsetBackward() {
    std::vector<uint8_t> bytes = goodBook();
    // Puts record 1 one byte before record 0: if record 0 began at 100, record 1 would claim 99.
    // Both offsets still lie inside the file, so only their order can give the book away.
    putBigEndian32(bytes, recordListOffset(1), recordOffset(bytes, 0) - 1);
    return bytes;
}

// A good book whose record 0 gives this encryption type at bytes 12-13,
// where MobiPocket's header keeps it.
std::vector<uint8_t> withEncryption(uint16_t type) {
    std::vector<uint8_t> bytes = BookBuilder().compressed().text("A short story.").build();
    // The 12 counts from the start of record 0, not of the file, so the record's own offset is
    // added first.
    putBigEndian16(bytes, recordOffset(bytes, 0) + 12, type);
    return bytes;
}

// One file and the result it must give. The file is made only when a test calls make, in a folder
// of that row's own, so rows cannot disturb each other and may stand in any order.
struct Row {
    const char* name;
    // Makes the file in folder and gives the path to open.
    std::function<std::string(const TempFolder&)> make;
    OpenKind kind;
    // Compared for equality, not searched for, so a changed word or number in a detail fails its
    // row. Rows whose result carries no detail have "" here.
    const char* detail; // the whole detail the result carries
};

std::function<std::string(const TempFolder&)> file(const char* name, std::vector<uint8_t> bytes) {
    // The bytes are captured by value because the table outlives the call that built them. The
    // name is captured as a bare pointer, so it must be a string literal or something else that
    // lives as long as the table.
    return [name, bytes](const TempFolder& folder) { return folder.write(name, bytes); };
}

const std::vector<Row>& rows() {
    // Built on the first call and shared by both tests. A kind without a row here is checked by
    // neither of them, so a new OpenKind needs a row.
    static const std::vector<Row> all = {
        {"a good book", file("story.pdb", goodBook()), OpenKind::Opened, ""},
        {"a path too long",
         [](const TempFolder& folder) { return folder.file(std::string(5000, 'a') + ".pdb"); },
         OpenKind::PathTooLong, ""},
        {"no file", [](const TempFolder& folder) { return folder.file("missing.pdb"); },
         OpenKind::Missing, ""},
        {"a folder",
         [](const TempFolder& folder) {
             // The folder has a book's extension, so its name cannot be what refuses it.
             std::filesystem::create_directory(folder.file("folder.prc"));
             return folder.file("folder.prc");
         },
         OpenKind::Folder, ""},
        {"a pipe, refused without waiting for a writer",
         [](const TempFolder& folder) {
             const std::string path = folder.file("pipe.pdb");
             // Opening a pipe for reading normally blocks until something opens it for writing,
             // and nothing does here, so an open that waited would hang the test instead of
             // failing it. EXPECT is used because ASSERT cannot return from a lambda that gives a
             // value.
             EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0);
             return path;
         },
         OpenKind::NotAFile, ""},
        {"a link to itself",
         [](const TempFolder& folder) {
             const std::string path = folder.file("loop.pdb");
             // The link exists but following it never reaches a file, so the system reports a
             // loop. That is why the row expects Unreadable and not Missing.
             std::filesystem::create_symlink(path, path);
             return path;
         },
         OpenKind::Unreadable, ""},
        {"a text file", file("notes.txt", bytesOf(std::string(100, 'w'))), OpenKind::TextFile, ""},
        {"a short text file", file("short.TXT", bytesOf("plain words")), OpenKind::TextFile, ""},
        {"an HTML file", file("page.html", bytesOf("<html><body>words</body></html>")),
         OpenKind::HtmlFile, ""},
        {"another extension", file("archive.zip", std::vector<uint8_t>(200, 'z')),
         OpenKind::NotABookName, ""},
        {"a book named as a text file", file("story.txt", goodBook()), OpenKind::Opened, ""},
        {"a book named as a web page", file("story.htm", goodBook()), OpenKind::Opened, ""},
        {"a book of another extension", file("story.bin", goodBook()), OpenKind::Opened, ""},
        {"a book without an extension", file("story", goodBook()), OpenKind::Opened, ""},
        {"a damaged MobiPocket book",
         file("damaged.azw", BookBuilder().type("BOOK").creator("MOBI").text("x").build()),
         OpenKind::DamagedHeader, "record 0 holds no MOBI header"},
        {"a damaged book named as a text file",
         file("damaged.txt", BookBuilder().textRecordCountField(0).text("x").build()),
         OpenKind::DamagedHeader, "no text records"},
        {"an empty file", file("empty.pdb", {}), OpenKind::Empty, ""},
        {"shorter than a header", file("short.pdb", std::vector<uint8_t>(40, 'x')),
         OpenKind::TooShort, "40 bytes"},
        {"larger than 2 GB",
         [](const TempFolder& folder) {
             const std::string path = folder.write("huge.pdb", goodBook());
             // 1 << 31 is 2147483648, one more than a signed 32-bit offset can hold. The file
             // still begins with a good book, so its size is the only ground for refusing it.
             std::filesystem::resize_file(path, int64_t{1} << 31); // sparse: nothing written
             return path;
         },
         OpenKind::TooLarge, "2147483648 bytes"},
        {"another type and creator", file("notes.pdb", std::vector<uint8_t>(200, 'x')),
         OpenKind::NotPalmDatabase, "\"xxxx\" and \"xxxx\""},
        {"an unprintable type", file("data.pdb", BookBuilder().type("DA\x01\"").text("x").build()),
         OpenKind::NotPalmDatabase, "\"DA??\" and \"REAd\""},
        {"no records", file("none.pdb", withRecordCount(0)), OpenKind::DamagedRecordList,
         "no records"},
        {"a list past the end", file("long.pdb", withRecordCount(30000)),
         OpenKind::DamagedRecordList, "the list runs past the end of the file"},
        {"an offset going backward", file("back.pdb", withOffsetBackward()),
         OpenKind::DamagedRecordList, "offsets out of order or past the end of the file"},
        {"a description record too short",
         file("d.pdb", BookBuilder().descriptionRecord({0, 1, 0, 0}).text("x").build()),
         OpenKind::DamagedHeader, "record 0 is too short"},
        {"no text records", file("t.pdb", BookBuilder().textRecordCountField(0).text("x").build()),
         OpenKind::DamagedHeader, "no text records"},
        {"a record size of 0", file("s.pdb", BookBuilder().recordSizeField(0).text("x").build()),
         OpenKind::DamagedHeader, "a record size of 0"},
        {"BOOK/MOBI without a MOBI header",
         file("plain.mobi", BookBuilder().type("BOOK").creator("MOBI").text("x").build()),
         OpenKind::DamagedHeader, "record 0 holds no MOBI header"},
        {"DRM", file("drm.mobi", mobiImage([](bookwriter::MobiBook& b) { b.encryption = 2; })),
         OpenKind::Drm, ""},
        {"old DRM", file("old.mobi", mobiImage([](bookwriter::MobiBook& b) { b.encryption = 1; })),
         OpenKind::Drm, ""},
        {"DRM in a TEXt/REAd book", file("drm.pdb", withEncryption(2)), OpenKind::Drm, ""},
        {"old DRM in a TEXt/REAd book", file("old.prc", withEncryption(1)), OpenKind::Drm, ""},
        // Only the two encryption types refuse a book: other bytes there are
        // some writer's own, and its text is sound.
        {"another value at bytes 12-13", file("odd.pdb", withEncryption(3)), OpenKind::Opened, ""},
        {"KF8 only",
         file("new.azw3", mobiImage([](bookwriter::MobiBook& b) { b.fileVersion = 8; })),
         OpenKind::NewerKindle, ""},
        {"an audio book",
         file("audio.mobi", mobiImage([](bookwriter::MobiBook& b) { b.mobiType = 4; })),
         OpenKind::OtherType, "MOBI type 4"},
        {"an unknown compression",
         file("z.mobi", mobiImage([](bookwriter::MobiBook& b) { b.compression = 5; })),
         OpenKind::UnknownCompression, "compression 5"},
    };
    return all;
}

} // namespace

TEST(OpenResult, EachKindComesFromTheCheckThatFindsIt) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        // Declared before the states, so it is destroyed after them.
        TempFolder folder;
        const std::string path = row.make(folder);
        auto state = makeReaderState();
        const OpenResult result = openBook(*state, path);
        EXPECT_EQ(result.kind, row.kind);
        EXPECT_EQ(result.detail.view(), row.detail);
        // The result's truth value, its kind and the state's bookOpen must all agree on whether
        // the book opened.
        EXPECT_EQ(static_cast<bool>(result), row.kind == OpenKind::Opened);
        EXPECT_EQ(state->bookOpen, row.kind == OpenKind::Opened);
        if (row.kind == OpenKind::Opened) {
            EXPECT_TRUE(openResultText(result).empty());
            // Opened books stop here, so openBookContainer is compared for refused files only.
            continue;
        }
        // Holds for late refusals too, such as a damaged header, which is found only after the
        // file has been opened and read.
        EXPECT_FALSE(state->bookFile.isOpen());
        const FixedText<255> text = openResultText(result);
        EXPECT_FALSE(text.empty());
        EXPECT_LT(text.view().size(), std::size_t{255}); // never cut
        // Searching for an empty detail would succeed at position 0 and prove nothing, so only
        // real ones, such as "40 bytes", are looked for in the sentence.
        if (!result.detail.empty()) {
            EXPECT_NE(text.view().find(result.detail.view()), std::string_view::npos)
                << text.view();
        }

        // The tools' open finds the same reason.
        auto container = makeReaderState();
        // Uses a second, fresh state, so nothing openBook left behind can affect the outcome.
        const OpenResult read = openBookContainer(*container, path);
        EXPECT_EQ(read.kind, row.kind);
        EXPECT_EQ(read.detail.view(), row.detail);
    }
}

TEST(OpenResult, EachKindHasWordsOfItsOwn) {
    std::set<std::string> texts;
    std::set<OpenKind> kinds;
    for (const Row& row : rows()) {
        // The insert succeeds only the first time a kind turns up, so DamagedHeader, which has
        // several rows, is asked for its text once. Without this its second row would look like a
        // duplicate sentence. Opened is left out because its text is empty.
        if (row.kind != OpenKind::Opened && kinds.insert(row.kind).second) {
            // The result is built from the kind alone, so the sentences must differ without help
            // from a detail. The text is copied into a std::string because the view points into a
            // temporary that ends with this statement.
            EXPECT_TRUE(texts.insert(std::string(openResultText(refused(row.kind)).view())).second)
                << row.name;
        }
    }
    // The loop shows only that the sentences differ; this one is pinned word for word, with its
    // limit. The matching row uses a file name of 5004 characters, which is past 4095 whatever the
    // folder's path adds.
    EXPECT_EQ(openResultText(refused(OpenKind::PathTooLong)).view(),
              "its path is longer than 4095 bytes");
}
