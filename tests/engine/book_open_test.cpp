/*
 * Exercises opening and closing a book through one shared reader state: which files are accepted,
 * which fields are reset, and what is saved and restored. Most tests build a book in a temporary
 * folder, open it, change fields as reading would, close it and open it again, often with a fresh
 * state so that a value can only have come from the state file beside the book. That file is
 * written by the saving close, and only while a book is open. The rest cover refused paths, plain
 * files and the fixture books.
 */
#include "book_open.hpp"
#include "reader_state.hpp"
#include "store/state_file.hpp"
#include "store/text_cursor.hpp"
#include "support/book_builder.hpp"
#include "support/book_files.hpp"
#include "support/json_reader.hpp"
#include "support/temp_folder.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace palmleaf;
using namespace palmleaf::test;

// Only the return value tells a known extension from an unknown one; the kind is written into the
// state as a side effect, and unknown extensions leave it alone.
TEST(BookOpen, TheExtensionDecidesTheKind) {
    struct Case {
        std::string_view path;
        bool known;
        DocumentKind kind;
    } cases[] = {
        {"/b/BOOK.PRC", true, DocumentKind::PalmDoc},
        {"/b/book.prc", true, DocumentKind::PalmDoc},
        {"/b/Book.Pdb", true, DocumentKind::PalmDoc},
        {"/b/book.prc.", true, DocumentKind::PalmDoc}, // a trailing "." is skipped
        {"/b/notes.txt", true, DocumentKind::PlainText},
        {"/b/page.htm", true, DocumentKind::Html},
        {"/b/page.HTML", true, DocumentKind::Html},
        {"/b/archive.zip", false, DocumentKind::Html},
        {"/my.dir/book", false, DocumentKind::Html}, // extension "dir/book"
        {"pdb", true, DocumentKind::PalmDoc},        // no "." at all: the whole path
        {"/b/book", false, DocumentKind::Html},
        {"...", false, DocumentKind::Html},
        {"", false, DocumentKind::Html},
    };
    auto state = makeReaderState();
    for (const Case& c : cases) {
        // Needed for each row, not once: "/b/book" follows "pdb", so without the reset it would
        // still show that row's PalmDoc.
        state->documentKind = DocumentKind::Html; // unknown extensions leave it as it was
        EXPECT_EQ(kindFromExtension(*state, c.path), c.known) << c.path;
        EXPECT_EQ(state->documentKind, c.kind) << c.path;
    }
}

TEST(BookOpen, WhatTheFileHoldsDecidesNotItsName) {
    // Good books under names of other kinds of file open as they are.
    for (const char* name : {"notes.txt", "page.htm", "page.html", "archive.zip", "book"}) {
        BookFile book(name);
        auto state = makeReaderState();
        // Differs from the expected Html, so the check below can only pass if opening the book set
        // the kind itself.
        state->documentKind = DocumentKind::PlainText; // what the book before was
        ASSERT_TRUE(openBook(*state, book.path)) << name;
        EXPECT_TRUE(state->bookOpen);
        EXPECT_EQ(state->title, "Dark Night");
        EXPECT_EQ(state->documentKind, DocumentKind::Html); // as the guide scan finds it
        closeBookWithoutSaving(*state);
    }
    // A text file is read to be refused, and said to be one.
    TempFolder folder;
    // 300 equal bytes hold no book structure, so the file must be refused for its content.
    const std::string notes = folder.write("notes.txt", std::vector<uint8_t>(300, 'w'));
    auto text = makeReaderState();
    EXPECT_EQ(openBook(*text, notes).kind, OpenKind::TextFile);
    EXPECT_FALSE(text->bookOpen);
    // The flag records that the file itself could be opened, even though it was then refused and
    // closed. The missing file further down leaves it false, which is how the two failures are
    // told apart.
    EXPECT_TRUE(text->bookFileReached);
    EXPECT_FALSE(text->bookFile.isOpen());
    EXPECT_EQ(text->title, "notes");
    auto state = makeReaderState();
    EXPECT_FALSE(openBook(*state, "/nonexistent/folder/story.pdb"));
    EXPECT_FALSE(state->bookFileReached);
    EXPECT_EQ(state->title, "Book");
}

