#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "reader_state.hpp"
#include "store/state_file.hpp"
#include "support/json_reader.hpp"
#include "support/run_command.hpp"
#include "support/temp_folder.hpp"

using namespace palmleaf;
using namespace palmleaf::test;

namespace {

// A state file put together by hand from the documented layout, field by
// field, independently of the engine's encoder.
class HandFile {
public:
    void u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        }
    }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void u8(uint8_t v) { bytes.push_back(v); }
    void text(std::string_view s) { bytes.insert(bytes.end(), s.begin(), s.end()); }
    void position(BookPosition p) {
        i32(p.record);
        i32(p.offset);
    }
    void snapshot(const LayoutSnapshot& s) {
        i32(s.weight);
        i32(s.sizeChange);
        u8(s.spareFlag);
        u8(s.underline);
        u8(s.strikethrough);
        u8(s.italic);
        i32(s.indent);
        i32(s.spareValue);
        i32(s.colour);
        for (int i = 0; i < 10; ++i) {
            i32(s.spareWords[i]);
        }
    }
    std::vector<uint8_t> bytes;
};

LayoutSnapshot snapshot(int32_t seed) {
    LayoutSnapshot s;
    s.weight = 301 + seed;
    s.sizeChange = 4 - seed;
    s.spareFlag = static_cast<uint8_t>(7 + seed);
    s.underline = 1;
    s.strikethrough = static_cast<uint8_t>(seed & 1);
    s.italic = 1;
    s.indent = 40 + seed;
    s.spareValue = -3 - seed;
    s.colour = 0x00ff00 + seed;
    for (int i = 0; i < 10; ++i) {
        s.spareWords[i] = seed * 1000 + i + 1;
    }
    return s;
}

struct Reference {
    BookPosition pageStart{2, 100}, pageEnd{2, 900}, previousPageStart{1, 3000};
    int32_t fontSize = 16;
    LayoutSnapshot previousState = snapshot(1), startState = snapshot(2), endState = snapshot(3);
    std::vector<Bookmark> bookmarks;
    std::string fontName = "Courier New";
    uint8_t joinLines = 0;
    uint32_t background = 0x102030, textColour = 0x405060;
    int32_t columns = 3;
    int16_t charset = 258;

    Reference() {
        Bookmark a;
        a.name.assign("Chapter one...");
        a.position = {0, 10};
        a.state = snapshot(4);
        Bookmark b; // an empty name is stored as length 0
        b.position = {3, 4};
        b.state = snapshot(5);
        bookmarks = {a, b};
    }

    // The file in the current form (earlier = false) or the earlier one.
    std::vector<uint8_t> file(bool earlier = false) const {
        HandFile f;
        if (!earlier) {
            f.i32(21);
        }
        f.position(pageStart);
        f.position(pageEnd);
        f.position(previousPageStart);
        f.i32(fontSize);
        if (earlier) {
            f.u8(0xaa); // the earlier form's dropped byte and word
            f.u32(0xdeadbeef);
        }
        f.snapshot(previousState);
        f.snapshot(startState);
        f.snapshot(endState);
        f.i32(static_cast<int32_t>(bookmarks.size()));
        for (const Bookmark& b : bookmarks) {
            f.position(b.position);
            f.snapshot(b.state);
            f.i32(static_cast<int32_t>(b.name.size()));
            f.text(b.name.view());
        }
        std::string name = fontName;
        name.resize(32, '\0');
        f.text(name);
        f.u8(joinLines);
        f.u32(background);
        f.u32(textColour);
        f.i32(columns);
        f.i32(charset);
        return f.bytes;
    }

