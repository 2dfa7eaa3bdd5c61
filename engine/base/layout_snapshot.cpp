/*
 * Compares, resets and copies layout snapshots, and turns their style stacks into the flat words
 * of the stored form and back. storedWords and stacksFromWords must walk the fields in the same
 * order, and equality of stacks is built on storedWords.
 */
#include "base/layout_snapshot.hpp"

namespace palmleaf {

bool operator==(const RefinedStacks& a, const RefinedStacks& b) {
    // openMonospace is compared separately because the words leave it out.
    return storedWords(a) == storedWords(b) && a.openMonospace == b.openMonospace;
}

RefinedStackWords storedWords(const RefinedStacks& stacks) {
    RefinedStackWords words{};
    std::size_t n = 0;
    // Word 0 is openLists, 1 to 4 listNumbers, 5 openSizedFonts and 6 to 9 fontPoints.
    words[n++] = stacks.openLists;
    for (int i = 0; i < RefinedStacks::depth; ++i) {
        words[n++] = stacks.listNumbers[i];
    }
    words[n++] = stacks.openSizedFonts;
    for (int i = 0; i < RefinedStacks::depth; ++i) {
        words[n++] = stacks.fontPoints[i];
    }
    return words;
}

RefinedStacks stacksFromWords(const RefinedStackWords& words) {
    // openMonospace keeps its default 0, so stacks with open monospace tags do not come back
    // equal.
    RefinedStacks stacks;
    std::size_t n = 0;
    stacks.openLists = words[n++];
    for (int i = 0; i < RefinedStacks::depth; ++i) {
        stacks.listNumbers[i] = words[n++];
    }
    stacks.openSizedFonts = words[n++];
    for (int i = 0; i < RefinedStacks::depth; ++i) {
        stacks.fontPoints[i] = words[n++];
    }
    return stacks;
}

bool operator==(const LayoutSnapshot& a, const LayoutSnapshot& b) {
    return a.stacks == b.stacks && a.weight == b.weight && a.sizeChange == b.sizeChange &&
           a.spareFlag == b.spareFlag && a.underline == b.underline &&
           a.strikethrough == b.strikethrough && a.italic == b.italic && a.indent == b.indent &&
           a.spareValue == b.spareValue && a.colour == b.colour;
}

void resetSnapshot(LayoutSnapshot& snapshot) {
    // Saved first, because the assignment overwrites every field; spareValue does go back to 0.
    uint8_t spareFlag = snapshot.spareFlag;
    snapshot = LayoutSnapshot{};
    snapshot.spareFlag = spareFlag;
}

void copySnapshot(LayoutSnapshot& destination, const LayoutSnapshot& source) {
    destination = source;
}

} // namespace palmleaf
