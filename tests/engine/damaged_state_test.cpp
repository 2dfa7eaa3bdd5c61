// A damaged reading-state file beside a book is not used: the book opens
// at its defaults, the reason is kept for the shell to say, and the close
// moves the file aside as NAME.qvn.damaged before it writes a new one.

#include "book_open.hpp"
#include "reader_setup.hpp"
#include "reader_state.hpp"
#include "saved_reading.hpp"
#include "store/state_file.hpp"
#include "support/book_files.hpp"
#include "support/temp_folder.hpp"
#include "surface/colour.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace palmleaf;
using namespace palmleaf::test;

namespace {

// The current form's fields in the file soundState writes: two bookmarks,
// "Night" (5 bytes) and "End" (3 bytes).
constexpr std::size_t formatAt = 0;
// Offsets count bytes from the start of the file; a word takes four, low byte first. A place is
// two words, the record and then the second number of the pair.
constexpr std::size_t pageStartAt = 4;
constexpr std::size_t fontSizeAt = 28;
constexpr std::size_t pageStartIndentAt = 96 + 12;
constexpr std::size_t countAt = 224;
// A bookmark is 72 bytes beginning with its place, a four-byte name length, and then the name with
// no padding. Entries start at 228, so the first length is at 300, the second bookmark at 228 + 76
// + 5 = 309 and the typeface name at 309 + 76 + 3 = 388. Other names in soundState, or another
// order, would move these offsets.
constexpr std::size_t firstNameLengthAt = 228 + 72;
constexpr std::size_t secondPositionAt = 228 + 76 + 5;
constexpr std::size_t fontNameAt = secondPositionAt + 76 + 3;
constexpr std::size_t joinLinesAt = fontNameAt + 32;
constexpr std::size_t backgroundAt = joinLinesAt + 1;
constexpr std::size_t textColourAt = backgroundAt + 4;
constexpr std::size_t columnsAt = textColourAt + 4;
// Comes to 437 bytes. The first test asserts this size before it damages anything, so a form of
// another length stops it there, before the offsets above can hit the wrong fields.
constexpr std::size_t soundSize = columnsAt + 8;

// Written byte by byte because the fields after joinLines start at odd offsets, such as 421. The
// four bytes have to exist already: nothing here makes the file longer.
void putWord(std::vector<uint8_t>& bytes, std::size_t at, uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// What the engine itself writes for the story after reading on: a place in
// its second record, 16 points, two columns, two bookmarks.
std::vector<uint8_t> soundState(const BookFile& book) {
    // The file comes from the engine's own open and close, with the state changed in between, so
    // it has the form the engine really writes. The font size, the columns and the bookmarks
    // differ from the defaults, so a test can tell whether the file was used.
    auto state = makeReaderState();
    EXPECT_TRUE(openBook(*state, book.path));
    state->pageStart = {1, 40};
    state->fontSize = 16;
    state->columnCount = 2;
    for (const auto& [name, place] :
         {std::pair{"Night", BookPosition{0, 120}}, std::pair{"End", BookPosition{1, 500}}}) {
        Bookmark bookmark;
        bookmark.name.assign(name);
        bookmark.position = place;
        state->bookmarks.push(bookmark);
    }
    EXPECT_TRUE(closeBook(*state));
    return readFileBytes(book.statePath());
}

struct DamageCase {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    StateFileKind kind;
    std::string detail; // the start of the result's detail
};

// The bit flips follow from the sound values. Count 2 ^ 0x40 is 66; record 1 ^ 0x10 is 17. Name
// length 5 ^ 8 is 13, so the second bookmark is read eight bytes late and its length is bad; 5 ^ 4
// is 1, four bytes early, which shows only at the typeface name. The byte put in before pageStart
// makes the font size take in the 255 in front of its 16: 16 * 256 + 255 = 4351. Details count
// bookmarks from 0, so bookmark 1 is "End".
const DamageCase damageCases[] = {
    {"another format number", [](auto& b) { putWord(b, formatAt, 22); },
     StateFileKind::UnknownFormat, "format 22"},
    {"fields shifted by a byte", [](auto& b) { b.insert(b.begin() + 4, 0); },
     StateFileKind::OutOfRange, "fontSize 4351"},
    {"a flipped bit lengthens a bookmark name", [](auto& b) { b[firstNameLengthAt] ^= 0x08; },
     StateFileKind::DamagedBookmarks, "bookmark 1: name length "},
    {"a flipped bit shortens a bookmark name", [](auto& b) { b[firstNameLengthAt] ^= 0x04; },
     StateFileKind::FontNameNotText, "fontName"},
    {"a flipped bit in the bookmark count", [](auto& b) { b[countAt] ^= 0x40; },
     StateFileKind::DamagedBookmarks, "bookmark count 66"},
    {"a flipped bit in a place", [](auto& b) { b[pageStartAt] ^= 0x10; },
     StateFileKind::OutsideTheBook, "pageStart [17, 40]"},
    {"a bookmark past the book", [](auto& b) { putWord(b, secondPositionAt, 9); },
     StateFileKind::OutsideTheBook, "bookmark 1 [9, 500]"},
    {"equal colours",
     [](auto& b) {
         putWord(b, backgroundAt, 0x808080);
         putWord(b, textColourAt, 0x808080);
     },
     StateFileKind::UnreadableColours, "0x808080 on 0x808080"},
    {"black on black",
     [](auto& b) {
         // Black is a valid colour by itself, and the default for text, so only the pair can be
         // refused.
         putWord(b, backgroundAt, 0);
         putWord(b, textColourAt, 0);
     },
     StateFileKind::UnreadableColours, "0x000000 on 0x000000"},
    {"nearly equal colours", [](auto& b) { putWord(b, textColourAt, 0xe8e8e8); },
     StateFileKind::UnreadableColours, "0xe8e8e8 on 0xffffff"},
    {"a colour word with its high byte set", [](auto& b) { putWord(b, backgroundAt, 0x1ffffff); },
     StateFileKind::OutOfRange, "backgroundColour 0x1ffffff"},
    {"a font size the reader never shows", [](auto& b) { putWord(b, fontSizeAt, 0); },
     StateFileKind::OutOfRange, "fontSize 0"},
    {"four columns", [](auto& b) { putWord(b, columnsAt, 4); }, StateFileKind::OutOfRange,
     "columnCount 4"},
    {"a negative indent",
     [](auto& b) { putWord(b, pageStartIndentAt, static_cast<uint32_t>(-20)); },
     StateFileKind::OutOfRange, "pageStartState indent"},
    {"joinLines neither 0 nor 1", [](auto& b) { b[joinLinesAt] = 7; }, StateFileKind::OutOfRange,
     "joinLines 7"},
    {"a control byte in the typeface name", [](auto& b) { b[fontNameAt + 1] = 0x01; },
     StateFileKind::FontNameNotText, "fontName"},
    {"an empty typeface name", [](auto& b) { b[fontNameAt] = 0; }, StateFileKind::FontNameNotText,
     "fontName"},
    {"a typeface name without its NUL",
     [](auto& b) { std::fill(b.begin() + fontNameAt, b.begin() + joinLinesAt, 'F'); },
     StateFileKind::FontNameNotText, "fontName"},
    {"cut inside the typeface name", [](auto& b) { b.resize(fontNameAt + 10); },
     StateFileKind::EndedEarly, "inside fontName"},
    {"empty", [](auto& b) { b.clear(); }, StateFileKind::Empty, ""},
    {"a million zero bytes", [](auto& b) { b.assign(1000000, 0); }, StateFileKind::TooLong,
     "1000000 bytes"},
    {"a hundred zero bytes", [](auto& b) { b.assign(100, 0); }, StateFileKind::UnknownFormat,
     "format 0"},
};

} // namespace

TEST(DamagedState, IsNotUsedAndIsKeptAsideWhenTheBookCloses) {
    BookFile book;
    const std::vector<uint8_t> sound = soundState(book);
    ASSERT_EQ(sound.size(), soundSize);
    const std::string damagedPath = book.statePath() + ".damaged";
    for (const DamageCase& c : damageCases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> damaged = sound;
        c.damage(damaged);
        book.folder.write("story.qvn", damaged);
        // The times are set by hand, 10 for the damaged file and 20 for the one the close writes,
        // so the outcome does not hang on how finely the file system tells two quick writes apart.
        setModificationTime(book.statePath(), 10);

        auto state = makeReaderState();
        ASSERT_TRUE(openBook(*state, book.path));
        EXPECT_EQ(state->stateFileResult.kind, c.kind);
        EXPECT_EQ(state->stateFileResult.detail.view().substr(0, c.detail.size()), c.detail)
            << state->stateFileResult.detail.view();
        EXPECT_FALSE(stateFileResultText(state->stateFileResult).empty());
        // The defaults of a book opened for the first time.
        EXPECT_EQ(state->pageStart, storyBodyStart());
        // In a case such as "four columns" the fault sits behind sound fields: 16 points and two
        // bookmarks come before it in the file. Defaults here show that nothing read ahead of the
        // fault was put in force.
        EXPECT_EQ(state->fontSize, 10);
        EXPECT_EQ(state->columnCount, 1);
        EXPECT_EQ(state->bookmarks.count(), 0);
        EXPECT_EQ(state->textColour, 0u);
        EXPECT_EQ(state->backgroundColour, 0xffffffu);
        EXPECT_EQ(state->fontName, "Arial");

        // Nothing is moved before a write: opening alone changes no file.
        EXPECT_EQ(readFileBytes(book.statePath()), damaged);
        EXPECT_TRUE(closeBook(*state));
        // From the second case on, the damaged file of the case before is already at this path, so
        // the move has to replace it as well.
        EXPECT_EQ(readFileBytes(damagedPath), damaged);
        setModificationTime(book.statePath(), 20);
        auto reopened = makeReaderState();
        ASSERT_TRUE(openBook(*reopened, book.path));
        EXPECT_EQ(reopened->stateFileResult.kind, StateFileKind::Used);
        // A second close writes over the sound file, not over the damaged one.
        EXPECT_TRUE(closeBook(*reopened));
        EXPECT_EQ(readFileBytes(damagedPath), damaged);
    }
}

TEST(DamagedState, TheSoundFileAndItsEdgesAreUsed) {
    BookFile book;
    const std::vector<uint8_t> sound = soundState(book);
    // These cases mark the accepted side of limits that the damage table shows from the other
    // side. Forty stray bytes after the 437 are let through, while a million bytes are too long;
    // 0xcccccc on white is accepted, 0xe8e8e8 is not.
    const struct {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> change;
    } cases[] = {
        {"as written", [](auto&) {}},
        {"a place at the very end of the text",
         [](auto& b) {
             // Record 2 with 0 is the end of the text and still counts as inside the book; [9,
             // 500] in the damage table does not.
             putWord(b, secondPositionAt, 2);
             putWord(b, secondPositionAt + 4, 0);
         }},
        {"bytes after the content", [](auto& b) { b.insert(b.end(), 40, 0x55); }},
        {"a pale pair the reader may choose", [](auto& b) { putWord(b, textColourAt, 0xcccccc); }},
        {"lines not joined", [](auto& b) { b[joinLinesAt] = 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = sound;
        c.change(bytes);
        book.folder.write("story.qvn", bytes);
        setModificationTime(book.statePath(), 10);
        auto state = makeReaderState();
        ASSERT_TRUE(openBook(*state, book.path));
        EXPECT_EQ(state->stateFileResult.kind, StateFileKind::Used)
            << stateFileResultText(state->stateFileResult).view();
        EXPECT_EQ(state->pageStart, (BookPosition{1, 40}));
        EXPECT_EQ(state->bookmarks.count(), 2);
        EXPECT_TRUE(closeBook(*state));
        EXPECT_FALSE(std::filesystem::exists(book.statePath() + ".damaged"));
    }
}

TEST(DamagedState, TheNewestDamagedFileIsKept) {
    BookFile book;
    const std::vector<uint8_t> sound = soundState(book);
    std::vector<uint8_t> older = sound;
    // The two files get different faults, a font size of 99 and nine columns, so the bytes show
    // which of them is left at the end.
    putWord(older, fontSizeAt, 99);
    book.folder.write("story.qvn.damaged", older);
    std::vector<uint8_t> newer = sound;
    putWord(newer, columnsAt, 9);
    book.folder.write("story.qvn", newer);
    setModificationTime(book.statePath(), 10);
    auto state = makeReaderState();
    ASSERT_TRUE(openBook(*state, book.path));
    ASSERT_TRUE(isDamaged(state->stateFileResult));
    EXPECT_TRUE(closeBook(*state));
    EXPECT_EQ(readFileBytes(book.statePath() + ".damaged"), newer);
}

TEST(DamagedState, AFileWrittenSinceTheOpenIsNotMovedAside) {
    // Another reader saved a sound state while this one had the book open
    // on a damaged file: that sound state is what this close replaces, and
    // it is not taken for the damaged one.
    BookFile book;
    const std::vector<uint8_t> sound = soundState(book);
    std::vector<uint8_t> damaged = sound;
    putWord(damaged, formatAt, 7);
    book.folder.write("story.qvn", damaged);
    setModificationTime(book.statePath(), 10);
    auto state = makeReaderState();
    ASSERT_TRUE(openBook(*state, book.path));
    ASSERT_TRUE(isDamaged(state->stateFileResult));
    // Removed and written anew, with no time set by hand, so the file differs from the one that
    // was opened in its bytes and its modification time.
    std::filesystem::remove(book.statePath());
    book.folder.write("story.qvn", sound);
    EXPECT_TRUE(closeBook(*state));
    EXPECT_FALSE(std::filesystem::exists(book.statePath() + ".damaged"));
}

TEST(DamagedState, ADamagedFileThatCannotBeMovedIsNotOverwritten) {
    BookFile book;
    std::vector<uint8_t> damaged = soundState(book);
    putWord(damaged, fontSizeAt, 0);
    book.folder.write("story.qvn", damaged);
    setModificationTime(book.statePath(), 10);
    // A folder where the damaged file would go: the rename cannot be made.
    std::filesystem::create_directory(book.statePath() + ".damaged");
    // A file inside keeps the folder from being removed as an empty one could be, so the path
    // stays blocked.
    book.folder.write("story.qvn.damaged/kept", std::vector<uint8_t>{1});
    auto state = makeReaderState();
    ASSERT_TRUE(openBook(*state, book.path));
    // The close reports failure and this reading's state is not saved, since writing it would
    // destroy the one copy of the damaged file.
    EXPECT_FALSE(closeBook(*state));
    EXPECT_EQ(readFileBytes(book.statePath()), damaged);
}

TEST(DamagedState, ColoursThatCannotBeToldApartAreNeverPutInForce) {
    // The shell's colours for new books, and colours applied as settings, in
    // both typesettings: the pair gives way to the scheme of that paper, or
    // to black on white.
    const struct {
        // A pair that can be told apart comes out unchanged. Otherwise the background picks the
        // result: 0x1e1e1e is a scheme's paper, so it stays and only the text changes, to
        // 0xd2d2d2; 0xfefefe is not, so both change, to black on white.
        uint32_t text, background, expectedText, expectedBackground;
    } cases[] = {
        {0x000000, 0xffffff, 0x000000, 0xffffff}, // the design's
        {0x36465b, 0xd8ecf4, 0x36465b, 0xd8ecf4}, // sepia
        {0x405060, 0x102030, 0x405060, 0x102030}, // dark but legible
        {0x000000, 0x000000, 0x000000, 0xffffff}, {0xffffff, 0xfefefe, 0x000000, 0xffffff},
        {0x1e1e1e, 0x1e1e1e, 0xd2d2d2, 0x1e1e1e}, // the dark scheme's paper
        {0xd8ecf4, 0xd8ecf4, 0x36465b, 0xd8ecf4}, // the sepia paper
    };
    for (Typesetting typesetting : {Typesetting::Classic, Typesetting::Refined}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.text) + " on " + std::to_string(c.background));
            auto state = makeReaderState();
            ReaderSettings settings = readerSettings(*state);
            settings.typesetting = flagsFor(typesetting);
            settings.textColour = c.text;
            settings.backgroundColour = c.background;
            // The pair goes in twice because it reaches the state by two ways: applySettings puts
            // the settings' own colours in force, and setStateDefaults further down the reading
            // defaults. Both results are checked.
            settings.readingDefaults.textColour = c.text;
            settings.readingDefaults.backgroundColour = c.background;
            (void)applySettings(*state, settings);
            EXPECT_EQ(state->textColour, c.expectedText);
            EXPECT_EQ(state->backgroundColour, c.expectedBackground);
            setStateDefaults(*state);
            EXPECT_EQ(state->textColour, c.expectedText);
            EXPECT_EQ(state->backgroundColour, c.expectedBackground);
        }
    }
}
