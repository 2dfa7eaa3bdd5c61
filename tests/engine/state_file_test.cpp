/*
 * Checks how a reader state becomes state file bytes, how those bytes are read back, and how they
 * reach the disk. StateFileReference supplies both a state to install and the bytes expected for
 * it, so encoding, decoding and disk tests share one yardstick. fieldsOf adds where each field
 * ends, which lets the truncation test tell fields that were read from fields left at their
 * defaults. Damaged input is made by patching the reference bytes before decoding. Tests that read
 * from the disk set modification times after writing, because the state file must be newer than
 * its book, and failing writes are staged through stateWriteSink.
 */
#include "reader_state.hpp"
#include "saved_reading.hpp"
#include "store/state_file.hpp"
#include "support/book_files.hpp"
#include "support/state_file_reference.hpp"
#include "support/temp_folder.hpp"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace palmleaf;
using namespace palmleaf::test;

namespace {

bool sameBookmark(const Bookmark& a, const Bookmark& b) {
    return a.name == b.name && a.position == b.position && a.state == b.state;
}

// Any other kind, such as Absent, means the defaults stand, so the disk tests compare with this
// one kind only.
bool used(const StateFileResult& result) {
    return result.kind == StateFileKind::Used;
}

// A state as a book opens it, before its state file: defaults set.
std::unique_ptr<ReaderState> freshState() {
    // Tests that call decodeStateFile directly start from here, so that a field the decoder never
    // reaches has a known value to compare with. Tests of readStateFile start from makeReaderState
    // instead, as that call puts the defaults in place itself.
    auto state = makeReaderState();
    setStateDefaults(*state);
    return state;
}

// Every stored field: where it ends in the reference file (current form),
// whether a state holds the reference value, and whether it holds the
// default.
struct Field {
    std::string name;
    // Offset just past the field's last byte, so a file of at least this length holds the field
    // whole.
    std::size_t end;
    std::function<bool(const ReaderState&)> isReference;
    std::function<bool(const ReaderState&)> isDefault;
};

// The returned checks hold r by reference, so the reference must outlive the vector and must not
// be a temporary. The bookmark index and the plain snapshot are captured by value, because they
// end with this function.
std::vector<Field> fieldsOf(const StateFileReference& r) {
    const LayoutSnapshot plain;
    std::vector<Field> fields = {
        {"pageStart", 12, [&r](auto& s) { return s.pageStart == r.pageStart; },
         [](auto& s) { return isNoPosition(s.pageStart); }},
        {"pageEnd", 20, [&r](auto& s) { return s.pageEnd == r.pageEnd; },
         [](auto& s) { return isNoPosition(s.pageEnd); }},
        {"previousPageStart", 28,
         [&r](auto& s) { return s.previousPageStart == r.previousPageStart; },
         [](auto& s) { return isNoPosition(s.previousPageStart); }},
        {"fontSize", 32, [&r](auto& s) { return s.fontSize == r.fontSize; },
         [](auto& s) { return s.fontSize == 10; }},
        {"previousPageStartState", 96,
         [&r](auto& s) { return s.previousPageStartState == r.previousState; },
         [plain](auto& s) { return s.previousPageStartState == plain; }},
        {"pageStartState", 160, [&r](auto& s) { return s.pageStartState == r.startState; },
         [plain](auto& s) { return s.pageStartState == plain; }},
        {"pageEndState", 224, [&r](auto& s) { return s.pageEndState == r.endState; },
         [plain](auto& s) { return s.pageEndState == plain; }},
    };
    // The bookmarks start here: the last snapshot ends at 224 and the bookmark count takes the
    // next 4 bytes.
    std::size_t end = 228;
    for (std::size_t i = 0; i < r.bookmarks.size(); ++i) {
        // A bookmark takes 76 bytes plus its name, so an end depends on the names before it. With
        // the reference names of 14 and 0 bytes the ends are 228 + 90 = 318 and 318 + 76 = 394.
        end += 76 + r.bookmarks[i].name.size();
        const int n = static_cast<int>(i);
        fields.push_back({"bookmark " + std::to_string(i), end,
                          [&r, n](auto& s) {
                              // The count is tested first, so that a short list is never indexed
                              // past its end. The default check below holds only while the list
                              // stops right before this bookmark, not when it stops earlier.
                              return s.bookmarks.count() > n &&
                                     sameBookmark(s.bookmarks[n], r.bookmarks[n]);
                          },
                          [n](auto& s) { return s.bookmarks.count() == n; }});
    }
    // What follows the bookmarks takes 49 bytes: 32 for the font name, 1 for joinLines and four
    // values of 4 bytes. The font and charset tests below count back from the file's end by this
    // arrangement.
    const std::size_t e = end;
    fields.push_back({"fontName", e + 32, [&r](auto& s) { return s.fontName == r.fontName; },
                      [](auto& s) { return s.fontName == "Arial"; }});
    fields.push_back({"joinLines", e + 33, [&r](auto& s) { return s.joinLines == r.joinLines; },
                      [](auto& s) { return s.joinLines == 1; }});
    fields.push_back({"backgroundColour", e + 37,
                      [&r](auto& s) { return s.backgroundColour == r.background; },
                      [](auto& s) { return s.backgroundColour == 0xffffffu; }});
    fields.push_back({"textColour", e + 41, [&r](auto& s) { return s.textColour == r.textColour; },
                      [](auto& s) { return s.textColour == 0u; }});
    fields.push_back({"columnCount", e + 45, [&r](auto& s) { return s.columnCount == r.columns; },
                      [](auto& s) { return s.columnCount == 1; }});
    fields.push_back({"charsetCode", e + 49, [&r](auto& s) { return s.charsetCode == r.charset; },
                      [](auto& s) { return s.charsetCode == 0; }});
    return fields;
}

void expectAllReference(const ReaderState& state, const StateFileReference& r) {
    for (const Field& field : fieldsOf(r)) {
        EXPECT_TRUE(field.isReference(state)) << field.name;
    }
    // The bookmark checks only ask that the list is long enough, so surplus bookmarks would pass
    // them; this comparison catches those.
    EXPECT_EQ(state.bookmarks.count(), static_cast<int>(r.bookmarks.size()));
}

} // namespace

