#pragma once
// The converters the commands give the engine for the characters of a
// chosen 8-bit code page: Qt's where Qt is built, none otherwise (such
// books then read as Windows-1252 where a character is needed).

#include "base/text_encoding.hpp"

#ifdef PALMLEAF_WITH_QT
#include "qt/book_text_encoding.hpp"
#endif

namespace palmleaf::cli {

inline CodePageSource* codePages() {
#ifdef PALMLEAF_WITH_QT
    static QtCodePageSource source;
    return &source;
#else
    return nullptr;
#endif
}

// --raw-bytes, taken by every command: JSON texts byte for byte (\u00NN)
// whatever the book's encoding.
inline bool& rawBytesJson() {
    static bool raw = false;
    return raw;
}

} // namespace palmleaf::cli
