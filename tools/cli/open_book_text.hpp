#pragma once
// Opening a book for the commands that read its text as the reader does:
// the container, then the guide scan from the start of the text, whose body
// start becomes the lower bound and the cursor, with the document kind the
// scan decides.

#include "reader_state.hpp"
#include "store/open_result.hpp"

#include <string>

namespace palmleaf::cli {

// state is a fresh one (makeReaderState): it reads as PalmDOC until the
// guide scan decides.
[[nodiscard]] OpenResult openBookText(ReaderState& state, const std::string& path);

} // namespace palmleaf::cli