TEST(StateFile, EncodesEveryFieldAtItsDocumentedPlace) {
    const StateFileReference r;
    auto state = makeReaderState();
    r.install(*state);
    std::vector<uint8_t> out(maxStateFileSize);
    const int32_t size = encodeStateFile(*state, out);
    // The buffer was made for the largest file. It is cut to the returned size because vectors of
    // different lengths never compare equal.
    out.resize(static_cast<std::size_t>(size));
    EXPECT_EQ(out, r.file());
    // The reference has two bookmarks, with names of 14 and 0 bytes, so the file has 443 bytes.
    EXPECT_EQ(size, 277 + 76 + 14 + 76 + 0);
}

TEST(StateFile, DecodesBothFormsIntoEveryField) {
    const StateFileReference r;
    for (bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "earlier form" : "current form");
        auto state = freshState();
        StateLoadReport report;
        EXPECT_TRUE(decodeStateFile(*state, r.file(earlier), report));
        EXPECT_EQ(report.end, StateLoadEnd::Complete);
        // The report tells the two forms apart by number, 21 for the current and 0 for the
        // earlier, while the fields must come out the same from both.
        EXPECT_EQ(report.format, earlier ? 0 : 21);
        expectAllReference(*state, r);
    }
}

TEST(StateFile, SizesAreTheFixedPartPlusEachBookmark) {
    auto state = freshState();
    std::vector<uint8_t> out(maxStateFileSize);
    EXPECT_EQ(encodeStateFile(*state, out), 277);
    int32_t expected = 277;
    for (int i = 0; i < 50; ++i) {
        Bookmark b;
        // Names grow with the index from empty to 49 bytes, so a size that left out a name would
        // show in the round where it was added. The last total is 277 + 50 * 76 + 1225 = 5302
        // bytes.
        b.name.assign(std::string(static_cast<std::size_t>(i) % 52, 'x'));
        state->bookmarks.push(b);
        expected += 76 + static_cast<int32_t>(b.name.size());
        ASSERT_EQ(encodeStateFile(*state, out), expected) << i;
    }
    // The largest file still fits, and it reads back whole.
    auto back = freshState();
    StateLoadReport report;
    // Only the bytes of the last encoding are handed over, because out keeps its full size
    // throughout the loop.
    EXPECT_TRUE(decodeStateFile(
        *back, std::span<const uint8_t>(out.data(), static_cast<std::size_t>(expected)), report));
    EXPECT_EQ(back->bookmarks.count(), 50);
    EXPECT_EQ(back->bookmarks[49].name.size(), 49u);
}

