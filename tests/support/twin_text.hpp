#pragma once
// One text in two encodings, for tests that hold a UTF-8 book against its
// Windows-1252 twin: the twin's bytes, and the characters either book's
// bytes stand for, so that tokens, pages and cuts can be compared as
// characters.

#include "base/text_encoding.hpp"
#include "support/book_builder.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace palmleaf::test {

// The Windows-1252 form of a UTF-8 text; nothing when the text is not
// valid UTF-8 or holds a character that Windows-1252 lacks.
std::optional<std::string> windows1252Twin(std::string_view utf8);

// The characters that bytes stand for in encoding (Windows-1252 or UTF-8),
// bad UTF-8 as U+FFFD.
std::u32string decodeText(TextEncoding encoding, std::string_view bytes);

// The characters as UTF-8 (for messages and comparisons).
std::string utf8Text(std::u32string_view characters);

// Two books of one text: the UTF-8 one, and (when Windows-1252 holds the
// text) its twin, built alike otherwise (title, compression).
struct TwinBooks {
    BookBuilder utf8;
    std::optional<BookBuilder> windows1252;
};
TwinBooks twinBooks(std::string_view utf8, bool compressed = false);

} // namespace palmleaf::test