TEST(BookOpen, AFileThatIsNotABookIsClosedAgainAndNamesTheTitle) {
    TempFolder folder;
    const std::string path = folder.write("my.story.pdb", std::vector<uint8_t>(200, 'z'));
    auto state = makeReaderState();
    EXPECT_FALSE(openBook(*state, path));
    EXPECT_FALSE(state->bookOpen);
    EXPECT_TRUE(state->bookFileReached);
    // The title is the file name up to its first dot, not its last: "my.story.pdb" gives "my".
    EXPECT_EQ(state->title, "my");
    EXPECT_FALSE(state->bookFile.isOpen());
    // Nothing is written for a book that did not open.
    closeBook(*state);
    // The folder still holds one name, so neither the failed open nor the close after it left a
    // state file behind.
    EXPECT_EQ(folder.names(), std::vector<std::string>{"my.story.pdb"});
}

TEST(BookOpen, LongPathsOpenWholeAndTooLongOnesAreRefusedNeverCut) {
    BookFile book;
    // Pad the folder part with "./" up to the longest path the buffer holds.
    const std::string folder = book.folder.path().string();
    std::string padded = folder;
    // Each round adds two bytes that do not change which file is named, and leaves room for the
    // ten of "/story.pdb". When the loop stops, at most one byte is missing.
    while (padded.size() + 2 + std::string("/story.pdb").size() <= maxBookPath) {
        padded += "/.";
    }
    padded += "/story.pdb";
    // Fills the last missing byte, if there is one, by doubling the slash after the folder, which
    // names the same place. This needs a temporary folder shorter than the limit, since the
    // subtraction is unsigned.
    padded.insert(folder.size(), std::string(maxBookPath - padded.size(), '/'));
    ASSERT_EQ(padded.size(), maxBookPath);
    auto state = makeReaderState();
    ASSERT_TRUE(openBook(*state, padded));
    EXPECT_EQ(state->bookPath.view(), padded);
    EXPECT_EQ(state->title, "Dark Night");
    closeBook(*state);
    // The state file is looked for under the short path: the padded one leads to the same folder,
    // so the file must turn up there.
    EXPECT_TRUE(std::filesystem::exists(book.statePath()));

    // Cut at the buffer's size this longer path would name the book above:
    // it must be refused, not opened.
    const std::string longer = padded + ".pdb";
    auto other = makeReaderState();
    EXPECT_FALSE(openBook(*other, longer));
    // Still false, so the path was refused before any file was opened.
    EXPECT_FALSE(other->bookFileReached);
    EXPECT_FALSE(other->bookFile.isOpen());
    // So is a path with a NUL byte inside, which would name another file.
    const std::string withNul = book.path + std::string(1, '\0') + "x.pdb";
    EXPECT_FALSE(openBook(*other, withNul));
    EXPECT_FALSE(other->bookFileReached);
}

TEST(BookOpen, AFirstOpenStartsAtTheBodyWithTheDefaults) {
    BookFile book;
    auto state = makeReaderState();
    // These leftovers differ from the values expected after opening, so each reset is really seen.
    // The font name is the exception: it is expected to survive.
    state->fontName.assign("Times"); // what the previous book left
    state->fontSize = 0;
    state->columnCount = 3;
    state->needsBackwardPass = 1;
    state->lineAlignment = 0;
    state->backPosition = {2, 2}; // Back in the previous book
    state->backState.weight = 3;
    ASSERT_TRUE(openBook(*state, book.path));
    EXPECT_TRUE(state->bookOpen);
    EXPECT_TRUE(state->bookFileReached);
    EXPECT_EQ(state->title, "Dark Night"); // the database name
    EXPECT_EQ(state->documentKind, DocumentKind::Html);
    // The lower bound, the page start and the cursor must agree after opening; reading begins at
    // the body, past the markup before it.
    EXPECT_EQ(state->lowerBound, storyBodyStart());
    EXPECT_EQ(state->pageStart, storyBodyStart());
    EXPECT_EQ(getCursor(*state), storyBodyStart());
    EXPECT_TRUE(state->pageStartState == LayoutSnapshot{});
    // No page has been composed yet, so there is no end and no page to go back to.
    EXPECT_TRUE(isNoPosition(state->pageEnd));
    EXPECT_TRUE(isNoPosition(state->previousPageStart));
    EXPECT_EQ(state->fontSize, 10);
    EXPECT_EQ(state->columnCount, 1);
    EXPECT_EQ(state->bookmarks.count(), 0);
    // A first open does not reset the font name; it carries over from the state the caller passes
    // in.
    EXPECT_EQ(state->fontName, "Times");
    EXPECT_EQ(state->pageNumber, 1);
    EXPECT_EQ(state->needsBackwardPass, 0);
    EXPECT_EQ(state->lineAlignment, alignJustified);
    EXPECT_EQ(state->nextAlignment, alignJustified);
    EXPECT_EQ(state->guideReferences.count(), 1);
    EXPECT_EQ(state->bookPath.view(), book.path);
    EXPECT_EQ(state->statePath.view(), book.statePath());
    EXPECT_FALSE(state->stateFile.isOpen());
    // A Back position from another book would point to an unrelated place in this one, so the
    // position and its style are both cleared.
    EXPECT_TRUE(isNoPosition(state->backPosition));
    EXPECT_EQ(state->backState.weight, 1);
}