    void install(ReaderState& state) const {
        state.pageStart = pageStart;
        state.pageEnd = pageEnd;
        state.previousPageStart = previousPageStart;
        state.fontSize = fontSize;
        state.previousPageStartState = previousState;
        state.pageStartState = startState;
        state.pageEndState = endState;
        state.bookmarks.clear();
        for (const Bookmark& b : bookmarks) {
            state.bookmarks.push(b);
        }
        state.fontName.assign(fontName);
        state.joinLines = joinLines;
        state.backgroundColour = background;
        state.textColour = textColour;
        state.columnCount = columns;
        state.charsetCode = charset;
    }
};

bool sameBookmark(const Bookmark& a, const Bookmark& b) {
    return a.name == b.name && a.position == b.position && a.state == b.state;
}

// A state as a book opens it, before its state file: defaults set.
std::unique_ptr<ReaderState> freshState() {
    auto state = makeReaderState();
    setStateDefaults(*state);
    return state;
}

// Every stored field: where it ends in the reference file (current form),
// whether a state holds the reference value, and whether it holds the
// default.
struct Field {
    std::string name;
    std::size_t end;
    std::function<bool(const ReaderState&)> isReference;
    std::function<bool(const ReaderState&)> isDefault;
};

std::vector<Field> fieldsOf(const Reference& r) {
    const LayoutSnapshot plain;
    std::vector<Field> fields = {
        {"pageStart", 12, [&r](auto& s) { return s.pageStart == r.pageStart; },
         [](auto& s) { return isNoPosition(s.pageStart); }},
        {"pageEnd", 20, [&r](auto& s) { return s.pageEnd == r.pageEnd; },
         [](auto& s) { return isNoPosition(s.pageEnd); }},
        {"previousPageStart", 28, [&r](auto& s) { return s.previousPageStart == r.previousPageStart; },
         [](auto& s) { return isNoPosition(s.previousPageStart); }},
        {"fontSize", 32, [&r](auto& s) { return s.fontSize == r.fontSize; },
         [](auto& s) { return s.fontSize == 10; }},
        {"previousPageStartState", 96, [&r](auto& s) { return s.previousPageStartState == r.previousState; },
         [plain](auto& s) { return s.previousPageStartState == plain; }},
        {"pageStartState", 160, [&r](auto& s) { return s.pageStartState == r.startState; },
         [plain](auto& s) { return s.pageStartState == plain; }},
        {"pageEndState", 224, [&r](auto& s) { return s.pageEndState == r.endState; },
         [plain](auto& s) { return s.pageEndState == plain; }},
    };
    std::size_t end = 228;
    for (std::size_t i = 0; i < r.bookmarks.size(); ++i) {
        end += 76 + r.bookmarks[i].name.size();
        const int n = static_cast<int>(i);
        fields.push_back({"bookmark " + std::to_string(i), end,
                          [&r, n](auto& s) {
                              return s.bookmarks.count() > n && sameBookmark(s.bookmarks[n], r.bookmarks[n]);
                          },
                          [n](auto& s) { return s.bookmarks.count() == n; }});
    }
    const std::size_t e = end;
    fields.push_back({"fontName", e + 32, [&r](auto& s) { return s.fontName == r.fontName; },
                      [](auto& s) { return s.fontName == "Arial"; }});
    fields.push_back({"joinLines", e + 33, [&r](auto& s) { return s.joinLines == r.joinLines; },
                      [](auto& s) { return s.joinLines == 1; }});
    fields.push_back({"backgroundColour", e + 37, [&r](auto& s) { return s.backgroundColour == r.background; },
                      [](auto& s) { return s.backgroundColour == 0xffffffu; }});
    fields.push_back({"textColour", e + 41, [&r](auto& s) { return s.textColour == r.textColour; },
                      [](auto& s) { return s.textColour == 0u; }});
    fields.push_back({"columnCount", e + 45, [&r](auto& s) { return s.columnCount == r.columns; },
                      [](auto& s) { return s.columnCount == 1; }});
    fields.push_back({"charsetCode", e + 49, [&r](auto& s) { return s.charsetCode == r.charset; },
                      [](auto& s) { return s.charsetCode == 0; }});
    return fields;
}

