#pragma once
// Plain geometry in view pixels (origin top left, y downward): a point, a
// rectangle and a size. They sit in base so that settings (the view's size)
// and the surface share them.

#include <cstdint>

namespace palmleaf {

struct Point {
    int32_t x = 0;
    int32_t y = 0;
    friend constexpr bool operator==(const Point&, const Point&) = default;
};

// A rectangle given by its top-left and bottom-right corners; the right and
// bottom edges are exclusive. A rectangle whose right or bottom does not lie
// beyond its left or top covers nothing.
struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    constexpr int32_t width() const { return right - left; }
    constexpr int32_t height() const { return bottom - top; }
    constexpr bool empty() const { return right <= left || bottom <= top; }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

struct Size {
    int32_t width = 0;
    int32_t height = 0;
    friend constexpr bool operator==(const Size&, const Size&) = default;
};

} // namespace palmleaf
