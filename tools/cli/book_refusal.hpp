#pragma once
// What every command says about a book it cannot read: the engine's one
// reason, in the engine's words, after the command's name and the path, so
// that `info`, `text`, `pages`, `render` and the rest never disagree.

#include "store/open_result.hpp"

#include <string_view>

namespace palmleaf::cli {

// "palmleaf-cli COMMAND: PATH: REASON" and a line end, on standard error.
void printRefusal(std::string_view command, std::string_view path, const OpenResult& why);

} // namespace palmleaf::cli
