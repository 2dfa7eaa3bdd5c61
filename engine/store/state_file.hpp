#pragma once
// The per-book reading-state file: the book's path with the extension
// ".qvn". It carries the page shown with its neighbours and their layout
// states, the font size, the bookmarks and the display settings, every
// number little-endian and taken field by field. Format 21 is written; the
// earlier form without a format number is read too. Owns `stateFile`,
// `statePath` and the write sink.
//
// What it guarantees:
// - A state file is outside input, and it is used whole or not at all.
//   Loading first sets every stored field to its default. A file the
//   reader would not have written is not used (the defaults stand) and the
//   reason is kept, once, as a StateFileResult that every shell shows:
//   anything but a regular file (a pipe never blocks the read, and it is
//   never written through nor replaced), an empty file, one longer than any
//   state file, a first word that is not 21 where the earlier form does not
//   read whole and sound, a bookmark count outside 0 to 50 or a name length
//   outside 0 to 51, a field outside the values the reader writes (font
//   size, column count, indent, joinLines, colour words, a typeface name
//   that is no printable text), a file that ends inside a field (the
//   reader writes whole files in one step), a place outside the book, or
//   text and background colours too close to be told apart. A damaged
//   regular file is moved aside as NAME.qvn.damaged before the next write,
//   so the place it holds is never overwritten blindly. Bytes after the
//   content are ignored. The decoder itself (decodeStateFile, for tools
//   that show a file) still takes what it can: a file that ends early
//   keeps what was read; a bookmark count outside 0 to 50 or a name length
//   outside 0 to 51 stops it there; a column count, font size or indent
//   out of range is taken as its default.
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
// The name a damaged state file is moved aside to: its path and ".damaged".
inline constexpr std::string_view damagedSuffix = ".damaged";
inline constexpr std::size_t maxDamagedPath = maxStatePath + damagedSuffix.size();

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

// What became of a book's reading-state file when the book opened. The
// reason is decided once, where it is found, as OpenResult is for the
// book: the reader's notice, the command line's warning and `palmleaf-cli
// state` give the same words (stateFileResultText).
enum class StateFileKind {
    Used,              // read and used
    Absent,            // none, or not newer than the book: the defaults, nothing said
    Folder,            // a folder: never read, never replaced
    NotAFile,          // a device, a pipe or a socket: never read, never replaced
    Unreadable,        // it cannot be opened or read
    Empty,             // a file of 0 bytes
    TooLong,           // longer than any state file the reader writes
    UnknownFormat,     // not format 21, and not read whole and sound as the earlier form
    EndedEarly,        // the file ends inside a field: cut short or damaged
    DamagedBookmarks,  // a bookmark count outside 0 to 50 or a name length outside 0 to 51
    OutOfRange,        // a field outside the values the reader writes
    FontNameNotText,   // the typeface name is empty, unended or holds control bytes
    OutsideTheBook,    // a saved place outside the book's text
    UnreadableColours, // text and background colours too close to be told apart
};

struct StateFileResult {
    StateFileKind kind = StateFileKind::Absent;
    // What the check found, when it helps to say it: the field and its
    // value, the format number, the size.
    FixedText<63> detail;
};

[[nodiscard]] inline StateFileResult makeStateFileResult(StateFileKind kind,
                                                         std::string_view detail = {}) {
    StateFileResult result;
    result.kind = kind;
    result.detail.assign(detail);
    return result;
}

// Whether the file was there but not used: the reader says so.
constexpr bool isRefused(const StateFileResult& result) {
    return result.kind != StateFileKind::Used && result.kind != StateFileKind::Absent;
}
// Whether it was refused for what it holds: a regular file that is moved
// aside before a new one takes its place.
constexpr bool isDamaged(const StateFileResult& result) {
    return isRefused(result) && result.kind != StateFileKind::Folder &&
           result.kind != StateFileKind::NotAFile && result.kind != StateFileKind::Unreadable;
}

// The words for a refusal, as they follow the file's name ("it is not a
// regular file (a device, a pipe or a socket)"); empty for Used and Absent.
FixedText<255> stateFileResultText(const StateFileResult& result);