void expectAllReference(const ReaderState& state, const Reference& r) {
    for (const Field& field : fieldsOf(r)) {
        EXPECT_TRUE(field.isReference(state)) << field.name;
    }
    EXPECT_EQ(state.bookmarks.count(), static_cast<int>(r.bookmarks.size()));
}

} // namespace

TEST(StateFile, EncodesEveryFieldAtItsDocumentedPlace) {
    const Reference r;
    auto state = makeReaderState();
    r.install(*state);
    std::vector<uint8_t> out(maxStateFileSize);
    const int32_t size = encodeStateFile(*state, out);
    out.resize(static_cast<std::size_t>(size));
    EXPECT_EQ(out, r.file());
    EXPECT_EQ(size, 277 + 76 + 14 + 76 + 0);
}

TEST(StateFile, DecodesBothFormsIntoEveryField) {
    const Reference r;
    for (bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "earlier form" : "current form");
        auto state = freshState();
        StateLoadReport report;
        EXPECT_TRUE(decodeStateFile(*state, r.file(earlier), report));
        EXPECT_EQ(report.end, StateLoadEnd::Complete);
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
        b.name.assign(std::string(static_cast<std::size_t>(i) % 52, 'x'));
        state->bookmarks.push(b);
        expected += 76 + static_cast<int32_t>(b.name.size());
        ASSERT_EQ(encodeStateFile(*state, out), expected) << i;
    }
    // The largest file still fits, and it reads back whole.
    auto back = freshState();
    StateLoadReport report;
    EXPECT_TRUE(decodeStateFile(*back, std::span<const uint8_t>(out.data(), static_cast<std::size_t>(expected)), report));
    EXPECT_EQ(back->bookmarks.count(), 50);
    EXPECT_EQ(back->bookmarks[49].name.size(), 49u);
}

