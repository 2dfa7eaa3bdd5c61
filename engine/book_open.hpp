#pragma once
// Opening and closing a book. What the file holds decides, whatever its
// name: the container is examined (a Palm database of a book's type and
// creator is opened; anything else is refused with the reason its check
// found, a name such as notes.txt saying only what a file that is no
// database is), the reading-state file loaded and the guide scanned for
// the body start, which is where a book without saved state begins. Closing writes the
// reading-state file and releases the book file. Sets OpenState (`bookOpen`, `bookPath`,
// `documentKind`, `bookFileReached`), `title`, `lowerBound` and the first page.
//
// Paths use "/" between folders. A path longer than maxBookPath is refused
// before anything is opened, never cut; an open that fails after the book
// file was opened closes it again.

#include "store/open_result.hpp"
#include "store/open_state.hpp"

#include <string_view>

namespace palmleaf {

struct ReaderState;

// Opens the book at path. On success `bookOpen` is true and the first page
// is set (`pageStart`, `pageStartState`, `pageNumber`); on failure
// `bookOpen` is false, no file stays open and the result says why: the
// first check that failed, in this order: the path, the file, the
// container (openContainer).
[[nodiscard]] OpenResult openBook(ReaderState& state, std::string_view path);

// Whether path can be used whole as a book path: refused as PathTooLong
// when longer than maxBookPath, as Missing when empty or holding a NUL.
[[nodiscard]] OpenResult checkBookPath(std::string_view path);

// Opens the book file at path and its container only, as openBook does,
// without the reading-state file or the guide scan: lower bound and
// cursor at the start of the text, nothing loaded.
// For tools that describe a book. On failure no file stays open.
[[nodiscard]] OpenResult openBookContainer(ReaderState& state, std::string_view path);

// If a book is open, writes its reading-state file and closes it;
// otherwise does nothing. `bookPath` and `title` keep their values. False
// when the reading-state file could not be written (the old one is then
// as it was); the book is closed all the same.
bool closeBook(ReaderState& state);

// Closes the book as closeBook does but writes no reading-state file, so
// that the one beside the book stays as it was: for a book opened again
// and again to be timed. Does nothing when no book is open.
void closeBookWithoutSaving(ReaderState& state);

// The reader's choice of character set for the open book (charsetCode: 0
// automatic, or an encoding's code): decided again, kept in the state and
// so saved with the book's state file; what opening read in the book's
// encoding (the guide and its titles, the body start, the declared language
// and so the hyphenation language) is read again as the next open would;
// the page shown is laid out again from where it starts, its neighbours
// forgotten, the Back position kept.
void chooseCharacterSet(ReaderState& state, int16_t charsetCode);

// Sets `documentKind` for a known extension ("PRC", "PDB", "MOBI", "AZW",
// "AZW3", "TXT", "HTM", "HTML" in any case) and tells whether it was known.
// The extension is the last non-empty piece of the path cut at every "."
// (the whole path when it holds none). Opening asks it only to word the
// refusal of a file that is no Palm database.
bool kindFromExtension(OpenState& open, std::string_view path);

} // namespace palmleaf
