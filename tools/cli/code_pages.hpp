#pragma once
// The converters the commands give the engine for the characters of a
// chosen 8-bit code page: Qt's, from the Qt module, which is loaded only
// when a book in such a code page is read; none where Qt is not built (such
// books then read as Windows-1252 where a character is needed).

#include "base/text_encoding.hpp"

#include <array>

// The program asks the module (which it names: PALMLEAF_QT_MODULE_FILE);
// the module itself, built with Qt, asks Qt.
#if !defined(PALMLEAF_QT_MODULE_FILE) && defined(PALMLEAF_WITH_QT)
#include "qt/book_text_encoding.hpp"
#endif

namespace palmleaf::cli {

#ifdef PALMLEAF_QT_MODULE_FILE
// The Qt module's answer (qt_module.cpp); false when it cannot be loaded.
bool moduleCodePageCharacters(TextEncoding encoding, std::array<char32_t, 256>& characters);

class ModuleCodePages : public CodePageSource {
  public:
    bool codePageCharacters(TextEncoding encoding, std::array<char32_t, 256>& characters) override {
        return moduleCodePageCharacters(encoding, characters);
    }
};

inline CodePageSource* codePages() {
    static ModuleCodePages source;
    return &source;
}
#elif defined(PALMLEAF_WITH_QT)
inline CodePageSource* codePages() {
    static QtCodePageSource source;
    return &source;
}
#else
inline CodePageSource* codePages() {
    return nullptr;
}
#endif

// --raw-bytes, taken by every command: JSON texts byte for byte (\u00NN)
// whatever the book's encoding.
inline bool& rawBytesJson() {
    static bool raw = false;
    return raw;
}

} // namespace palmleaf::cli
