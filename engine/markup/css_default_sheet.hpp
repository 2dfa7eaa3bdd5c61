#pragma once
// The user agent's stylesheet for a book's XHTML: what HTML's elements are
// (blocks, list items, table parts, hidden ones) and the faces, sizes and
// spacing a browser gives them, after the default stylesheet CSS 2.1
// suggests. Colours and the body's margins are left to the reader. A book
// read with CSS parses it first, with the user agent's origin, so that the
// book's own rules outweigh it.

#include <string_view>

namespace palmleaf {

std::string_view cssDefaultSheet();

} // namespace palmleaf
