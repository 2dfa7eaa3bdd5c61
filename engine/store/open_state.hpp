#pragma once
// Which book is open: its path, how its text is scanned, and whether an
// open attempt got as far as its file. Opening and closing (book_open.hpp)
// set it; every level reads it.

#include "base/document_kind.hpp"
#include "base/fixed_text.hpp"
#include "store/book_path.hpp"

namespace palmleaf {

struct OpenState {
    bool bookOpen = false;
    FixedText<maxBookPath> bookPath;
    DocumentKind documentKind = DocumentKind::PalmDoc;
    bool bookFileReached = false; // an open attempt has got a book file open
};

} // namespace palmleaf
