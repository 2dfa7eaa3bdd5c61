#pragma once
// A point in the book text: text record index and byte offset in that
// record's decoded text. Both words -1 mean "no position".

#include <cstdint>

namespace palmleaf {

struct BookPosition {
    int32_t record = -1;
    int32_t offset = -1;

    friend bool operator==(const BookPosition&, const BookPosition&) = default;
};

constexpr BookPosition noPosition() {
    return {-1, -1};
}
constexpr bool isNoPosition(BookPosition p) {
    return p.record == -1 && p.offset == -1;
}

} // namespace palmleaf