TEST(StateFile, AFileEndingInsideAnyFieldKeepsWhatWasReadAndDefaultsTheRest) {
    const StateFileReference r;
    const std::vector<uint8_t> full = r.file();
    const std::vector<Field> fields = fieldsOf(r);
    // Ties the offsets in fieldsOf to the real file. If the format grows and the table does not,
    // the test stops here instead of judging fields at the wrong boundaries.
    ASSERT_EQ(fields.back().end, full.size());
    for (std::size_t length = 0; length < full.size(); ++length) {
        auto state = freshState();
        StateLoadReport report;
        EXPECT_FALSE(decodeStateFile(*state, std::span<const uint8_t>(full.data(), length), report))
            << length;
        EXPECT_EQ(report.end, StateLoadEnd::EndedEarly);
        for (const Field& field : fields) {
            // At length 30, previousPageStart, which ends at 28, must hold the reference value,
            // while fontSize, which ends at 32, must still be 10. A field cut in its middle counts
            // as not read.
            if (length >= field.end) {
                EXPECT_TRUE(field.isReference(*state)) << field.name << " at length " << length;
            } else if (field.name.rfind("bookmark", 0) != 0) {
                EXPECT_TRUE(field.isDefault(*state)) << field.name << " at length " << length;
            }
        }
        // The list holds exactly the bookmarks read whole.
        int whole = 0;
        for (const Field& field : fields) {
            // The condition adds 0 or 1. At 393 bytes the second bookmark lacks its last byte and
            // one is counted; at 394 there are two.
            whole += field.name.rfind("bookmark", 0) == 0 && length >= field.end;
        }
        EXPECT_EQ(state->bookmarks.count(), whole) << length;
    }
    // Bytes after the content are ignored.
    std::vector<uint8_t> longer = full;
    longer.insert(longer.end(), 40, 0x55);
    auto state = freshState();
    StateLoadReport report;
    EXPECT_TRUE(decodeStateFile(*state, longer, report));
    expectAllReference(*state, r);
}

TEST(StateFile, UnsoundCountsAndLengthsStopTheLoad) {
    const StateFileReference r;
    const std::size_t countAt = 224;
    // Skips the first bookmark, 76 bytes and a name of 14, then the 72 bytes that stand before the
    // name length in the second. The sum is 390.
    const std::size_t secondLengthAt = 228 + 76 + 14 + 72;
    struct Case {
        std::size_t at;
        int32_t value;
        StateLoadEnd end;
        // Bookmarks read before the bad value stay in the list: a bad second length still leaves
        // the first bookmark, a bad count leaves none.
        int bookmarksKept;
    } cases[] = {
        {countAt, 51, StateLoadEnd::BadBookmarkCount, 0},
        {countAt, -1, StateLoadEnd::BadBookmarkCount, 0},
        {countAt, 0x7fffffff, StateLoadEnd::BadBookmarkCount, 0},
        {secondLengthAt, 52, StateLoadEnd::BadNameLength, 1},
        {secondLengthAt, -1, StateLoadEnd::BadNameLength, 1},
        {228 + 72, 1000, StateLoadEnd::BadNameLength, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.at) + " = " + std::to_string(c.value));
        std::vector<uint8_t> file = r.file();
        for (int i = 0; i < 4; ++i) {
            // Stores the value with its lowest byte first, so 1000 becomes e8 03 00 00. The cast
            // to unsigned makes -1 four bytes of ff and keeps the shifts free of sign.
            file[c.at + static_cast<std::size_t>(i)] =
                static_cast<uint8_t>(static_cast<uint32_t>(c.value) >> (8 * i));
        }
        auto state = freshState();
        StateLoadReport report;
        EXPECT_FALSE(decodeStateFile(*state, file, report));
        EXPECT_EQ(report.end, c.end);
        EXPECT_EQ(state->bookmarks.count(), c.bookmarksKept);
        // With nothing kept there is no first bookmark to look at.
        if (c.bookmarksKept) {
            EXPECT_TRUE(sameBookmark(state->bookmarks[0], r.bookmarks[0]));
        }
        EXPECT_TRUE(state->pageStartState == r.startState); // the head was read
        EXPECT_EQ(state->fontName, "Arial");                // nothing after the stop
        EXPECT_EQ(state->columnCount, 1);
    }
    // A name of exactly 51 bytes is sound.
    StateFileReference longName;
    longName.bookmarks[1].name.assign(std::string(51, 'n'));
    auto state = freshState();
    StateLoadReport report;
    EXPECT_TRUE(decodeStateFile(*state, longName.file(), report));
    EXPECT_EQ(state->bookmarks[1].name.size(), 51u);
}

