#pragma once
// The converters the commands give the engine for the characters of a
// chosen 8-bit code page: Qt's, from the Qt module, which is loaded only
// when a book in such a code page is read; none where Qt is not built (such
// books then read as Windows-1252 where a character is needed). The program
// asks the module (qt_module.cpp); the module itself, built with Qt, asks Qt.

#include "base/text_encoding.hpp"

namespace palmleaf::cli {

// The source of code pages; null without Qt.
CodePageSource* codePages();

} // namespace palmleaf::cli
