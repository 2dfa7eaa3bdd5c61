#pragma once
// The layout state at a point of the text: the text style and indent in
// force there. Layout can start anywhere only from a known snapshot, so a
// page is a BookPosition plus the LayoutSnapshot there (the page fields
// that hold such pairs are layout's: layout/page_state.hpp).
//
// A fresh LayoutSnapshot is already the plain style (weight 1): an all-zero
// record would draw bold text. The stored form (64 bytes, these fields in
// this order, little-endian) is written by the state file and bookmarks;
// the spare fields are read by no one and carried through every copy.

#include "base/fixed_text.hpp"

#include <cstdint>

namespace palmleaf {

struct LayoutSnapshot {
    int32_t weight = 1; // bold while not 1
    int32_t sizeChange = 0;
    uint8_t spareFlag = 0;
    uint8_t underline = 0;
    uint8_t strikethrough = 0;
    uint8_t italic = 0;
    int32_t indent = 0;
    int32_t spareValue = 0;
    int32_t colour = 0; // 0 text colour, 1 link blue, else packed RGB
    FixedArray<int32_t, 10> spareWords;

    friend bool operator==(const LayoutSnapshot& a, const LayoutSnapshot& b);
};

// The plain style; spareFlag keeps its value.
void resetSnapshot(LayoutSnapshot& snapshot);
// Copies every field, the spare ones included.
void copySnapshot(LayoutSnapshot& destination, const LayoutSnapshot& source);

} // namespace palmleaf