TEST(BookOpen, CloseWritesTheStateAndReopeningShowsTheSavedPageInItsStyle) {
    BookFile book;
    auto state = makeReaderState();
    ASSERT_TRUE(openBook(*state, book.path));
    // From here on the fields are set by hand as reading and the settings would leave them, each
    // to a value that a first open does not give.
    state->previousPageStart = state->pageStart;
    // Record 1, offset 200 is byte 4096 + 200 = 4296 of the text, the figure the page number below
    // is estimated from.
    state->pageStart = {1, 200};
    state->pageStartState.weight = 301;
    state->pageStartState.indent = 20;
    state->pageStartState.stacks.listNumbers[1] = 9;
    state->pageEnd = {1, 900};
    state->fontSize = 18;
    state->columnCount = 2;
    state->fontName.assign("Courier");
    Bookmark mark;
    mark.name.assign("Here...");
    mark.position = {1, 0};
    state->bookmarks.push(mark);
    closeBook(*state);
    EXPECT_FALSE(state->bookOpen);
    EXPECT_FALSE(state->bookFile.isOpen());
    // Closing empties the state path but keeps the book path, so code that runs after a close can
    // still tell which book it was.
    EXPECT_TRUE(state->statePath.empty());
    EXPECT_EQ(state->bookPath.view(), book.path); // kept after closing
    // 360 bytes in all. The exact size guards the file format: a change that makes the saved data
    // longer or shorter fails here.
    EXPECT_EQ(std::filesystem::file_size(book.statePath()), 277u + 76 + 7);

    // A fresh state, so the values checked below come from the state file and not from memory.
    auto reopened = makeReaderState();
    // Must be set before opening, because the page number is estimated during the open from the
    // size of the page area.
    reopened->pageWidth = 640; // as the last composition measured the page
    reopened->pageBottom = 475;
    ASSERT_TRUE(openBook(*reopened, book.path));
    EXPECT_EQ(reopened->pageStart, (BookPosition{1, 200}));
    EXPECT_EQ(reopened->pageStartState.weight, 301);
    EXPECT_EQ(reopened->pageStartState.indent, 20);
    EXPECT_EQ(reopened->pageStartState.stacks.listNumbers[1], 9);
    EXPECT_EQ(reopened->previousPageStart, storyBodyStart());
    EXPECT_EQ(reopened->lowerBound, storyBodyStart()); // the guide scan still runs
    EXPECT_EQ(reopened->fontSize, 18);
    EXPECT_EQ(reopened->columnCount, 2);
    EXPECT_EQ(reopened->fontName, "Courier");
    ASSERT_EQ(reopened->bookmarks.count(), 1);
    EXPECT_EQ(reopened->bookmarks[0].name, "Here...");
    // The page number is estimated anew: 4296 bytes in, about 1444 a page.
    EXPECT_EQ(reopened->pageNumber, 2);
    EXPECT_EQ(reopened->pageNumber,
              estimatePageNumber(*reopened, reopened->pageStart, pageArea(*reopened)));

    // A book file touched after its state was written opens as new.
    closeBook(*reopened);
    // Both files get the same time, and the saved state is then ignored. Page start, font size and
    // bookmarks are back at their first-open values.
    setModificationTime(book.path, 100);
    setModificationTime(book.statePath(), 100);
    auto touched = makeReaderState();
    ASSERT_TRUE(openBook(*touched, book.path));
    EXPECT_EQ(touched->pageStart, storyBodyStart());
    EXPECT_EQ(touched->fontSize, 10);
    EXPECT_EQ(touched->bookmarks.count(), 0);
    // Nothing was loaded, so this is the name a fresh state starts with, not the saved "Courier".
    EXPECT_EQ(touched->fontName, "Arial");
}

