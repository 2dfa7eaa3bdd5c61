#pragma once
// JSON pieces shared by the commands: texts with every byte outside
// printable ASCII escaped as \u00NN (the code of the byte itself: the
// engine never decodes the book's character set), and positions as
// [record, offset], [-1, -1] for none.

#include "base/book_position.hpp"

#include <string>
#include <string_view>

namespace palmleaf::cli {

void appendJsonString(std::string& out, std::string_view text);
void appendJsonPosition(std::string& out, BookPosition position);

} // namespace palmleaf::cli
