#pragma once
// Tokens: one word or one whole markup token, as the scanners deliver them
// and the line layout keeps them. Owns `scanBuffer` and the scanning
// settings `joinLines` and `charsetCode`.

#include <cstdint>
#include <string_view>

#include "store/fixed_text.hpp"

namespace palmleaf {

struct ReaderState;

enum class DocumentKind : int32_t { PalmDoc = 0, PlainText = 1, Html = 2 };

inline constexpr int tokenCapacity = 150;

struct Token {
    FixedArray<char, tokenCapacity> text; // only the first `length` bytes count
    int16_t length = 0;
    int16_t width = 0;
    int16_t height = 0;
    uint8_t isText = 0;
    uint8_t inComment = 0;

    std::string_view view() const {
        int n = length < 0 ? 0 : (length > tokenCapacity ? tokenCapacity : length);
        return {text.data(), static_cast<std::size_t>(n)};
    }
};

struct ScanState {
    FixedArray<char, tokenCapacity> scanBuffer;
    uint8_t joinLines = 1;
    int16_t charsetCode = 0;
};

} // namespace palmleaf
