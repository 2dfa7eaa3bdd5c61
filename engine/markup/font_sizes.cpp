/*
 * Turns the text of a size attribute into a step from 1 to 7, and such a step into points by
 * integer arithmetic.
 */
#include "markup/font_sizes.hpp"

#include <algorithm>
#include <array>

namespace palmleaf {

namespace {

// Sixteenths of the base size for HTML sizes 1 to 7 (10, 13, 16, 18, 24,
// 32 and 48 pixels of a 16-pixel base).
constexpr std::array<int32_t, 7> sixteenths{10, 13, 16, 18, 24, 32, 48};

constexpr bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '"' || c == '\'';
}

} // namespace

std::optional<int32_t> htmlFontSize(std::string_view attribute) {
    while (!attribute.empty() && isBlank(attribute.front())) {
        attribute.remove_prefix(1);
    }
    while (!attribute.empty() && isBlank(attribute.back())) {
        attribute.remove_suffix(1);
    }
    int32_t sign = 0;
    if (!attribute.empty() && (attribute.front() == '+' || attribute.front() == '-')) {
        sign = attribute.front() == '+' ? 1 : -1;
        attribute.remove_prefix(1);
    }
    // A lone sign is no size, and the limit of three digits keeps value at 999 or less, so the sum
    // below cannot overflow.
    if (attribute.empty() || attribute.size() > 3) {
        return std::nullopt;
    }
    int32_t value = 0;
    for (char c : attribute) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    // "-1" gives 2, while "+9" gives 12 and is clamped to 7.
    const int32_t size = sign == 0 ? value : 3 + sign * value;
    return std::clamp(size, 1, 7);
}

int32_t htmlFontPoints(int32_t htmlSize, int32_t basePoints) {
    const int32_t index = std::clamp(htmlSize, 1, 7) - 1;
    // Adding 8 rounds to nearest: base 12 at size 2 gives (156 + 8) / 16 = 10.
    return (basePoints * sixteenths[static_cast<std::size_t>(index)] + 8) / 16;
}

} // namespace palmleaf