TEST(BookOpen, CloseWithoutSavingLeavesTheStateFileAsItWas) {
    BookFile book;
    auto state = makeReaderState();
    ASSERT_TRUE(openBook(*state, book.path));
    state->pageStart = {1, 200};
    ASSERT_TRUE(closeBook(*state));
    // The bytes of a good save are the reference for everything after: a write that changed the
    // contents would show in the comparison.
    const std::vector<uint8_t> saved = readFileBytes(book.statePath());

    ASSERT_TRUE(openBook(*state, book.path));
    // Both values differ from what was saved, so writing them would change the bytes.
    state->pageStart = {1, 900};
    state->fontSize = 18;
    closeBookWithoutSaving(*state);
    EXPECT_FALSE(state->bookOpen);
    EXPECT_FALSE(state->bookFile.isOpen());
    EXPECT_TRUE(state->statePath.empty());
    EXPECT_EQ(readFileBytes(book.statePath()), saved);
    // Closing with nothing open counts as success.
    EXPECT_TRUE(closeBook(*state)); // nothing open: nothing written
    EXPECT_EQ(readFileBytes(book.statePath()), saved);
}

TEST(BookOpen, ANewBookTakesTheFontNameThePreviousBookLoaded) {
    BookFile first;
    auto state = makeReaderState();
    ASSERT_TRUE(openBook(*state, first.path));
    state->fontName.assign("Courier");
    closeBook(*state);
    // Replaces the name in memory, so the "Courier" seen at the end can only have come from the
    // first book's state file.
    state->fontName.assign("Arial");
    ASSERT_TRUE(openBook(*state, first.path)); // loads "Courier" from its state file
    closeBook(*state);
    BookFile second("other.prc");
    ASSERT_TRUE(openBook(*state, second.path));
    // The second book has no state file of its own, so it keeps the name loaded for the first one,
    // while the bookmarks do start empty.
    EXPECT_EQ(state->fontName, "Courier");
    EXPECT_EQ(state->bookmarks.count(), 0);
}

