#pragma once
// The per-book reading-state file: the book's path with the extension
// ".qvn". It carries the page shown with its neighbours and their layout
// states, the font size, the bookmarks and the display settings, every
// number little-endian and taken field by field. Format 21 is written; the
// earlier form without a format number is read too. Owns `stateFile`,
// `statePath` and the write sink.
//
// What it guarantees:
// - A state file is outside input. Loading first sets every stored field to
//   its default, then takes what the file holds as far as it is sound: a
//   file that ends early keeps what was read; a bookmark count outside 0 to
//   50 or a name length outside 0 to 51 stops the load there (the list
//   keeps the bookmarks read whole); a column count outside 1 to 3, a
//   font size the reader cannot show and a snapshot indent outside 0 to
//   maxSavedIndent are taken as their defaults.
// - Writing never damages a good file: the new content goes to a temporary
//   file in the same folder, which is flushed and then renamed over the old
//   one. A write that fails removes the temporary file and leaves the old
//   file as it was.
// - The file is open only inside one call.

#include "base/book_position.hpp"
#include "base/fixed_text.hpp"
#include "base/layout_snapshot.hpp"
#include "base/reading_defaults.hpp"
#include "store/book_path.hpp"
#include "store/bookmarks.hpp"
#include "store/file_handle.hpp"

#include <cstdint>
#include <span>
#include <string_view>

namespace palmleaf {

inline constexpr int32_t stateFormatNumber = 21;
// A book path with its extension replaced, or ".qvn" appended.
inline constexpr std::size_t maxStatePath = maxBookPath + 4;

inline constexpr int32_t storedSnapshotSize = 64;
inline constexpr int32_t storedFontNameSize = 32;      // the name and its NUL
inline constexpr int32_t bookmarkRecordFixedSize = 76; // then the name's bytes
inline constexpr int32_t stateFileFixedSize = 277;     // a file with no bookmarks
inline constexpr int32_t maxStoredBookmarks = 50;
inline constexpr int32_t maxStoredNameLength = 51;
// The most a sound file of either form holds; bytes past it are never read
// (the earlier form's head is one byte longer).
inline constexpr int32_t maxStateFileSize =
    stateFileFixedSize + 1 + maxStoredBookmarks * (bookmarkRecordFixedSize + maxStoredNameLength);

inline constexpr int32_t maxColumnCount = 3;
// The deepest indent a book can give: 20 pixels for every opening list or
// quote tag ("<UL>", four bytes at least) in the largest text (65534
// records of 4096 bytes). Indents never go below 0.
inline constexpr int32_t maxSavedIndent = 20 * (65534 * 4096 / 4);

// Where writeStateFile sends the bytes of the new file, which is open as
// `file` (the temporary file next to the state file). Unset, every byte goes
// to the disk. Tests set a sink that writes part of the bytes and fails, as
// a full disk does, or that ends the process mid-write.
struct StateWriteSink {
    bool (*write)(void* context, FileHandle& file, std::span<const uint8_t> bytes) = nullptr;
    void* context = nullptr;
};

struct StateFileState {
    FileHandle stateFile; // open only inside readStateFile / writeStateFile
    FixedText<maxStatePath> statePath;
    StateWriteSink stateWriteSink;
    // What a book without a state file (or a file that leaves them out)
    // is given.
    ReadingDefaults readingDefaults;
};

// The fields a state file stores, in the engine's own units. Loading fills
// one and writing reads one; the engine copies them from and to the parts
// of its state that own them (the page pairs, the display settings, the
// bookmark list).
struct StoredReading {
    BookPosition pageStart;
    BookPosition pageEnd;
    BookPosition previousPageStart;
    int32_t fontSize = 0;
    LayoutSnapshot previousPageStartState;
    LayoutSnapshot pageStartState;
    LayoutSnapshot pageEndState;
    FixedList<Bookmark, maxBookmarks> bookmarks;
    FixedText<31> fontName;
    uint8_t joinLines = 1;
    uint32_t backgroundColour = 0;
    uint32_t textColour = 0;
    int32_t columnCount = 1;
    int16_t charsetCode = 0;
};

// How far a load got, for tools that show a state file.
enum class StateLoadEnd {
    Complete,         // every field was read
    NotOpened,        // no usable file: the defaults stand
    EndedEarly,       // the file ended inside `stoppedAt`
    BadBookmarkCount, // the bookmark count is outside 0 to 50
    BadNameLength,    // a bookmark name length is outside 0 to 51
};

struct StateLoadReport {
    int32_t format = 0; // 21, or 0 for the earlier form
    StateLoadEnd end = StateLoadEnd::NotOpened;
    std::string_view stoppedAt;   // the field the load stopped in, "" when complete
    int32_t stoppedBookmark = -1; // the bookmark index, when it stopped in one
    int64_t bytesUsed = 0;        // bytes of content read
};

// The state-file path for bookPath: the part of the file name (after the
// last "/") from its last "." on becomes ".qvn"; a file name without "."
// gets ".qvn" appended. False (and an empty path) when bookPath is longer
// than a book path may be.
bool statePathFor(std::string_view bookPath, FixedText<maxStatePath>& statePath);

// Sets the stored fields to their defaults: no positions, the font size and
// colours of defaults, the plain style in the three page states (spareFlag
// kept), no bookmarks, lines joined, one column, charset 0. fontName is
// the one of defaults, or keeps the value the previous book left when that
// is empty.
void setStateDefaults(StoredReading& reading, const ReadingDefaults& defaults);

// Sets the defaults (readingDefaults), then loads the file at statePath
// into reading when
// openStateForReading allows it. True when the whole file was read; false
// when there was no usable file or it ended early or was damaged.
bool readStateFile(StateFileState& state, std::string_view bookPath, std::string_view statePath,
                   StoredReading& reading);

// Writes reading in the current form to statePath, replacing the old file
// at once. False when any step failed; the old file is then as it was.
bool writeStateFile(StateFileState& state, const StoredReading& reading,
                    std::string_view statePath);

// Opens the state file as `stateFile` only when it exists, the book file
// exists, and the state file's modification time is strictly later than
// the book file's.
[[nodiscard]] bool openStateForReading(StateFileState& state, std::string_view bookPath,
                                       std::string_view statePath);

// Reads the already open `stateFile` (up to maxStateFileSize bytes), closes
// it and decodes it over the fields of reading as they stand; the caller
// sets the defaults first.
bool readOpenStateFile(StateFileState& state, StoredReading& reading, StateLoadReport& report);

// Decodes the bytes of a state file of either form into the stored fields,
// as far as they are sound. True when every field was read.
bool decodeStateFile(StoredReading& reading, std::span<const uint8_t> bytes,
                     StateLoadReport& report);

// Encodes the stored fields in the current form; gives the number of bytes
// (0 when out is too small: maxStateFileSize always suffices).
int32_t encodeStateFile(const StoredReading& reading, std::span<uint8_t> out);

} // namespace palmleaf