TEST(StateFile, AFileEndingInsideAnyFieldKeepsWhatWasReadAndDefaultsTheRest) {
    const Reference r;
    const std::vector<uint8_t> full = r.file();
    const std::vector<Field> fields = fieldsOf(r);
    ASSERT_EQ(fields.back().end, full.size());
    for (std::size_t length = 0; length < full.size(); ++length) {
        auto state = freshState();
        StateLoadReport report;
        EXPECT_FALSE(decodeStateFile(*state, std::span<const uint8_t>(full.data(), length), report)) << length;
        EXPECT_EQ(report.end, StateLoadEnd::EndedEarly);
        for (const Field& field : fields) {
            if (length >= field.end) {
                EXPECT_TRUE(field.isReference(*state)) << field.name << " at length " << length;
            } else if (field.name.rfind("bookmark", 0) != 0) {
                EXPECT_TRUE(field.isDefault(*state)) << field.name << " at length " << length;
            }
        }
        // The list holds exactly the bookmarks read whole.
        int whole = 0;
        for (const Field& field : fields) {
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
    const Reference r;
    const std::size_t countAt = 224;
    const std::size_t secondLengthAt = 228 + 76 + 14 + 72;
    struct Case {
        std::size_t at;
        int32_t value;
        StateLoadEnd end;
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
            file[c.at + static_cast<std::size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(c.value) >> (8 * i));
        }
        auto state = freshState();
        StateLoadReport report;
        EXPECT_FALSE(decodeStateFile(*state, file, report));
        EXPECT_EQ(report.end, c.end);
        EXPECT_EQ(state->bookmarks.count(), c.bookmarksKept);
        if (c.bookmarksKept) {
            EXPECT_TRUE(sameBookmark(state->bookmarks[0], r.bookmarks[0]));
        }
        EXPECT_TRUE(state->pageStartState == r.startState); // the head was read
        EXPECT_EQ(state->fontName, "Arial");                 // nothing after the stop
        EXPECT_EQ(state->columnCount, 1);
    }
    // A name of exactly 51 bytes is sound.
    Reference longName;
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
        {10, 1, 10, 1}, {22, 3, 22, 3}, {13, 2, 13, 2},   {9, 0, 10, 1},
        {23, 4, 10, 1}, {0, -1, 10, 1}, {-5, 1000, 10, 1}, {0x7fffffff, static_cast<int32_t>(0x80000000), 10, 1},
    };
    for (const Case& c : cases) {
        Reference r;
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
        {0, 0},   {40, 40}, {maxSavedIndent, maxSavedIndent}, {maxSavedIndent + 1, 0},
        {-20, 0}, {static_cast<int32_t>(0x80000014), 0}, {0x7fffffff, 0},
    };
    for (const Case& c : cases) {
        Reference r;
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
    Reference r;
    std::vector<uint8_t> file = r.file();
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
    Reference r;
    std::vector<uint8_t> file = r.file();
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
    for (const Case& c : cases) {
        FixedText<maxStatePath> path;
        EXPECT_TRUE(statePathFor(*state, c.book, path));
        EXPECT_EQ(path.view(), c.state) << c.book;
    }
    // The longest book path still gets a whole state path; a longer one and
    // a path with a NUL in it get none.
    const std::string longest = "/" + std::string(maxBookPath - 5, 'a') + ".pdb";
    FixedText<maxStatePath> path;
    EXPECT_TRUE(statePathFor(*state, longest, path));
    EXPECT_EQ(path.view(), longest.substr(0, longest.size() - 4) + ".qvn");
    EXPECT_FALSE(statePathFor(*state, longest + "x", path));
    EXPECT_TRUE(path.empty());
    EXPECT_FALSE(statePathFor(*state, std::string_view("/a\0b.pdb", 8), path));
    EXPECT_FALSE(statePathFor(*state, "", path));
}

namespace {

// A book file and its state path in a fresh folder, with the state's
// bookPath set.
struct BookAndState {
    TempFolder folder;
    std::string book = folder.write("story.pdb", std::vector<uint8_t>(100, 'b'));
    std::string statePath = folder.file("story.qvn");
    std::unique_ptr<ReaderState> state = makeReaderState();
    BookAndState() { state->bookPath.assign(book); }
};

} // namespace

TEST(StateFile, RoundTripsThroughTheDisk) {
    BookAndState files;
    const Reference r;
    r.install(*files.state);
    ASSERT_TRUE(writeStateFile(*files.state, files.statePath));
    EXPECT_EQ(readFileBytes(files.statePath), r.file());
    EXPECT_FALSE(files.state->stateFile.isOpen());
    setModificationTime(files.book, 0);
    setModificationTime(files.statePath, 10);

    auto reopened = makeReaderState();
    reopened->bookPath.assign(files.book);
    EXPECT_TRUE(readStateFile(*reopened, files.statePath));
    EXPECT_FALSE(reopened->stateFile.isOpen());
    expectAllReference(*reopened, r);

    // The earlier form, from the disk.
    files.folder.write("story.qvn", r.file(true));
    setModificationTime(files.statePath, 10);
    auto earlier = makeReaderState();
    earlier->bookPath.assign(files.book);
    EXPECT_TRUE(readStateFile(*earlier, files.statePath));
    expectAllReference(*earlier, r);
}

TEST(StateFile, IsReadOnlyWhenNewerThanTheBook) {
    struct Case {
        int64_t bookTime, stateTime;
        bool read;
    } cases[] = {{0, 10, true}, {10, 10, false}, {20, 10, false}};
    for (const Case& c : cases) {
        BookAndState files;
        Reference().install(*files.state);
        ASSERT_TRUE(writeStateFile(*files.state, files.statePath));
        setModificationTime(files.book, c.bookTime);
        setModificationTime(files.statePath, c.stateTime);
        auto state = makeReaderState();
        state->bookPath.assign(files.book);
        state->fontSize = 0; // the defaults replace what a previous book left
        EXPECT_EQ(readStateFile(*state, files.statePath), c.read) << c.bookTime;
        EXPECT_EQ(state->fontSize, c.read ? 16 : 10);
        EXPECT_EQ(state->pageStart, c.read ? (BookPosition{2, 100}) : noPosition());
        EXPECT_EQ(state->fontName, c.read ? "Courier New" : "Arial");
    }
    // No book file to compare with, and no state file: the defaults.
    BookAndState files;
    Reference().install(*files.state);
    ASSERT_TRUE(writeStateFile(*files.state, files.statePath));
    auto state = makeReaderState();
    state->bookPath.assign(files.folder.file("gone.pdb"));
    EXPECT_FALSE(readStateFile(*state, files.statePath));
    EXPECT_TRUE(isNoPosition(state->pageStart));
    state->bookPath.assign(files.book);
    EXPECT_FALSE(readStateFile(*state, files.folder.file("missing.qvn")));
}

TEST(StateFile, AShorterStateReplacesALongerFileWhole) {
    BookAndState files;
    Reference r;
    r.install(*files.state);
    ASSERT_TRUE(writeStateFile(*files.state, files.statePath));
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
    std::_Exit(3);
}

} // namespace

