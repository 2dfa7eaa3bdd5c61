#pragma once
// StateFileReference: a reading state with a distinct value in every field
// that the state file keeps, and that file put together by hand from its
// documented layout, field by field, independently of the engine's encoder.
// The state file tests and the tests of `palmleaf-cli state` share it.

#include "base/book_position.hpp"
#include "base/layout_snapshot.hpp"
#include "store/bookmarks.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace palmleaf {
struct ReaderState;
}

namespace palmleaf::test {

// A snapshot whose every field differs from the plain one and, by seed,
// from the other snapshots of the reference.
LayoutSnapshot referenceSnapshot(int32_t seed);

struct StateFileReference {
    BookPosition pageStart{2, 100}, pageEnd{2, 900}, previousPageStart{1, 3000};
    int32_t fontSize = 16;
    LayoutSnapshot previousState = referenceSnapshot(1), startState = referenceSnapshot(2),
                   endState = referenceSnapshot(3);
    std::vector<Bookmark> bookmarks; // "Chapter one..." at 0:10, and one without a name
    std::string fontName = "Courier New";
    uint8_t joinLines = 0;
    uint32_t background = 0x102030, textColour = 0x405060;
    int32_t columns = 3;
    int16_t charset = 258;

    StateFileReference();

    // The file in the current form (earlier = false) or the earlier one.
    std::vector<uint8_t> file(bool earlier = false) const;

    // Puts every value into state.
    void install(ReaderState& state) const;
};

} // namespace palmleaf::test
