#pragma once
// Opening a book file for the commands that read its container: the file,
// the database header and the description record, with the reason in
// words when it is not a readable book.

#include "reader_state.hpp"

#include <string>

namespace palmleaf::cli {

// Opens path into state (bookFile, header, description record; cursor and
// lower bound at the start of the text). False with reason set otherwise.
[[nodiscard]] bool openBookContainer(ReaderState& state, const std::string& path,
                                     std::string& reason);

} // namespace palmleaf::cli