TEST(StateFile, AFailedWriteLeavesTheOldFileAsItWas) {
    BookAndState files;
    Reference r;
    r.install(*files.state);
    ASSERT_TRUE(writeStateFile(*files.state, files.statePath));
    const std::vector<uint8_t> old = readFileBytes(files.statePath);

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
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    BookAndState files;
    Reference r;
    r.install(*files.state);
    ASSERT_TRUE(writeStateFile(*files.state, files.statePath));
    const std::vector<uint8_t> old = readFileBytes(files.statePath);
    files.state->pageStart = {5, 5};
    files.state->stateWriteSink.write = halfThenExit;
    EXPECT_EXIT((void)writeStateFile(*files.state, files.statePath), testing::ExitedWithCode(3), "");
    EXPECT_EQ(readFileBytes(files.statePath), old);

    setModificationTime(files.book, 0);
    setModificationTime(files.statePath, 10);
    auto state = makeReaderState();
    state->bookPath.assign(files.book);
    EXPECT_TRUE(readStateFile(*state, files.statePath));
    EXPECT_EQ(state->pageStart, r.pageStart);
}

// palmleaf-cli state.

TEST(CliState, JsonGivesEveryFieldOfAFileTheEngineWrote) {
    BookAndState files;
    const Reference r;
    r.install(*files.state);
    files.state->bookmarks[0].name.assign("Caf\xe9 \"one\"...");
    ASSERT_TRUE(writeStateFile(*files.state, files.statePath));
    const CommandResult result = runCli({"state", "--json", files.statePath});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("\"name\": \"Caf\\u00e9 \\\"one\\\"...\""), std::string::npos) << result.out;
    JsonValue json;
    ASSERT_TRUE(parseJson(result.out, json)) << result.out;
    EXPECT_EQ(json["format"].integer(), 21);
    EXPECT_EQ(json["pageStart"][0].integer(), 2);
    EXPECT_EQ(json["pageStart"][1].integer(), 100);
    EXPECT_EQ(json["pageEnd"][1].integer(), 900);
    EXPECT_EQ(json["previousPageStart"][1].integer(), 3000);
    EXPECT_EQ(json["fontSize"].integer(), 16);
    const std::pair<const char*, const LayoutSnapshot*> snapshots[] = {
        {"previousPageStartState", &r.previousState}, {"pageStartState", &r.startState}, {"pageEndState", &r.endState}};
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
        EXPECT_EQ(s["spareWords"][9].integer(), expected->spareWords[9]);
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
    const Reference r;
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
    EXPECT_NE(text.out.find("ended early, inside bookmark 1: state"), std::string::npos) << text.out;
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