TEST(StateFile, SizesAndColumnsTheReaderCannotShowTakeTheDefaults) {
    struct Case {
        int32_t fontSize, columns, expectedSize, expectedColumns;
    } cases[] = {
        {10, 1, 10, 1},    {22, 3, 22, 3},
        {13, 2, 13, 2},    {9, 0, 10, 1},
        {23, 4, 10, 1},    {0, -1, 10, 1},
        {-5, 1000, 10, 1}, {0x7fffffff, static_cast<int32_t>(0x80000000), 10, 1},
    };
    // Font size and column count are judged together in each row. The limits lie between
    // neighbours in the table: 10 and 22 are kept while 9 and 23 become 10, and 1 and 3 columns
    // are kept while 0 and 4 become 1.
    for (const Case& c : cases) {
        StateFileReference r;
        r.fontSize = c.fontSize;
        r.columns = c.columns;
        auto state = freshState();
        StateLoadReport report;
        EXPECT_TRUE(decodeStateFile(*state, r.file(), report));
        EXPECT_EQ(state->fontSize, c.expectedSize) << c.fontSize;
        EXPECT_EQ(state->columnCount, c.expectedColumns) << c.columns;
    }
}

TEST(StateFile, AnIndentNoBookCanGiveIsTakenAsZero) {
    struct Case {
        int32_t indent, expected;
    } cases[] = {
        {0, 0},
        {40, 40},
        {maxSavedIndent, maxSavedIndent},
        {maxSavedIndent + 1, 0},
        {-20, 0},
        {static_cast<int32_t>(0x80000014), 0},
        {0x7fffffff, 0},
    };
    for (const Case& c : cases) {
        StateFileReference r;
        // The same indent goes into the three page snapshots and one bookmark, so a decoder that
        // checked only some of the places would fail. An unsuitable indent becomes 0 rather than
        // the nearest limit, and the load still completes.
        r.previousState.indent = r.startState.indent = r.endState.indent = c.indent;
        r.bookmarks[1].state.indent = c.indent;
        auto state = freshState();
        StateLoadReport report;
        EXPECT_TRUE(decodeStateFile(*state, r.file(), report));
        EXPECT_EQ(state->previousPageStartState.indent, c.expected) << c.indent;
        EXPECT_EQ(state->pageStartState.indent, c.expected) << c.indent;
        EXPECT_EQ(state->pageEndState.indent, c.expected) << c.indent;
        EXPECT_EQ(state->bookmarks[1].state.indent, c.expected) << c.indent;
        EXPECT_EQ(state->pageStartState.weight, r.startState.weight); // the rest as stored
    }
}

TEST(StateFile, OnlyTheLowSixteenBitsOfTheCharsetCount) {
    StateFileReference r;
    std::vector<uint8_t> file = r.file();
    // The charset is the file's last 4 bytes, lowest first. The patched bytes 02 80 12 34 make
    // 0x34128002, of which 0x8002 is kept; as a signed 16-bit value that is -32766.
    const std::size_t at = file.size() - 4;
    file[at + 2] = 0x12; // high half set
    file[at + 3] = 0x34;
    file[at + 1] = 0x80; // low half 0x8002
    file[at] = 0x02;
    auto state = freshState();
    StateLoadReport report;
    EXPECT_TRUE(decodeStateFile(*state, file, report));
    EXPECT_EQ(state->charsetCode, static_cast<int16_t>(0x8002));
}

TEST(StateFile, AFontNameWithoutItsNulIsCutAt31) {
    StateFileReference r;
    std::vector<uint8_t> file = r.file();
    // The font name begins the 49 bytes that end the file. Filling its 32 bytes leaves no room for
    // a NUL, so the last letter has to be given up.
    const std::size_t fontAt = file.size() - 49;
    for (std::size_t i = 0; i < 32; ++i) {
        file[fontAt + i] = 'F';
    }
    auto state = freshState();
    StateLoadReport report;
    EXPECT_TRUE(decodeStateFile(*state, file, report));
    EXPECT_EQ(state->fontName, std::string(31, 'F'));
}

