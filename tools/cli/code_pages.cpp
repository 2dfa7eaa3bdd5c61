/*
 * Keeps one ICU-backed source in a function-local static, built on the first call.
 */
#include "cli/code_pages.hpp"

#include "icu/icu_code_pages.hpp"

namespace palmleaf::cli {

CodePageSource* codePages() {
    static IcuCodePages source;
    return &source;
}

} // namespace palmleaf::cli
