#pragma once
// The one saturating clamp of the engine. Numbers from a book or a state
// file are outside input: arithmetic on them is done wide, then brought
// into the range of the field that keeps it, so nothing wraps into a
// nonsense value. The comparisons are between integers, never after a
// conversion, so a negative value never reads as a large unsigned one.

#include <concepts>
#include <limits>
#include <utility>

namespace palmleaf {

// value limited to [low, high] (low <= high) and converted to To; without
// bounds, To's own range.
template <std::integral To, std::integral From>
constexpr To clampTo(From value, To low = std::numeric_limits<To>::min(),
                     To high = std::numeric_limits<To>::max()) {
    if (std::cmp_less(value, low)) {
        return low;
    }
    if (std::cmp_greater(value, high)) {
        return high;
    }
    return static_cast<To>(value);
}

} // namespace palmleaf
