#pragma once
// Opening a book for the commands that read its text as the reader does:
// the container, then the guide scan from the start of the text, whose body
// start becomes the lower bound and the cursor, with the document kind the
// scan decides.

#include "cli/book_file.hpp"
#include "cli/code_pages.hpp"
#include "markup/guide.hpp"
#include "reader_state.hpp"
#include "store/book_encoding.hpp"
#include "store/text_cursor.hpp"

#include <string>

namespace palmleaf::cli {

inline bool openBookText(ReaderState& state, const std::string& path, std::string& reason) {
    if (!openBookContainer(state, path, reason)) {
        return false;
    }
    state.documentKind = DocumentKind::PalmDoc;
    state.codePages = codePages();
    applyBookEncoding(state, decideBookEncoding(state)); // no state file: as it reads
    const BookPosition bodyStart = scanGuide(state);
    setLowerBound(state, bodyStart);
    setCursor(state, bodyStart);
    return true;
}

} // namespace palmleaf::cli