TEST(StatePath, ReplacesTheFileNamesExtension) {
    struct Case {
        std::string_view book;
        std::string_view state;
    } cases[] = {
        {"/home/ann/Documents/story.prc", "/home/ann/Documents/story.qvn"},
        {"/books/my.story.pdb", "/books/my.story.qvn"},
        {"/books/story", "/books/story.qvn"},
        {"/my.dir/book", "/my.dir/book.qvn"},
        {"book.PRC", "book.qvn"},
        {"book.prc.", "book.prc.qvn"},
        {"./book.pdb", "./book.qvn"},
    };
    auto state = makeReaderState();
    // Only a dot in the file name counts, so the one in my.dir stays. The last dot decides where
    // the extension begins: in my.story.pdb only pdb goes, and in a name ending with a dot the
    // empty extension is filled in.
    for (const Case& c : cases) {
        FixedText<maxStatePath> path;
        EXPECT_TRUE(statePathFor(c.book, path));
        EXPECT_EQ(path.view(), c.state) << c.book;
    }
    // The longest book path still gets a whole state path; a longer one and
    // a path with a NUL in it get none.
    const std::string longest = "/" + std::string(maxBookPath - 5, 'a') + ".pdb";
    FixedText<maxStatePath> path;
    EXPECT_TRUE(statePathFor(longest, path));
    EXPECT_EQ(path.view(), longest.substr(0, longest.size() - 4) + ".qvn");
    EXPECT_FALSE(statePathFor(longest + "x", path));
    // The path still held the previous answer, so a refusal must also clear it.
    EXPECT_TRUE(path.empty());
    // The length is given because a view made from the literal alone would end at the NUL and lose
    // the case being tested.
    EXPECT_FALSE(statePathFor(std::string_view("/a\0b.pdb", 8), path));
    EXPECT_FALSE(statePathFor("", path));
}

TEST(StateFile, RoundTripsThroughTheDisk) {
    BookAndState files;
    const StateFileReference r;
    r.install(*files.state);
    ASSERT_TRUE(writeStateFile(*files.state, files.statePath));
    EXPECT_EQ(readFileBytes(files.statePath), r.file());
    EXPECT_FALSE(files.state->stateFile.isOpen());
    // Must follow the write, which gives the file a new time of its own. The state file has to be
    // newer than the book or it would be passed over.
    setModificationTime(files.book, 0);
    setModificationTime(files.statePath, 10);

    auto reopened = makeReaderState();
    // readStateFile finds the book to compare times with through bookPath, so this is set before
    // the call.
    reopened->bookPath.assign(files.book);
    EXPECT_TRUE(used(readStateFile(*reopened, files.statePath)));
    EXPECT_FALSE(reopened->stateFile.isOpen());
    expectAllReference(*reopened, r);

    // The earlier form, from the disk.
    files.folder.write("story.qvn", r.file(true));
    // Writing the earlier form over the file changed its time again.
    setModificationTime(files.statePath, 10);
    auto earlier = makeReaderState();
    earlier->bookPath.assign(files.book);
    EXPECT_TRUE(used(readStateFile(*earlier, files.statePath)));
    expectAllReference(*earlier, r);
}

TEST(StateFile, IsReadOnlyWhenNewerThanTheBook) {
    struct Case {
        // Equal times are not enough: with both at 10 the state file is left unread.
        int64_t bookTime, stateTime;
        bool read;
    } cases[] = {{0, 10, true}, {10, 10, false}, {20, 10, false}};
    for (const Case& c : cases) {
        BookAndState files;
        StateFileReference().install(*files.state);
        ASSERT_TRUE(writeStateFile(*files.state, files.statePath));
        setModificationTime(files.book, c.bookTime);
        setModificationTime(files.statePath, c.stateTime);
        auto state = makeReaderState();
        state->bookPath.assign(files.book);
        // Zero is neither the default 10 nor the stored 16, so a value left untouched would be
        // noticed.
        state->fontSize = 0; // the defaults replace what a previous book left
        EXPECT_EQ(used(readStateFile(*state, files.statePath)), c.read) << c.bookTime;
        EXPECT_EQ(state->fontSize, c.read ? 16 : 10);
        EXPECT_EQ(state->pageStart, c.read ? (BookPosition{2, 100}) : noPosition());
        EXPECT_EQ(state->fontName, c.read ? "Courier New" : "Arial");
    }
    // No book file to compare with, and no state file: the defaults.
    BookAndState files;
    StateFileReference().install(*files.state);
    ASSERT_TRUE(writeStateFile(*files.state, files.statePath));
    auto state = makeReaderState();
    state->bookPath.assign(files.folder.file("gone.pdb"));
    EXPECT_EQ(readStateFile(*state, files.statePath).kind, StateFileKind::Absent);
    EXPECT_TRUE(isNoPosition(state->pageStart));
    state->bookPath.assign(files.book);
    EXPECT_EQ(readStateFile(*state, files.folder.file("missing.qvn")).kind, StateFileKind::Absent);
}

