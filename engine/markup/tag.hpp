#pragma once
// A parsed tag: upper-cased name, opening or closing, up to six attributes.
// Owns `currentTag`, the one record that callers parse into.

#include <cstdint>

#include "store/fixed_text.hpp"

namespace palmleaf {

struct ReaderState;

struct TagAttribute {
    FixedText<10> name;  // upper-cased
    FixedText<50> value; // as written, quotes removed
};

struct TagRecord {
    FixedText<15> name;
    uint8_t isOpening = 1;
    FixedArray<TagAttribute, 6> attributes;
    int32_t attributeCount = 0;
};

struct TagState {
    TagRecord currentTag;
};

} // namespace palmleaf
