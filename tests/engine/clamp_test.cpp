#include "base/clamp.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

using namespace palmleaf;

// The engine's one clamp is compile-time too: packRgb and the token view
// rely on it in constant expressions.
static_assert(clampTo<int16_t>(int64_t{1} << 40) == std::numeric_limits<int16_t>::max());
static_assert(clampTo<uint32_t>(-5, 0, 255) == 0u);

TEST(Clamp, WideValuesSaturateAtTheTargetsEnds) {
    struct Case {
        int64_t value;
        int16_t expected;
    };
    const Case cases[] = {
        {0, 0},
        {-1, -1},
        {32767, 32767},
        {32768, 32767},
        {-32768, -32768},
        {-32769, -32768},
        {std::numeric_limits<int64_t>::max(), 32767},
        {std::numeric_limits<int64_t>::min(), -32768},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clampTo<int16_t>(c.value), c.expected) << c.value;
    }
    EXPECT_EQ(clampTo<int32_t>(int64_t{INT32_MAX} + 1), INT32_MAX);
    EXPECT_EQ(clampTo<int32_t>(int64_t{INT32_MIN} - 1), INT32_MIN);
}

TEST(Clamp, BoundsAreComparedAsIntegersNotAfterConversion) {
    // A negative value never reads as a large unsigned one, and an unsigned
    // value above the signed range never reads as a negative one.
    EXPECT_EQ(clampTo<uint32_t>(-1, 0, 255), 0u);
    EXPECT_EQ(clampTo<uint32_t>(256, 0, 255), 255u);
    EXPECT_EQ(clampTo<uint32_t>(200, 0, 255), 200u);
    EXPECT_EQ(clampTo<int32_t>(uint64_t{1} << 63), INT32_MAX);
    EXPECT_EQ(clampTo<int>(151, 0, 150), 150);
    EXPECT_EQ(clampTo<int>(-3, 0, 150), 0);
    EXPECT_EQ(clampTo<int>(150, 0, 150), 150);
}
