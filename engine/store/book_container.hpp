#pragma once
// Level store, above surface: the book file and what is stored in it or
// beside it (container and records, text cursor, reading-state file,
// pictures' bytes, the bookmark list). Owns OpenState, ContainerState,
// MobiState, CursorState, StateFileState, ImageState and BookmarkState;
// the page pairs and settings it saves are handed to it as a value
// (StoredReading). Each function takes only the parts it uses
// (store_state.hpp). Guarantees: file input is checked where it enters,
// and no read goes past a record or a file.
//
// The book container: the Palm database header, the record list, the
// description record with its header entries, and the one text record held
// in memory, decompressed. Owns ContainerState; loading a text record
// takes a RecordState (store_state.hpp), since a MOBI book's records decode
// through its header and tables. The text cursor (text_cursor.hpp) pulls
// records through loadTextRecord.
//
// The container is outside input. checkDatabaseHeader reads the whole record
// list once and refuses a book whose list cannot be trusted (no records, a
// list or an offset past the end of the file, offsets that go backward);
// after that every record lies inside the file and its stored length is the
// distance to the next offset. loadTextRecord still clamps each read to its
// scratch area, so a file changed under an open book cannot overrun it.

#include "base/book_position.hpp"
#include "base/fixed_text.hpp"
#include "store/file_handle.hpp"
#include "store/open_result.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace palmleaf {

struct RecordState;

// Decoded text records never exceed this; a longer record keeps its start.
inline constexpr int32_t maxRecordText = 4096;
// Room for one stored record: a compressed 4096-byte text takes at most
// 4096 * 9 / 8 bytes; longer stored records are read only this far.
inline constexpr int32_t recordReadScratch = 8192;
// The output area of decompressRecord.
inline constexpr int32_t decodeScratch = 6000;
// The Palm database header and its record list: the type and creator a
// book must carry, the record count, then one 8-byte entry per record
// whose first four bytes are the record's offset in the file (big-endian).
inline constexpr int32_t databaseHeaderSize = 78;
inline constexpr int32_t databaseTypeOffset = 60;
inline constexpr int32_t databaseCreatorOffset = 64;
inline constexpr int32_t recordCountOffset = 76;
inline constexpr int32_t recordListEntrySize = 8;
inline constexpr std::string_view bookDatabaseType = "TEXt";
inline constexpr std::string_view bookDatabaseCreator = "REAd";
inline constexpr int32_t descriptionFixedSize = 14;
inline constexpr int32_t headerEntrySize = 56;
inline constexpr int maxHeaderEntries = 150;
// The offsets of this many records at the front of the list are kept from
// the one reading of the list at open: an open reads the description and
// the first text records, and their extents then need no read of their own.
inline constexpr int heldRecordOffsets = 8;

struct HeaderEntry {
    FixedText<50> name;    // mapped through mapNameCharacter
    BookPosition position; // no position when the stored value is <= 0
    int32_t value = 0;     // the stored 16-bit value, sign-extended
};

struct ContainerState {
    FileHandle bookFile;
    FixedText<255> title;
    int32_t fileSize = 0;
    int32_t lastRecordIndex = 0;
    int32_t lastRecordLength = 0;
    bool compressed = false;
    int32_t compression = 0; // the description record's compression field as stored
    int32_t textRecordCount = 0;
    int32_t recordSize = 0;
    // The length of the whole text as record 0 gives it (PalmDOC and MOBI
    // alike: its bytes 4-7), whatever it says.
    int64_t declaredTextLength = 0;
    FixedList<HeaderEntry, maxHeaderEntries> headerEntries; // count() is headerEntryCount
    FixedList<uint32_t, heldRecordOffsets> leadingOffsets;  // of records 0, 1, ... as checked
    FixedArray<uint8_t, maxRecordText> recordBuffer;
    int32_t recordLength = 0;
    int32_t loadedRecord = -1;
    // Fixed scratch of a record load and of decompressRecord, so that a
    // load never allocates.
    FixedArray<uint8_t, recordReadScratch> readScratch;
    FixedArray<uint8_t, decodeScratch> decodeArea;
};

// Where the list entry of database record `record` lies in the file.
constexpr int64_t recordListOffset(int64_t record) {
    return databaseHeaderSize + recordListEntrySize * int64_t{record};
}

// Whether the databaseHeaderSize bytes of a database header carry type
// "TEXt" and creator "REAd".
[[nodiscard]] bool hasBookTypeAndCreator(const uint8_t* header);

// The record count and the offset of one record, read from the header and
// record list of the database open as file; false when the read comes up
// short. Nothing is checked here: checkDatabaseHeader checks the list once
// for the book file, other readers check what they take from it.
[[nodiscard]] bool readRecordCount(const FileHandle& file, int64_t& count);
[[nodiscard]] bool readRecordOffset(const FileHandle& file, int64_t record, int64_t& offset);

// Start and end (exclusive) of the data of database record `record` in
// bookFile, checked against the file size; false for a record the list
// does not hold. Read from leadingOffsets where they reach.
[[nodiscard]] bool recordExtent(const ContainerState& state, int32_t record, int64_t& start,
                                int64_t& end);

// Where a database record's data lies in the book file: [start, end).
struct RecordExtent {
    int64_t start = 0;
    int64_t end = 0;
};

// The extents of database records first, first + 1, ... (as many as
// extents holds) as recordExtent gives them, from one read of the record
// list: for a reader that goes through many records. False for records the
// list does not hold, a short read or an extent outside the file.
[[nodiscard]] bool readRecordExtents(const ContainerState& state, int32_t first,
                                     std::span<RecordExtent> extents);

