/*
 * Pins what the fixed-capacity text, list and array do at their limits: input past the capacity is
 * dropped, and an index out of range reads zero and loses what is written to it. The last test
 * runs the text helpers over ASCII case folding, number parsing with clamping, and number
 * printing.
 */
#include "base/fixed_text.hpp"
#include "base/text_helpers.hpp"

#include <gtest/gtest.h>

using namespace palmleaf;

TEST(FixedText, CutsAtItsCapacity) {
    FixedText<5> text("abcdefgh");
    EXPECT_EQ(text.view(), "abcde");
    text.append("xyz");
    EXPECT_EQ(text.view(), "abcde");
    text.assign("ab");
    text.push('c');
    // Three of five places are taken, so only "de" fits.
    text.append("defg");
    EXPECT_EQ(text.view(), "abcde");
    EXPECT_EQ(text[7], '\0');
}

TEST(FixedText, StopsAtTheFirstNul) {
    // The explicit length keeps the nul and "cd" in the view; built from the bare literal, it
    // would end at the nul by itself.
    FixedText<10> text(std::string_view("ab\0cd", 5));
    EXPECT_EQ(text.size(), 2u);
}

TEST(FixedList, IgnoresAdditionsPastItsCapacityAndErasesByShifting) {
    FixedList<int, 3> list;
    for (int i = 1; i <= 5; ++i) {
        list.push(i);
    }
    EXPECT_EQ(list.count(), 3);
    list.erase(0);
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list[0], 2);
    EXPECT_EQ(list[1], 3);
    // Erasing moved 2 and 3 down and left the last slot as it was, so index 2, now past the count,
    // still reads the old 3.
    list[10] = 99; // lands in the scratch slot
    EXPECT_EQ(list[2], 3);
}

TEST(FixedArray, OutOfRangeReadsZeroAndWritesAreLost) {
    FixedArray<char, 4> a;
    a[-1] = 'x';
    a[4] = 'y';
    const auto& c = a;
    EXPECT_EQ(c[-1], '\0');
    EXPECT_EQ(c[4], '\0');
    EXPECT_EQ(c[0], '\0');
}

TEST(TextHelpers, Table) {
    EXPECT_TRUE(equalsIgnoreCase("prc", "PRC"));
    EXPECT_FALSE(equalsIgnoreCase("prc", "PRCX"));
    EXPECT_FALSE(equalsIgnoreCase("\xe9", "\xc9")); // only a-z fold
    EXPECT_TRUE(containsText("hello world", "o w"));
    EXPECT_TRUE(beginsWithLetter("Zed"));
    EXPECT_FALSE(beginsWithLetter("9a"));
    EXPECT_FALSE(beginsWithLetter(""));
    struct Case {
        const char* text;
        int32_t value;
    };
    for (const Case& c :
         {Case{"  42x", 42}, Case{"-7", -7}, Case{"+3", 3}, Case{"abc", 0}, Case{"", 0},
          Case{"99999999999", 2147483647}, Case{"-99999999999", -2147483647 - 1}}) {
        EXPECT_EQ(decimalValue(c.text), c.value) << c.text;
    }
    // Written as a subtraction because 2147483648 does not fit an int.
    EXPECT_EQ(decimalText(-2147483647 - 1).view(), "-2147483648");
    EXPECT_EQ(decimalText(0).view(), "0");
    FixedText<8> upper("abZ\xe9");
    upperCaseInPlace(upper);
    EXPECT_EQ(upper.view(), "ABZ\xe9");
}
