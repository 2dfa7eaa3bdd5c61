/*
 * Compares, resets and copies layout snapshots with the spare fields included.
 */
#include "base/layout_snapshot.hpp"

namespace palmleaf {

bool operator==(const LayoutSnapshot& a, const LayoutSnapshot& b) {
    // FixedArray defines no comparison, so its words are compared one by one; the count must match
    // the array's size.
    for (int i = 0; i < 10; ++i) {
        if (a.spareWords[i] != b.spareWords[i]) {
            return false;
        }
    }
    return a.weight == b.weight && a.sizeChange == b.sizeChange && a.spareFlag == b.spareFlag &&
           a.underline == b.underline && a.strikethrough == b.strikethrough &&
           a.italic == b.italic && a.indent == b.indent && a.spareValue == b.spareValue &&
           a.colour == b.colour;
}

void resetSnapshot(LayoutSnapshot& snapshot) {
    // Saved first because the assignment below overwrites the whole record.
    uint8_t spareFlag = snapshot.spareFlag;
    snapshot = LayoutSnapshot{};
    snapshot.spareFlag = spareFlag;
}

void copySnapshot(LayoutSnapshot& destination, const LayoutSnapshot& source) {
    destination = source;
}

} // namespace palmleaf
