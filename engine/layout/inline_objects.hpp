#pragma once
// Inline objects of a line: pictures, icons, note markers, bullets and the
// bookmark corner marker. Owns `bookmarkOnPage`.

#include <cstdint>

namespace palmleaf {

struct ReaderState;

struct InlineObjectState {
    int32_t bookmarkOnPage = -1;
};

} // namespace palmleaf
