/*
 * Compares, searches and converts byte texts by ASCII rules alone, each function working only from
 * its arguments.
 */
#include "base/text_helpers.hpp"

#include <limits>

namespace palmleaf {

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (toUpperAscii(a[i]) != toUpperAscii(b[i])) {
            return false;
        }
    }
    return true;
}

bool containsText(std::string_view text, std::string_view part) {
    // An empty part is found at 0, so every text contains it.
    return text.find(part) != std::string_view::npos;
}

bool beginsWithLetter(std::string_view text) {
    return !text.empty() && isAsciiLetter(static_cast<unsigned char>(text[0]));
}

int32_t decimalValue(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    constexpr int64_t limit = std::numeric_limits<int32_t>::max();
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Clamping after each digit keeps value at or below 2147483648, so the next multiplication
        // by ten fits in 64 bits; "-99999999999" ends at -2147483648, one further from zero than
        // the positive limit.
        if (value > limit) {
            value = limit + (negative ? 1 : 0);
        }
    }
    return static_cast<int32_t>(negative ? -value : value);
}

FixedText<11> decimalText(int32_t value) {
    char digits[12];
    int n = 0;
    // Widened first because negating -2147483648 does not fit in 32 bits.
    int64_t v = value;
    bool negative = v < 0;
    if (negative) {
        v = -v;
    }
    // Digits come out lowest first, 12 as '2' then '1', hence the backward copy below; testing
    // last gives 0 its one digit.
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    FixedText<11> text;
    if (negative) {
        text.push('-');
    }
    while (n > 0) {
        text.push(digits[--n]);
    }
    return text;
}

} // namespace palmleaf