struct StateFileState {
    FileHandle stateFile; // open only inside readStateFile / writeStateFile
    FixedText<maxStatePath> statePath;
    StateWriteSink stateWriteSink;
    // What a book without a state file (or a file that leaves them out)
    // is given.
    ReadingDefaults readingDefaults;
    // What the last readStateFile made of the file.
    StateFileResult stateFileResult;
    // The damaged file it refused, while it waits to be moved aside by the
    // next write; only that very file (not one written since) is moved.
    bool damagedFileWaiting = false;
    FileIdentity damagedFile;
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
    // The first field the decoder found outside what the reader writes, in
    // file order (Used when none): the loaded value is its default then.
    StateFileResult fault = makeStateFileResult(StateFileKind::Used);
};

// What a state file's places are checked against: the book's text records
// (a place is inside one, or at the very end of the text), or, when the
// book is not known, the most any book holds.
struct TextExtent {
    int32_t textRecordCount = -1; // -1: any book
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
// into reading when openStateForReading allows it and acceptStateFile
// accepts it; a file refused leaves the defaults. The result, kept as
// `stateFileResult` too, says what became of the file; a damaged one waits
// to be moved aside by the next writeStateFile.
StateFileResult readStateFile(StateFileState& state, std::string_view bookPath,
                              std::string_view statePath, TextExtent extent,
                              StoredReading& reading);

// Writes reading in the current form to statePath, replacing the old file
// at once. A damaged file that readStateFile refused is first moved aside
// to statePath + ".damaged" (replacing an older one there); when it cannot
// be, nothing is written. Nothing is written either where statePath names
// a folder, a device, a pipe or a socket. False when any step failed; the
// old file is then as it was.
bool writeStateFile(StateFileState& state, const StoredReading& reading,
                    std::string_view statePath);

// Opens the state file as `stateFile` only when it exists, the book file
// exists, and the state file's modification time is strictly later than
// the book file's. Absent when it does not; NotAFile or Unreadable when it
// is there and cannot be opened as a regular file (a pipe is never waited
// on); Used when it is open.
[[nodiscard]] StateFileResult openStateForReading(StateFileState& state, std::string_view bookPath,
                                                  std::string_view statePath);

// Opens path as a state file whatever its age: Used when it is open as
// `stateFile`, else why not (Absent for no file).
[[nodiscard]] StateFileResult openStateFileAt(StateFileState& state, std::string_view path);

// Reads the already open `stateFile` (up to maxStateFileSize bytes, and its
// size), closes it, decodes it over the fields of reading as they stand
// (the caller sets the defaults first) and judges it by acceptStateFile.
// Where it is refused, reading holds what was decoded: the caller that
// uses it sets the defaults again.
StateFileResult readOpenStateFile(StateFileState& state, StoredReading& reading,
                                  StateLoadReport& report, TextExtent extent);

// The one rule by which the reader uses a state file and `palmleaf-cli
// state` accepts one, given the file's size, its first maxStateFileSize
// bytes, and the book's extent: decodes bytes over reading (report says
// how far) and gives the first reason to refuse it, or Used. In this
// order: the size, the format, the first field outside its range in file
// order (the bookmark list included), a place outside the book, the pair
// of colours.
StateFileResult acceptStateFile(int64_t fileSize, std::span<const uint8_t> bytes,
                                StoredReading& reading, StateLoadReport& report, TextExtent extent);

// Whether p is a place the text can hold: inside a text record, or the
// end of the text just after the last one.
bool isPlaceInText(TextExtent extent, BookPosition p);

// Decodes the bytes of a state file of either form into the stored fields,
// as far as they are sound. True when every field was read.
bool decodeStateFile(StoredReading& reading, std::span<const uint8_t> bytes,
                     StateLoadReport& report);

// Encodes the stored fields in the current form; gives the number of bytes
// (0 when out is too small: maxStateFileSize always suffices).
int32_t encodeStateFile(const StoredReading& reading, std::span<uint8_t> out);

} // namespace palmleaf