TEST(StateFile, AShorterStateReplacesALongerFileWhole) {
    BookAndState files;
    StateFileReference r;
    r.install(*files.state);
    ASSERT_TRUE(writeStateFile(*files.state, files.statePath));
    // Without its two bookmarks the state needs 277 bytes where the file has 443. Were the old
    // file overwritten in place without being cut, 166 old bytes would remain at its end.
    files.state->bookmarks.clear();
    ASSERT_TRUE(writeStateFile(*files.state, files.statePath));
    EXPECT_EQ(readFileBytes(files.statePath).size(), 277u);
    EXPECT_EQ(files.folder.names(), (std::vector<std::string>{"story.pdb", "story.qvn"}));
}

namespace {

// Writes the first half of what it is given, then fails, as a full disk
// does.
bool halfThenFail(void*, FileHandle& file, std::span<const uint8_t> bytes) {
    (void)file.writeAll(bytes.data(), static_cast<int64_t>(bytes.size() / 2));
    return false;
}

// Writes the first half, then the process ends, as in a crash.
bool halfThenExit(void*, FileHandle& file, std::span<const uint8_t> bytes) {
    (void)file.writeAll(bytes.data(), static_cast<int64_t>(bytes.size() / 2));
    // Ends the process without running destructors or exit handlers, so no code after the half
    // write can tidy up. The code 3 lets the death test recognise this exit.
    std::_Exit(3);
}

} // namespace

TEST(StateFile, AFailedWriteLeavesTheOldFileAsItWas) {
    BookAndState files;
    StateFileReference r;
    r.install(*files.state);
    ASSERT_TRUE(writeStateFile(*files.state, files.statePath));
    const std::vector<uint8_t> old = readFileBytes(files.statePath);

    // Makes the new content differ from the old, so that bytes of the failed write could not pass
    // for the old file.
    files.state->pageStart = {5, 5};
    files.state->bookmarks.clear();
    files.state->stateWriteSink.write = halfThenFail;
    EXPECT_FALSE(writeStateFile(*files.state, files.statePath));
    EXPECT_FALSE(files.state->stateFile.isOpen());
    EXPECT_EQ(readFileBytes(files.statePath), old);
    // The temporary file is gone too.
    EXPECT_EQ(files.folder.names(), (std::vector<std::string>{"story.pdb", "story.qvn"}));

    // A folder that cannot be written to: nothing changes either.
    files.state->stateWriteSink = {};
    EXPECT_FALSE(writeStateFile(*files.state, files.folder.file("no-such-folder/story.qvn")));
    EXPECT_EQ(readFileBytes(files.statePath), old);
}

TEST(StateFileDeathTest, AWriteCutShortByTheProcessEndingLeavesTheOldFile) {
    // In this style the child process is a fresh run of the test program, which goes through this
    // test again up to the EXPECT_EXIT statement.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    BookAndState files;
    StateFileReference r;
    r.install(*files.state);
    ASSERT_TRUE(writeStateFile(*files.state, files.statePath));
    const std::vector<uint8_t> old = readFileBytes(files.statePath);
    files.state->pageStart = {5, 5};
    files.state->stateWriteSink.write = halfThenExit;
    // The write runs in the child, so its end does not end the test run. Exit code 3 shows that
    // halfThenExit was reached.
    EXPECT_EXIT((void)writeStateFile(*files.state, files.statePath), testing::ExitedWithCode(3),
                "");
    EXPECT_EQ(readFileBytes(files.statePath), old);

    setModificationTime(files.book, 0);
    setModificationTime(files.statePath, 10);
    // A new state is used because the old one still has 5, 5 in memory; the position below can
    // only come from the file.
    auto state = makeReaderState();
    state->bookPath.assign(files.book);
    EXPECT_TRUE(used(readStateFile(*state, files.statePath)));
    EXPECT_EQ(state->pageStart, r.pageStart);
}
