/*
 * Checks that resetSnapshot brings a changed snapshot back to a freshly constructed one except for
 * its spareFlag, and that a copy made by copySnapshot compares equal to its source. Both tests
 * lean on operator==, so the second ends by changing one spare word to show that the comparison
 * notices it.
 */
#include "base/layout_snapshot.hpp"

#include <gtest/gtest.h>

using namespace palmleaf;

TEST(LayoutSnapshot, ResetGivesThePlainStyleButKeepsTheSpareFlag) {
    LayoutSnapshot s;
    EXPECT_EQ(s.weight, 1); // a fresh record is already the plain style, never bold
    s.weight = 301;
    s.sizeChange = 6;
    s.spareFlag = 7;
    s.underline = s.strikethrough = s.italic = 1;
    s.indent = 40;
    s.spareValue = 9;
    s.colour = 0xff0000;
    s.spareWords[3] = 5;
    resetSnapshot(s);
    LayoutSnapshot plain;
    // The flag was 7 before the reset, so the expected record is a fresh one with only that field
    // set.
    plain.spareFlag = 7;
    EXPECT_TRUE(s == plain);
}

TEST(LayoutSnapshot, CopyCarriesEveryFieldTheSpareOnesIncluded) {
    LayoutSnapshot source;
    source.weight = 601;
    source.sizeChange = -2;
    source.spareFlag = 7;
    source.italic = 1;
    source.indent = 20;
    source.spareValue = -1;
    source.colour = 1;
    for (int i = 0; i < 10; ++i) {
        source.spareWords[i] = 100 + i;
    }
    LayoutSnapshot destination;
    copySnapshot(destination, source);
    EXPECT_TRUE(destination == source);
    EXPECT_EQ(destination.spareWords[9], 109);
    LayoutSnapshot differs = source;
    differs.spareWords[9] = 0;
    EXPECT_FALSE(differs == source); // the comparison sees the spare words too
}
