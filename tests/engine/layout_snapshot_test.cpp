/*
 * Compares whole records to check that a reset returns the changed fields, bar the spare flag, to
 * their defaults, and that a copy equals its source, stacks included.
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
    s.stacks.listNumbers[2] = 5;
    resetSnapshot(s);
    LayoutSnapshot plain;
    // The 7 set above outlives the reset, so the expected record needs it too; spareValue, by
    // contrast, goes from 9 back to its default.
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
    RefinedStackWords words{};
    for (std::size_t i = 0; i < words.size(); ++i) {
        // Each word gets its own value, so a swapped or lost one shows: word 9 holds 109, which
        // must come out as fontPoints[3].
        words[i] = 100 + static_cast<int32_t>(i);
    }
    source.stacks = stacksFromWords(words);
    LayoutSnapshot destination;
    copySnapshot(destination, source);
    EXPECT_TRUE(destination == source);
    EXPECT_EQ(destination.stacks.fontPoints[3], 109);
    EXPECT_EQ(storedWords(destination.stacks), words);
    LayoutSnapshot differs = source;
    differs.stacks.fontPoints[3] = 0;
    EXPECT_FALSE(differs == source); // the comparison sees the stacks too
}