// Reads the database header and the record list of the just-opened
// bookFile; checks type "TEXt" and creator "REAd" (or "BOOK" and "MOBI",
// a MobiPocket book: isMobi) and that the record list is usable. On
// success sets title, fileSize, lastRecordIndex and lastRecordLength; on
// failure changes nothing and says why (empty, too short or too large, the
// type and creator found, the fault of the record list). Keeps the first
// offsets in leadingOffsets.
[[nodiscard]] OpenResult checkDatabaseHeader(RecordState& state);

// Reads the description record (record 0) and up to 150 header entries;
// sets compressed, textRecordCount, recordSize and headerEntries. Refused
// (DamagedHeader) for a record too short for its fixed part, a record size
// of 0 or no text records; a MOBI book as readMobiDescription says.
[[nodiscard]] OpenResult readDescriptionRecord(RecordState& state);

// Opens the file at path as bookFile; refused (Missing, Folder, NotAFile,
// Unreadable) when it cannot be opened as a regular file.
[[nodiscard]] OpenResult openBookFile(ContainerState& state, const char* path);

// Clears compressed, checks the header and reads the description record;
// the text then starts at (0, 0). Refused, with the reason of the check
// that failed, when the file is not a usable book.
[[nodiscard]] OpenResult openContainer(RecordState& state);

// Loads text record index (0-based, database record index + 1) into
// recordBuffer, decompressed, and sets recordLength. Does not touch
// loadedRecord: the cursor records that itself.
[[nodiscard]] bool loadTextRecord(RecordState& state, int32_t index);

// What readScratch holds of the book file after a read for a look at the
// starts of records (loadTextRecordReadingAhead, peekTextRecord): a later
// look whose stored bytes lie inside needs no read of its own. Good only
// until something else uses readScratch; a fresh one holds nothing.
struct PeekedBytes {
    int64_t start = 0; // the file offset of readScratch[0]
    int64_t length = 0;
};

// Loads text record index as loadTextRecord does and, with the same read,
// the stored bytes that peekTextRecord takes for the first peekRoom bytes
// of each of the next readAhead records, as far as they fit readScratch
// with it; peeked says what readScratch then holds. A MOBI record is
// loaded alone.
[[nodiscard]] bool loadTextRecordReadingAhead(RecordState& state, int32_t index, int32_t readAhead,
                                              int32_t peekRoom, PeekedBytes& peeked);

// Decodes the stored bytes of a text record into output as loadTextRecord
// does: a MOBI record with its trailing entries stripped, a compressed one
// from at most its first recordReadScratch bytes, a stored one cut at
// maxRecordText bytes. For readers that hold a record's bytes already.
int32_t decodeStoredRecord(RecordState& state, std::span<const uint8_t> stored,
                           std::span<uint8_t> output);

// Whether the whole stored bytes of a text record decode into output, as
// decodeStoredRecord decodes them, without a fault and without text left
// over; output's contents are then undefined. For the check of a book's
// records (record_damage.hpp).
[[nodiscard]] bool storedRecordDecodesWhole(RecordState& state, std::span<const uint8_t> stored,
                                            std::span<uint8_t> output);

// Decodes the start of text record index, at most out.size() bytes, into
// out, through readScratch, leaving the record cache as it is: for a look
// at a record without giving up the one held. Gives the bytes decoded, or
// -1 when the record cannot be read. Reads only the stored bytes such a
// start takes, unless peeked holds them already; a read takes those of the
// next readAhead records along where they fit readScratch with it, so that
// a look at the starts of a few records in a row costs one read.
[[nodiscard]] int32_t peekTextRecord(ContainerState& state, int32_t index, std::span<uint8_t> out,
                                     PeekedBytes& peeked, int32_t readAhead = 0);

// Whether the first room bytes that peekTextRecord would give of text
// record index are all ASCII (below 0x80), told from the stored bytes,
// which are read as peekTextRecord reads them and not decoded. Nothing when
// the record cannot be read.
[[nodiscard]] std::optional<bool> textRecordStartIsAscii(ContainerState& state, int32_t index,
                                                         int32_t room, PeekedBytes& peeked,
                                                         int32_t readAhead = 0);

// Decodes the first storedLength bytes of buffer (PalmDOC) in place, through
// decodeArea, and gives the decoded length: at most maxRecordText and at
// most buffer.size(). Input that reaches outside what it may use (a literal
// run or a pair past the last byte, a distance of 0 or beyond the output so
// far) ends the output there.
int32_t decompressRecord(ContainerState& state, std::span<uint8_t> buffer, int32_t storedLength);

// The PalmDOC decoder behind decompressRecord and loadTextRecord: decodes
// input into output and gives the number of bytes written (at most
// output.size()).
int32_t decodePalmDoc(std::span<const uint8_t> input, std::span<uint8_t> output);
// The same decoding, telling whether input decoded to its end without a
// fault and its text fitted output.
[[nodiscard]] bool palmDocDecodesWhole(std::span<const uint8_t> input, std::span<uint8_t> output);

// Whether the first limit bytes of the text that input (PalmDOC) decodes
// to are all ASCII, as decodePalmDoc would give them, without writing
// them: only a literal run brings a byte above 127, since a pair copies
// text before it and a space-letter byte gives a letter below 128.
bool palmDocTextIsAscii(std::span<const uint8_t> input, std::size_t limit);

// The mapping of header-entry name bytes: typographic dots, quotes and the
// en dash become ".", "'" and "-".
uint8_t mapNameCharacter(uint8_t c);

// Closes bookFile.
void closeBookFile(ContainerState& state);

// Empties the record cache, so that the next read of a record loads it
// from the file, as the first read after an open does.
void forgetLoadedRecord(ContainerState& state);

} // namespace palmleaf