TEST(BookOpen, ASavedPlaceOutsideTheTextRefusesTheStateFile) {
    // The end of the text is a place; anything past it, or before the
    // start, comes from a damaged file, and reading from it could run far
    // outside the book: the whole file is refused, not only that place.
    BookFile book;
    auto probe = makeReaderState();
    ASSERT_TRUE(openBook(*probe, book.path));
    const int32_t records = probe->textRecordCount;
    // Pinned because the expected messages contain numbers worked out from it: 2 + 5 gives "[7,
    // 0]", and the end of the text is record 2, offset 0.
    ASSERT_EQ(records, 2);
    closeBookWithoutSaving(*probe);
    // A damaged place is put either in the page start or in the bookmark, with the other one
    // valid, so each check is tried by itself. Offset 4096 in record 0 is refused too: the byte
    // after a full record has to be written as record 1, offset 0.
    const struct {
        BookPosition pageStart, bookmark;
        std::string_view refused; // "" when used
    } cases[] = {
        {{1, 10}, {records, 0}, ""},
        {{records + 5, 0}, {1, 10}, "pageStart [7, 0]"},
        {{0, 0x7fffffff}, {1, 10}, "pageStart [0, 2147483647]"},
        {{1, 10}, {-3, 4}, "bookmark 0 [-3, 4]"},
        {{1, 10}, {0, 4096}, "bookmark 0 [0, 4096]"},
        {{1, 10}, {records, 1}, "bookmark 0 [2, 1]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refused);
        auto state = makeReaderState();
        ASSERT_TRUE(openBook(*state, book.path));
        // Saving does not check places, so the close below writes the bad one and the refusal
        // happens on the next open.
        state->pageStart = c.pageStart;
        // A valid value saved beside the bad place; that it comes back as 1 shows that the whole
        // file was dropped.
        state->pageStartState.weight = 301;
        Bookmark b;
        b.name.assign("mark");
        b.position = c.bookmark;
        state->bookmarks.push(b);
        closeBook(*state);

        auto reopened = makeReaderState();
        ASSERT_TRUE(openBook(*reopened, book.path));
        if (c.refused.empty()) {
            EXPECT_EQ(reopened->stateFileResult.kind, StateFileKind::Used);
            EXPECT_EQ(reopened->pageStart, c.pageStart);
            EXPECT_EQ(reopened->bookmarks.count(), 1);
        } else {
            EXPECT_EQ(reopened->stateFileResult.kind, StateFileKind::OutsideTheBook);
            EXPECT_EQ(reopened->stateFileResult.detail.view(), c.refused);
            EXPECT_EQ(reopened->pageStart, storyBodyStart());
            EXPECT_EQ(reopened->pageStartState.weight, 1);
            EXPECT_EQ(reopened->bookmarks.count(), 0);
        }
        closeBookWithoutSaving(*reopened);
        // The next row opens the same book and must find no state file, or it would begin with
        // this row's page and bookmark.
        std::filesystem::remove(book.statePath());
    }
}

TEST(BookOpen, ClosingWithNoBookOpenWritesNothing) {
    BookFile book;
    auto state = makeReaderState();
    // With a path already in the state, only the closed book can stop the write. An empty path
    // would hide a missing check.
    state->statePath.assign(book.statePath());
    closeBook(*state);
    EXPECT_FALSE(std::filesystem::exists(book.statePath()));
    ASSERT_TRUE(openBook(*state, book.path));
    closeBook(*state);
    closeBook(*state); // the second close does nothing
    EXPECT_TRUE(std::filesystem::exists(book.statePath()));
}

TEST(BookOpen, PlainPalmDocBooksStartAtTheirFirstByte) {
    // No markup and no guide, so there is no body to look for: the kind stays PalmDoc and both the
    // lower bound and the page start are the very first byte.
    BookFile book("plain.pdb",
                  BookBuilder().title("Plain").compressed().text("Just words\nand lines.\n"));
    auto state = makeReaderState();
    ASSERT_TRUE(openBook(*state, book.path));
    EXPECT_EQ(state->documentKind, DocumentKind::PalmDoc);
    EXPECT_EQ(state->pageStart, (BookPosition{0, 0}));
    EXPECT_EQ(state->lowerBound, (BookPosition{0, 0}));
    EXPECT_EQ(state->title, "Plain");
}

TEST(BookOpen, EveryFixtureBookOpensAtItsBodyAndReopensWhereItWasLeft) {
    JsonValue manifest;
    ASSERT_TRUE(
        parseJson(readWholeFile(std::string(PALMLEAF_TEST_DATA) + "/MANIFEST.json"), manifest));
    ASSERT_GE(manifest["books"].size(), 16u);
    for (const JsonValue& entry : manifest["books"].items) {
        SCOPED_TRACE(entry["file"].text);
        // A copy in a fresh folder: closing writes a state file beside the book.
        TempFolder folder;
        const std::string file = entry["file"].text;
        // Keeps the part after the last slash, "html/ed.prc" becoming "ed.prc". A name without a
        // slash stays whole, since npos + 1 wraps to 0.
        const std::string path =
            folder.write(file.substr(file.rfind('/') + 1),
                         readFileBytes(std::string(PALMLEAF_TEST_DATA) + "/" + file));
        // Makes the book old, so that the state file written at the close counts as newer and is
        // used on reopening.
        setModificationTime(path, 0);
        auto state = makeReaderState();
        ASSERT_TRUE(openBook(*state, path));
        EXPECT_EQ(state->title.view(), entry["database_name"].text);
        const JsonValue& html = entry["html"];
        // Books without an html entry in the manifest are plain text and start at byte 0.
        const long long body = html.isNull() ? 0 : html["body_start_offset"].integer();
        EXPECT_EQ(state->documentKind, html.isNull() ? DocumentKind::PalmDoc : DocumentKind::Html);
        // The manifest gives the body as an offset into the whole text, so the record and offset
        // pair is turned into one number before comparing.
        EXPECT_EQ(linearOffset(*state, state->pageStart.record, state->pageStart.offset), body);
        EXPECT_EQ(state->pageStart, state->lowerBound);

        // 1000 bytes past the body, worked out through the linear offset so that it stays right
        // when it falls in a later record.
        const BookPosition later = positionFromLinear(*state, static_cast<int32_t>(body) + 1000);
        state->pageStart = later;
        state->pageStartState.italic = 1;
        closeBook(*state);
        auto reopened = makeReaderState();
        ASSERT_TRUE(openBook(*reopened, path));
        EXPECT_EQ(reopened->pageStart, later);
        EXPECT_EQ(reopened->pageStartState.italic, 1);
    }
}
