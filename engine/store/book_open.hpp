#pragma once
// Opening and closing a book: the extension table, the open sequence
// (container, reading state, guide scan) and the close that writes the
// reading-state file. Owns `bookOpen`, `bookPath`, `documentKind` and
// `bookFileReached`.

#include "markup/token.hpp"
#include "store/fixed_text.hpp"

namespace palmleaf {

struct ReaderState;

// Longest book path this platform accepts; a longer one is refused, never cut.
inline constexpr std::size_t maxBookPath = 4095;

struct OpenState {
    bool bookOpen = false;
    FixedText<maxBookPath> bookPath;
    DocumentKind documentKind = DocumentKind::PalmDoc;
    bool bookFileReached = false;
};

} // namespace palmleaf
