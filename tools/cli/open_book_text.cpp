#include "cli/open_book_text.hpp"

#include "cli/book_file.hpp"
#include "cli/code_pages.hpp"
#include "markup/guide.hpp"
#include "reader_setup.hpp"
#include "store/book_encoding.hpp"
#include "store/text_cursor.hpp"

namespace palmleaf::cli {

bool openBookText(ReaderState& state, const std::string& path, std::string& reason) {
    if (!openBookContainer(state, path, reason)) {
        return false;
    }
    attachCodePages(state, codePages());
    applyBookEncoding(state, decideBookEncoding(state)); // no state file: as it reads
    const BookPosition bodyStart = scanGuide(state);
    setLowerBound(state, bodyStart);
    setCursor(state, bodyStart);
    return true;
}

} // namespace palmleaf::cli
