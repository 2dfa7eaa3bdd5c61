#pragma once
// The reading-state file over the whole engine state: what a state file
// stores (StoredReading) is gathered from the parts that own each field
// (the page pairs of paging, the display settings of the surface, the
// column count of the geometry, the scanner's line joining and character
// set, the bookmark list) and given back to them. The store reads and
// writes the file; these calls only copy.

#include "store/state_file.hpp"

#include <cstdint>
#include <span>
#include <string_view>

namespace palmleaf {

struct ReaderState;
struct StoreState;

// The stored fields as they stand in state.
StoredReading storedReadingOf(const ReaderState& state);

// Gives each stored field back to the part of state that owns it.
void restoreStoredReading(ReaderState& state, const StoredReading& reading);

// Sets the stored fields of state to their defaults: no positions, the
// font size, colours and typeface of state.readingDefaults (the design's:
// 10 points, black on white, the typeface the previous book left), the
// plain style in the three page states (spareFlag kept), no bookmarks,
// lines joined, one column, charset 0.
void setStateDefaults(ReaderState& state);

// Forgets what the open book's state file gave: the defaults (as above),
// from the lower bound in the plain style, the page number estimated there
// (1 at least). For a tool that reads a book afresh; nothing is written.
void readFromBodyStart(ReaderState& state);

// Sets the defaults, then loads the file at statePath over them when it is
// newer than the open book's file and sound for that book (its places
// inside the book's text); says what became of it (`stateFileResult`).
StateFileResult readStateFile(ReaderState& state, std::string_view statePath);

// Writes the stored fields of state to statePath, replacing the old file
// at once. False when any step failed; the old file is then as it was.
bool writeStateFile(ReaderState& state, std::string_view statePath);

// Opens the state file at statePath when it is newer than the open book's
// (Used), or says why not.
[[nodiscard]] StateFileResult openStateForReading(StoreState& state, std::string_view statePath);

// Reads the already open state file over the stored fields as they stand
// and judges it for extent (acceptStateFile).
StateFileResult readOpenStateFile(ReaderState& state, StateLoadReport& report, TextExtent extent);

// The open book file's extent, for the check of a state file's places; any
// book's when no book file is open.
TextExtent textExtentOf(const StoreState& state);

// Decodes the bytes of a state file over the stored fields of state.
bool decodeStateFile(ReaderState& state, std::span<const uint8_t> bytes, StateLoadReport& report);

// Encodes the stored fields of state in the current form.
int32_t encodeStateFile(const ReaderState& state, std::span<uint8_t> out);

} // namespace palmleaf
