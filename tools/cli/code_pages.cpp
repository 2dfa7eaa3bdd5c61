#include "cli/code_pages.hpp"

#include <array>

#ifdef PALMLEAF_QT_MODULE_FILE
#include "cli/qt_module.hpp"
#elif defined(PALMLEAF_WITH_QT)
#include "qt/book_text_encoding.hpp"
#endif

namespace palmleaf::cli {

#ifdef PALMLEAF_QT_MODULE_FILE
namespace {
class ModuleCodePages : public CodePageSource {
  public:
    bool codePageCharacters(TextEncoding encoding, std::array<char32_t, 256>& characters) override {
        return moduleCodePageCharacters(encoding, characters);
    }
};
} // namespace

CodePageSource* codePages() {
    static ModuleCodePages source;
    return &source;
}
#elif defined(PALMLEAF_WITH_QT)
CodePageSource* codePages() {
    static QtCodePageSource source;
    return &source;
}
#else
CodePageSource* codePages() {
    return nullptr;
}
#endif

} // namespace palmleaf::cli
