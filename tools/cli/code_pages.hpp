#pragma once
// The converters and the charset detector the commands give the engine:
// ICU's, with or without Qt, so that every build of the program reads a
// book in the same code page and decodes it to the same characters.

#include "base/text_encoding.hpp"

namespace palmleaf::cli {

// The program's one source of code pages.
CodePageSource* codePages();

} // namespace palmleaf::cli
