/*
 * Opens the container, settles the encoding, then scans the guide and puts both the lower bound
 * and the cursor at the body start. A container that fails to open ends the work at once, and its
 * result goes back unchanged.
 */
#include "cli/open_book_text.hpp"

#include "book_open.hpp"
#include "cli/code_pages.hpp"
#include "markup/guide.hpp"
#include "reader_setup.hpp"
#include "store/book_encoding.hpp"
#include "store/text_cursor.hpp"

namespace palmleaf::cli {

OpenResult openBookText(ReaderState& state, const std::string& path) {
    if (OpenResult container = openBookContainer(state, path); !container) {
        return container;
    }
    attachCodePages(state, codePages());
    applyBookEncoding(state, state.title.view(),
                      decideBookEncoding(state, state.charsetCode)); // no state file: as it reads
    const BookPosition bodyStart = scanGuide(state);
    setLowerBound(state, bodyStart);
    setCursor(state, bodyStart);
    return opened();
}

} // namespace palmleaf::cli
